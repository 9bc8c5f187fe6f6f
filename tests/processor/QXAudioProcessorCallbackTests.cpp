#include <gtest/gtest.h>

#include "support/AllocationCounter.h"
#include "support/MessageLoop.h"
#include "support/TestProductProcessor.h"

#include <numeric>

using PelmoraTest::TestProductProcessor;

namespace
{
// Records, when performed, how many samples the product's hook had seen by then.
struct RecordingJob : QxLib::QXAudioProcessor::Job
{
    RecordingJob (const TestProductProcessor& p, std::vector<int>& log, int wait) : processor (p), performedAt (log)
    {
        samplesToWait = wait;
    }

    void perform() override
    {
        performedAt.push_back (std::accumulate (processor.hookSizes.begin(), processor.hookSizes.end(), 0));
    }

    const TestProductProcessor& processor;
    std::vector<int>& performedAt;
};

struct PreparedProduct
{
    explicit PreparedProduct (int ins = 2, int outs = 2, int latency = 0, int blockSize = 512)
        : processor (ins, outs)
    {
        processor.baseLatency = latency;
        processor.setRateAndBufferSizeDetails (44100.0, blockSize);
        processor.prepareToPlay (44100.0, blockSize);
    }

    TestProductProcessor processor;
};

void fillRamp (juce::AudioBuffer<float>& buffer, float start)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, start + (float) i + 1000.0f * (float) ch);
}
} // namespace

TEST (QXAudioProcessorCallback, JobsSplitBlocksAtTheirDeadlines)
{
    struct Case
    {
        const char* name;
        std::vector<int> blocks, waits, expectedHooks, expectedPerformedAt;
    };

    const Case cases[] = {
        { "one job after 100", { 512 }, { 100 }, { 100, 412 }, { 100 } },
        { "jobs after 100 and 50 more", { 512 }, { 100, 50 }, { 100, 50, 362 }, { 100, 150 } },
        { "job beyond the block stays current", { 512, 512 }, { 700 }, { 512, 188, 324 }, { 700 } },
        { "zero wait runs before the first sample", { 512 }, { 0 }, { 512 }, { 0 } },
        { "zero wait then a split", { 512 }, { 0, 10 }, { 10, 502 }, { 0, 10 } },
        { "empty block calls nothing", { 0 }, { 0 }, {}, {} },
        { "job exactly at the block end", { 256, 256 }, { 256 }, { 256, 256 }, { 256 } },
    };

    for (const auto& c : cases)
    {
        PreparedProduct product;
        auto& p = product.processor;
        std::vector<int> performedAt;
        performedAt.reserve (16);

        for (auto wait : c.waits)
            p.addJob (new RecordingJob (p, performedAt, wait));

        juce::MidiBuffer midi;

        for (auto size : c.blocks)
        {
            juce::AudioBuffer<float> buffer (2, size);
            buffer.clear();
            p.processBlock (buffer, midi);
        }

        EXPECT_EQ (p.hookSizes, c.expectedHooks) << c.name;
        EXPECT_EQ (performedAt, c.expectedPerformedAt) << c.name;
    }
}

TEST (QXAudioProcessorCallback, MidiIsSplitAtTheSamePointsAndTheHostBufferKept)
{
    PreparedProduct product;
    auto& p = product.processor;
    std::vector<int> performedAt;
    p.addJob (new RecordingJob (p, performedAt, 100));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 10);
    midi.addEvent (juce::MidiMessage::noteOn (1, 62, 0.5f), 300);
    midi.addEvent (juce::MidiMessage::noteOff (1, 62), 300);

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    p.processBlock (buffer, midi);

    EXPECT_EQ (p.hookSizes, (std::vector<int> { 100, 412 }));
    EXPECT_EQ (p.midiPositions, (std::vector<int> { 10, -1, 200, 200, -1 }));

    std::vector<int> hostPositions;
    for (const auto m : midi)
        hostPositions.push_back (m.samplePosition);
    EXPECT_EQ (hostPositions, (std::vector<int> { 10, 300, 300 }));

    juce::MidiBuffer extracted;
    QxLib::QXAudioProcessor::extractMidiRange (midi, extracted, 300, 1);
    EXPECT_EQ (extracted.getNumEvents(), 2);
    EXPECT_EQ (extracted.getFirstEventTime(), 0);
    EXPECT_TRUE ((*extracted.begin()).getMessage().isNoteOn()) << "the source's order is kept";
}

TEST (QXAudioProcessorCallback, FadeJobRampsTheOutputAfterTheHook)
{
    PreparedProduct product;
    auto& p = product.processor;
    p.queueFade (0.0f, 0.2f, 0.0f); // 8820 samples at 44100 Hz

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int block = 0; block < 18; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, 512);

        p.processBlock (buffer, midi);

        for (int i = 0; i < 512; i += 37)
        {
            const auto n = block * 512 + i;
            const auto expected = n < 8820 ? 1.0f - (float) n / 8820.0f : 0.0f;
            ASSERT_NEAR (buffer.getSample (1, i), expected, 1.0e-5f) << "sample " << n;
        }
    }

    // The fade applies to what the hook produced, not to the input.
    p.queueFade (0.0f, 0.0f, 0.5f);
    p.hookGain = 3.0f;
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, 512);
    p.processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 0.0f) << "a ramp of one sample starts at the old gain";
    EXPECT_FLOAT_EQ (buffer.getSample (0, 1), 1.5f);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 511), 1.5f);
}

