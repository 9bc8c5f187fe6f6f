// The modal wait display for stopping a thread: a thread that obeys ends it with 1 at the next
// tick; a thread that does not is shown on white after a second and stopped by force past the
// time-out, which ends it with 0. The destructor stops the thread as well.
#include <gtest/gtest.h>

#include "gui/StopThreadComponent.h"
#include "support/MessageLoop.h"
#include "support/TimeLimits.h"

#include <atomic>
#include <optional>

namespace
{
/** A worker that ends when asked, unless told to ignore requests until released. */
struct Worker : juce::Thread
{
    explicit Worker (bool ignoreExitRequests) : juce::Thread ("StopThreadTestWorker"), stubborn (ignoreExitRequests) {}
    ~Worker() override { release(); stopThread (2000); }

    void run() override
    {
        while (stubborn.load() || ! threadShouldExit())
            juce::Thread::sleep (1);
    }

    void release() { stubborn = false; }

    std::atomic<bool> stubborn;
};

bool isWhite (juce::Label& label)
{
    return label.findColour (juce::Label::backgroundColourId) == juce::Colours::white;
}
} // namespace

TEST (StopThreadComponent, ThreadThatObeysEndsWithOne)
{
    Worker worker (false);
    worker.startThread();

    std::optional<int> result;
    {
        QxLib::StopThreadComponent wait (worker, 3000);
        wait.setSize (80, 30);
        wait.start ([&] (int r) { result = r; });
        EXPECT_TRUE (wait.isCurrentlyModal());

        // The ticks are called here, in order: the first asks the thread to exit, and once it has
        // the next one ends the wait (the component's own timer needs the message loop, which
        // does not run in between).
        wait.timerCallback();
        EXPECT_EQ (wait.getLabel().getText(), "1"); // one tick of waiting
        EXPECT_FALSE (isWhite (wait.getLabel()));
        ASSERT_TRUE (worker.waitForThreadToExit (PelmoraTest::blockedAfterSeconds * 1000));

        wait.timerCallback();
        ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return result.has_value(); }));

        EXPECT_EQ (wait.getLabel().getBounds(), wait.getLocalBounds());
        EXPECT_EQ (wait.getLabel().getText(), "1");
        EXPECT_EQ (wait.getElapsedMs(), 100);
        EXPECT_FALSE (isWhite (wait.getLabel()));
        EXPECT_FALSE (wait.isCurrentlyModal());
        EXPECT_FALSE (wait.isTimerRunning());
    }

    EXPECT_EQ (*result, 1);
    EXPECT_FALSE (worker.isThreadRunning());
}

TEST (StopThreadComponent, SlowThreadTurnsWhiteThenIsStoppedWithZero)
{
    Worker worker (true);
    worker.startThread();

    QxLib::StopThreadComponent wait (worker, 1200);
    wait.setSize (80, 30);
    std::optional<int> result;
    wait.start ([&] (int r) { result = r; });

    auto& label = wait.getLabel();

    // Up to one second the count stays plain, just past it the label turns black on white.
    ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return wait.getElapsedMs() == 1000; }));
    EXPECT_EQ (label.getText(), "10");
    EXPECT_FALSE (isWhite (label));
    ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return wait.getElapsedMs() == 1100; }));
    EXPECT_EQ (label.getText(), "11");
    EXPECT_TRUE (isWhite (label));
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colours::black);
    EXPECT_TRUE (worker.threadShouldExit()); // it has been asked, every tick

    // Past the time-out: "wait (...)", a further 200 ms, then the forced stop and result 0.
    ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return label.getText() == "wait (...)"; }));
    EXPECT_EQ (wait.getElapsedMs(), 1300);
    const auto shownAt = juce::Time::getMillisecondCounter();
    worker.release(); // so that the forced stop finds it ending instead of killing it
    EXPECT_FALSE (result.has_value());

    ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return result.has_value(); }));
    EXPECT_GE (juce::Time::getMillisecondCounter() - shownAt, 150u);
    EXPECT_EQ (*result, 0);
    EXPECT_EQ (label.getText(), "wait (...)");
    EXPECT_FALSE (worker.isThreadRunning());
}

TEST (StopThreadComponent, DestructorStopsTheThread)
{
    Worker worker (false);
    worker.startThread();

    {
        QxLib::StopThreadComponent wait (worker, 2000);
    }

    EXPECT_FALSE (worker.isThreadRunning());
}
