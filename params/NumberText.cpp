/*
 * Converts between doubles and text without the process locale: writing goes through std::to_chars
 * and reading through std::from_chars, whose results do not depend on the locale.
 * readLeadingNumber skips C white space and an optional plus sign, then lets from_chars parse;
 * both XML readers build on it. Rounding to int saturates at the int range instead of overflowing.
 */
#include "NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace quelmont::params
{

namespace
{
    // Enough for any fixed-point double with the clamped number of decimals.
    constexpr int maxDecimals = 17;
    constexpr size_t fixedBufferSize = 330 + maxDecimals;

    bool isCSpace (char c) noexcept
    {
        // The same six characters isspace accepts in the C locale, tested directly so that no
        // locale can change the set.
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }
}

juce::String formatFixed (double value, int decimals)
{
    if (! std::isfinite (value))
        return std::isnan (value) ? "nan" : (value < 0.0 ? "-inf" : "inf");

    std::array<char, fixedBufferSize> buffer {};
    // Decimals are clamped to 0..17, so formatFixed (3.14159, 2) gives "3.14" and a negative count
    // gives no decimals.
    const auto precision = juce::jlimit (0, maxDecimals, decimals);
    const auto result = std::to_chars (buffer.data(), buffer.data() + buffer.size(),
                                       value, std::chars_format::fixed, precision);

    if (result.ec != std::errc())
        return {};

    return juce::String (buffer.data(), (size_t) (result.ptr - buffer.data()));
}

int roundToIntSaturating (double value) noexcept
{
    if (std::isnan (value))
        return 0;

    // floor (value + 0.5) rounds halves upward: 2.5 gives 3 and -2.5 gives -2.
    const auto rounded = std::floor (value + 0.5);

    // The bounds are checked in double before the cast, so 3e9 returns the int maximum and the
    // cast below only sees values inside the int range.
    if (rounded >= (double) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();

    if (rounded <= (double) std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();

    return (int) rounded;
}

juce::String formatRoundedInteger (double value)
{
    return juce::String (roundToIntSaturating (value));
}

juce::String formatExactNumber (double value)
{
    const auto juceText = juce::var (value).toString();
    double readBack = 0.0;

    // Non-finite values keep JUCE's text without a read-back; a finite value keeps it only when
    // reading it back gives exactly the same double.
    if (! std::isfinite (value) || (readLeadingNumber (juceText, readBack) && readBack == value))
        return juceText;

    std::array<char, 32> buffer {};
    // to_chars with no format writes the shortest text that reads back to the same double.
    const auto result = std::to_chars (buffer.data(), buffer.data() + buffer.size(), value);

    if (result.ec != std::errc())
        return juceText;

    return juce::String (buffer.data(), (size_t) (result.ptr - buffer.data()));
}

bool readLeadingNumber (const juce::String& text, double& result)
{
    const auto utf8 = text.toStdString();
    const char* p = utf8.data();
    const char* const end = p + utf8.size();

    while (p != end && isCSpace (*p))
        ++p;

    // from_chars takes a minus sign but not a plus sign.
    if (p != end && *p == '+')
    {
        ++p;

        // After a plus sign, from_chars would still take a minus, so "+-5" is refused here.
        if (p != end && *p == '-')
            return false;
    }

    double value = 0.0;
    // The general format takes fixed and exponent forms and stops at the first character it cannot
    // use: "1.5e3abc" reads 1500.
    const auto parsed = std::from_chars (p, end, value, std::chars_format::general);

    // "1e999" fails as out of range and "nan" or "inf" fail the finite test; in both cases result
    // is left untouched.
    if (parsed.ec != std::errc() || ! std::isfinite (value))
        return false;

    result = value;
    return true;
}

bool readNumberAttribute (const juce::XmlElement& element, const juce::String& name, double& result)
{
    return element.hasAttribute (name) && readLeadingNumber (element.getStringAttribute (name), result);
}

int readIntAttribute (const juce::XmlElement& element, const juce::String& name, int defaultValue)
{
    double value = 0.0;

    if (! readNumberAttribute (element, name, value))
        return defaultValue;

    // trunc drops the fraction toward zero, so "-2.7" gives -2, and clamping in double makes 1e12
    // give the int maximum.
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(),
                               std::trunc (value));
}

} // namespace quelmont::params
