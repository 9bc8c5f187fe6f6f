#include "platform/ChildProcessReaper.h"

#include <algorithm>

namespace QxLib
{
JUCE_IMPLEMENT_SINGLETON (ChildProcessReaper)

namespace
{
/** How often a running process is looked at; an opener usually ends within a few of these. */
constexpr int pollIntervalMs = 50;
} // namespace

ChildProcessReaper::ChildProcessReaper() : juce::Thread ("ProcessReaper") {}

ChildProcessReaper::~ChildProcessReaper()
{
    // The thread only ever sleeps on its event or looks at a process without blocking, so it
    // ends at once when asked.
    signalThreadShouldExit();
    notify();
    stopThread (-1);
    reapEnded();
    clearSingletonInstance();
}

void ChildProcessReaper::adopt (std::unique_ptr<juce::ChildProcess> process)
{
    if (process == nullptr)
        return;

    {
        const juce::ScopedLock sl (lock);
        waiting.push_back ({ std::move (process), juce::Time::getMillisecondCounter() });

        if (! isThreadRunning())
            startThread();
    }

    notify();
}

int ChildProcessReaper::getNumWaiting() const
{
    const juce::ScopedLock sl (lock);
    return (int) waiting.size();
}

int ChildProcessReaper::reapEnded()
{
    const juce::ScopedLock sl (lock);
    const auto now = juce::Time::getMillisecondCounter();

    // isRunning collects the exit status of an ended process without blocking.
    waiting.erase (std::remove_if (waiting.begin(), waiting.end(), [now] (const Waiting& w)
                   { return ! w.process->isRunning() || now - w.adoptedMs >= timeoutMs; }),
                   waiting.end());

    return (int) waiting.size();
}

void ChildProcessReaper::run()
{
    while (! threadShouldExit())
    {
        const auto left = reapEnded();

        if (threadShouldExit())
            break;

        wait (left > 0 ? pollIntervalMs : -1);
    }
}
} // namespace QxLib
