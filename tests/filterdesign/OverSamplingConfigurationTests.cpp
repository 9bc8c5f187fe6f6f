// Oversampling settings: defaults and their tree, the factor setters and their change messages,
// the factor texts, and writing and reading the six persisted properties.
#include "filterdesign/OverSamplingConfiguration.h"

#include <gtest/gtest.h>

using QxLib::OverSamplingConfiguration;

namespace
{
// Registers in its constructor and unregisters in its destructor; config must outlive the counter,
// which holds when the counter is declared after the configuration.
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter (OverSamplingConfiguration& c) : config (c) { config.addChangeListener (this); }
    ~ChangeCounter() override { config.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    /** Delivers what is pending and returns how many messages arrived since the last call. */
    int take()
    {
        // ChangeBroadcaster delivers asynchronously, so pending messages are dispatched here to
        // make each count exact at this point.
        config.dispatchPendingMessages();
        const int n = count;
        count = 0;
        return n;
    }

    OverSamplingConfiguration& config;
    int count = 0;
};
} // namespace

TEST (OverSamplingConfiguration, DefaultsAndTheirTree)
{
    OverSamplingConfiguration config (1.0);
    const auto& t = config.defaultValues;

    EXPECT_EQ (t.getType().toString(), "defaultValues");
    ASSERT_EQ (t.getNumProperties(), 6);
    const char* keys[] = { "OverSamplingFactor", "OverSamplingFactorOffline", "OverSamplingCutOffNyquist",
                           "OverSamplingBandlimitFilterSize", "OverSamplingUseMinimumPhase", "OverSamplingMinimumPhaseOrder" };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (t.getPropertyName (i).toString(), keys[i]);

    EXPECT_TRUE (t["OverSamplingFactor"].isInt());
    EXPECT_EQ ((int) t["OverSamplingFactor"], 1);
    EXPECT_EQ ((int) t["OverSamplingFactorOffline"], 0);
    EXPECT_TRUE (t["OverSamplingCutOffNyquist"].isDouble());
    EXPECT_EQ ((double) t["OverSamplingCutOffNyquist"], 1.0);
    EXPECT_EQ ((int) t["OverSamplingBandlimitFilterSize"], 16);
    EXPECT_TRUE (t["OverSamplingUseMinimumPhase"].isBool());
    EXPECT_FALSE ((bool) t["OverSamplingUseMinimumPhase"]);
    EXPECT_EQ ((int) t["OverSamplingMinimumPhaseOrder"], 1);

    EXPECT_FALSE (config.filterUpsampling);
    EXPECT_FALSE (config.filterDownsampling);
    EXPECT_TRUE (config.fastConvolution);
    EXPECT_EQ (config.maxFactorExponent, 1);

    OverSamplingConfiguration other (0.8);
    EXPECT_EQ ((double) other.defaultValues["OverSamplingCutOffNyquist"], 0.8);
    EXPECT_EQ (other.cutOffNyquist, 0.8);
}

TEST (OverSamplingConfiguration, OfflineFactorRaisesARealTimeFactorOfOneToTwo)
{
    struct Case
    {
        int realTime, offline, expectedRealTime;
    };

    // An offline factor above 1 lifts a real-time factor of 1 to 2, as in { 1, 4, 2 } and { 1, 2,
    // 2 }; offline 0 or 1 leaves 1 alone, and a real-time factor of 8 is never lowered.
    const Case cases[] = { { 1, 4, 2 }, { 8, 4, 8 }, { 1, 1, 1 }, { 1, 0, 1 }, { 4, 0, 4 }, { 1, 2, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.realTime) + " / " + juce::String (c.offline));
        OverSamplingConfiguration config (1.0);
        config.setOversamplingFactor (c.realTime);
        // Start offlineFactor at a value different from the target, so the setter really changes
        // it.
        config.offlineFactor = c.offline == 0 ? 3 : 0;
        config.setOfflineOversamplingFactor (c.offline);
        EXPECT_EQ (config.offlineFactor, c.offline);
        EXPECT_EQ (config.factor, c.expectedRealTime);
    }
}

