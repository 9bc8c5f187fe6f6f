// One change listener that watches any number of change broadcasters and runs, for each change
// message, the callbacks registered for its sender. It detaches itself from every broadcaster when
// cleared or destroyed. The application properties forward their file's changes with it, and
// widgets of every subsystem follow the skin colour store with it.
#pragma once

#include "processor/ScopedCallbackList.h"

#include <juce_events/juce_events.h>

namespace QxLib
{
class ScopedChangeListener : public juce::ChangeListener
{
public:
    using Callback = std::function<void()>;

    ScopedChangeListener() = default;
    ~ScopedChangeListener() override;

    /** Registers the callback for the broadcaster (any thread). A broadcaster may get several
        callbacks; they run in registration order. The broadcaster must outlive the registration
        (its owner calls removeAll before deleting it). */
    void add (juce::ChangeBroadcaster* broadcaster, Callback callback);

    /** Like add, and when called on the message thread or on a thread that holds the
        message-manager lock also runs the callback once at once, on the calling thread, so that
        the caller applies the current state immediately. Elsewhere it only registers. The
        callback must not be empty. */
    void addAndNotify (juce::ChangeBroadcaster* broadcaster, Callback callback);

    /** Detaches from every broadcaster and forgets all registrations; add works again later. */
    void removeAll();

    /** Number of registrations. */
    int getNumRegistrations() const { return registrations.size(); }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    ScopedCallbackList<juce::ChangeBroadcaster> registrations;

    JUCE_DECLARE_NON_COPYABLE (ScopedChangeListener)
};
} // namespace QxLib
