// Starts desktop helper programs without a shell: the program and each argument are separate
// elements of the argument vector, so no character of a path or address is ever interpreted.
// The folder opener and the browser launch of the update check use it.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib
{
namespace ProcessLauncher
{
/** Starts the first element as a program (looked up on PATH) with the others as its arguments,
    output discarded, and reaps it in the background once it ends (on the reaper's thread, which
    the framework's shutdown stops). False when it cannot start. */
bool startWithoutShell (const juce::StringArray& arguments);

/** True for an address starting with "http://" or "https://" (any case). */
bool isBrowserAddress (const juce::String& address);

/** Hands an http or https address to "xdg-open" as one argument; anything else is refused. */
bool openInBrowser (const juce::String& address);
} // namespace ProcessLauncher
} // namespace QxLib
