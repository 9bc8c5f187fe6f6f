#include "support/MessageLoop.h"
#include "support/HangGuard.h"
#include "support/TimeLimits.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <thread>

namespace juce
{
// The platform dispatcher behind MessageManager::runDispatchLoop (juce_linux_Messaging.cpp).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace PelmoraTest
{
namespace
{
/** Sanitizer builds run several times slower: run-tests.sh stretches their waits for a condition
    with PELMORA_TEST_WAIT_SCALE (a whole number, 1 to 20). Fixed waits are never stretched. */
int waitScale()
{
    static const int scale = juce::jlimit (1, 20, juce::SystemStats::getEnvironmentVariable ("PELMORA_TEST_WAIT_SCALE", "1").getIntValue());
    return scale;
}

constexpr int hangBoundMilliseconds = blockedAfterSeconds * 1000;

bool dispatchUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

/** A flag set by a message posted at construction. Shared with the message, which may arrive
    after a wait that gave up. */
std::shared_ptr<std::atomic<bool>> postMark()
{
    auto arrived = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([arrived] { *arrived = true; });
    return arrived;
}
} // namespace

struct TimerMark::Timer : juce::Timer
{
    ~Timer() override { stopTimer(); }

    void timerCallback() override
    {
        stopTimer();
        calledBack = true;
    }

    bool calledBack = false;
};

TimerMark::TimerMark (int periodMilliseconds) : timer (std::make_unique<Timer>())
{
    timer->startTimer (periodMilliseconds);
}

TimerMark::~TimerMark() = default;

bool TimerMark::hasCalledBack() const noexcept
{
    return timer->calledBack;
}

bool runMessageLoopUntil (const std::function<bool()>& condition)
{
    return dispatchUntil (condition, hangBoundMilliseconds);
}

bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    return dispatchUntil (condition, timeoutMilliseconds * waitScale());
}

void runMessageLoopFor (int milliseconds)
{
    dispatchUntil ([] { return false; }, milliseconds);
}

bool deliverPendingMessages()
{
    const auto arrived = postMark();
    return runMessageLoopUntil ([&] { return arrived->load(); });
}

bool runMessageLoopPastTimersOf (int periodMilliseconds)
{
    const auto arrived = postMark();
    const TimerMark mark (periodMilliseconds);
    return runMessageLoopUntil ([&] { return arrived->load() && mark.hasCalledBack(); });
}

void runOnAnotherThreadHoldingTheMessageManagerLock (const std::function<void()>& work)
{
    std::atomic<bool> done { false };
    const HangGuard guard ("work on a thread holding the message-manager lock", hangBoundMilliseconds);

    std::thread other ([&]
    {
        {
            const juce::MessageManagerLock lock;
            work();
        }

        done = true;
    });

    // Past the hang bound the guard ends the program while the join waits.
    dispatchUntil ([&] { return done.load(); }, hangBoundMilliseconds);
    other.join();
}

void paintPendingRepaints (juce::Component& component)
{
    deliverPendingMessages();

    if (auto* peer = component.getPeer())
        peer->performAnyPendingRepaintsNow();
}

bool settleWindowFocus (juce::Component& window)
{
    auto* peer = window.getPeer();

    if (peer == nullptr)
        return false;

    peer->grabFocus();
    const bool focused = runMessageLoopUntil ([peer] { return peer->isFocused(); });
    runMessageLoopFor (50);
    return focused;
}
} // namespace PelmoraTest
