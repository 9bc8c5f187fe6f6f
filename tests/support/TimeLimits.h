// Time limits in tests (a restore refused within a second of processor time, say) hold for the
// optimised build that users run. The sanitizer builds run many times slower, so there they check
// behaviour only and give a blocked call far longer before calling it blocked. A test never bounds
// the wall-clock time of work from above: it waits for a condition, and the time-out of that wait
// (blockedAfterSeconds) only says that something hangs.
#pragma once

#include "support/Sanitizers.h"

#include <chrono>
#include <thread>

namespace PelmoraTest
{
#if PELMORA_ADDRESS_SANITIZER || PELMORA_THREAD_SANITIZER
inline constexpr bool timeLimitsApply = false;
inline constexpr int blockedAfterSeconds = 300;
#else
inline constexpr bool timeLimitsApply = true;
inline constexpr int blockedAfterSeconds = 20;
#endif

/** The hang bound in milliseconds, for the framework's calls that take one. */
inline constexpr int blockedAfterMilliseconds = blockedAfterSeconds * 1000;

/** Looks at the condition every millisecond until it holds or blockedAfterSeconds have passed;
    returns the condition. Off the message thread (which it does not dispatch). */
template <typename Condition>
bool waitUntil (Condition&& condition)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (blockedAfterSeconds);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= giveUp)
            return condition();

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return true;
}
} // namespace PelmoraTest
