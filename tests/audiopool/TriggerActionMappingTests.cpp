#include <gtest/gtest.h>

#include "audiopool/TriggerActionMapping.h"

using QxLib::PlayPlanAction;
using QxLib::Trigger;
using QxLib::TriggerAction;
using QxLib::TriggerActionMapping;

namespace
{
Trigger channel (int k) { return { k, Trigger::ImpulseChannelTriggerType }; }

PlayPlanAction planFor (int poolItemId, int sourceChannel = 0)
{
    PlayPlanAction plan;
    plan.atype = PlayPlanAction::PlayPoolItemActionType;
    plan.codeNum = poolItemId;
    plan.internalIdentChannelNumber = sourceChannel;
    return plan;
}

struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter (TriggerActionMapping& m) : mapping (m) { mapping.addChangeListener (this); }
    ~ChangeCounter() override { mapping.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    /** Delivers the pending message (if any) and returns how many arrived since the last call. */
    int take()
    {
        mapping.dispatchPendingMessages();
        return std::exchange (count, 0);
    }

    TriggerActionMapping& mapping;
    int count = 0;
};

juce::String triggerList (const TriggerActionMapping& mapping)
{
    juce::StringArray texts;

    for (const auto& t : mapping.getTriggers())
        texts.add (juce::String (t.ttype) + ":" + juce::String (t.codeNum));

    return texts.joinIntoString (" ");
}
} // namespace

TEST (Trigger, ValueSemanticsAndStoredForm)
{
    Trigger none;
    EXPECT_EQ (none.ttype, 0);
    EXPECT_EQ (none.codeNum, -1);

    Trigger t (3, Trigger::ImpulseChannelTriggerType);
    ++t;
    EXPECT_EQ (t.getCodeNum(), 4);
    EXPECT_TRUE (t == channel (4));
    EXPECT_FALSE (t == Trigger (4, Trigger::CopiedActionTriggerType));

    const auto tree = t.createStateTree ("Trigger");
    EXPECT_EQ (tree.getPropertyName (0).toString(), "codeNum");
    EXPECT_EQ (tree.getPropertyName (1).toString(), "ttype");

    Trigger restored;
    ASSERT_TRUE (restored.restoreFromXml (t.toXmlString()));
    EXPECT_TRUE (restored == t);
    ASSERT_TRUE (restored.restoreFromXml ("<Trigger/>"));
    EXPECT_TRUE (restored == Trigger());
}

TEST (TriggerAction, ColourTextAndRestore)
{
    struct Case { juce::uint32 colour; const char* text; };
    const Case cases[] = { { 0xff7fffd4, "ff7fffd4" }, { 0, "0" }, { 0x00000abc, "abc" } };

    for (const auto& c : cases)
    {
        TriggerAction action (planFor (2), channel (1), c.colour);
        const auto tree = action.createStateTree ("TriggerAction");
        EXPECT_EQ (tree["Colour"].toString(), c.text);
        EXPECT_TRUE (tree.getChildWithName ("Action").isValid());
        EXPECT_TRUE (tree.getChildWithName ("Trigger").isValid());

        TriggerAction restored;
        ASSERT_TRUE (restored.restoreFromXml (action.toXmlString()));
        EXPECT_EQ (restored.getColour(), c.colour);
        EXPECT_TRUE (restored.getTrigger() == channel (1));
        EXPECT_EQ (restored.getPlayPlan().codeNum, 2);
        EXPECT_TRUE (restored.isValid());
    }

    TriggerAction fresh;
    EXPECT_EQ (fresh.getColour(), 0xff7fffd4u);
    EXPECT_FALSE (fresh.isValid());

    // Missing children leave the members alone; a missing colour keeps the current one.
    TriggerAction kept (planFor (5), channel (2), 0xff112233);
    ASSERT_TRUE (kept.restoreFromXml ("<TriggerAction/>"));
    EXPECT_EQ (kept.getColour(), 0xff112233u);
    EXPECT_EQ (kept.getPlayPlan().codeNum, 5);
    EXPECT_TRUE (kept.getTrigger() == channel (2));
}

TEST (TriggerActionMapping, LookupsAndAssignments)
{
    TriggerActionMapping mapping (nullptr);
    ChangeCounter changes (mapping);

    const auto missing = mapping.getAction (channel (0));
    EXPECT_TRUE (missing.getTrigger() == Trigger());
    EXPECT_EQ (missing.getPlayPlan().atype, 0);
    EXPECT_EQ (mapping.findAction (channel (0)), nullptr);

    mapping.setAction (channel (0), planFor (1), 0xff000001);
    EXPECT_EQ (changes.take(), 1);
    mapping.setAction (channel (0), planFor (2), 0xff000002);
    EXPECT_EQ (changes.take(), 1);
    EXPECT_EQ (mapping.getNumActions(), 1);
    EXPECT_EQ (mapping.getAction (channel (0)).getPlayPlan().codeNum, 2);
    EXPECT_EQ (mapping.getAction (channel (0)).getColour(), 0xff000002u);

    // Replacing needs an existing entry; otherwise nothing changes and nothing is sent.
    TriggerAction edited (planFor (3), channel (0), 0xff000003);
    mapping.replaceAction (edited);
    EXPECT_EQ (changes.take(), 1);
    EXPECT_EQ (mapping.getAction (channel (0)).getPlayPlan().codeNum, 3);
    mapping.replaceAction (TriggerAction (planFor (4), channel (9), 0));
    EXPECT_EQ (changes.take(), 0);
    EXPECT_EQ (mapping.getNumActions(), 1);

    // Removing an absent trigger still tells the listeners.
    mapping.removeAction (channel (9));
    EXPECT_EQ (changes.take(), 1);
    mapping.removeAction (channel (0));
    EXPECT_EQ (changes.take(), 1);
    EXPECT_EQ (mapping.getNumActions(), 0);
}

