// Keeps the helper programs that were started in the background (openers that hand their
// argument on and end) until they have ended, and reaps them on one thread of its own. The
// framework deletes it when it shuts down, as a host does when it unloads the plug-in; its thread
// is stopped then, so none is left running in unloaded code. The process launcher uses it.
#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace QxLib
{
class ChildProcessReaper : private juce::DeletedAtShutdown, private juce::Thread
{
public:
    ChildProcessReaper();

    /** Stops the thread; processes still running are let go without waiting. */
    ~ChildProcessReaper() override;

    /** Takes a started process and reaps it once it ends; one still running after the time-out
        is let go. Any thread. */
    void adopt (std::unique_ptr<juce::ChildProcess> process);

    /** The number of processes still waited for. */
    int getNumWaiting() const;

    /** How long a process is waited for at most. */
    static constexpr juce::uint32 timeoutMs = 60000;

    JUCE_DECLARE_SINGLETON (ChildProcessReaper, false)

private:
    struct Waiting
    {
        std::unique_ptr<juce::ChildProcess> process;
        juce::uint32 adoptedMs;
    };

    void run() override;

    /** Drops the processes that have ended (reaping them) or were waited for too long; returns
        how many are left. */
    int reapEnded();

    juce::CriticalSection lock;
    std::vector<Waiting> waiting;

    JUCE_DECLARE_NON_COPYABLE (ChildProcessReaper)
};
} // namespace QxLib
