#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "audiopool/AudioBufferUtilities.h"
#include "processor/GuiIdentifiers.h"
#include "support/MessageLoop.h"
#include "support/ThreadCpuTime.h"
#include "support/TimeLimits.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <thread>
#include <vector>

using QxLib::IntArrayWithDefault;
using QxLib::SpectrumAnalyzerConfiguration;
namespace Ids = QxLib::SpectrumAnalyzerIds;

namespace
{
using Config = SpectrumAnalyzerConfiguration;
using Getter = std::function<juce::var (const Config&)>;

juce::var arrayVar (const IntArrayWithDefault& a)
{
    juce::Array<juce::var> v;
    for (auto x : a.values)
        v.add (x);
    v.add (juce::String ("default ") + juce::String (a.defaultValue));
    return v;
}

struct DefaultCase
{
    const char* key;
    Getter get;
    juce::var expected;
};

std::vector<DefaultCase> defaultCases()
{
    return {
        { "NumInputChannels", [] (const Config& c) { return juce::var (c.getNumInputChannels()); }, 2 },
        { "WhichInputChannelsToUse", [] (const Config& c) { return arrayVar (c.getWhichInputChannelsToUse()); }, arrayVar ({ { 0, 1 }, -1 }) },
        { "IsMidOrSideProcessing", [] (const Config& c) { return arrayVar (c.getIsMidOrSideProcessing()); }, arrayVar ({ {}, 1 }) },
        { "CorrespondingMidOrSideChannelID", [] (const Config& c) { return arrayVar (c.getCorrespondingMidOrSideChannelID()); }, arrayVar ({ {}, -1 }) },
        { "ChannelCombinerMode", [] (const Config& c) { return juce::var (c.getChannelCombinerMode()); }, 1 },
        { "Frozen", [] (const Config& c) { return juce::var (c.getFrozen()); }, false },
        { "AttackSpeed", [] (const Config& c) { return juce::var (c.getAttackSpeed()); }, 0.0f },
        { "ReleaseSpeed", [] (const Config& c) { return juce::var (c.getReleaseSpeed()); }, 18.0f },
        { "HoldOn", [] (const Config& c) { return juce::var (c.getHoldOn()); }, false },
        { "HoldSpeed", [] (const Config& c) { return juce::var (c.getHoldSpeed()); }, 2.0f },
        { "HoldTime", [] (const Config& c) { return juce::var (c.getHoldTime()); }, 3.0f },
        { "RMSOn", [] (const Config& c) { return juce::var (c.getRMSOn()); }, false },
        { "RMSIntegration", [] (const Config& c) { return juce::var (c.getRMSIntegration()); }, 6.0f },
        { "RMSSinusWeighted", [] (const Config& c) { return juce::var (c.getRMSSinusWeighted()); }, true },
        { "AnalzerMode", [] (const Config& c) { return juce::var (c.getAnalzerMode()); }, 1 },
        { "FFTWindow", [] (const Config& c) { return juce::var (c.getFFTWindow()); }, 1 },
        { "BandsPerOctave", [] (const Config& c) { return juce::var (c.getBandsPerOctave()); }, 3 },
        { "BandWidth", [] (const Config& c) { return juce::var (c.getBandWidth()); }, -1 },
        { "FilterSteepness", [] (const Config& c) { return juce::var (c.getFilterSteepness()); }, 2 },
        { "DefaultFFTSizePowerOfTwo", [] (const Config& c) { return juce::var (c.getDefaultFFTSizePowerOfTwo()); }, 14 },
        { "FFTSizePowerOfTwo", [] (const Config& c) { return juce::var (c.getFFTSizePowerOfTwo()); }, 14 },
        { "TimeBufferDivisor", [] (const Config& c) { return juce::var (c.getTimeBufferDivisor()); }, 3 },
        { "DefaultTimeBufferInMS", [] (const Config& c) { return juce::var (c.getDefaultTimeBufferInMS()); }, 40.0 },
        { "TimeBufferInMS", [] (const Config& c) { return juce::var (c.getTimeBufferInMS()); }, 40.0 },
        { "IsTimeBufferDefinedInMS", [] (const Config& c) { return juce::var (c.getIsTimeBufferDefinedInMS()); }, true },
        { "ShowPinkNoiseAsFlatFrequencyResponse", [] (const Config& c) { return juce::var (c.getShowPinkNoiseAsFlatFrequencyResponse()); }, true },
        { "FrequencyResponseCompensationPerOctave", [] (const Config& c) { return juce::var (c.getFrequencyResponseCompensationPerOctave()); }, 0.0f },
        { "MinimunPitchDistancesInHalftonesOfDetectedFrequencies", [] (const Config& c) { return juce::var (c.getMinimunPitchDistancesInHalftonesOfDetectedFrequencies()); }, 5.0f },
        { "NumberOfPeakFrequenciesToDetect", [] (const Config& c) { return juce::var (c.getNumberOfPeakFrequenciesToDetect()); }, 2 },
        { "Smoothing", [] (const Config& c) { return juce::var (c.getSmoothing()); }, 0.0f },
        { "SmoothingAvg", [] (const Config& c) { return juce::var (c.getSmoothingAvg()); }, 0.0f },
        { "FrequencyPeakHold", [] (const Config& c) { return juce::var (c.getFrequencyPeakHold()); }, 3.0f },
        { "DisplayMinDb", [] (const Config& c) { return juce::var (c.getDisplayMinDb()); }, -72.0f },
        { "DisplayMaxDb", [] (const Config& c) { return juce::var (c.getDisplayMaxDb()); }, -12.0f },
        { "AutoAdjustMinMaxDbID", [] (const Config& c) { return juce::var (c.getAutoAdjustMinMaxDbID()); }, true },
        { "DefaultBrightness", [] (const Config& c) { return juce::var (c.getDefaultBrightness()); }, 1.5f },
        { "Brightness", [] (const Config& c) { return juce::var (c.getBrightness()); }, 1.5f },
        { "ShowContour", [] (const Config& c) { return juce::var (c.getShowContour()); }, false },
        { "MixColours", [] (const Config& c) { return juce::var (c.getMixColours()); }, true },
        { "ThreeDEffectID", [] (const Config& c) { return juce::var (c.getThreeDEffectID()); }, 0 },
        { "ShineTrough", [] (const Config& c) { return juce::var (c.getShineTrough()); }, 0.0f },
        { "ShowStatisticalData", [] (const Config& c) { return juce::var (c.getShowStatisticalData()); }, false },
    };
}

juce::AudioBuffer<float> ramp (int channels, int samples, float start)
{
    juce::AudioBuffer<float> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, start + 0.37f * (float) (ch * samples + i));
    return b;
}

