#include "TestKernels.h"
#include "equalizer/BackgroundCreationQueue.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>

using namespace PelmoraTest;

TEST (TransitionKernelProcessorThreads, SelfBuildingKernelWithoutPrepareDelayIsBuiltInsidePushKernel)
{
    KernelLog log;
    ProcessorFixture<BuildingKernel> f;
    auto* kernel = new BuildingKernel (2.0f, log);
    EXPECT_EQ (kernel->getThreadName(), "KernelWithThreadInit");

    const bool denormalsDisabledBefore = juce::FloatVectorOperations::areDenormalsDisabled();
    f.processor.pushKernel (kernel);

    EXPECT_TRUE (log.built.load());
    EXPECT_TRUE (kernel->isReady());
    EXPECT_EQ (log.builtOn.load(), std::this_thread::get_id());
    EXPECT_TRUE (log.builtWithoutDenormals.load());
    EXPECT_EQ (juce::FloatVectorOperations::areDenormalsDisabled(), denormalsDisabledBefore) << "modes restored";
    EXPECT_EQ (f.processor.pendingKernels.getNumReady(), 1);
    EXPECT_EQ (f.processor.startingKernels.getNumReady(), 0);
    EXPECT_TRUE (blockIs (f.run (32), 2.0f));
}

TEST (TransitionKernelProcessorThreads, BlocksGoOnWhileABuildIsHeldOnItsThread)
{
    for (int warmUp : { 0, 128 })
    {
        SCOPED_TRACE ("warm-up " + std::to_string (warmUp));
        KernelLog firstLog, slowLog;
        ProcessorFixture<BuildingKernel> f;
        f.processor.startThread();
        f.processor.pushKernel (new BuildingKernel (1.0f, firstLog));
        f.run (64);

        {
            const juce::ScopedLock sl (f.lock);
            f.processor.prepareDelay = 64;
            f.processor.warmUpLength = warmUp;
            f.processor.crossfadeLength = 64;
        }

        HeldGate build;
        auto* slow = new BuildingKernel (2.0f, slowLog, &build);
        f.processor.pushKernel (slow);
        EXPECT_FALSE (slow->isReady());

        // The build is held inside its thread: blocks keep coming and the old kernel plays. A
        // block that waited for the build would return only once the gate gave up on it.
        ASSERT_TRUE (waitUntil ([&] { return blockIs (f.run (64), 1.0f) && build.isHolding(); }))
            << "the build never started, or the old kernel stopped playing";

        for (int block = 0; block < 20; ++block)
            ASSERT_TRUE (blockIs (f.run (64), 1.0f)) << "the old kernel plays until the new one is built";

        EXPECT_TRUE (build.isHolding()) << "a block waited for the build";
        EXPECT_FALSE (slowLog.built.load());
        build.open();

        bool finished = false;

        ASSERT_TRUE (waitUntil ([&]
        {
            const auto out = f.run (64);
            const bool switched = f.processor.currentKernel.get() == slow;

            if (switched)
            {
                EXPECT_TRUE (slowLog.built.load()) << "switched in before its build finished";
            }
            else
            {
                EXPECT_TRUE (blockIs (out, 1.0f)) << "the old kernel plays until the new one is built";
            }

            finished = switched && f.processor.crossfadeRemaining == 0;
            return finished || ::testing::Test::HasFailure();
        }));

        ASSERT_TRUE (finished);
        EXPECT_FALSE (build.hasGivenUp());
        EXPECT_NE (slowLog.builtOn.load(), std::this_thread::get_id());
        EXPECT_TRUE (slowLog.builtWithoutDenormals.load());
        EXPECT_TRUE (blockIs (f.run (64), 2.0f));
    }
}

TEST (TransitionKernelProcessorThreads, ProcessorThreadStartsBuildsAndAPreparedAgainKernelIsBuiltAgain)
{
    KernelLog log;
    ProcessorFixture<BuildingKernel> f;
    f.processor.prepareDelay = 16;
    f.processor.startThread();

    HeldGate builds (true);
    auto* kernel = new BuildingKernel (2.0f, log, &builds);
    f.processor.pushKernel (kernel);

    ASSERT_TRUE (waitUntil ([&log] { return log.builds.load() >= 1; }));
    EXPECT_NE (log.builtOn.load(), std::this_thread::get_id());

    ASSERT_TRUE (waitUntil ([&f] { return f.processor.pendingKernels.getNumReady() > 0; }));
    ASSERT_EQ (f.processor.pendingKernels.getNumReady(), 1) << "started kernels move on to the pending ring";

    // The second build is held, so the kernel cannot be ready by then however late this thread is.
    builds.close();
    f.processor.keepNewestPendingKernel();
    EXPECT_FALSE (kernel->isReady()) << "a kernel prepared anew is not used before its new build";
    ASSERT_TRUE (builds.waitUntilHeld());
    EXPECT_FALSE (kernel->isReady());
    EXPECT_FALSE (blockIs (f.run (16), 2.0f)) << "not heard before its new build";
    builds.open();

    ASSERT_TRUE (waitUntil ([&log] { return log.builds.load() >= 2; }));
    EXPECT_TRUE (waitUntil ([&kernel] { return kernel->isReady(); }));
    EXPECT_TRUE (waitUntil ([&f] { return blockIs (f.run (16), 2.0f); }));
}

