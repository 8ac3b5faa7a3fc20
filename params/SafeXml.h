#pragma once

#include <juce_core/juce_core.h>

namespace quelmont::params
{

//==============================================================================
/** Whether the bytes are UTF-8 as the standard has it: no overlong form, no
    surrogate, nothing above U+10FFFF, no sequence cut short. JUCE's own check lets
    overlong forms through, and its strings then disagree about their length. */
bool isStrictUtf8 (const char* text, size_t numBytes) noexcept;

/** Limits of XML text read from outside the process; anything larger or deeper is
    refused. The largest state (every preset changed, a full undo history) is well
    below a megabyte and five elements deep. */
constexpr size_t maxUntrustedXmlBytes = size_t { 16 } << 20;
constexpr int maxUntrustedXmlDepth = 64;
constexpr int maxUntrustedXmlAttributes = 256;

/** The one reader of XML text that comes from outside the process: saved states,
    pasted state texts, the settings files and whatever replaced them.

    The text ends at its first zero byte, as JUCE's strings end there. It is refused
    (nothing is returned) unless it is strict UTF-8 within the size limit, with no
    document type, entity declaration or processing instruction past the XML
    declaration, elements nested no deeper than the depth limit, unique attributes
    and names JUCE takes. Nothing is ever opened or fetched on the text's behalf.
    The root element comes back with its attributes, child elements and text nodes
    (text of white space only is left out, as JUCE's reader does). */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* data, size_t numBytes);

/** The file's text read as above; nothing for a file that cannot be read. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::File& file);

} // namespace quelmont::params
