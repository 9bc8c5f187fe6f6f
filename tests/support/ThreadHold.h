// Holds a worker thread inside a test's callback until the code under test asks the thread to
// exit: a call that should stop its thread then finds it busy, however fast or slow the machine,
// and a thread that is never asked gives up at the hang bound.
#pragma once

#include "support/TimeLimits.h"

#include <juce_core/juce_core.h>

namespace PelmoraTest
{
/** The millisecond counter's value the hang bound from now. */
inline juce::uint32 hangBoundFromNow()
{
    return juce::Time::getMillisecondCounter() + (juce::uint32) blockedAfterSeconds * 1000u;
}

/** Called on a juce::Thread: returns once the thread is asked to exit, or at giveUpAt (a
    millisecond counter value). Returns at once on any other thread. */
inline void holdUntilAskedToExit (juce::uint32 giveUpAt)
{
    auto* thread = juce::Thread::getCurrentThread();

    while (thread != nullptr && ! thread->threadShouldExit() && juce::Time::getMillisecondCounter() < giveUpAt)
        juce::Thread::sleep (1);
}
} // namespace PelmoraTest