bool sameSamples (const juce::AudioBuffer<float>* a, const juce::AudioBuffer<float>& b)
{
    if (a == nullptr || a->getNumChannels() != b.getNumChannels() || a->getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        if (std::memcmp (a->getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) b.getNumSamples()) != 0)
            return false;
    return true;
}

juce::ValueTree throughStream (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    return juce::ValueTree::readFromStream (in);
}

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

struct FakeConfigurationTimer : juce::Timer
{
    void timerCallback() override { stopTimer(); }
};
} // namespace

TEST (SpectrumAnalyzerConfiguration, FreshConfigurationGivesTheDefaults)
{
    Config c;
    const auto cases = defaultCases();
    EXPECT_EQ (cases.size(), 42u);

    for (const auto& k : cases)
        EXPECT_EQ (k.get (c), k.expected) << k.key;

    EXPECT_EQ (c.minimumSelectableDb, -120.0f);
    EXPECT_EQ (c.maximumSelectableDb, 60.0f);
}

TEST (SpectrumAnalyzerConfiguration, DefaultKeysFeedTheirMainKeyUntilItIsSet)
{
    Config c;
    c.setDefaultFFTSizePowerOfTwo (12);
    c.setDefaultTimeBufferInMS (25);
    c.setDefaultBrightness (0.75f);
    c.setSmoothing (0.5f);
    EXPECT_EQ (c.getFFTSizePowerOfTwo(), 12);
    EXPECT_EQ (c.getTimeBufferInMS(), 25.0);
    EXPECT_EQ (c.getBrightness(), 0.75f);
    EXPECT_EQ (c.getSmoothingAvg(), 0.5f);

    c.setFFTSizePowerOfTwo (15);
    c.setDefaultFFTSizePowerOfTwo (10);
    EXPECT_EQ (c.getFFTSizePowerOfTwo(), 15);
}

