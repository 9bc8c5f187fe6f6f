// Runs the framework's message loop from a test on the message thread, so that timers and
// asynchronous messages are delivered (modal loops are switched off in this build). Tests wait for
// what they expect, never for a fixed time: a busy machine delivers everything late, so the only
// time-out is the hang bound (PelmoraTest::blockedAfterSeconds).
#pragma once

#include <functional>
#include <memory>

namespace juce
{
class Component;
} // namespace juce

namespace PelmoraTest
{
/** Dispatches messages until the time has passed. Only for a lower bound (nothing may happen
    before so long), for pacing, or before a check that nothing happened where no event marks the
    moment it would have (a busy machine can then only hide a fault, never make one); never to
    give something time to happen. */
void runMessageLoopFor (int milliseconds);

/** Dispatches messages until the condition holds; false when it still does not after the hang
    bound. */
bool runMessageLoopUntil (const std::function<bool()>& condition);

/** Dispatches messages until the condition holds or the time-out passes; returns the condition.
    The time-out is no verdict: a test gives up on a wait this way only to try something else. */
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds);

/** Dispatches messages until one posted now has arrived: every message posted before the call
    (asynchronous updates, change messages, calls) has been delivered by then, and so has what
    those post in turn, since the framework empties its queue in one go. Timers and the window
    system's events are not ordered with it. False only past the hang bound. */
bool deliverPendingMessages();

/** A timer that calls back once, the period after it was made. The framework calls due timers in
    the order they fall due, so a mark calls back only after each timer that was running when the
    mark was made, with the mark's period or a shorter one, has called back, however late a busy
    machine runs them. */
class TimerMark
{
public:
    explicit TimerMark (int periodMilliseconds);
    ~TimerMark();

    bool hasCalledBack() const noexcept;

private:
    struct Timer;
    std::unique_ptr<Timer> timer;
};

/** Dispatches messages until a mark of the period made now has called back and every message
    posted before the call has been delivered: every timer of that period or a shorter one that was
    running at the call has called back by then. False only past the hang bound. */
bool runMessageLoopPastTimersOf (int periodMilliseconds);

/** Runs the work on another thread that holds the message-manager lock, as a plug-in wrapper
    builds an editor on the host's thread before that thread has become the message thread, while
    this (the message) thread runs the message loop, through which the lock is taken. Returns once
    the other thread has ended; ends the test program past the hang bound. */
void runOnAnotherThreadHoldingTheMessageManagerLock (const std::function<void()>& work);

/** Delivers the pending messages, then paints at once whatever the component's window has left
    to repaint (unless the X server still owes the window an earlier paint), so that a count of
    paints taken afterwards seldom starts with an earlier request pending; one that does could
    only let a missing repaint pass unseen. */
void paintPendingRepaints (juce::Component& component);

/** Gives the window (a component on the desktop) the focus and waits until the server's focus
    events for it have arrived. A pop-up menu closes when no window of the process keeps the
    focus; in a slow (sanitizer) build, late focus events for the window would otherwise take the
    focus from a menu that has just opened. Returns whether the window has the focus. */
bool settleWindowFocus (juce::Component& window);
} // namespace PelmoraTest
