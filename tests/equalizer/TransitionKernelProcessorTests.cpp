#include "TestKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace PelmoraTest;
using Fixture = ProcessorFixture<GainKernel>;

namespace
{
/** Pushes a kernel and runs one block so that it is the current kernel. */
GainKernel* installCurrent (Fixture& f, float gain, KernelLog& log)
{
    auto* kernel = new GainKernel (gain, log);
    f.processor.pushKernel (kernel);
    f.run (16);
    return kernel;
}
} // namespace

TEST (TransitionKernelProcessor, PassesAudioUnchangedWithoutKernels)
{
    Fixture f;
    EXPECT_TRUE (blockIs (f.run (64, 0.5f), 0.5f));
    f.processor.pushKernel (nullptr);
    EXPECT_EQ (f.processor.pendingKernels.getNumReady(), 0);
    EXPECT_TRUE (blockIs (f.run (64, 0.5f), 0.5f));
}

TEST (TransitionKernelProcessor, FirstKernelIsUsedInTheNextBlockWithoutWarmUpOrFade)
{
    KernelLog log;
    Fixture f;
    f.processor.warmUpLength = 1000;
    f.processor.crossfadeLength = 1000;

    auto* kernel = new GainKernel (2.0f, log);
    f.processor.pushKernel (kernel);
    EXPECT_EQ (kernel->owner, &f.processor);

    EXPECT_TRUE (blockIs (f.run (64), 2.0f));
    EXPECT_EQ (f.processor.currentKernel.get(), kernel);
    EXPECT_EQ (f.processor.crossfadeRemaining, 0);
    EXPECT_EQ (log.blocks.load(), 1) << "no warm-up run on a copy";
}

TEST (TransitionKernelProcessor, EquivalentKernelIsRetiredWithoutAFade)
{
    KernelLog currentLog, sameLog;
    Fixture f;
    f.processor.crossfadeLength = 100;
    auto* current = installCurrent (f, 2.0f, currentLog);

    f.processor.pushKernel (new GainKernel (2.0f, sameLog));
    EXPECT_TRUE (blockIs (f.run (64), 2.0f));
    EXPECT_EQ (f.processor.currentKernel.get(), current);
    EXPECT_EQ (f.processor.incomingKernel, nullptr);
    EXPECT_EQ (f.processor.crossfadeRemaining, 0);
    EXPECT_EQ (sameLog.blocks.load(), 0);
    ASSERT_TRUE (sameLog.waitUntilDestroyed());
    EXPECT_NE (sameLog.destroyedOn.load(), std::this_thread::get_id()) << "retired kernels die on another thread";
}

TEST (TransitionKernelProcessor, OfTwoPushedKernelsOnlyTheNewerWarmsUp)
{
    KernelLog currentLog, olderLog, newerLog;
    Fixture f;
    f.processor.warmUpLength = 100;
    installCurrent (f, 1.0f, currentLog);

    f.processor.pushKernel (new GainKernel (2.0f, olderLog));
    auto* newer = new GainKernel (3.0f, newerLog);
    f.processor.pushKernel (newer);

    EXPECT_TRUE (blockIs (f.run (64), 1.0f)) << "the warm-up output is discarded";
    EXPECT_EQ (f.processor.incomingKernel.get(), newer);
    EXPECT_EQ (newerLog.blocks.load(), 1);
    EXPECT_EQ (olderLog.blocks.load(), 0);
    EXPECT_TRUE (olderLog.waitUntilDestroyed());
}

TEST (TransitionKernelProcessor, KernelPushedDuringAWarmUpWaitsUntilTheFirstIsSwitchedIn)
{
    KernelLog currentLog, firstLog, secondLog;
    Fixture f;
    f.processor.warmUpLength = 100;
    f.processor.crossfadeLength = 50;
    installCurrent (f, 1.0f, currentLog);

    auto* first = new GainKernel (2.0f, firstLog);
    f.processor.pushKernel (first);
    f.run (64);
    auto* second = new GainKernel (3.0f, secondLog);
    f.processor.pushKernel (second);

    f.run (64); // the first finishes its warm-up
    EXPECT_EQ (f.processor.incomingKernel.get(), first);
    EXPECT_EQ (f.processor.pendingKernels.getNumReady(), 1);

    f.run (64); // the first is switched in and fades in over 50 samples
    EXPECT_EQ (f.processor.currentKernel.get(), first);
    EXPECT_EQ (f.processor.pendingKernels.getNumReady(), 1) << "taken only when nothing is incoming at the block start";

    f.run (64);
    EXPECT_EQ (f.processor.incomingKernel.get(), second);
    EXPECT_EQ (f.processor.pendingKernels.getNumReady(), 0);
    EXPECT_FALSE (firstLog.destroyed.load());
}

