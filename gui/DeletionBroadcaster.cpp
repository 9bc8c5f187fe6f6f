/*
 * Keeps two-way bookkeeping: each broadcaster lists its listeners and each listener lists its
 * broadcasters. Registration, removal, notification and destruction keep both lists matched, so
 * neither side is left pointing at a dead object. A DeletionChecker clears its pointer in its
 * callback, which makes it a weak reference.
 */
#include "gui/DeletionBroadcaster.h"

namespace QxLib
{
DeletionBroadcaster::~DeletionBroadcaster()
{
    if (! notified)
        notifyDeletion();

    listeners.clear();
}

void DeletionBroadcaster::addDeletionListener (DeletionListener* listener)
{
    jassert (listener != nullptr);

    if (listener == nullptr)
        return;

    listeners.addIfNotAlreadyThere (listener);
    listener->broadcasters.add (this);
}

void DeletionBroadcaster::removeDeletionListener (DeletionListener* listener)
{
    listeners.removeFirstMatchingValue (listener);

    if (listener != nullptr)
        listener->forgetBroadcaster (this);
}

void DeletionBroadcaster::notifyDeletion()
{
    // The loop walks from the end and re-clamps the index each step. This copes with callbacks
    // that remove listeners, themselves or others, during notification, and an emptied list ends
    // the loop.
    auto i = listeners.size();

    while (i > 0)
    {
        --i;

        if (i >= listeners.size())
        {
            i = listeners.size() - 1;

            if (i < 0)
                break;
        }

        listeners.getUnchecked (i)->objectDeleted (this);
    }

    notified = true;
}

//==============================================================================
DeletionListener::~DeletionListener()
{
    // removeDeletionListener already makes this listener forget the broadcaster. The extra removal
    // clears a null entry, so the list shrinks on every pass and the loop ends.
    while (! broadcasters.isEmpty())
    {
        auto* broadcaster = broadcasters.getFirst();

        if (broadcaster != nullptr)
            broadcaster->removeDeletionListener (this);

        broadcasters.removeFirstMatchingValue (broadcaster);
    }
}

void DeletionListener::objectDeleted (DeletionBroadcaster* broadcaster)
{
    deletionCallback (broadcaster);
    forgetBroadcaster (broadcaster);
}

void DeletionListener::forgetBroadcaster (DeletionBroadcaster* broadcaster)
{
    for (auto i = broadcasters.size(); --i >= 0;)
        if (broadcasters.getUnchecked (i) == broadcaster)
            broadcasters.remove (i);
}

//==============================================================================
DeletionChecker::DeletionChecker (DeletionBroadcaster* b) : broadcaster (b)
{
    jassert (b != nullptr);

    if (b != nullptr)
        b->addDeletionListener (this);
}

DeletionChecker::~DeletionChecker()
{
    if (broadcaster != nullptr)
        broadcaster->removeDeletionListener (this);
}

void DeletionChecker::deletionCallback (DeletionBroadcaster*)
{
    broadcaster = nullptr;
}
} // namespace QxLib