TEST (QXAudioProcessorCallback, SuspendedBlocksAreClearedAndTheFadeStands)
{
    PreparedProduct product;
    auto& p = product.processor;
    p.queueFade (0.0f, 0.2f, 0.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    fillRamp (buffer, 1.0f);
    p.processBlock (buffer, midi); // performs the job, ramps 512 samples
    ASSERT_EQ (p.getFadeLevelCopy().samplesRemaining, 8820 - 512);

    p.suspendProcessing (true);
    fillRamp (buffer, 1.0f);
    p.processBlock (buffer, midi);
    p.suspendProcessing (false);

    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (p.getFadeLevelCopy().samplesRemaining, 8820 - 512) << "no advance while suspended";
    EXPECT_EQ (p.hookSizes.size(), 1u) << "the hook is not called while suspended";
}

TEST (QXAudioProcessorCallback, FlushToZeroIsSetInsideTheHookAndRestoredAfter)
{
#if JUCE_INTEL
    PreparedProduct product;
    auto& p = product.processor;
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;

    const auto saved = _mm_getcsr();
    _mm_setcsr (saved & ~0x8040u);
    const auto before = _mm_getcsr();

    p.processBlock (buffer, midi);
    const auto after = _mm_getcsr();
    _mm_setcsr (saved);

    EXPECT_EQ (p.controlBitsInHook, 0x8040u);
    EXPECT_EQ (after, before);
#else
    GTEST_SKIP() << "the control bits are those of x86";
#endif
}

TEST (QXAudioProcessorCallback, WarmAudioPathAllocatesNothing)
{
    PreparedProduct product;
    auto& p = product.processor;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 5);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 400);

    // Warm up: the fade-job pool gets its slots and one job back.
    p.queueFade (0.0f, 0.01f, 0.5f);
    p.processBlock (buffer, midi);

    p.queueFade (0.001f, 0.01f, 1.0f);
    p.queueFade (0.002f, 0.0f, 0.25f);

    PelmoraTest::ScopedAllocationCounter allocations;

    for (int block = 0; block < 8; ++block)
    {
        fillRamp (buffer, 0.0f);
        p.processBlock (buffer, midi);
        p.processBlockBypassed (buffer, midi);
    }

    EXPECT_EQ (allocations.getCount(), 0u);
    EXPECT_EQ (p.getNumQueuedJobs(), 0);
    EXPECT_FLOAT_EQ (p.getFadeLevelCopy().targetGain, 0.25f);
}

TEST (QXAudioProcessorCallback, FullQueuePerformsItsJobsBeforeTakingANewOne)
{
    TestProductProcessor p;
    std::vector<int> performedAt;
    performedAt.reserve (128);

    for (int i = 0; i < 99; ++i)
        p.addJob (new RecordingJob (p, performedAt, 1));

    EXPECT_EQ (p.getNumQueuedJobs(), 99);
    EXPECT_TRUE (performedAt.empty());

    p.addJob (new RecordingJob (p, performedAt, 1));
    EXPECT_EQ (performedAt.size(), 99u);
    EXPECT_EQ (p.getNumQueuedJobs(), 1);

    p.performPendingJobs();
    EXPECT_EQ (performedAt.size(), 100u);
}

TEST (QXAudioProcessorCallback, BypassDelaysByTheLatency)
{
    struct Case
    {
        const char* name;
        int ins, outs;
        bool monoToStereo;
    };

    const Case cases[] = { { "stereo", 2, 2, false }, { "mono to stereo", 1, 2, true }, { "mono, extra output cleared", 1, 2, false } };

    for (const auto& c : cases)
    {
        TestProductProcessor p (c.ins, c.outs);
        p.monoToStereo = c.monoToStereo;
        p.baseLatency = 64;
        p.setRateAndBufferSizeDetails (44100.0, 256);
        p.prepareToPlay (44100.0, 256);
        ASSERT_EQ (p.getLatencySamples(), 64) << c.name;

        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (c.outs, 256);

        // Processed blocks keep the delay full of the latest input, so bypass continues in time.
        for (int block = 0; block < 3; ++block)
        {
            buffer.clear();
            for (int i = 0; i < 256; ++i)
                buffer.setSample (0, i, (float) (block * 256 + i + 1));

            if (block == 0)
                p.processBlock (buffer, midi);
            else
                p.processBlockBypassed (buffer, midi);

            if (block == 0)
                continue;

            for (int i = 0; i < 256; ++i)
            {
                const auto expected = (float) (block * 256 + i + 1 - 64);
                ASSERT_EQ (buffer.getSample (0, i), expected) << c.name << " sample " << i;

                if (c.outs > c.ins)
                {
                    ASSERT_EQ (buffer.getSample (1, i), c.monoToStereo ? expected : 0.0f) << c.name;
                }
            }
        }

        EXPECT_EQ (p.getFloatBypassDelay()->getNumReady(), 64) << c.name;
    }
}