TEST (TransitionKernelProcessor, WarmsUpForWholeBlocksThenFadesOverTheCrossfadeLength)
{
    struct Case { int warmUp; int blockSize; int crossfade; };

    for (auto c : { Case { 100, 64, 100 }, Case { 128, 64, 10 }, Case { 1, 64, 200 }, Case { 0, 64, 64 },
                    Case { 300, 32, 1 } })
    {
        SCOPED_TRACE ("warm-up " + std::to_string (c.warmUp) + ", block " + std::to_string (c.blockSize));
        KernelLog currentLog, newLog;
        Fixture f;
        f.processor.warmUpLength = c.warmUp;
        f.processor.crossfadeLength = c.crossfade;
        auto* current = installCurrent (f, 1.0f, currentLog);
        auto* next = new GainKernel (2.0f, newLog);
        f.processor.pushKernel (next);

        const int warmUpBlocks = (c.warmUp + c.blockSize - 1) / c.blockSize;

        for (int block = 0; block < warmUpBlocks; ++block)
        {
            EXPECT_TRUE (blockIs (f.run (c.blockSize), 1.0f)) << block;
            EXPECT_EQ (f.processor.incomingKernel.get(), next) << block;
        }

        EXPECT_EQ (newLog.blocks.load(), warmUpBlocks);

        // The switch comes at the start of the next block; the fade then spans blocks.
        int faded = 0;

        while (faded < c.crossfade)
        {
            const auto out = f.run (c.blockSize);
            EXPECT_EQ (f.processor.currentKernel.get(), next);
            EXPECT_EQ (f.processor.fadingKernel.get(), current);

            if (faded == 0)
            {
                EXPECT_FLOAT_EQ (out.getSample (0, 0), 1.0f) << "the new kernel starts at gain 0";
            }

            faded += c.blockSize;
            EXPECT_EQ (f.processor.crossfadeRemaining, juce::jmax (0, c.crossfade - faded));
        }

        EXPECT_TRUE (blockIs (f.run (c.blockSize), 2.0f));
    }
}

TEST (TransitionKernelProcessor, FadeIsExactlyLinearAcrossBlockBoundaries)
{
    KernelLog oldLog, newLog;
    Fixture f;
    f.processor.crossfadeLength = 600;
    installCurrent (f, 1.0f, oldLog);
    f.processor.pushKernel (new GainKernel (2.0f, newLog));

    std::vector<float> output;

    for (int block = 0; block < 4; ++block)
    {
        const auto out = f.run (256);

        for (int i = 0; i < out.getNumSamples(); ++i)
            output.push_back (out.getSample (0, i));
    }

    // Old gain g falls from 1 to 0 over 600 samples: output = 1 * g + 2 * (1 - g) = 1 + t / 600.
    for (size_t t = 0; t < output.size(); ++t)
    {
        const float expected = t < 600 ? 1.0f + (float) t / 600.0f : 2.0f;
        ASSERT_NEAR (output[t], expected, 2.0e-6f) << "sample " << t;

        if (t > 0)
        {
            ASSERT_NEAR (output[t] - output[t - 1], t <= 600 ? 1.0f / 600.0f : 0.0f, 2.0e-6f) << "sample " << t;
        }
    }
}

TEST (TransitionKernelProcessor, CrossfadeLengthOfOneSwitchesOnTheFirstSample)
{
    KernelLog oldLog, newLog;
    Fixture f;
    f.processor.crossfadeLength = 1;
    installCurrent (f, 1.0f, oldLog);
    f.processor.pushKernel (new GainKernel (2.0f, newLog));

    const auto out = f.run (8);
    EXPECT_FLOAT_EQ (out.getSample (0, 0), 1.0f);

    for (int i = 1; i < 8; ++i)
        EXPECT_FLOAT_EQ (out.getSample (0, i), 2.0f) << i;

    EXPECT_EQ (f.processor.crossfadeRemaining, 0);
}

