#include <gtest/gtest.h>

#include "support/TestProductProcessor.h"
#include "support/TimeLimits.h"

#include <thread>

using PelmoraTest::TestProductProcessor;

namespace
{
struct QXAudioProcessorFades : ::testing::Test
{
    void SetUp() override
    {
        p.setRateAndBufferSizeDetails (44100.0, 512);
        p.prepareToPlay (44100.0, 512);
    }

    TestProductProcessor p;
};

juce::int64 millisecondsTaken (const std::function<void()>& f)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    f();
    return (juce::int64) (juce::Time::getMillisecondCounterHiRes() - start);
}
} // namespace

TEST (QXAudioProcessorFadeWaits, LastTheRampAndTheBlocksStillUnderWay)
{
    struct Case
    {
        const char* what;
        float blocks;
        int blockSize;
        double sampleRate;
        float rampSeconds;
        int milliseconds;
    };

    const Case cases[] = {
        { "fading out: 2 blocks of 11.6 ms", 2.0f, 512, 44100.0, 0.2f, 223 },
        { "fading in: 1 block", 1.0f, 512, 44100.0, 0.2f, 211 },
        { "no ramp", 2.0f, 512, 48000.0, 0.0f, 21 },
        { "long blocks are capped at 50 ms", 2.0f, 4096, 44100.0, 0.2f, 250 },
        { "not prepared: rate 0", 2.0f, 0, 0.0, 0.0f, 50 },
        { "not prepared, with a block size", 2.0f, 512, 0.0, 0.2f, 250 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (QxLib::QXAudioProcessor::getFadeWaitMilliseconds (c.blocks, c.blockSize, c.sampleRate, c.rampSeconds),
                   c.milliseconds) << c.what;
}

TEST_F (QXAudioProcessorFades, FadesWaitOnTheMessageThreadOnly)
{
    ASSERT_TRUE (juce::MessageManager::existsAndIsCurrentThread());

    // 2 blocks (23 ms) + 200 ms out, 1 block (11 ms) + 200 ms in: at least that long (how much
    // longer is the scheduler's; the length asked for is checked above).
    const auto outMs = millisecondsTaken ([this] { p.fadeOutAndWait (0.2f); });
    EXPECT_GE (outMs, 223);
    EXPECT_EQ (p.getNumQueuedJobs(), 1);

    const auto inMs = millisecondsTaken ([this] { p.fadeInAndWait (0.2f); });
    EXPECT_GE (inMs, 211);
    EXPECT_EQ (p.getNumQueuedJobs(), 2);

    // Off the message thread neither a fade nor a wait happens: nothing is queued.
    std::thread other ([this] { p.fadeOutAndWait (0.2f); p.fadeInAndWait (0.2f); });
    other.join();
    EXPECT_EQ (p.getNumQueuedJobs(), 2);

    // The audio performs both: out to 0 over 8820 samples, then back in from the gain reached.
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    buffer.clear();
    p.processBlock (buffer, midi);
    const auto level = p.getFadeLevelCopy();
    EXPECT_FLOAT_EQ (level.startGain, 1.0f) << "the in-fade began before the out-fade advanced";
    EXPECT_FLOAT_EQ (level.targetGain, 1.0f);
}

TEST_F (QXAudioProcessorFades, NestedSuspensionFadesOnceAndMutesBetween)
{
    {
        QxLib::QXAudioProcessor::ScopedSuspend outer (p, true);
        EXPECT_TRUE (p.isSuspended());
        EXPECT_EQ (p.getNumQueuedJobs(), 1) << "fade out";

        {
            QxLib::QXAudioProcessor::ScopedSuspend inner (p, true);
            EXPECT_EQ (p.getSuspendCount(), 2);
        }

        EXPECT_TRUE (p.isSuspended());
        EXPECT_EQ (p.getNumQueuedJobs(), 1) << "nested levels do not fade (and so do not wait)";
    }

    EXPECT_FALSE (p.isSuspended());
    EXPECT_EQ (p.getSuspendCount(), 0);
    EXPECT_EQ (p.getNumQueuedJobs(), 2) << "fade in";

    // Without fade: mute and unmute, nothing queued.
    {
        QxLib::QXAudioProcessor::ScopedSuspend quiet (p, false);
        EXPECT_TRUE (p.isSuspended());
    }
    EXPECT_FALSE (p.isSuspended());
    EXPECT_EQ (p.getNumQueuedJobs(), 2);
}

TEST (QXAudioProcessorJobs, WatchdogPerformsJobsWhenTheHostStopsCalling)
{
    TestProductProcessor p;
    p.setRateAndBufferSizeDetails (44100.0, 512);
    p.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    buffer.clear();

    // The watchdog counts from its first check after this block: eleven waits of 100 ms follow
    // before it may perform the job. The time is read before the block and the job is seen done
    // after it was, so a stalled machine only lengthens what is measured.
    const auto audioRan = juce::Time::getMillisecondCounterHiRes();
    p.processBlock (buffer, midi);
    p.queueFade (0.0f, 0.1f, 0.0f);

    ASSERT_TRUE (PelmoraTest::waitUntil ([&p] { return p.getNumQueuedJobs() == 0; })) << "the watchdog never performed the job";
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - audioRan, 1050.0) << "not before about 1.1 s without audio";
    EXPECT_FLOAT_EQ (p.getFadeLevelCopy().targetGain, 0.0f);
}

TEST (QXAudioProcessorJobs, FadeWaitsAreCappedWhenUnprepared)
{
    TestProductProcessor p; // sample rate 0: the cap (the length asked for is checked above)
    const auto ms = millisecondsTaken ([&p] { p.fadeOutAndWait (0.0f); });
    EXPECT_GE (ms, 50);
}
