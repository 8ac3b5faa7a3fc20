#pragma once

#include <juce_core/juce_core.h>

namespace quelmont::params
{

//==============================================================================
/*  Number <-> text conversions for display texts and typed values.

    None of these depends on the process locale: a host may switch the C and C++
    locales to one with a decimal comma, and texts must still read "1.5" and be
    read back the same way (presets store display texts).
*/

/** Fixed-point text with the given number of decimals, like "%.*f" in the C locale. */
juce::String formatFixed (double value, int decimals);

/** floor (value + 0.5) as an integer text, like "%d"; values beyond the int range
    saturate at its ends and NaN reads as 0. */
juce::String formatRoundedInteger (double value);

/** floor (value + 0.5) limited to the int range; NaN gives 0. */
int roundToIntSaturating (double value) noexcept;

/** A number for a stored file that reads back as exactly the same double: the text
    JUCE writes for a double attribute when that reads back exactly, else the
    shortest text that does (JUCE's 15 or 16 significant digits do not always). */
juce::String formatExactNumber (double value);

/** Reads the number at the start of the text, like sscanf "%lf" in the C locale:
    leading white space is skipped, an optional sign and a decimal number with an
    optional exponent are read, and whatever follows is ignored.

    Returns false when no number starts the text. Texts that would read as NaN or
    infinity ("nan", "inf", "1e999") are not numbers: result stays unchanged.
*/
bool readLeadingNumber (const juce::String& text, double& result);

/** An XML attribute read with readLeadingNumber: false when it is missing or holds no
    finite number. Stored files and host states are read this way rather than with
    JUCE's own number reader, which overflows on long digit strings. */
bool readNumberAttribute (const juce::XmlElement&, const juce::String& name, double& result);

/** An XML attribute read as a whole number (the fraction dropped, saturating at the
    int range); defaultValue when it is missing or holds no number. */
int readIntAttribute (const juce::XmlElement&, const juce::String& name, int defaultValue);

} // namespace quelmont::params