TEST (TransitionKernelProcessorThreads, AudioThreadAllocatesNothing)
{
    const std::atomic<float> tunedGain { 3.0f };
    KernelLog logs[3];
    ProcessorFixture<GainKernel> f;
    f.processor.warmUpLength = 300;
    f.processor.crossfadeLength = 1000;

    auto* first = new GainKernel (1.0f, logs[0]);
    auto* second = new GainKernel (2.0f, logs[1], &tunedGain);
    auto* equivalent = new GainKernel (3.0f, logs[2]);
    juce::AudioBuffer<float> buffer (2, 256);

    {
        ScopedAllocationCounter allocations;

        f.processor.pushKernel (first);

        for (int block = 0; block < 3; ++block) // steady state
            f.processInPlace (buffer, 1.0f);

        f.processor.pushKernel (second);

        for (int block = 0; block < 4; ++block) // warm-up and the fade's start
            f.processInPlace (buffer, 1.0f);

        ASSERT_TRUE (f.processor.pendingKernels.push (nullptr)); // retune during the fade

        for (int block = 0; block < 3; ++block)
            f.processInPlace (buffer, 1.0f);

        f.processor.pushKernel (equivalent); // retired to the deletion queue
        f.processInPlace (buffer, 1.0f);

        EXPECT_EQ (allocations.getCount(), 0u);
    }

    EXPECT_EQ (f.processor.currentKernel.get(), second);
    EXPECT_EQ (logs[1].retunes.load(), 1);
    EXPECT_TRUE (blockIs (buffer, 3.0f));
    ASSERT_TRUE (logs[2].waitUntilDestroyed());
    EXPECT_NE (logs[2].destroyedOn.load(), std::this_thread::get_id());
}

TEST (TransitionKernelProcessorThreads, DestructionDeletesKernelsInEveryStage)
{
    KernelLog logs[5];

    {
        ProcessorFixture<BuildingKernel> f;
        f.processor.crossfadeLength = 1000;
        f.processor.pushKernel (new BuildingKernel (1.0f, logs[0]));
        f.run (16);
        f.processor.pushKernel (new BuildingKernel (2.0f, logs[1]));
        f.run (16); // fading: 0, current: 1
        f.processor.warmUpLength = 1000;
        f.processor.pushKernel (new BuildingKernel (3.0f, logs[2]));
        f.run (16); // incoming: 2
        f.processor.pushKernel (new BuildingKernel (4.0f, logs[3])); // pending
        f.processor.prepareDelay = 10;
        f.processor.pushKernel (new BuildingKernel (5.0f, logs[4])); // starting (the thread never runs)

        ASSERT_NE (f.processor.fadingKernel, nullptr);
        ASSERT_NE (f.processor.incomingKernel, nullptr);
        ASSERT_EQ (f.processor.pendingKernels.getNumReady(), 1);
        ASSERT_EQ (f.processor.startingKernels.getNumReady(), 1);
    }

    for (auto& log : logs)
        EXPECT_TRUE (log.waitUntilDestroyed());
}

TEST (TransitionKernelProcessorThreads, ProcessorsOfOneKernelTypeShareOneDeletionQueue)
{
    ProcessorFixture<GainKernel> a, b;
    EXPECT_EQ (&*a.processor.deletionQueue, &*b.processor.deletionQueue);

    KernelLog logs[50];

    for (auto& log : logs)
        a.processor.retire (new GainKernel (1.0f, log));

    for (auto& log : logs)
        EXPECT_TRUE (log.waitUntilDestroyed());
}

namespace
{
struct MadeInAdvance
{
    MadeInAdvance() { ++made; }
    ~MadeInAdvance() { ++destroyed; }

    static std::atomic<int> made;
    static std::atomic<int> destroyed;
};

std::atomic<int> MadeInAdvance::made { 0 };
std::atomic<int> MadeInAdvance::destroyed { 0 };

bool waitForReady (const QxLib::CreationQueue<MadeInAdvance, juce::CriticalSection>& queue, int count)
{
    return waitUntil ([&queue, count] { return queue.getNumReady() == count; });
}
} // namespace

TEST (BackgroundCreationQueue, KeepsTheRingFullAndDeletesWhatIsLeft)
{
    MadeInAdvance* taken = nullptr;

    {
        QxLib::BackgroundCreationQueue<MadeInAdvance, juce::CriticalSection> queue (4);
        EXPECT_EQ (queue.pop(), nullptr) << "nothing before the thread runs";
        EXPECT_EQ (queue.getThreadName(), "BackgroundCreationQueue");

        queue.startThread();
        ASSERT_TRUE (waitForReady (queue, 3)) << "a ring of four holds three";

        taken = queue.pop();
        ASSERT_NE (taken, nullptr);
        EXPECT_TRUE (waitForReady (queue, 3)) << "topped up again";
    }

    EXPECT_EQ (MadeInAdvance::made.load() - MadeInAdvance::destroyed.load(), 1) << "only the taken one is left";
    delete taken;
}
