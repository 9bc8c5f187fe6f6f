#include "processor/NumberText.h"

#include <cstdint>
#include <limits>

namespace QxLib::NumberText
{
namespace
{
// The parser adds one to its exponent for every digit beyond its precision, and the exponent
// itself can reach 999999999: texts shorter than this cannot take the sum beyond an int.
constexpr int maxReadableLength = 1 << 30;
} // namespace

bool isReadable (const juce::String& text) noexcept
{
    if (text.length() >= maxReadableLength)
        return false;

    auto p = text.getCharPointer().findEndOfWhitespace();

    if (*p == '-' || *p == '+')
        ++p;

    bool anyDigit = false;
    bool pointFound = false;

    for (;; ++p)
    {
        if (p.isDigit())
            anyDigit = true;
        else if (*p == '.' && ! pointFound)
            pointFound = true;
        else
            break;
    }

    if (! anyDigit || (*p != 'e' && *p != 'E'))
        return true;

    ++p;

    if (*p == '-' || *p == '+')
        ++p;

    // Leading zeros add nothing to the exponent's value, so "1e0000000005" still passes;
    // "1e1234567890" has ten significant digits and fails.
    while (*p == '0')
        ++p;

    int significantDigits = 0;

    for (; p.isDigit(); ++p)
        if (++significantDigits > maxExponentDigits)
            return false;

    return true;
}

double toDouble (const juce::String& text) noexcept
{
    return isReadable (text) ? text.getDoubleValue() : 0.0;
}

double toDouble (const juce::var& value)
{
    return value.isString() ? toDouble (value.toString()) : (double) value;
}

int toInt (const juce::String& text) noexcept
{
    auto p = text.getCharPointer().findEndOfWhitespace();

    // Texts without a leading minus cannot reach the negation, so they go straight to the
    // framework.
    if (*p != '-')
        return text.getIntValue();

    std::uint32_t magnitude = 0;

    // The magnitude wraps modulo 2^32 as the framework's does, so "-2147483648" gives 0x80000000
    // here while "-4294967296" wraps to 0 and is left to the framework.
    for (++p; *p >= '0' && *p <= '9'; ++p)
        magnitude = magnitude * 10u + (std::uint32_t) (*p - '0');

    return magnitude == 0x80000000u ? std::numeric_limits<int>::min() : text.getIntValue();
}

int toInt (const juce::var& value)
{
    return value.isString() ? toInt (value.toString()) : (int) value;
}
} // namespace QxLib::NumberText