TEST (SpectrumAnalyzerConfiguration, SettersStoreWithoutClampingAndArraysKeepTheirDefault)
{
    Config c;
    c.setFFTSizePowerOfTwo (40);
    c.setDisplayMinDb (-500.0f);
    c.setTimeBufferInMS (12.25);
    c.setWhichInputChannelsToUse ({ 3, 5, 7 });
    EXPECT_EQ (c.getFFTSizePowerOfTwo(), 40);
    EXPECT_EQ (c.getDisplayMinDb(), -500.0f);
    EXPECT_EQ (c.getTimeBufferInMS(), 12.25);
    EXPECT_EQ (c.getWhichInputChannelsToUse(), IntArrayWithDefault ({ 3, 5, 7 }, -1));
    EXPECT_TRUE (c.getState()[Ids::WhichInputChannelsToUse].isArray());

    // A property of the wrong type reads through the var conversion.
    auto tree = c.getState();
    tree.setProperty (Ids::NumInputChannels, "6", nullptr);
    tree.setProperty (Ids::WhichInputChannelsToUse, "[Array]", nullptr);
    c.restoreState (tree);
    EXPECT_EQ (c.getNumInputChannels(), 6);
    EXPECT_EQ (c.getWhichInputChannelsToUse(), IntArrayWithDefault ({}, -1));
}

TEST (SpectrumAnalyzerConfiguration, IntArrayWithDefaultPadsWithItsDefault)
{
    IntArrayWithDefault a ({ 4 }, -1);
    a.set (3, 9);
    EXPECT_EQ (a.values, juce::Array<int> ({ 4, -1, -1, 9 }));
    EXPECT_EQ (a.get (7), -1);
    EXPECT_NE (a, IntArrayWithDefault ({ 4, -1, -1, 9 }, 0));   // default values take part
    EXPECT_EQ (a, IntArrayWithDefault ({ 4, -1, -1, 9 }, -1));
}

TEST (SpectrumAnalyzerConfiguration, InitialColoursAndOutOfRangeIndexes)
{
    Config c;
    const auto colours = c.getChannelColourArray();
    ASSERT_EQ (colours.size(), 16);
    EXPECT_EQ (c.getChannelColour (0).getARGB(), 0xff0000ffu);
    EXPECT_EQ (c.getChannelColour (2).getARGB(), 0xff008000u);
    EXPECT_EQ (c.getChannelColour (5).getARGB(), 0xfff0e68cu);
    EXPECT_EQ (c.getChannelColour (1).getARGB(), juce::Colour::fromHSV (2.0f / 3.0f + 0.3f - 1.0f, 1.0f, 1.0f, 1.0f).getARGB());
    EXPECT_EQ (c.getChannelColour (-1).getARGB(), 0xff000000u);
    EXPECT_EQ (c.getChannelColour (16).getARGB(), 0xff000000u);

    // Stored as zero-extended 64-bit values.
    EXPECT_EQ ((juce::int64) (*c.getState()[Ids::ChannelColourArray].getArray())[0], (juce::int64) 0xff0000ff);

    c.setChannelColour (3, juce::Colour (0x80123456u));
    c.setChannelColour (16, juce::Colours::white);   // out of range: ignored
    EXPECT_EQ (c.getChannelColourArray().size(), 16);
    EXPECT_EQ (c.getChannelColourArray()[3].getARGB(), 0x80123456u);
    EXPECT_EQ (c.getChannelColour (3).getARGB(), 0x80123456u);
}

TEST (SpectrumAnalyzerConfiguration, InitialColoursAreBuiltOnceUnderConcurrentFirstUse)
{
    std::vector<const Config::InitialChannelColours*> seen (4);
    std::vector<std::thread> threads;

    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = &Config::InitialChannelColours::getInstance(); });

    for (auto& t : threads)
        t.join();

    for (auto* s : seen)
    {
        EXPECT_EQ (s, seen[0]);
        EXPECT_EQ (s->colours.size(), 16);
    }
}

