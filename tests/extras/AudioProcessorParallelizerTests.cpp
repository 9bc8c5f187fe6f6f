// The parallel processor slots: each slot mixes the untouched input through its input matrix, runs
// its processor and is summed into the block through its output matrix; checked against a
// reference mix computed here, and the audio path allocates nothing once the block size is known.
#include <gtest/gtest.h>

#include "extras/AudioProcessorParallelizer.h"
#include "support/AllocationCounter.h"
#include "support/SilentProcessor.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using QxLib::AudioProcessorParallelizer;
using APPSlot = QxLib::AudioProcessorParallelizer::APPSlot;
using Rows = std::vector<std::vector<float>>;

namespace
{
/** Multiplies every channel by its gain; remembers what it was given. */
struct GainProcessor : PelmoraTest::SilentProcessor
{
    GainProcessor (float g, std::vector<std::string>* log = nullptr, std::string n = {})
        : gain (g), deletions (log), name (std::move (n))
    {
    }

    ~GainProcessor() override
    {
        if (deletions != nullptr)
            deletions->push_back (name);
    }

    using PelmoraTest::SilentProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        ++calls;
        lastNumSamples = buffer.getNumSamples();
        lastMidi = &midi;

        if (keepInput)
            input.makeCopyOf (buffer);

        buffer.applyGain (gain);
    }

    float gain;
    std::vector<std::string>* deletions;
    std::string name;
    bool keepInput = true;
    int calls = 0;
    int lastNumSamples = -1;
    juce::MidiBuffer* lastMidi = nullptr;
    juce::AudioBuffer<float> input;
};

/** The smallest deriving processor. */
struct TestParallelizer : PelmoraTest::SilentProcessorOf<AudioProcessorParallelizer>
{
    void prepareToPlay (double, int maximumBlockSize) override { prepareSlots (maximumBlockSize); }
};

struct SlotSpec
{
    float gain;
    int numIns, numOuts;
    Rows inputRows, outputRows;
};

/** Matrices whose default value is 1, so that a default applied anywhere shows in the result. */
QxLib::ChannelMixerArray<float> matrixOf (const Rows& rows)
{
    QxLib::ChannelMixerArray<float> matrix (1.0f);

    for (int r = 0; r < (int) rows.size(); ++r)
        for (int c = 0; c < (int) rows[(size_t) r].size(); ++c)
            matrix.set (r, c, rows[(size_t) r][(size_t) c]);

    return matrix;
}

GainProcessor& addSlot (AudioProcessorParallelizer& parallel, const SlotSpec& spec)
{
    auto processor = std::make_unique<GainProcessor> (spec.gain);
    auto& ref = *processor;
    auto slot = std::make_unique<APPSlot> (std::move (processor), spec.numIns, spec.numOuts);
    slot->inputMatrix = matrixOf (spec.inputRows);
    slot->outputMatrix = matrixOf (spec.outputRows);
    parallel.addSlot (std::move (slot));
    return ref;
}

float signal (int channel, int sample)
{
    return std::sin (0.013f * (float) (sample + 1) * (float) (channel + 1)) + 0.125f * (float) channel;
}

juce::AudioBuffer<float> makeInput (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int s = 0; s < samples; ++s)
            buffer.setSample (c, s, signal (c, s));

    return buffer;
}

/** Output channel j = sum over slots of sum over slot channels k < numOuts within output row k of
    out(k, j) * gain * (sum over block channels i within input row i, k < numIns of in(i, k) * x_i). */
std::vector<std::vector<double>> referenceMix (const std::vector<SlotSpec>& specs, int channels, int samples)
{
    std::vector<std::vector<double>> out ((size_t) channels, std::vector<double> ((size_t) samples, 0.0));

    for (const auto& spec : specs)
    {
        std::vector<std::vector<double>> work ((size_t) std::max (spec.numIns, spec.numOuts),
                                               std::vector<double> ((size_t) samples, 0.0));

        for (int i = 0; i < std::min ((int) spec.inputRows.size(), channels); ++i)
            for (int k = 0; k < std::min ((int) spec.inputRows[(size_t) i].size(), spec.numIns); ++k)
                for (int s = 0; s < samples; ++s)
                    work[(size_t) k][(size_t) s] += spec.inputRows[(size_t) i][(size_t) k] * signal (i, s);

        for (int k = 0; k < std::min ((int) spec.outputRows.size(), spec.numOuts); ++k)
            for (int j = 0; j < std::min ((int) spec.outputRows[(size_t) k].size(), channels); ++j)
                for (int s = 0; s < samples; ++s)
                    out[(size_t) j][(size_t) s] += spec.outputRows[(size_t) k][(size_t) j] * spec.gain * work[(size_t) k][(size_t) s];
    }

    return out;
}
} // namespace

