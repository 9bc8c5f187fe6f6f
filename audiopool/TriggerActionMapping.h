// The project's list of trigger actions, at most one per trigger: which pool file plays, and how,
// for each impulse channel (trigger (k, 20)), plus the editor's copy slot (trigger (-1, 50)). The
// project fills it when files are dropped, the engine build reads it for every impulse channel,
// and the impulse-channel table and boxes edit it and repaint on its change messages. Every
// operation holds the mapping's lock; edits that may drop the last use of a pool item let the pool
// remove that item.
#pragma once

#include "audiopool/TriggerAction.h"
#include "gui/DeletionBroadcaster.h"
#include <juce_events/juce_events.h>

namespace QxLib
{
class AudioPool;

class TriggerActionMapping : public RestoreableObject,
                             public juce::ChangeBroadcaster,
                             public DeletionBroadcaster
{
public:
    /** Stored entries beyond this many are ignored when restoring (the editor makes at most one per
        impulse channel), so stored state cannot make a restore, or the builds after it, take
        longer without bound. */
    static constexpr int maxRestoredEntries = 4096;

    /** The pool is not owned and may be null (then no pool items are ever removed). */
    explicit TriggerActionMapping (AudioPool* audioPool);
    ~TriggerActionMapping() override;

    juce::Identifier getTypeName() const override;

    /** A copy of the first action keyed by the trigger, or the empty action (trigger (0, -1)). */
    TriggerAction getAction (Trigger trigger) const;

    /** The first action keyed by the trigger, or null; valid only while that entry exists. */
    TriggerAction* findAction (Trigger trigger);

    /** Gives the trigger's entry the plan and colour, or appends a new entry. Replacing an entry
        lets the pool drop items no longer used. Sends a change message. */
    void setAction (Trigger trigger, PlayPlanAction plan, juce::uint32 colour);

    /** Overwrites the entry with the same trigger; without one nothing changes and no message is sent. */
    void replaceAction (TriggerAction action);

    /** Deletes the trigger's entry; found or not, sends a change message and cleans the pool. */
    void removeAction (Trigger trigger);

    /** Re-keys the entry of from to to, deleting an entry already keyed to. Nothing happens when
        from is absent or equals to. */
    void moveAction (Trigger from, Trigger to);

    /** Distinct pool item ids of the actions that play pool items, in list order. */
    juce::Array<int> getUsedItemIds() const;

    /** Asks the pool to delete the items that no action uses. Never call it from the pool's thread. */
    void removeUnusedPoolItems();

    /** How many actions play the pool item. */
    int countItemUses (int itemId) const;

    int getNumActions() const;

    /** The triggers of the entries in list order. */
    juce::Array<Trigger> getTriggers() const;

    /** The mapping's lock: held by every operation; the engine build holds it around its reads. */
    const juce::CriticalSection& getLock() const noexcept { return mappingLock; }

protected:
    void storeState() override;
    void restoreState() override;

private:
    int indexOf (const Trigger& trigger) const;

    juce::CriticalSection mappingLock;
    juce::OwnedArray<TriggerAction> actions;
    AudioPool* audioPool;

    JUCE_DECLARE_NON_COPYABLE (TriggerActionMapping)
};
} // namespace QxLib