TEST (SpectrumAnalyzerConfiguration, RestoreWithoutColoursGivesTheInitialColours)
{
    for (const bool emptyArray : { false, true })
    {
        Config c;
        c.setChannelColourArray ({ juce::Colours::red });

        juce::ValueTree tree (Ids::SpectrumAnalyzerConfiguration);
        if (emptyArray)
            tree.setProperty (Ids::ChannelColourArray, juce::Array<juce::var>(), nullptr);

        c.restoreState (tree);
        EXPECT_EQ (c.getChannelColourArray(), Config::InitialChannelColours::getInstance().colours) << emptyArray;
        EXPECT_EQ (c.getChannelColour (2).getARGB(), 0xff008000u);
    }

    Config invalid;
    invalid.restoreState (juce::ValueTree());
    EXPECT_EQ (invalid.getChannelColourArray().size(), 16);
    EXPECT_EQ (invalid.getState().getType(), Ids::SpectrumAnalyzerConfiguration);
}

TEST (SpectrumAnalyzerConfiguration, DisplayRangeIsNeverNegative)
{
    Config c;
    EXPECT_EQ (c.getDisplayRangeDb(), 60.0f);
    c.setDisplayMinDb (0.0f);
    EXPECT_EQ (c.getDisplayRangeDb(), 0.0f);
}

TEST (SpectrumAnalyzerConfiguration, RestoreStripsFrozenAndResistantChildren)
{
    Config source;
    source.setHoldOn (true);
    source.freeze (ramp (2, 8, 1.0f), ramp (2, 8, -3.0f), ramp (2, 8, 0.5f));

    auto tree = source.getStateWithFrozenState();
    tree.appendChild (juce::ValueTree (Ids::SpectrumAnalyzerConfigurationResistant).setProperty ("x", 1, nullptr), nullptr);

    Config c;
    c.restoreState (tree);
    const auto restored = c.getState();
    EXPECT_FALSE (restored.getChildWithName (Ids::FrozenState).isValid());
    EXPECT_FALSE (restored.getChildWithName (Ids::SpectrumAnalyzerConfigurationResistant).isValid());
    EXPECT_EQ (restored.getNumChildren(), 0);
    EXPECT_TRUE (c.getHoldOn());
    EXPECT_TRUE (c.hasFrozenState());
    EXPECT_TRUE (tree.getChildWithName (Ids::FrozenState).isValid());   // the caller's tree is untouched

    // A restore without frozen state keeps the frozen data.
    c.restoreState (source.getState());
    EXPECT_TRUE (c.hasFrozenState());
}

TEST (SpectrumAnalyzerConfiguration, FrozenStateRoundTripsBitExactThroughTheStream)
{
    Config source;
    source.setFFTSizePowerOfTwo (11);
    source.setWhichInputChannelsToUse ({ 1, 0, 3 });
    source.setChannelColour (4, juce::Colour (0x11223344u));
    const auto magnitude = ramp (3, 17, -1.0f), hold = ramp (3, 17, 2.0f), rms = ramp (3, 17, 0.001f);
    source.freeze (magnitude, hold, rms);

    EXPECT_FALSE (Config().getStateWithFrozenState().getChildWithName (Ids::FrozenState).isValid());

    Config c;
    c.restoreState (throughStream (source.getStateWithFrozenState()));
    ASSERT_TRUE (c.hasFrozenState());
    EXPECT_TRUE (sameSamples (c.getFrozenMagnitudeBuffer(), magnitude));
    EXPECT_TRUE (sameSamples (c.getFrozenHoldBuffer(), hold));
    EXPECT_TRUE (sameSamples (c.getFrozenRMSBuffer(), rms));
    EXPECT_EQ (c.getFrozenConfiguration()->getFFTSizePowerOfTwo(), 11);
    EXPECT_EQ (c.getWhichInputChannelsToUse(), IntArrayWithDefault ({ 1, 0, 3 }, -1));
    EXPECT_EQ (c.getChannelColour (4).getARGB(), 0x11223344u);
    EXPECT_TRUE (c.isFrozenStateUsable());
    EXPECT_TRUE (c.getState().isEquivalentTo (source.getState()));

    // The samples are stored scrambled, not as plain floats.
    const auto stored = source.getStateWithFrozenState().getChildWithName (Ids::FrozenState)
                            .getChildWithName (Ids::FrozenMagnitudeBuffer);
    const auto* block = stored["SampleData"].getBinaryData();
    ASSERT_NE (block, nullptr);
    EXPECT_NE (std::memcmp (block->getData(), magnitude.getReadPointer (0), sizeof (float) * 17), 0);
}

