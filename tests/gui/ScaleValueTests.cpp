// ScaleValue: the text forms that stored projects and level labels rely on, and the gain maths.
#include <gtest/gtest.h>

#include "gui/ScaleValue.h"

#include <cmath>

using QxLib::ScaleValue;

TEST (ScaleValue, FromTextReadsMinusInfinityAndSinglePrecisionNumbers)
{
    const struct
    {
        const char* text;
        bool minusInfinity;
        double value;
    } cases[] = {
        { "-oo", true, 0.0 },
        { "-6", false, -6.0 },
        { "0.1", false, (double) 0.1f }, // rounded to single precision, then widened
        { "-12.345", false, (double) -12.345f },
        { "-OO", false, 0.0 },    // case-sensitive: no number, reads 0
        { "-oo dB", false, 0.0 }, // only the exact text is minus infinity
        { "abc", false, 0.0 },
        { "", false, 0.0 },
    };

    for (auto& c : cases)
    {
        const auto v = ScaleValue::fromText (c.text);
        EXPECT_EQ (v.isMinusInfinity(), c.minusInfinity) << c.text;
        EXPECT_EQ (v.value, c.value) << c.text;
    }
}

TEST (ScaleValue, TextFormsAreExact)
{
    EXPECT_EQ (ScaleValue::minusInfinityValue().toText(), "-oo");
    EXPECT_EQ (ScaleValue (0.0f, false).toText(), "0");
    EXPECT_EQ (ScaleValue (-6.0f, false).toText(), "-6");
    EXPECT_EQ (ScaleValue (-6.5f, false).toText(), "-6.5");
    EXPECT_EQ (ScaleValue::fromDouble (0.2).toText(), "0.2");

    EXPECT_EQ (ScaleValue::minusInfinityValue().toDecibelText(), "-oo dB");
    EXPECT_EQ (ScaleValue (-6.0f, false).toDecibelText(), "-6.00dB");
    EXPECT_EQ (ScaleValue (0.0f, false).toDecibelText(), "0.00dB");
    EXPECT_EQ (ScaleValue::fromDouble (-0.001).toDecibelText(), "0.00dB");
    EXPECT_EQ (ScaleValue::fromDouble (-0.0).toDecibelText(), "0.00dB");
    EXPECT_EQ (ScaleValue::fromDouble (3.14159).toDecibelText(), "3.14dB");
}

TEST (ScaleValue, TextRoundTripKeepsStoredLevels)
{
    for (auto text : { "-oo", "0", "-6", "-6.5", "12", "-63.25" })
        EXPECT_EQ (ScaleValue::fromText (text).toText(), text);
}

TEST (ScaleValue, MinusInfinityCarriesNoNumber)
{
    const ScaleValue v (12.0f, true);
    EXPECT_TRUE (v.isMinusInfinity());
    EXPECT_EQ (v.value, 0.0);
}

TEST (ScaleValue, GainConversions)
{
    EXPECT_TRUE (ScaleValue::fromGain (0.0f).isMinusInfinity());
    EXPECT_TRUE (ScaleValue::fromGain (-0.0f).isMinusInfinity());
    EXPECT_EQ (ScaleValue::fromGain (1.0f).value, 0.0);
    EXPECT_EQ (ScaleValue::fromGain (0.5f).value, (double) (20.0f * std::log10 (0.5f)));

    EXPECT_EQ (ScaleValue::minusInfinityValue().toGain(), 0.0);
    EXPECT_DOUBLE_EQ (ScaleValue (-20.0f, false).toGain(), 0.1);
    EXPECT_DOUBLE_EQ (ScaleValue (6.0f, false).toGain(), std::pow (10.0, 0.3));

    EXPECT_EQ (ScaleValue::gainToDecibels (0.0), -99999997952.0);
    EXPECT_DOUBLE_EQ (ScaleValue::gainToDecibels (10.0), 20.0);
    EXPECT_DOUBLE_EQ (ScaleValue::decibelsToGain (-40.0), 0.01);
}
