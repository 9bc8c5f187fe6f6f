// A one-shot timer: at its first tick it runs its callback and stops. The processor base uses one
// for delayed calls (the editor's OpenGL watchdog), the fader one for its value pop-up.
#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace QxLib
{
class NestedTimerAutoStop : public juce::Timer
{
public:
    NestedTimerAutoStop() = default;
    ~NestedTimerAutoStop() override { stopTimer(); }

    /** Runs the callback (if any), then stops: a restart made from inside the callback is
        cancelled. */
    void timerCallback() override
    {
        if (callback)
            callback();

        stopTimer();
    }

    /** Set by the owner before it starts the timer with its own interval. */
    std::function<void()> callback;

private:
    JUCE_DECLARE_NON_COPYABLE (NestedTimerAutoStop)
};
} // namespace QxLib
