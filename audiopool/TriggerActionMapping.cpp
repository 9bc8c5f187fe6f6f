#include "audiopool/TriggerActionMapping.h"
#include "audiopool/AudioPool.h"

namespace QxLib
{
namespace
{
const juce::Identifier keyMappingListId ("KeyMappingList");
} // namespace

TriggerActionMapping::TriggerActionMapping (AudioPool* pool)
    : audioPool (pool)
{
}

TriggerActionMapping::~TriggerActionMapping()
{
    notifyDeletion();

    const juce::ScopedLock sl (mappingLock);
    actions.clear();
}

juce::Identifier TriggerActionMapping::getTypeName() const
{
    static const juce::Identifier type ("TriggerActionMapping");
    return type;
}

int TriggerActionMapping::indexOf (const Trigger& trigger) const
{
    for (int i = 0; i < actions.size(); ++i)
        if (actions.getUnchecked (i)->getTrigger() == trigger)
            return i;

    return -1;
}

TriggerAction TriggerActionMapping::getAction (Trigger trigger) const
{
    const juce::ScopedLock sl (mappingLock);
    const int index = indexOf (trigger);
    return index >= 0 ? *actions.getUnchecked (index) : TriggerAction();
}

TriggerAction* TriggerActionMapping::findAction (Trigger trigger)
{
    const juce::ScopedLock sl (mappingLock);
    return actions[indexOf (trigger)];
}

void TriggerActionMapping::setAction (Trigger trigger, PlayPlanAction plan, juce::uint32 colour)
{
    const juce::ScopedLock sl (mappingLock);

    if (auto* action = actions[indexOf (trigger)])
    {
        action->set (trigger, plan, colour);
        sendChangeMessage();
        removeUnusedPoolItems();
        return;
    }

    actions.add (new TriggerAction (plan, trigger, colour));
    sendChangeMessage();
}

void TriggerActionMapping::replaceAction (TriggerAction action)
{
    const juce::ScopedLock sl (mappingLock);

    if (auto* existing = actions[indexOf (action.getTrigger())])
    {
        *existing = action;
        sendChangeMessage();
        removeUnusedPoolItems();
    }
}

void TriggerActionMapping::removeAction (Trigger trigger)
{
    const juce::ScopedLock sl (mappingLock);
    const int index = indexOf (trigger);

    if (index >= 0)
        actions.remove (index);

    sendChangeMessage();
    removeUnusedPoolItems();
}

void TriggerActionMapping::moveAction (Trigger from, Trigger to)
{
    const juce::ScopedLock sl (mappingLock);
    int fromIndex = -1;
    int toIndex = -1;

    // The last match of each, like a walk over the whole list.
    for (int i = 0; i < actions.size(); ++i)
    {
        const auto t = actions.getUnchecked (i)->getTrigger();

        if (t == from)
            fromIndex = i;

        if (t == to)
            toIndex = i;
    }

    if (fromIndex < 0 || fromIndex == toIndex)
        return;

    actions.getUnchecked (fromIndex)->setTrigger (to);

    if (toIndex >= 0)
        actions.remove (toIndex);

    sendChangeMessage();
    removeUnusedPoolItems();
}

juce::Array<int> TriggerActionMapping::getUsedItemIds() const
{
    const juce::ScopedLock sl (mappingLock);
    juce::Array<int> ids;

    for (auto* action : actions)
        if (action->getPlayPlan().atype == PlayPlanAction::PlayPoolItemActionType)
            ids.addIfNotAlreadyThere (action->getPlayPlan().codeNum);

    return ids;
}

void TriggerActionMapping::removeUnusedPoolItems()
{
    const juce::ScopedLock sl (mappingLock);

    if (audioPool != nullptr)
        audioPool->removeUnusedItems (getUsedItemIds());
}

int TriggerActionMapping::countItemUses (int itemId) const
{
    const juce::ScopedLock sl (mappingLock);
    int count = 0;

    for (auto* action : actions)
        if (action->getPlayPlan().atype == PlayPlanAction::PlayPoolItemActionType
            && action->getPlayPlan().codeNum == itemId)
            ++count;

    return count;
}

int TriggerActionMapping::getNumActions() const
{
    const juce::ScopedLock sl (mappingLock);
    return actions.size();
}

juce::Array<Trigger> TriggerActionMapping::getTriggers() const
{
    const juce::ScopedLock sl (mappingLock);
    juce::Array<Trigger> triggers;

    for (auto* action : actions)
        triggers.add (action->getTrigger());

    return triggers;
}

void TriggerActionMapping::storeState()
{
    const juce::ScopedLock sl (mappingLock);

    for (auto* action : actions)
        appendChild (keyMappingListId, *action);
}

void TriggerActionMapping::restoreState()
{
    const juce::ScopedLock sl (mappingLock);
    actions.clear();

    const auto list = getListTree (keyMappingListId);

    for (int i = juce::jmin (getNumChildrenOf (list), maxRestoredEntries) - 1; i >= 0; --i)
    {
        auto* action = actions.add (new TriggerAction());
        restoreChildAt (list, i, *action);
    }

    sendChangeMessage();
}
} // namespace QxLib
