// The processor base's oversampling stage: the manager of the precision in use is configured by
// every preparation before the product's hook, its latency joins the product's in the reported
// latency and in the bypass delay, settings changes re-prepare once, and a host reset clears the
// filters of that manager only.
#include <gtest/gtest.h>

#include "support/AllocationCounter.h"
#include "support/TestProductProcessor.h"

using PelmoraTest::TestProductProcessor;

namespace
{
// Sets the rate and block size before preparing at the same values. The block size defaults to
// 512, and the expected bypass delay size below depends on it.
void prepare (TestProductProcessor& p, int blockSize = 512)
{
    p.setRateAndBufferSizeDetails (44100.0, blockSize);
    p.prepareToPlay (44100.0, blockSize);
}

// Factor 2 with both band-limiting filters built: 32 linear-phase taps each, centre tap 16 at the
// doubled rate, so 8 host samples per direction.
constexpr int filteredFactor2Latency = 16;

// Setting both switches and factor 2 produces the filtered factor-2 latency of
// filteredFactor2Latency samples.
void switchFiltersOn (QxLib::OverSamplingConfiguration& configuration)
{
    configuration.filterUpsampling = true;
    configuration.filterDownsampling = true;
    configuration.setOversamplingFactor (2);
}

// Picks the float or double manager by sample type, so a typed test reads the manager that matches
// its precision.
template <typename T>
const QxLib::OversamplingManager<T>& managerOf (const TestProductProcessor& p);

template <>
const QxLib::OversamplingManager<float>& managerOf<float> (const TestProductProcessor& p)
{
    return p.getFloatOversamplingManager();
}

template <>
const QxLib::OversamplingManager<double>& managerOf<double> (const TestProductProcessor& p)
{
    return p.getDoubleOversamplingManager();
}
} // namespace

TEST (QXAudioProcessorOversampling, ManagerOnTheProcessorAppliesTheDefaultsOnce)
{
    TestProductProcessor p;
    p.setRateAndBufferSizeDetails (44100.0, 512);
    EXPECT_EQ (p.getOverSamplingConfiguration().cutOffNyquist, 1.0) << "the product's cut-off";

    // A manager built directly on the processor's configuration. The first configure applies the
    // settings and returns true; the second finds nothing changed and returns false.
    QxLib::OversamplingManager<float> manager (p.getOverSamplingConfiguration());
    EXPECT_TRUE (manager.configure (p));
    EXPECT_FALSE (manager.configure (p));
    EXPECT_EQ (manager.factor, 1);
    EXPECT_EQ (manager.latency, 0);
    EXPECT_EQ (manager.numChannels, 0) << "the processor counts its channels when prepared";
}

template <typename T>
class QXAudioProcessorOversamplingStage : public ::testing::Test
{
};

using SamplePrecisions = ::testing::Types<float, double>;
// Every test in this suite runs once with float and once with double processing.
TYPED_TEST_SUITE (QXAudioProcessorOversamplingStage, SamplePrecisions);