TEST (AudioProcessorParallelizer, MixesEverySlotAsTheReferenceDoes)
{
    struct Case
    {
        const char* name;
        int channels;
        std::vector<SlotSpec> slots;
    };

    const Rows identity2 { { 1.0f }, { 0.0f, 1.0f } };
    const Case cases[] = {
        { "no slot gives silence", 2, {} },
        { "identity with a gain of 0.5", 2, { { 0.5f, 2, 2, identity2, identity2 } } },
        { "two slots fed from one channel add up", 2,
          { { 0.5f, 1, 1, { { 1.0f } }, { { 1.0f } } }, { 0.25f, 1, 1, { { 1.0f } }, { { 1.0f, 1.0f } } } } },
        { "short input row leaves slot channel 1 silent", 2, { { 1.0f, 2, 2, { { 1.0f } }, identity2 } } },
        { "block channels beyond the rows feed nothing", 3, { { 1.0f, 1, 1, { { 1.0f } }, { { 1.0f, 1.0f, 1.0f } } } } },
        { "gains 0, 1 and 0.5 into three slot channels", 2,
          { { 1.0f, 3, 3, { { 0.0f, 1.0f, 0.5f } }, { { 1.0f }, { 1.0f, 0.0f }, { 0.0f, 1.0f } } } } },
        { "output rows beyond numOutputChannels are not read", 2,
          { { 1.0f, 2, 1, identity2, { { 0.0f, 1.0f }, { 1.0f, 1.0f } } } } },
        { "crossed routing through two slots", 2,
          { { 2.0f, 2, 2, { { 0.0f, 0.5f }, { 0.25f } }, identity2 }, { -1.0f, 1, 1, { {}, { 0.75f } }, { { 0.0f, 1.0f } } } } },
    };

    constexpr int samples = 96;

    for (const auto& t : cases)
    {
        SCOPED_TRACE (t.name);
        TestParallelizer parallel;
        std::vector<GainProcessor*> processors;
        for (const auto& spec : t.slots)
            processors.push_back (&addSlot (parallel, spec));

        auto buffer = makeInput (t.channels, samples);
        juce::MidiBuffer midi;
        parallel.processBlock (buffer, midi);

        const auto expected = referenceMix (t.slots, t.channels, samples);
        for (int c = 0; c < t.channels; ++c)
            for (int s = 0; s < samples; ++s)
                ASSERT_NEAR (buffer.getSample (c, s), expected[(size_t) c][(size_t) s], 1.0e-6) << "channel " << c << " sample " << s;

        for (auto* processor : processors)
        {
            EXPECT_EQ (processor->calls, 1);
            EXPECT_EQ (processor->lastMidi, &midi) << "every slot gets the block's MIDI buffer";
            EXPECT_EQ (processor->lastNumSamples, samples);
        }
    }
}

TEST (AudioProcessorParallelizer, SpecificResults)
{
    // The identity with a gain of 0.5 halves the input exactly.
    {
        TestParallelizer parallel;
        addSlot (parallel, { 0.5f, 2, 2, { { 1.0f }, { 0.0f, 1.0f } }, { { 1.0f }, { 0.0f, 1.0f } } });
        auto buffer = makeInput (2, 64);
        juce::MidiBuffer midi;
        parallel.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 64; ++s)
                ASSERT_EQ (buffer.getSample (c, s), 0.5f * signal (c, s));
    }

    // Two slots from the same channel each see the unprocessed input.
    {
        TestParallelizer parallel;
        auto& first = addSlot (parallel, { 0.5f, 1, 1, { { 1.0f } }, { { 1.0f } } });
        auto& second = addSlot (parallel, { 0.25f, 1, 1, { { 1.0f } }, { { 1.0f } } });
        auto buffer = makeInput (1, 32);
        juce::MidiBuffer midi;
        parallel.processBlock (buffer, midi);
        for (int s = 0; s < 32; ++s)
        {
            ASSERT_EQ (first.input.getSample (0, s), signal (0, s));
            ASSERT_EQ (second.input.getSample (0, s), signal (0, s));
            ASSERT_EQ (buffer.getSample (0, s), 0.5f * signal (0, s) + 0.25f * signal (0, s));
        }
    }
}

