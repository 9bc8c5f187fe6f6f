// A small modal wait display for stopping a thread: it asks the thread to exit every 100 ms and
// shows the tenths of seconds waited; after one second the count turns black on white, and past
// the time-out it shows "wait (...)" and stops the thread by force. The modal state ends with 1
// when the thread finished by itself and with 0 when it had to be stopped. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace QxLib
{
class StopThreadComponent : public juce::Component,
                            public juce::Timer
{
public:
    /** Waits for the thread (which must outlive this component) at most timeoutMs before
        stopping it by force. */
    StopThreadComponent (juce::Thread& threadToStop, int timeoutMs);

    /** Stops the thread, waiting at most the time-out. */
    ~StopThreadComponent() override;

    /** Enters the modal state (asynchronously: the call returns at once) and starts waiting; the
        callback gets the result (1 finished, 0 stopped by force) when the modal state ends. The
        owner places the component (on the desktop or in a parent) and deletes it afterwards. */
    void start (std::function<void (int result)> onFinished);

    int getElapsedMs() const noexcept { return elapsedMs; }
    int getTimeoutMs() const noexcept { return timeoutMs; }
    juce::Label& getLabel() noexcept { return *label; }

    /** One 100 ms step of waiting (see the class comment). */
    void timerCallback() override;

    void resized() override;
    void paint (juce::Graphics&) override;

private:
    std::unique_ptr<juce::Label> label;
    juce::Thread& thread;
    int timeoutMs;
    int elapsedMs = 0;
    bool forcedStopDue = false;

    static constexpr int tickMs = 100;
    static constexpr int graceMs = 200;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StopThreadComponent)
};
} // namespace QxLib