TEST (SpectrumAnalyzerConfiguration, MalformedFrozenBufferLeavesNoFrozenState)
{
    Config source;
    source.freeze (ramp (2, 8, 1.0f), ramp (2, 8, 1.0f), ramp (2, 8, 1.0f));
    auto tree = source.getStateWithFrozenState();
    tree.getChildWithName (Ids::FrozenState).getChildWithName (Ids::FrozenHoldBuffer)
        .setProperty ("NumSamples", 9, nullptr);

    Config c;
    c.restoreState (tree);
    EXPECT_FALSE (c.hasFrozenState());
    EXPECT_FALSE (c.isFrozenStateUsable());
    EXPECT_EQ (c.getFrozenHoldBuffer(), nullptr);
    EXPECT_NE (c.getFrozenMagnitudeBuffer(), nullptr);

    // A frozen state without its settings restores the defaults as the frozen settings.
    auto noSettings = source.getStateWithFrozenState();
    auto frozen = noSettings.getChildWithName (Ids::FrozenState);
    frozen.removeChild (frozen.getChildWithName (Ids::SpectrumAnalyzerConfiguration), nullptr);
    Config d;
    d.setFFTSizePowerOfTwo (9);
    d.restoreState (noSettings);
    ASSERT_TRUE (d.hasFrozenState());
    EXPECT_EQ (d.getFrozenConfiguration()->getFFTSizePowerOfTwo(), 14);
}