TEST (AudioProcessorParallelizer, DisabledLeavesTheBlockAndCallsNoSlot)
{
    TestParallelizer parallel;
    auto& processor = addSlot (parallel, { 0.5f, 2, 2, { { 1.0f }, { 0.0f, 1.0f } }, { { 1.0f }, { 0.0f, 1.0f } } });
    parallel.setEnabled (false);

    auto buffer = makeInput (2, 48);
    juce::MidiBuffer midi;
    parallel.processBlock (buffer, midi);

    EXPECT_EQ (processor.calls, 0);
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 48; ++s)
            ASSERT_EQ (buffer.getSample (c, s), signal (c, s));
}

TEST (AudioProcessorParallelizer, BlockLengthsGrowTheWorkBuffersOnly)
{
    TestParallelizer parallel;
    auto& processor = addSlot (parallel, { 1.0f, 1, 1, { { 1.0f } }, { { 1.0f } } });
    juce::MidiBuffer midi;

    // A block of no samples mixes nothing and leaves the block cleared.
    juce::AudioBuffer<float> empty (1, 0);
    parallel.processBlock (empty, midi);
    EXPECT_TRUE (empty.hasBeenCleared());

    for (const int length : { 64, 512, 32 })
    {
        SCOPED_TRACE (length);
        auto buffer = makeInput (1, length);
        parallel.processBlock (buffer, midi);
        EXPECT_EQ (processor.lastNumSamples, length) << "the processor sees only this block's length";
        EXPECT_EQ (parallel.getSlot (0)->getWorkBuffer().getNumSamples(), length == 32 ? 512 : length);
        for (int s = 0; s < length; ++s)
            ASSERT_EQ (buffer.getSample (0, s), signal (0, s));
    }
}

TEST (AudioProcessorParallelizer, KnownBlockLengthsAllocateNothing)
{
    TestParallelizer parallel;
    auto& a = addSlot (parallel, { 0.5f, 2, 2, { { 1.0f }, { 0.0f, 1.0f } }, { { 1.0f }, { 0.0f, 1.0f } } });
    auto& b = addSlot (parallel, { 0.7f, 1, 2, { { 0.3f }, { 0.6f } }, { { 1.0f, 1.0f } } });
    a.keepInput = b.keepInput = false;
    parallel.prepareToPlay (48000.0, 256);

    auto input = makeInput (2, 1024);
    juce::AudioBuffer<float> block (2, 1024);
    juce::MidiBuffer midi;

    auto processBlock = [&] (int n) -> std::size_t
    {
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, n);
        for (int c = 0; c < 2; ++c)
            view.copyFrom (c, 0, input, c, 0, n);

        PelmoraTest::ScopedAllocationCounter counter;
        parallel.processBlock (view, midi);
        return counter.getCount();
    };

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (processBlock (256), 0u) << "prepared length";
    const auto grown = processBlock (1024);
    if (PelmoraTest::countsCAllocations)
        EXPECT_GT (grown, 0u) << "a longer block grows the work buffers";
    for (const int n : { 1024, 128, 1024 })
        EXPECT_EQ (processBlock (n), 0u) << n;
}

TEST (AudioProcessorParallelizer, SlotsAndTheirChannelsAreKeptInStep)
{
    std::vector<std::string> deletions;
    {
        TestParallelizer parallel;
        for (const char* name : { "first", "second" })
            parallel.addSlot (std::make_unique<APPSlot> (std::make_unique<GainProcessor> (1.0f, &deletions, name), 1, 1));

        auto& slot = *parallel.getSlot (0);
        EXPECT_EQ (slot.getWorkBuffer().getNumChannels(), 1);
        slot.setChannelCounts (3, 2);
        EXPECT_EQ (slot.getWorkBuffer().getNumChannels(), 3);
        slot.setChannelCounts (1, 4);
        EXPECT_EQ (slot.getWorkBuffer().getNumChannels(), 4);
        slot.setChannelCounts (1, 1);
        EXPECT_EQ (slot.getWorkBuffer().getNumChannels(), 4) << "never loses channels";
        EXPECT_EQ (slot.getNumInputChannels(), 1);
    }
    EXPECT_EQ (deletions, (std::vector<std::string> { "second", "first" })) << "the last slot is deleted first";
}