TEST (TransitionKernelProcessor, RetuneMarkersRetuneTheNewestKernel)
{
    const std::atomic<float> tunedGain { 4.0f };

    // A marker alone retunes the current kernel.
    {
        KernelLog log;
        Fixture f;
        f.processor.pushKernel (new GainKernel (1.0f, log, &tunedGain));
        f.run (16);
        ASSERT_TRUE (f.processor.pendingKernels.push (nullptr));
        EXPECT_TRUE (blockIs (f.run (16), 4.0f));
        EXPECT_EQ (log.retunes.load(), 1);
        EXPECT_EQ (f.processor.crossfadeRemaining, 0) << "a retune needs no fade";
    }

    // With a kernel warming up, the marker retunes that one, even when it came after it.
    for (bool markerAfterKernel : { false, true })
    {
        SCOPED_TRACE (markerAfterKernel ? "marker pushed after the kernel" : "marker pushed while it warms up");
        KernelLog currentLog, incomingLog;
        Fixture f;
        f.processor.warmUpLength = 1000;
        installCurrent (f, 1.0f, currentLog);
        f.processor.pushKernel (new GainKernel (2.0f, incomingLog, &tunedGain));

        if (! markerAfterKernel)
            f.run (16);

        ASSERT_TRUE (f.processor.pendingKernels.push (nullptr));
        f.run (16);
        EXPECT_EQ (incomingLog.retunes.load(), 1);
        EXPECT_EQ (currentLog.retunes.load(), 0);
        EXPECT_EQ (f.processor.pendingKernels.getNumReady(), 0);
    }

    // A kernel pushed after the marker cancels the retune.
    {
        KernelLog currentLog, newLog;
        Fixture f;
        f.processor.warmUpLength = 1000;
        installCurrent (f, 1.0f, currentLog);
        ASSERT_TRUE (f.processor.pendingKernels.push (nullptr));
        f.processor.pushKernel (new GainKernel (2.0f, newLog, &tunedGain));
        f.run (16);
        EXPECT_EQ (currentLog.retunes.load(), 0);
        EXPECT_EQ (newLog.retunes.load(), 0);
    }
}

TEST (TransitionKernelProcessor, ClearDuringAFadeLeavesTheProcessorEmpty)
{
    KernelLog oldLog, newLog, pendingLog;
    Fixture f;
    f.processor.crossfadeLength = 1000;
    installCurrent (f, 1.0f, oldLog);
    f.processor.pushKernel (new GainKernel (2.0f, newLog));
    f.run (64);
    ASSERT_GT (f.processor.crossfadeRemaining, 0);
    f.processor.pushKernel (new GainKernel (3.0f, pendingLog));
    f.processor.requestCountdown = 500;

    f.processor.clear();

    EXPECT_EQ (f.processor.currentKernel, nullptr);
    EXPECT_EQ (f.processor.fadingKernel, nullptr);
    EXPECT_EQ (f.processor.incomingKernel, nullptr);
    EXPECT_EQ (f.processor.crossfadeRemaining, 0);
    EXPECT_EQ (f.processor.requestCountdown.load(), -1);
    EXPECT_EQ (f.processor.pendingKernels.getNumReady(), 0);
    EXPECT_TRUE (oldLog.destroyed.load() && newLog.destroyed.load()) << "held kernels are deleted at once";
    EXPECT_EQ (newLog.destroyedOn.load(), std::this_thread::get_id());
    EXPECT_TRUE (blockIs (f.run (64, 0.25f), 0.25f));
    EXPECT_TRUE (pendingLog.waitUntilDestroyed());
}

TEST (TransitionKernelProcessor, FullPendingRingIsEmptiedBeforeAPush)
{
    KernelLog logs[3];
    Fixture f (3);
    f.processor.pushKernel (new GainKernel (1.0f, logs[0]));
    f.processor.pushKernel (new GainKernel (2.0f, logs[1]));
    EXPECT_EQ (f.processor.pendingKernels.getNumReady(), 2);

    auto* newest = new GainKernel (3.0f, logs[2]);
    f.processor.pushKernel (newest);
    EXPECT_EQ (f.processor.pendingKernels.getNumReady(), 1);
    EXPECT_TRUE (logs[0].waitUntilDestroyed() && logs[1].waitUntilDestroyed());

    EXPECT_TRUE (blockIs (f.run (16), 3.0f));
    EXPECT_EQ (f.processor.currentKernel.get(), newest);
}

TEST (TransitionKernelProcessor, RetiringPendingKernelsStopsAtAMarker)
{
    KernelLog olderLog, newerLog;
    Fixture f;
    f.processor.warmUpLength = 50;
    f.processor.pushKernel (new GainKernel (1.0f, olderLog));
    ASSERT_TRUE (f.processor.pendingKernels.push (nullptr));
    auto* newer = new GainKernel (2.0f, newerLog);
    f.processor.pushKernel (newer);

    f.processor.retirePendingKernels();
    EXPECT_EQ (f.processor.pendingKernels.getNumReady(), 1);
    EXPECT_EQ (f.processor.pendingKernels.peek(), newer);
    EXPECT_TRUE (olderLog.waitUntilDestroyed());
    EXPECT_FALSE (newerLog.destroyed.load());
}