// A stored frozen buffer may claim no more channels and bins than an analyser has; a shape of no
// samples may not claim channels without end either (2^31 - 1 of them overflowed the framework's
// buffer and threw out of the restore; 10^8 cost gigabytes). Such a state leaves no frozen data.
TEST (SpectrumAnalyzerConfiguration, FrozenBuffersLargerThanAnAnalyserAreRefused)
{
    struct Case
    {
        const char* what;
        int numChannels;
        int numSamples;
        bool accepted;
    };

    const Case cases[] = {
        { "2^31 - 1 channels of no samples", std::numeric_limits<int>::max(), 0, false },
        { "10^8 channels of no samples", 100000000, 0, false },
        { "one channel more than an analyser", Config::maxFrozenChannels + 1, 4, false },
        { "one bin more than the largest transform", 1, Config::maxFrozenBins + 1, false },
        { "an analyser's channels and bins", Config::maxFrozenChannels, Config::maxFrozenBins, true },
        { "no channels", 0, 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Config source;
        source.freeze (ramp (2, 8, 1.0f), ramp (1, 8, 1.0f), ramp (2, 8, 1.0f));
        auto tree = source.getStateWithFrozenState();
        auto stored = tree.getChildWithName (Ids::FrozenState).getChildWithName (Ids::FrozenMagnitudeBuffer);
        const auto bytes = (size_t) c.numChannels * (size_t) c.numSamples * sizeof (float);
        stored.setProperty ("NumChannels", c.numChannels, nullptr);
        stored.setProperty ("NumSamples", c.numSamples, nullptr);
        stored.setProperty ("SampleData", juce::var (juce::MemoryBlock (bytes, true)), nullptr);

        Config restored;
        restored.restoreState (tree);
        EXPECT_EQ (restored.hasFrozenState(), c.accepted);

        if (c.accepted)
            EXPECT_EQ (restored.getFrozenMagnitudeBuffer()->getNumChannels(), c.numChannels);
    }
}

// A frozen state's settings are a plain copy (freeze never stores frozen data inside them): a
// frozen state nested inside another is refused instead of restored level by level, which took
// minutes for a chain of 1,500.
TEST (SpectrumAnalyzerConfiguration, NestedFrozenStatesAreRefused)
{
    Config source;
    source.freeze (ramp (2, 8, 1.0f), ramp (1, 8, 1.0f), ramp (2, 8, 1.0f));
    const auto plain = source.getStateWithFrozenState();

    for (int depth : { 2, 1500 })
    {
        SCOPED_TRACE (depth);
        auto tree = plain.createCopy();
        auto innermost = tree.getChildWithName (Ids::FrozenState).getChildWithName (Ids::SpectrumAnalyzerConfiguration);

        for (int level = 1; level < depth; ++level)
        {
            auto inner = plain.getChildWithName (Ids::FrozenState).createCopy();
            innermost.appendChild (inner, nullptr);
            innermost = inner.getChildWithName (Ids::SpectrumAnalyzerConfiguration);
        }

        // The work is bounded: a second of this thread's processor time, whatever else runs.
        Config restored;
        const auto started = PelmoraTest::threadCpuSeconds();
        restored.restoreState (tree);
        if (PelmoraTest::timeLimitsApply)
            EXPECT_LT (PelmoraTest::threadCpuSeconds() - started, 1.0);
        EXPECT_FALSE (restored.hasFrozenState());
        EXPECT_FALSE (restored.getState().getChildWithName (Ids::FrozenState).isValid());
    }

    // The frozen state the system writes still restores.
    Config restored;
    restored.restoreState (plain);
    EXPECT_TRUE (restored.hasFrozenState());
}

TEST (SpectrumAnalyzerConfiguration, FrozenStateUsableOnlyWithTheSameStructure)
{
    Config c;
    EXPECT_FALSE (c.isFrozenStateUsable());
    c.freeze (ramp (1, 4, 0.0f), ramp (1, 4, 0.0f), ramp (1, 4, 0.0f));
    EXPECT_TRUE (c.isFrozenStateUsable());

    c.setDisplayMinDb (-90.0f);
    EXPECT_TRUE (c.isFrozenStateUsable());

    c.setFFTSizePowerOfTwo (13);
    EXPECT_FALSE (c.isFrozenStateUsable());
    EXPECT_TRUE (c.hasFrozenState());
}

TEST (SpectrumAnalyzerConfiguration, DiffersInAnalysisSetupOnlyForStructuralKeys)
{
    using Change = std::function<void (Config&)>;
    const std::vector<std::pair<const char*, Change>> structural = {
        { "AnalzerMode", [] (Config& c) { c.setAnalzerMode (2); } },
        { "FFTWindow", [] (Config& c) { c.setFFTWindow (12); } },
        { "FFTSizePowerOfTwo", [] (Config& c) { c.setFFTSizePowerOfTwo (10); } },
        { "DefaultFFTSizePowerOfTwo", [] (Config& c) { c.setDefaultFFTSizePowerOfTwo (10); } },
        { "TimeBufferInMS", [] (Config& c) { c.setTimeBufferInMS (41.0); } },
        { "TimeBufferDivisor", [] (Config& c) { c.setTimeBufferDivisor (4); } },
        { "IsTimeBufferDefinedInMS", [] (Config& c) { c.setIsTimeBufferDefinedInMS (false); } },
        { "BandsPerOctave", [] (Config& c) { c.setBandsPerOctave (6); } },
        { "BandWidth", [] (Config& c) { c.setBandWidth (2); } },
        { "FilterSteepness", [] (Config& c) { c.setFilterSteepness (4); } },
        { "HoldOn", [] (Config& c) { c.setHoldOn (true); } },
        { "NumInputChannels", [] (Config& c) { c.setNumInputChannels (3); } },
        { "WhichInputChannelsToUse", [] (Config& c) { c.setWhichInputChannelsToUse ({ 0 }); } },
        { "CorrespondingMidOrSideChannelID", [] (Config& c) { c.setCorrespondingMidOrSideChannelID ({ 1 }); } },
        { "IsMidOrSideProcessing", [] (Config& c) { c.setIsMidOrSideProcessing ({ 0 }); } },
    };
    const std::vector<std::pair<const char*, Change>> cosmetic = {
        { "DisplayMinDb", [] (Config& c) { c.setDisplayMinDb (-10.0f); } },
        { "HoldTime", [] (Config& c) { c.setHoldTime (1.0f); } },
        { "Smoothing", [] (Config& c) { c.setSmoothing (1.0f); } },
        { "Frozen", [] (Config& c) { c.setFrozen (true); } },
        { "ChannelCombinerMode", [] (Config& c) { c.setChannelCombinerMode (2); } },
        { "NumberOfPeakFrequenciesToDetect", [] (Config& c) { c.setNumberOfPeakFrequenciesToDetect (5); } },
        { "ChannelColourArray", [] (Config& c) { c.setChannelColour (0, juce::Colours::red); } },
        // The same list written explicitly equals the default.
        { "WhichInputChannelsToUse {0, 1}", [] (Config& c) { c.setWhichInputChannelsToUse ({ 0, 1 }); } },
    };

    const Config reference;

    for (const auto& [key, change] : structural)
    {
        Config c;
        change (c);
        EXPECT_TRUE (c.differsInAnalysisSetup (reference)) << key;
        EXPECT_TRUE (reference.differsInAnalysisSetup (c)) << key;
    }

    for (const auto& [key, change] : cosmetic)
    {
        Config c;
        change (c);
        EXPECT_FALSE (c.differsInAnalysisSetup (reference)) << key;
    }
}

TEST (SpectrumAnalyzerConfiguration, ChangesNotifyListenersAndStartRegisteredTimers)
{
    Config c;
    ChangeCounter counter;
    c.addChangeListener (&counter);
    ASSERT_TRUE (PelmoraTest::deliverPendingMessages());   // the construction's own colour change
    counter.count = 0;

    FakeConfigurationTimer timer;
    auto* fakeThread = reinterpret_cast<QxLib::SpectrumAnalyzerThread*> (&timer);   // identity only
    c.registerThread (fakeThread, timer);

    // Both the change message and the timer arrive through the message loop: wait for them (a
    // loaded machine or a sanitizer build delivers them late), then check nothing more came.
    const auto delivered = [&] (int count) {
        return PelmoraTest::runMessageLoopUntil ([&] { return counter.count >= count && ! timer.isTimerRunning(); });
    };

    c.setHoldTime (4.0f);
    EXPECT_TRUE (timer.isTimerRunning());
    EXPECT_EQ (timer.getTimerInterval(), 1);
    EXPECT_TRUE (delivered (1));   // the fake's one-shot callback ran
    EXPECT_EQ (counter.count, 1);

    c.setHoldTime (4.0f);   // the value it already has
    EXPECT_FALSE (timer.isTimerRunning());
    ASSERT_TRUE (PelmoraTest::deliverPendingMessages());
    EXPECT_EQ (counter.count, 1);

    c.restoreState (c.getState());
    EXPECT_TRUE (timer.isTimerRunning());
    EXPECT_TRUE (delivered (2));
    EXPECT_EQ (counter.count, 2);

    c.registerThread (fakeThread, timer);
    c.unregisterThread (fakeThread);   // removes every entry
    c.setHoldTime (5.0f);
    EXPECT_FALSE (timer.isTimerRunning());
    EXPECT_TRUE (delivered (3));
    EXPECT_EQ (counter.count, 3);

    c.removeChangeListener (&counter);
}

TEST (SpectrumAnalyzerConfiguration, EnsureContrastLightensOnlyBrighterColours)
{
    // Each step takes a channel c to 255 - (255 - c) / 1.05 with the whole value truncated, until
    // the brightness difference is reached: 0x40, 0x49, 0x51, 0x59, 0x60, 0x67, 0x6e, 0x74.
    struct Case { juce::uint32 colour, reference; float minimumDifference; juce::uint32 expected; };
    const Case cases[] = {
        { 0xff404040u, 0xff3f3f3fu, 0.2f, 0xff747474u },
        { 0xff808080u, 0xff7f7f7fu, 0.2f, 0xffb4b4b4u },
        { 0x80505050u, 0xff404040u, 0.3f, 0x808f8f8fu },   // alpha unchanged
        { 0xff2060a0u, 0xff404040u, 0.3f, 0xff6c95beu },   // each channel on its own
    };

    for (const auto& c : cases)
        EXPECT_EQ (Config::ensureContrast (juce::Colour (c.colour), juce::Colour (c.reference), c.minimumDifference),
                   juce::Colour (c.expected))
            << juce::String::toHexString ((int) c.colour) << " against " << juce::String::toHexString ((int) c.reference);

    const juce::Colour reference (0xff404040u);

    // Already far enough apart: unchanged.
    EXPECT_EQ (Config::ensureContrast (juce::Colours::white, reference, 0.1f), juce::Colours::white);
    // A darker colour comes back unchanged, and so does an equally bright one.
    EXPECT_EQ (Config::ensureContrast (juce::Colour (0xff202020u), reference, 0.5f), juce::Colour (0xff202020u));
    EXPECT_EQ (Config::ensureContrast (reference, reference, 0.5f), reference);
    // An unreachable difference ends where a step no longer lightens: 255 - 20 / 1.05 truncates
    // back to 0xeb.
    EXPECT_EQ (Config::ensureContrast (juce::Colour (0xff414141u), reference, 5.0f), juce::Colour (0xffebebebu));
}
