// Runs the framework's message loop from a test on the message thread for a while, so that
// timers and asynchronous messages are delivered (modal loops are switched off in this build).
#pragma once

#include <functional>

namespace PelmoraTest
{
/** Dispatches messages until the time has passed. */
void runMessageLoopFor (int milliseconds);

/** Dispatches messages until the condition holds or the time-out passes; returns the condition. */
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds);
} // namespace PelmoraTest