TEST (TriggerActionMapping, MoveAction)
{
    struct Case { bool fromPresent, toPresent; int from, to; bool changes; const char* after; };
    const Case cases[] = {
        { true, true, 0, 1, true, "20:1" },    // the moved action replaces the target's
        { true, false, 0, 1, true, "20:1" },
        { true, true, 0, 0, false, "20:0 20:1" },
        { false, true, 0, 1, false, "20:1" },
    };

    for (const auto& c : cases)
    {
        TriggerActionMapping mapping (nullptr);

        if (c.fromPresent)
            mapping.setAction (channel (0), planFor (10), 0xff00000a);

        if (c.toPresent)
            mapping.setAction (channel (1), planFor (11), 0xff00000b);

        ChangeCounter changes (mapping);
        mapping.dispatchPendingMessages();
        changes.take();

        mapping.moveAction (channel (c.from), channel (c.to));
        EXPECT_EQ (changes.take(), c.changes ? 1 : 0) << c.after;
        EXPECT_EQ (triggerList (mapping), c.after);

        if (c.fromPresent && c.from != c.to)
        {
            EXPECT_EQ (mapping.getAction (channel (c.to)).getPlayPlan().codeNum, 10);
            EXPECT_EQ (mapping.getAction (channel (c.to)).getColour(), 0xff00000au);
        }
    }
}

TEST (TriggerActionMapping, UsedItemIdsAreDistinctPoolItems)
{
    TriggerActionMapping mapping (nullptr);
    mapping.setAction (channel (0), planFor (4, 0), 0);
    mapping.setAction (channel (1), planFor (4, 1), 0);
    mapping.setAction (channel (2), planFor (2), 0);
    auto other = planFor (8);
    other.atype = 4;
    mapping.setAction (channel (3), other, 0);
    mapping.setAction (Trigger (-1, Trigger::CopiedActionTriggerType), planFor (6), 0);

    EXPECT_EQ (mapping.getUsedItemIds(), juce::Array<int> ({ 4, 2, 6 }));
    EXPECT_EQ (mapping.countItemUses (4), 2);
    EXPECT_EQ (mapping.countItemUses (8), 0);
}

TEST (TriggerActionMapping, StoreAndRestoreReverseTheList)
{
    TriggerActionMapping mapping (nullptr);
    EXPECT_EQ (mapping.createStateTree ("impulseChannelMapping").getNumChildren(), 0);

    for (int k = 0; k < 3; ++k)
        mapping.setAction (channel (k), planFor (k + 1, k), 0xff000000 + (juce::uint32) k);

    const auto tree = mapping.createStateTree ("impulseChannelMapping");
    EXPECT_EQ (tree.getNumProperties(), 0);
    ASSERT_EQ (tree.getNumChildren(), 1);
    EXPECT_EQ (tree.getChild (0).getType().toString(), "KeyMappingList");
    EXPECT_EQ (tree.getChild (0).getChild (0).getType().toString(), "TriggerAction");

    TriggerActionMapping restored (nullptr);
    ChangeCounter changes (restored);
    ASSERT_TRUE (restored.restoreFromXml (mapping.toXmlString()));
    EXPECT_EQ (changes.take(), 1);
    EXPECT_EQ (triggerList (restored), "20:2 20:1 20:0");

    for (int k = 0; k < 3; ++k)
    {
        const auto action = restored.getAction (channel (k));
        EXPECT_EQ (action.getPlayPlan().codeNum, k + 1);
        EXPECT_EQ (action.getPlayPlan().internalIdentChannelNumber, k);
        EXPECT_EQ (action.getColour(), 0xff000000 + (juce::uint32) k);
    }

    ASSERT_TRUE (restored.restoreFromXml ("<TriggerActionMapping/>"));
    EXPECT_EQ (restored.getNumActions(), 0);
}

TEST (TriggerActionMapping, RestoredEntriesAreBounded)
{
    std::string text = "<TriggerActionMapping><KeyMappingList>";
    const int stored = TriggerActionMapping::maxRestoredEntries + 900;

    for (int k = 0; k < stored; ++k)
        text += "<TriggerAction><Action codeNum=\"1\" atype=\"1\"/><Trigger codeNum=\"" + std::to_string (k) + "\" ttype=\"20\"/></TriggerAction>";

    text += "</KeyMappingList></TriggerActionMapping>";
    TriggerActionMapping mapping (nullptr);
    ASSERT_TRUE (mapping.restoreFromXml (text.data(), (int) text.size()));

    // The first entries in stored order are kept, in the reverse order as always.
    EXPECT_EQ (mapping.getNumActions(), TriggerActionMapping::maxRestoredEntries);
    EXPECT_EQ (mapping.getAction (channel (0)).getPlayPlan().codeNum, 1);
    EXPECT_EQ (mapping.findAction (channel (TriggerActionMapping::maxRestoredEntries - 1))->getPlayPlan().codeNum, 1);
    EXPECT_EQ (mapping.findAction (channel (TriggerActionMapping::maxRestoredEntries)), nullptr);
}
