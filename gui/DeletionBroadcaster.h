// Deletion notification and weak references. An object deriving from DeletionBroadcaster tells its
// registered DeletionListeners, last registered first, that it is being destroyed; a DeletionChecker
// is a weak reference that turns invalid at that moment, and a DeletionSafePointer pairs it with a
// typed pointer. The processor base, the audio pool, the trigger-action mapping and the cached audio
// buffers broadcast; trigger components, tables, file lists and the preset tree hold checkers on
// them. None of these classes locks: they are used by one thread at a time (the message thread).
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib
{
class DeletionListener;

class DeletionBroadcaster
{
public:
    DeletionBroadcaster() = default;

    /** Notifies the listeners unless a derived class already did. */
    ~DeletionBroadcaster();

    /** Registers the listener (once; a second registration adds no entry here, but the listener
        notes this broadcaster again). */
    void addDeletionListener (DeletionListener* listener);

    /** Removes the listener's first entry (if any) and makes the listener forget this broadcaster. */
    void removeDeletionListener (DeletionListener* listener);

    /** Tells every listener, last registered first, that this object dies. A derived class may call
        it early in its own destructor, while it is still whole; the base destructor then does not
        notify again. */
    void notifyDeletion();

    int getNumDeletionListeners() const noexcept { return listeners.size(); }
    bool wasNotified() const noexcept { return notified; }

private:
    juce::Array<DeletionListener*> listeners;
    bool notified = false;

    JUCE_DECLARE_NON_COPYABLE (DeletionBroadcaster)
};

class DeletionListener
{
public:
    DeletionListener() = default;

    /** Unregisters from every broadcaster still watched. */
    virtual ~DeletionListener();

    /** The reaction to the death of a watched broadcaster. */
    virtual void deletionCallback (DeletionBroadcaster* broadcaster) = 0;

    /** Called by the dying broadcaster: deletionCallback, then forgetBroadcaster. */
    virtual void objectDeleted (DeletionBroadcaster* broadcaster);

    /** Drops every entry of the broadcaster from this listener's list. */
    void forgetBroadcaster (DeletionBroadcaster* broadcaster);

    int getNumWatchedBroadcasters() const noexcept { return broadcasters.size(); }

private:
    friend class DeletionBroadcaster;
    juce::Array<DeletionBroadcaster*> broadcasters;

    JUCE_DECLARE_NON_COPYABLE (DeletionListener)
};

/** A weak reference to one broadcaster: valid until the broadcaster announces its death. */
class DeletionChecker : public DeletionListener
{
public:
    /** Watches the broadcaster, which must not be null. */
    explicit DeletionChecker (DeletionBroadcaster* broadcaster);
    ~DeletionChecker() override;

    void deletionCallback (DeletionBroadcaster* broadcaster) override;

    bool isValid() const noexcept { return broadcaster != nullptr; }

private:
    DeletionBroadcaster* broadcaster;
};

/** A typed pointer that may be read only while its checker is valid. */
template <typename ObjectType>
struct DeletionSafePointer
{
    explicit DeletionSafePointer (ObjectType* objectToWatch)
        : object (objectToWatch), checker (static_cast<DeletionBroadcaster*> (objectToWatch))
    {
    }

    /** The object, or null once it has died. */
    ObjectType* get() const noexcept { return checker.isValid() ? object : nullptr; }
    bool isValid() const noexcept { return checker.isValid(); }

    ObjectType* const object;
    DeletionChecker checker;
};
} // namespace QxLib
