// Delivers, on the message thread, every message posted to the framework's queue so far. The
// queue is first in, first out: once a marker posted now has arrived, everything posted before it
// (change broadcasts, asynchronous updates) has been handled, so a test can then check what did
// or did not happen instead of dispatching for a while.
#pragma once

#include "support/MessageLoop.h"
#include "support/TimeLimits.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace PelmoraTest
{
/** False when the marker was not delivered within the hang bound. */
inline bool deliverPostedMessages()
{
    auto arrived = std::make_shared<std::atomic<bool>> (false);

    if (! juce::MessageManager::callAsync ([arrived] { *arrived = true; }))
        return false;

    return runMessageLoopUntil ([arrived] { return arrived->load(); }, blockedAfterMilliseconds);
}
} // namespace PelmoraTest