TEST (TransitionKernelProcessor, KeepNewestPendingKernelDropsMarkersAndOlderKernels)
{
    KernelLog olderLog, newerLog;
    Fixture f;
    f.processor.warmUpLength = 50;
    f.processor.pushKernel (new GainKernel (1.0f, olderLog));
    ASSERT_TRUE (f.processor.pendingKernels.push (nullptr));
    auto* newer = new GainKernel (2.0f, newerLog);
    f.processor.pushKernel (newer);
    ASSERT_TRUE (f.processor.pendingKernels.push (nullptr));
    newer->remainingSamples = 3;
    f.processor.warmUpLength = 70;

    f.processor.keepNewestPendingKernel();

    EXPECT_EQ (f.processor.pendingKernels.getNumReady(), 1);
    EXPECT_EQ (f.processor.pendingKernels.peek(), newer);
    EXPECT_EQ (newer->getRemainingSamples(), 70) << "prepared again";
    EXPECT_TRUE (olderLog.waitUntilDestroyed());

    f.processor.keepNewestPendingKernel();
    EXPECT_EQ (f.processor.pendingKernels.peek(), newer) << "a lone kernel stays";
}

namespace
{
struct GainSource : QxLib::TransitionKernelProcessorCallback<GainKernel>
{
    GainKernel* createKernel() override
    {
        ++created;
        return new GainKernel (gain, logs[(size_t) juce::jmin (created, 7)]);
    }

    void kernelAboutToProcess (GainKernel* kernel) override
    {
        ++told;
        lastTold = kernel;
    }

    /** What the owner does on a change: arm a request and push a kernel at once if it armed. */
    void requestKernel (QxLib::TransitionKernelProcessor<GainKernel>& processor)
    {
        int idle = -1;

        if (processor.requestCountdown.compare_exchange_strong (idle, processor.crossfadeLength))
            processor.pushKernel (createKernel());
    }

    float gain = 1.0f;
    int created = 0;
    int told = 0;
    GainKernel* lastTold = nullptr;
    KernelLog logs[8];
};
} // namespace

TEST (TransitionKernelProcessor, BurstOfRequestsGivesOneKernelAtOnceAndOneWhenTheCountdownEnds)
{
    GainSource source;
    Fixture f;
    f.processor.callback = &source;
    f.processor.crossfadeLength = 600;

    for (int change = 1; change <= 5; ++change)
    {
        source.gain = (float) change;
        source.requestKernel (f.processor);
    }

    EXPECT_EQ (source.created, 1);
    EXPECT_EQ (f.processor.requestCountdown.load(), 600);

    f.run (256);
    f.run (256);
    EXPECT_EQ (source.created, 1);
    EXPECT_EQ (f.processor.requestCountdown.load(), 88);

    f.run (256);
    EXPECT_EQ (source.created, 2) << "asked once more, for the state at the end of the countdown";
    EXPECT_EQ (f.processor.requestCountdown.load(), -1);

    for (int block = 0; block < 5; ++block)
        f.run (256);

    EXPECT_EQ (source.created, 2);
    EXPECT_TRUE (blockIs (f.run (256), 5.0f));

    // The callback hears of every block that one of the processor's kernels processes.
    const int toldBefore = source.told;
    f.run (64);
    EXPECT_EQ (source.told, toldBefore + 1);
    EXPECT_EQ (source.lastTold, f.processor.currentKernel.get());
}

TEST (TransitionKernelProcessor, RequestForAnEquivalentKernelChangesNothing)
{
    GainSource source;
    Fixture f;
    f.processor.callback = &source;
    f.processor.crossfadeLength = 100;
    source.gain = 2.0f;
    source.requestKernel (f.processor);
    f.run (64);
    EXPECT_EQ (source.created, 1);
    f.run (64);

    EXPECT_EQ (source.created, 2);
    EXPECT_TRUE (source.logs[2].waitUntilDestroyed()) << "the second kernel equals the first";
    EXPECT_EQ (f.processor.pendingKernels.getNumReady(), 0);
    EXPECT_EQ (f.processor.incomingKernel, nullptr);
    EXPECT_TRUE (blockIs (f.run (64), 2.0f));
}