TYPED_TEST (QXAudioProcessorOversamplingStage, PreparationConfiguresTheManagerOfThePrecisionInUse)
{
    constexpr bool isDouble = std::is_same_v<TypeParam, double>;
    // Two inputs and four outputs: the manager sees 2 processed channels, while the bypass delay
    // carries all 4 output channels.
    TestProductProcessor p (2, 4);
    p.doublePrecisionSupported = true;
    p.setProcessingPrecision (isDouble ? juce::AudioProcessor::doublePrecision : juce::AudioProcessor::singlePrecision);
    p.baseLatency = 64;

    const auto& manager = managerOf<TypeParam> (p);
    const auto& otherFactor = isDouble ? p.getFloatOversamplingManager().factor : p.getDoubleOversamplingManager().factor;
    // A factor of -1 marks a manager that has never been configured.
    EXPECT_EQ (manager.factor, -1) << "nothing applied before the first preparation";

    p.getOverSamplingConfiguration().setOversamplingFactor (4);
    prepare (p);
    EXPECT_EQ (manager.factor, 4);
    EXPECT_EQ (p.oversamplingFactorInPrepareHook, 4) << "configured before the product's hook";
    EXPECT_EQ (manager.numChannels, 2) << "the processed channels";
    EXPECT_EQ (manager.latency, 0) << "no filter is built while the filter switches are off";
    EXPECT_EQ (p.getLatencySamples(), 64);
    EXPECT_EQ (otherFactor, -1) << "the other precision's manager is left alone";
    // Nothing has changed since the prepare, so no repreparation happens.
    EXPECT_FALSE (p.reprepareIfNeeded (false));

    switchFiltersOn (p.getOverSamplingConfiguration());
    // switchFiltersOn also moves the factor from 4 to 2, and reprepareIfNeeded detects that
    // change.
    EXPECT_TRUE (p.reprepareIfNeeded (false)) << "factor 4 -> 2";
    ASSERT_EQ (manager.latency, filteredFactor2Latency);
    // The reported latency is the product's 64 plus the manager's 16, which gives 80.
    EXPECT_EQ (p.getLatencySamples(), 64 + filteredFactor2Latency);
    EXPECT_FALSE (p.reprepareIfNeeded (false));

    // The bypass delay holds 80 + 512 + 10 = 602 samples and is pre-filled with 80, so bypassed
    // output is shifted by exactly the latency.
    const auto latency = 64 + filteredFactor2Latency;
    if constexpr (isDouble)
    {
        ASSERT_NE (p.getDoubleBypassDelay(), nullptr);
        EXPECT_EQ (p.getDoubleBypassDelay()->getNumChannels(), 4);
        EXPECT_EQ (p.getDoubleBypassDelay()->getTotalSize(), latency + 512 + 10);
        EXPECT_EQ (p.getDoubleBypassDelay()->getNumReady(), latency);
        EXPECT_EQ (p.getFloatBypassDelay(), nullptr);
    }
    else
    {
        ASSERT_NE (p.getFloatBypassDelay(), nullptr);
        EXPECT_EQ (p.getFloatBypassDelay()->getNumChannels(), 4);
        EXPECT_EQ (p.getFloatBypassDelay()->getTotalSize(), latency + 512 + 10);
        EXPECT_EQ (p.getFloatBypassDelay()->getNumReady(), latency);
        EXPECT_EQ (p.getDoubleBypassDelay(), nullptr);
    }

    // A host reset clears the filters' signal history: an impulse fed in before it leaves no
    // trace in what follows.
    auto* engine = manager.firUp->engine.get();
    ASSERT_NE (engine, nullptr);
    // Recorded first so that the two resets below can be checked against the product's reset hook.
    const auto resetCallsBefore = p.resetCalls;

    // Puts an impulse near the end of one 64-sample block, then runs a silent block. Any non-zero
    // magnitude in the silent block is filter history carried over from the impulse.
    const auto tailAfterImpulse = [&] (bool resetBetween)
    {
        juce::AudioBuffer<float> block (2, 64);
        block.clear();
        block.setSample (0, 56, 1.0f);
        block.setSample (1, 56, 1.0f);
        engine->processReplacing (64, block.getArrayOfWritePointers(), 2);
        EXPECT_GT (block.getMagnitude (0, 64), 0.0f) << "the filter passes the impulse";

        if (resetBetween)
            p.reset();

        block.clear();
        engine->processReplacing (64, block.getArrayOfWritePointers(), 2);
        return block.getMagnitude (0, 64);
    };

    EXPECT_GT (tailAfterImpulse (false), 0.0f) << "without a reset the history rings on";
    // Clears the ringing left by the previous call, so the next measurement starts from silence.
    p.reset();
    EXPECT_EQ (tailAfterImpulse (true), 0.0f);
    EXPECT_EQ (p.resetCalls, resetCallsBefore + 2) << "the product's reset hook follows";

    // The filter switches are not among the compared settings: a preparation applies them anyway.
    p.getOverSamplingConfiguration().filterUpsampling = false;
    p.getOverSamplingConfiguration().filterDownsampling = false;
    // Only the switches changed, so reprepareIfNeeded reports nothing. A full prepare still
    // re-applies them and drops the 16-sample filter latency.
    EXPECT_FALSE (p.reprepareIfNeeded (false));
    prepare (p);
    EXPECT_EQ (manager.latency, 0);
    EXPECT_EQ (p.getLatencySamples(), 64);
}

