#include "processor/ScopedChangeListener.h"

namespace QxLib
{
ScopedChangeListener::~ScopedChangeListener()
{
    removeAll();
}

void ScopedChangeListener::add (juce::ChangeBroadcaster* broadcaster, Callback callback)
{
    if (broadcaster == nullptr)
    {
        jassertfalse;
        return;
    }

    registrations.append (broadcaster, std::move (callback));
    broadcaster->addChangeListener (this);
}

void ScopedChangeListener::addAndNotify (juce::ChangeBroadcaster* broadcaster, Callback callback)
{
    jassert (callback != nullptr);
    const auto copy = callback;
    add (broadcaster, std::move (callback));

    if (broadcaster == nullptr || copy == nullptr)
        return;

    // A thread that holds the message-manager lock may do whatever the message thread may: a
    // plug-in wrapper builds its editor so before the host's thread has become the message thread.
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
        copy();
}

void ScopedChangeListener::removeAll()
{
    registrations.removeAll ([this] (juce::ChangeBroadcaster* broadcaster) { broadcaster->removeChangeListener (this); });
}

void ScopedChangeListener::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    registrations.call ([source] (juce::ChangeBroadcaster* broadcaster) { return broadcaster == source; });
}
} // namespace QxLib
