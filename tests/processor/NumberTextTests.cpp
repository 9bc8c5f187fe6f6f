#include "processor/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace NumberText = QxLib::NumberText;

namespace
{
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}
} // namespace

// Exponents the framework's parser cannot gather in an int read as no number; every other text
// reads exactly as the framework reads it, bit for bit.
TEST (NumberText, ExponentsTooLongForTheParserReadAsNoNumber)
{
    struct Case
    {
        const char* text;
        bool readable;
    };

    const Case cases[] = {
        { "1e9999999999", false },
        { "1e4294967297", false },      // would wrap to 1e1
        { "-2.5E+12345678901", false },
        { "1e-9999999999", false },
        { "0e99999999999", false },     // a zero mantissa still reads its exponent
        { "  .5e0000000001234567890", false },
        { "1e999999999", true },        // nine digits: infinity, no overflow
        { "1e-999999999", true },
        { "1e000000000000000000001", true }, // leading zeros carry no weight
        { "e9999999999", true },        // no digits before it: the parser never reads the exponent
        { ".e9999999999", true },
        { "-.e9999999999", true },
        { "abc", true },
        { "", true },
        { "1;2e9999999999", true },     // only the number at the start is read
        { "-6.5", true },
        { "0.3333333333333333", true },
        { "1.7976931348623157e308", true },
        { "nan", true },
        { "-inf", true },
        { "-oo", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const juce::String text (c.text);
        EXPECT_EQ (NumberText::isReadable (text), c.readable);

        if (c.readable)
        {
            const auto expected = text.getDoubleValue();
            EXPECT_TRUE (sameBits (NumberText::toDouble (text), expected) || (std::isnan (expected) && std::isnan (NumberText::toDouble (text))));
        }
        else
        {
            EXPECT_EQ (NumberText::toDouble (text), 0.0);
        }
    }

    // Stored values that are not text convert as the framework converts them.
    EXPECT_EQ (NumberText::toDouble (juce::var (2.5)), 2.5);
    EXPECT_EQ (NumberText::toDouble (juce::var (7)), 7.0);
    EXPECT_EQ (NumberText::toDouble (juce::var ("1e4294967297")), 0.0);
    EXPECT_EQ (NumberText::toDouble (juce::var ("-3")), -3.0);
}

// Integer texts read as the framework reads them, digits beyond the int's range wrapping as there,
// but the one value whose negation overflows (-2^31 after wrapping) is given without it.
TEST (NumberText, IntegerTextsReadAsTheFrameworkReadsThemWithoutItsOverflow)
{
    for (const auto* text : { "-2147483648", "  -2147483648", "-6442450944", "-2147483648.9", "-0002147483648" })
    {
        EXPECT_EQ (NumberText::toInt (juce::String (text)), std::numeric_limits<int>::min()) << text;
        EXPECT_EQ (NumberText::toInt (juce::var (text)), std::numeric_limits<int>::min()) << text;
    }

    for (const auto* text : { "0", "-0", "12", "-12", " 7x", "-", "abc", "", "2147483647", "-2147483647",
                              "2147483648", "4294967296", "-4294967297", "99999999999", "+5", "1e9999999999" })
    {
        const juce::String s (text);
        EXPECT_EQ (NumberText::toInt (s), s.getIntValue()) << text;
    }

    EXPECT_EQ (NumberText::toInt (juce::var (42)), 42);
    EXPECT_EQ (NumberText::toInt (juce::var (-3.0)), -3);
    EXPECT_EQ (NumberText::toInt (juce::var()), 0);
}
