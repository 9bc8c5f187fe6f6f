// Runs the framework's message loop from a test on the message thread for a while, so that
// timers and asynchronous messages are delivered (modal loops are switched off in this build).
#pragma once

#include <functional>

namespace juce
{
class Component;
} // namespace juce

namespace PelmoraTest
{
/** Dispatches messages until the time has passed. */
void runMessageLoopFor (int milliseconds);

/** Dispatches messages until the condition holds or the time-out passes; returns the condition. */
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds);

/** Gives the window (a component on the desktop) the focus and waits until the server's focus
    events for it have arrived. A pop-up menu closes when no window of the process keeps the
    focus; in a slow (sanitizer) build, late focus events for the window would otherwise take the
    focus from a menu that has just opened. Returns whether the window has the focus. */
bool settleWindowFocus (juce::Component& window);
} // namespace PelmoraTest