TEST (OverSamplingConfiguration, ChangesSendMessagesAndUnchangedValuesDoNot)
{
    OverSamplingConfiguration config (1.0);
    ChangeCounter changes (config);

    // These equal the defaults, so no message may be sent.
    config.setOversamplingFactor (1);
    config.setOfflineOversamplingFactor (0);
    EXPECT_EQ (changes.take(), 0);

    config.setOversamplingFactor (4);
    EXPECT_EQ (changes.take(), 1);
    config.setOfflineOversamplingFactor (8);
    EXPECT_EQ (changes.take(), 1);

    juce::ValueTree tree ("Q");
    config.writeToValueTree (tree);
    EXPECT_EQ (changes.take(), 0);

    // Reading an empty tree brings the factor from 4 back to its default of 1, which is a change
    // and so one message.
    config.readFromValueTree (juce::ValueTree ("Empty"));
    EXPECT_EQ (changes.take(), 1);
}

TEST (OverSamplingConfiguration, FactorTexts)
{
    // 0 means the offline factor follows the real-time one, 33 and above carry a CPU warning, and
    // negative values are printed as given.
    const std::pair<int, const char*> menu[] = {
        { 0, "same as online" }, { 1, "x1 (no oversampling)" }, { 2, "x2" }, { 32, "x32" },
        { 33, "x33 (high CPU usage)" }, { 64, "x64 (high CPU usage)" }, { -3, "x-3" },
    };

    for (const auto& [value, text] : menu)
        EXPECT_EQ (OverSamplingConfiguration::getFactorText (value), text) << value;

    OverSamplingConfiguration config (1.0);
    // true asks for the offline text; with offline 0 it falls back to the real-time x1. After
    // offline 4 the real-time factor has been lifted to 2, which gives x4 and x2.
    EXPECT_EQ (config.getFactorText (true), "x1");
    EXPECT_EQ (config.getFactorText (false), "x1");
    config.setOfflineOversamplingFactor (4);
    EXPECT_EQ (config.getFactorText (true), "x4");
    EXPECT_EQ (config.getFactorText (false), "x2");
}

TEST (OverSamplingConfiguration, WritesAndReadsTheSixPropertiesWithoutRangeChecks)
{
    OverSamplingConfiguration config (1.0);
    config.setOversamplingFactor (300);
    config.offlineFactor = -2;
    config.cutOffNyquist = 0.75;
    config.bandlimitFilterSize = -5;
    config.useMinimumPhase = true;
    config.minimumPhaseOrder = 60;

    juce::ValueTree tree ("QXAudioProcessorData");
    tree.setProperty ("Other", 7, nullptr);
    config.writeToValueTree (tree);
    // The unrelated property is kept, and the six settings are added to it: 1 + 6 = 7.
    EXPECT_EQ (tree.getNumProperties(), 7);
    config.writeToValueTree (juce::ValueTree());

    OverSamplingConfiguration restored (1.0);
    restored.readFromValueTree (tree);
    EXPECT_EQ (restored.factor, 300);
    EXPECT_EQ (restored.offlineFactor, -2);
    EXPECT_EQ (restored.cutOffNyquist, 0.75);
    EXPECT_EQ (restored.bandlimitFilterSize, -5);
    EXPECT_TRUE (restored.useMinimumPhase);
    EXPECT_EQ (restored.minimumPhaseOrder, 60);

    // Text read back from XML converts to the field's type; missing keys give the defaults.
    juce::ValueTree text ("Q");
    // String values are converted to each field's type when read.
    text.setProperty ("OverSamplingFactor", "4", nullptr);
    text.setProperty ("OverSamplingUseMinimumPhase", "1", nullptr);
    restored.readFromValueTree (text);
    EXPECT_EQ (restored.factor, 4);
    EXPECT_TRUE (restored.useMinimumPhase);
    EXPECT_EQ (restored.offlineFactor, 0);
    EXPECT_EQ (restored.cutOffNyquist, 1.0);
    EXPECT_EQ (restored.bandlimitFilterSize, 16);
    EXPECT_EQ (restored.minimumPhaseOrder, 1);

    restored.readFromValueTree (restored.defaultValues);
    EXPECT_EQ (restored.factor, 1);
    EXPECT_FALSE (restored.useMinimumPhase);

    // An invalid tree leaves the factor at 1.
    restored.readFromValueTree (juce::ValueTree());
    EXPECT_EQ (restored.factor, 1);
}
