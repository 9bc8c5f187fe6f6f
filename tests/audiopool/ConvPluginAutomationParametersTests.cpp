/*
 * Tests how the plug-in's dry and wet levels are stored as text properties of a value tree and
 * restored from them. storeOf writes a tree, and restoreFrom builds a tree from key/text pairs and
 * restores from it. A level is either a decibel value or off, written "-oo". Its gain is
 * 10^(dB/20), or 0 when the level is off.
 */
#include "audiopool/ConvPluginAutomationParameters.h"

#include <gtest/gtest.h>

#include <limits>

using QxLib::ConvPluginAutomationParameters;
using QxLib::ScaleValue;

namespace
{
juce::ValueTree storeOf (ConvPluginAutomationParameters& levels)
{
    return levels.createStateTree ("parameters");
}

void restoreFrom (ConvPluginAutomationParameters& levels, std::initializer_list<std::pair<const char*, const char*>> properties)
{
    juce::ValueTree tree ("parameters");
    for (auto& [key, text] : properties)
        tree.setProperty (key, text, nullptr);
    levels.restoreFromTree (tree);
}
} // namespace

TEST (ConvPluginAutomationParameters, FreshLevelsPlayOnlyTheWetSignalTwelveDecibelsDown)
{
    ConvPluginAutomationParameters levels;
    EXPECT_EQ (levels.getTypeName().toString(), "PluginParameters");

    auto tree = storeOf (levels);
    // There are exactly two properties, with dry written before wet.
    ASSERT_EQ (tree.getNumProperties(), 2);
    EXPECT_EQ (tree.getPropertyName (0).toString(), "dry");
    EXPECT_EQ (tree.getPropertyName (1).toString(), "wet");
    EXPECT_TRUE (tree["dry"].isString());
    EXPECT_EQ (tree["dry"].toString(), "-oo");
    EXPECT_EQ (tree["wet"].toString(), "-12");

    EXPECT_EQ (levels.getDryGain(), 0.0f);
    // -12 dB gives a gain of about 0.251.
    EXPECT_FLOAT_EQ (levels.getWetGain(), std::pow (10.0f, -12.0f / 20.0f));
}

TEST (ConvPluginAutomationParameters, RestoresEachLevelFromItsText)
{
    struct Case
    {
        const char* text;
        double expectedDb;
        bool expectedOff;
    };

    // "-oo" is off; numbers are read in single precision; anything else is 0 dB (not off).
    const Case cases[] = {
        { "-oo", 0.0, true },
        { "-6.5", -6.5, false },
        { "3", 3.0, false },
        { "0.1", (double) 0.1f, false },
        { "loud", 0.0, false },
        { "", 0.0, false },
        // From a damaged or hostile state: no number that is not finite, nothing above the
        // faders' +24 dB, and a value far below stays finite (a gain of 0, written back as such).
        { "nan", 0.0, false },
        { "inf", 0.0, false },
        { "-inf", 0.0, false },
        { "300", 24.0, false },
        { "1e39", 24.0, false },
        { "24", 24.0, false },
        { "23.5", 23.5, false },
        { "-1e39", (double) std::numeric_limits<float>::lowest(), false },
        // An exponent too long for the number parser reads as no number does.
        { "2e4294967297", 0.0, false },
        { "-1e9999999999", 0.0, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        ConvPluginAutomationParameters levels;
        // The same text goes into both properties, so one case checks both levels.
        restoreFrom (levels, { { "dry", c.text }, { "wet", c.text } });

        for (auto level : { levels.getDryLevel(), levels.getWetLevel() })
        {
            EXPECT_EQ (level.isMinusInfinity(), c.expectedOff);
            // Exact equality holds because the expected values are computed at the same single
            // precision; "0.1", for example, must equal (double) 0.1f.
            EXPECT_EQ (level.value, c.expectedDb);
        }

        // An off level gives a gain of exactly 0.
        EXPECT_EQ (levels.getWetGain(), c.expectedOff ? 0.0f : std::pow (10.0f, (float) c.expectedDb / 20.0f));
    }
}

TEST (ConvPluginAutomationParameters, MissingPropertiesLeaveTheLevelsUnchanged)
{
    ConvPluginAutomationParameters levels;
    levels.setDryLevel (ScaleValue::fromDouble (-3.0));
    levels.setWetLevel (ScaleValue::minusInfinityValue());

    // An empty tree leaves both levels as they were, including the wet level being off.
    restoreFrom (levels, {});

    EXPECT_FALSE (levels.getDryLevel().isMinusInfinity());
    EXPECT_EQ (levels.getDryLevel().value, -3.0);
    EXPECT_TRUE (levels.getWetLevel().isMinusInfinity());

    // A tree that holds only wet changes only wet, and a number in it also clears the off state.
    restoreFrom (levels, { { "wet", "-20" } });
    EXPECT_EQ (levels.getDryLevel().value, -3.0);
    EXPECT_EQ (levels.getWetLevel().value, -20.0);
    EXPECT_FALSE (levels.getWetLevel().isMinusInfinity());
}

TEST (ConvPluginAutomationParameters, RoundTripThroughXmlTextKeepsOffAndTheFrameworksNumberText)
{
    ConvPluginAutomationParameters levels;
    levels.setDryLevel (ScaleValue::fromDouble (-1.0 / 3.0));
    levels.setWetLevel (ScaleValue::minusInfinityValue());

    // An XML round trip must keep the off state and read the dry text back in single precision.
    const auto text = levels.toXmlString();
    ConvPluginAutomationParameters restored;
    ASSERT_TRUE (restored.restoreFromXml (text));

    // The framework's default text of a double, read back in single precision.
    EXPECT_TRUE (text.contains ("dry=\"-0.333333\"")) << text;
    EXPECT_EQ (restored.getDryLevel().value, (double) -0.333333f);
    EXPECT_TRUE (restored.getWetLevel().isMinusInfinity());
    // The off state is written back as "-oo".
    EXPECT_EQ (storeOf (restored)["wet"].toString(), "-oo");
}
