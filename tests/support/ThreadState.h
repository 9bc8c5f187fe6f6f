// The kernel's view of a thread of this process, for tests that must know that a thread is
// blocked (asleep in the kernel: waiting for a lock, an event or a time-out) before they check
// what it has not done yet, instead of pausing for a while and hoping it got there.
#pragma once

#include <juce_core/juce_core.h>

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace PelmoraTest
{
/** The calling thread's id as the kernel (and /proc/self/task) names it. */
inline pid_t currentThreadId() noexcept
{
    return (pid_t) syscall (SYS_gettid);
}

/** Whether the thread of this process is asleep in the kernel (state S). */
inline bool isThreadAsleep (pid_t threadId)
{
    // "tid (name) state ..."; the name may hold spaces and brackets.
    const auto stat = juce::File ("/proc/self/task/" + juce::String (threadId) + "/stat").loadFileAsString();
    const auto close = stat.lastIndexOfChar (')');
    return close > 0 && stat.substring (close + 1).trimStart().startsWithChar ('S');
}
} // namespace PelmoraTest