TEST (QXAudioProcessorOversampling, SettingsChangesReprepareOnceAndAnnounceTheLatency)
{
    TestProductProcessor p;
    p.baseLatency = 64;
    prepare (p);
    // Marked as run so that latency changes produce user messages.
    p.markAudioAsRun();
    auto& configuration = p.getOverSamplingConfiguration();
    const auto& manager = p.getFloatOversamplingManager();

    switchFiltersOn (configuration);
    EXPECT_TRUE (p.reprepareIfNeeded (false));
    EXPECT_EQ (p.getLatencySamples(), 64 + filteredFactor2Latency);
    ASSERT_EQ (p.getMessagesForUser().size(), 1);
    // 80 samples at 44100 Hz is about 1.81 ms; likewise, 64 samples below is about 1.45 ms.
    EXPECT_EQ (p.getMessagesForUser()[0], juce::String::fromUTF8 ("Plugin latency has changed to 1.81ms \xe2\x89\x88 80 samples"));

    configuration.setOversamplingFactor (1);
    EXPECT_TRUE (p.reprepareIfNeeded (false));
    EXPECT_EQ (p.getLatencySamples(), 64);
    ASSERT_EQ (p.getMessagesForUser().size(), 2);
    EXPECT_EQ (p.getMessagesForUser()[1], juce::String::fromUTF8 ("Plugin latency has changed to 1.45ms \xe2\x89\x88 64 samples"));

    // Offline rendering with its own factor re-prepares on the switch and back.
    configuration.filterUpsampling = configuration.filterDownsampling = false;
    configuration.setOfflineOversamplingFactor (8);
    EXPECT_TRUE (p.reprepareIfNeeded (false)) << "the offline factor also raised the real-time factor to 2";
    EXPECT_EQ (manager.factor, 2);
    const auto preparations = p.prepareCalls;

    // Going offline triggers one prepare that uses the offline factor 8. Going back prepares again
    // with the real-time factor 2.
    p.setNonRealtime (true);
    EXPECT_EQ (p.prepareCalls, preparations + 1);
    EXPECT_EQ (manager.factor, 8);
    p.setNonRealtime (false);
    EXPECT_EQ (p.prepareCalls, preparations + 2);
    EXPECT_EQ (manager.factor, 2);

    // A stored factor out of range is applied as 1, once.
    configuration.setOversamplingFactor (300);
    // 300 is out of range, so the manager runs at factor 1. The check that follows finds this
    // already applied.
    EXPECT_TRUE (p.reprepareIfNeeded (false));
    EXPECT_EQ (manager.factor, 1);
    EXPECT_FALSE (p.reprepareIfNeeded (false));
    EXPECT_EQ (p.getLatencySamples(), 64);
}

TEST (QXAudioProcessorOversampling, BypassDelaysByTheWholeLatencyWithoutAllocating)
{
    struct Case
    {
        const char* name;
        int ins, outs;
        bool monoToStereo;
    };

    const Case cases[] = { { "stereo", 2, 2, false }, { "mono to stereo", 1, 2, true } };
    constexpr int blockSize = 256;
    // The bypass must delay by the product's 64 samples plus the 16 of the filtered factor-2
    // stage.
    constexpr int latency = 64 + filteredFactor2Latency;

    for (const auto& c : cases)
    {
        TestProductProcessor p (c.ins, c.outs);
        p.monoToStereo = c.monoToStereo;
        p.baseLatency = 64;
        switchFiltersOn (p.getOverSamplingConfiguration());
        prepare (p, blockSize);
        ASSERT_EQ (p.getLatencySamples(), latency) << c.name;

        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (c.outs, blockSize);
        // Channel 0 gets a count that runs on from 1 across blocks, so each delayed sample's value
        // shows how far it was shifted. The other channels stay silent.
        const auto fill = [&] (int block)
        {
            buffer.clear();
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (0, i, (float) (block * blockSize + i + 1));
        };

        fill (0);
        // One normal block runs first, so the processor has processed audio before it is bypassed.
        p.processBlock (buffer, midi);

        for (int block = 1; block < 4; ++block)
        {
            fill (block);
            {
                // The counter covers only the bypassed call, which must not allocate.
                const PelmoraTest::ScopedAllocationCounter allocations;
                p.processBlockBypassed (buffer, midi);
                EXPECT_EQ (allocations.getCount(), 0u) << c.name;
            }

            for (int i = 0; i < blockSize; ++i)
            {
                // Sample i of block b should hold b*256+i+1 minus the 80-sample delay, or 0 while
                // the delay is still filling. For example, block 1, sample 0 expects 257-80 = 177.
                const auto expected = (float) juce::jmax (0, block * blockSize + i + 1 - latency);
                ASSERT_EQ (buffer.getSample (0, i), expected) << c.name << " block " << block << " sample " << i;

                // For mono to stereo, the second output carries the same delayed signal as the
                // first.
                if (c.outs > c.ins)
                {
                    ASSERT_EQ (buffer.getSample (1, i), expected) << c.name << " block " << block << " sample " << i;
                }
            }
        }

        fill (4);
        // Normal processing after bypass must not allocate either.
        const PelmoraTest::ScopedAllocationCounter allocations;
        p.processBlock (buffer, midi);
        EXPECT_EQ (allocations.getCount(), 0u) << c.name;
    }
}
