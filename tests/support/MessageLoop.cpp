#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// The platform dispatcher behind MessageManager::runDispatchLoop (juce_linux_Messaging.cpp).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace PelmoraTest
{
namespace
{
/** Sanitizer builds run several times slower: run-tests.sh stretches their waits for a condition
    with PELMORA_TEST_WAIT_SCALE (a whole number, 1 to 20). Fixed waits are never stretched. */
int waitScale()
{
    static const int scale = juce::jlimit (1, 20, juce::SystemStats::getEnvironmentVariable ("PELMORA_TEST_WAIT_SCALE", "1").getIntValue());
    return scale;
}

bool dispatchUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}
} // namespace

bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    return dispatchUntil (condition, timeoutMilliseconds * waitScale());
}

void runMessageLoopFor (int milliseconds)
{
    dispatchUntil ([] { return false; }, milliseconds);
}

bool settleWindowFocus (juce::Component& window)
{
    auto* peer = window.getPeer();

    if (peer == nullptr)
        return false;

    peer->grabFocus();
    const bool focused = runMessageLoopUntil ([peer] { return peer->isFocused(); }, 5000);
    runMessageLoopFor (50);
    return focused;
}
} // namespace PelmoraTest