TEST (QXAudioProcessorCallback, BypassDelayShapeFollowsPreparation)
{
    TestProductProcessor p (2, 4);
    p.baseLatency = 64;
    p.setRateAndBufferSizeDetails (44100.0, 512);
    p.prepareToPlay (44100.0, 512);

    auto* delay = p.getFloatBypassDelay();
    ASSERT_NE (delay, nullptr);
    EXPECT_EQ (delay->getNumChannels(), 4);
    EXPECT_EQ (delay->getTotalSize(), 586);
    EXPECT_EQ (delay->getNumReady(), 64);

    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;
    fillRamp (buffer, 1.0f);
    p.processBlock (buffer, midi);

    p.prepareToPlay (44100.0, 512);
    EXPECT_EQ (p.getFloatBypassDelay(), delay) << "a delay of the same shape stays";

    p.baseLatency = 0;
    p.prepareToPlay (44100.0, 512);
    EXPECT_EQ (p.getFloatBypassDelay(), nullptr);

    fillRamp (buffer, 1.0f);
    juce::AudioBuffer<float> expected (buffer);
    p.processBlockBypassed (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (buffer.getSample (ch, 100), expected.getSample (ch, 100)) << "without latency bypass passes";
    }
    EXPECT_EQ (buffer.getMagnitude (2, 0, 512), 0.0f) << "outputs beyond the inputs are cleared";
}

TEST (QXAudioProcessorCallback, ActiveAuxSendGetsEverySinglePrecisionBlock)
{
    PreparedProduct product (2, 2, 0, 256);
    auto& p = product.processor;
    EXPECT_EQ (p.getActiveAuxSend(), nullptr);

    p.setAuxSendName ("Room");
    auto* send = p.getActiveAuxSend();
    ASSERT_NE (send, nullptr);
    EXPECT_EQ (send->getDisplayName(), "Room");
    EXPECT_EQ (send->getNumChannels(), 2);
    EXPECT_EQ (send->getBlockSize(), 768);

    p.setAuxSendName ("Other");
    EXPECT_EQ (p.getActiveAuxSend(), send) << "an active send stays as it is";
    EXPECT_EQ (send->getDisplayName(), "Room");

    QxLib::AuxManager<float> registry;
    QxLib::AuxReceiver<float>::Ptr receiver (new QxLib::AuxReceiver<float> (send->getId()));
    registry->addReceiver (receiver);
    ASSERT_TRUE (receiver->isLinked());

    juce::AudioBuffer<float> buffer (2, 256);
    fillRamp (buffer, 1.0f);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_EQ (receiver->getNumReady(), 256);

    juce::AudioBuffer<float> received (2, 256);
    receiver->read (received);
    EXPECT_EQ (received.getSample (1, 10), 1011.0f);

    juce::AudioBuffer<double> doubleBuffer (2, 256);
    doubleBuffer.clear();
    p.processBlock (doubleBuffer, midi);
    EXPECT_EQ (receiver->getNumReady(), 0) << "double precision feeds no send";

    p.prepareToPlay (44100.0, 64);
    EXPECT_EQ (send->getBlockSize(), 512) << "preparation gives the send its new layout";
}

TEST (QXAudioProcessorCallback, DeactivatedAuxSendIsKeptAndComesBackUnderANewName)
{
    PreparedProduct product (2, 2, 0, 256);
    auto& p = product.processor;

    struct Changes : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } changes;
    p.getAuxRegistry().addChangeListener (&changes);

    p.deactivateAuxSend();
    EXPECT_TRUE (PelmoraTest::deliverPendingMessages());
    EXPECT_EQ (changes.count, 0) << "nothing to switch off";
    EXPECT_EQ (p.getLastAuxSend(), nullptr);

    p.setAuxSendName ("Room");
    auto* send = p.getActiveAuxSend();
    ASSERT_NE (send, nullptr);
    EXPECT_TRUE (PelmoraTest::deliverPendingMessages());
    changes.count = 0;

    p.deactivateAuxSend();
    EXPECT_EQ (p.getActiveAuxSend(), nullptr);
    ASSERT_EQ (p.getLastAuxSend().get(), send);
    EXPECT_EQ (p.getLastAuxSend()->getDisplayName(), "Room");
    EXPECT_TRUE (PelmoraTest::deliverPendingMessages());
    EXPECT_EQ (changes.count, 1) << "the registry's listeners hear the change";

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi); // no active send: nothing is fed

    p.setAuxSendName ("Hall");
    EXPECT_EQ (p.getActiveAuxSend(), send) << "the last send becomes active again";
    EXPECT_EQ (send->getDisplayName(), "Hall");
    EXPECT_EQ (p.getLastAuxSend(), nullptr);

    p.getAuxRegistry().removeChangeListener (&changes);
}
