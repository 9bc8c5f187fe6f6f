#include <gtest/gtest.h>

#include "audiopool/TriggerActionMapping.h"
#include "audiopool/TriggerAssociatedDragableComponent.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"
#include "support/TimeLimits.h"

using QxLib::PlayPlanAction;
using QxLib::Trigger;
using QxLib::TriggerAction;
using QxLib::TriggerActionMapping;
using QxLib::TriggerAssociatedDragableComponent;
using namespace PelmoraTest;

namespace
{
Trigger channel (int k) { return { k, Trigger::ImpulseChannelTriggerType }; }
const Trigger copySlot (-1, Trigger::CopiedActionTriggerType);

PlayPlanAction planFor (int poolItemId, double preDelay = 0.25)
{
    PlayPlanAction plan;
    plan.atype = PlayPlanAction::PlayPoolItemActionType;
    plan.codeNum = poolItemId;
    plan.preDelay = preDelay;
    plan.internalIdentChannelNumber = 1;
    return plan;
}

/** A box that records what its base tells it; menus are captured and the clipboard is a string. */
struct TestBox : TriggerAssociatedDragableComponent
{
    TestBox (Trigger t, TriggerActionMapping* m, juce::String& clip)
        : TriggerAssociatedDragableComponent (t, m), clipboard (clip)
    {
        setSize (120, 30);
    }

    void actionChanged (Trigger t, TriggerAction a) override
    {
        ++changes;
        shownTrigger = t;
        shown = a;
    }

    void otherItemDropped (const SourceDetails& details) override { otherDrops.add (details.description.toString()); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::orange); }

    void showMenu (const juce::PopupMenu& m, std::function<void (int)> cb) override
    {
        menu = m;
        callback = std::move (cb);
        ++menusShown;
    }

    void copyTextToClipboard (const juce::String& text) override { clipboard = text; }
    juce::String getTextFromClipboard() override { return clipboard; }

    juce::StringArray menuTexts() const
    {
        juce::StringArray texts;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            texts.add (juce::String (it.getItem().itemID) + ":" + it.getItem().text);

        return texts;
    }

    juce::String& clipboard;
    int changes = 0;
    Trigger shownTrigger;
    TriggerAction shown;
    juce::StringArray otherDrops;
    juce::PopupMenu menu;
    std::function<void (int)> callback;
    int menusShown = 0;
};

struct BoxTest : ::testing::Test
{
    TriggerActionMapping mapping { nullptr };
    juce::String clipboard { "untouched" };
    TestBox a { channel (0), &mapping, clipboard };
    TestBox b { channel (1), &mapping, clipboard };

    void SetUp() override
    {
        mapping.setAction (channel (0), planFor (7), 0xff112233);
        flush();
    }

    /** Delivers the pending asynchronous updates and change messages. */
    void flush()
    {
        a.handleUpdateNowIfNeeded();
        b.handleUpdateNowIfNeeded();
        mapping.dispatchPendingMessages();
    }

    TriggerAction actionOf (Trigger t) { return mapping.getAction (t); }

    juce::DragAndDropTarget::SourceDetails dragOf (const juce::var& description, juce::Component* source)
    {
        return { description, source, { 5, 5 } };
    }
};
} // namespace

TEST_F (BoxTest, ShowsItsActionOnceAfterConstructionAndAfterEveryMappingChange)
{
    juce::String clip;
    TestBox c (channel (0), &mapping, clip);
    EXPECT_EQ (c.changes, 0) << "the first call is asynchronous";
    c.handleUpdateNowIfNeeded();
    ASSERT_EQ (c.changes, 1);
    EXPECT_TRUE (c.shownTrigger == channel (0));
    EXPECT_EQ (c.shown.getPlayPlan().codeNum, 7);
    EXPECT_EQ (c.shown.getColour(), 0xff112233u);

    mapping.setAction (channel (0), planFor (9), 0xff445566);
    mapping.dispatchPendingMessages();
    EXPECT_EQ (c.changes, 2);
    EXPECT_EQ (c.shown.getPlayPlan().codeNum, 9);

    mapping.removeAction (channel (0));
    mapping.dispatchPendingMessages();
    EXPECT_EQ (c.changes, 3);
    EXPECT_FALSE (c.shown.isValid());
}

TEST_F (BoxTest, PopupClickOffersDeleteCutCopyPaste)
{
    a.mouseDown (mouseEventAt (a, { 10, 10 }, leftButton));
    EXPECT_EQ (a.menusShown, 0) << "a plain click opens no menu";

    a.mouseDown (mouseEventAt (a, { 10, 10 }, rightButton));
    ASSERT_EQ (a.menusShown, 1);
    EXPECT_EQ (a.menuTexts().joinIntoString (" "), "1:delete 4:cut 5:copy 6:paste");

    a.mouseDown (mouseEventAt (a, { 10, 10 }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                                    | juce::ModifierKeys::ctrlModifier)));
    EXPECT_EQ (a.menusShown, 2) << "ctrl-click is a popup click";

    a.callback (0); // dismissed
    EXPECT_TRUE (actionOf (channel (0)).isValid());

    a.callback (TriggerAssociatedDragableComponent::deleteItem);
    EXPECT_FALSE (actionOf (channel (0)).isValid());
}

TEST_F (BoxTest, CopyKeepsTheActionAndPasteGivesAnotherBoxThePlanAndColour)
{
    a.menuItemChosen (TriggerAssociatedDragableComponent::copyItem);

    auto xml = juce::parseXML (clipboard);
    ASSERT_NE (xml, nullptr) << clipboard;
    EXPECT_EQ (xml->getTagName(), "TriggerAction");
    EXPECT_TRUE (actionOf (channel (0)).isValid()) << "copy leaves the action";
    EXPECT_EQ (actionOf (copySlot).getPlayPlan().codeNum, 7);
    EXPECT_EQ (actionOf (copySlot).getColour(), 0xff112233u);

    b.menuItemChosen (TriggerAssociatedDragableComponent::pasteItem);
    const auto pasted = actionOf (channel (1));
    ASSERT_TRUE (pasted.isValid());
    EXPECT_TRUE (pasted.getTrigger() == channel (1)) << "the trigger in the text is ignored";
    EXPECT_EQ (pasted.getPlayPlan().codeNum, 7);
    EXPECT_EQ (pasted.getPlayPlan().preDelay, 0.25);
    EXPECT_EQ (pasted.getPlayPlan().internalIdentChannelNumber, 1);
    EXPECT_EQ (pasted.getColour(), 0xff112233u);

    flush();
    EXPECT_EQ (b.shown.getPlayPlan().codeNum, 7) << "the pasted box is told";
}

TEST_F (BoxTest, CutCopiesThenRemoves)
{
    a.menuItemChosen (TriggerAssociatedDragableComponent::cutItem);
    EXPECT_FALSE (actionOf (channel (0)).isValid());
    EXPECT_EQ (actionOf (copySlot).getPlayPlan().codeNum, 7);
    EXPECT_TRUE (clipboard.startsWith ("<TriggerAction"));

    // Copy or cut of an empty box leaves the clipboard and the copy slot alone.
    clipboard = "untouched";
    mapping.removeAction (copySlot);
    b.menuItemChosen (TriggerAssociatedDragableComponent::copyItem);
    b.menuItemChosen (TriggerAssociatedDragableComponent::cutItem);
    EXPECT_EQ (clipboard, "untouched");
    EXPECT_FALSE (actionOf (copySlot).isValid());
}

TEST_F (BoxTest, PasteRestoresOnlyTriggerActionTextWithinTheStoredLimits)
{
    TriggerAction source (planFor (7), channel (0), 0xff00ff00);
    const auto validText = source.toXmlString();

    struct Case
    {
        juce::String text;
        bool pastes;
        double preDelay;
    };

    const Case cases[] = {
        { "not xml at all", false, 0.0 },
        { "", false, 0.0 },
        { "<Trigger ttype=\"20\" codeNum=\"3\"/>", false, 0.0 },
        { validText.replace ("TriggerAction", "Something"), false, 0.0 },
        { validText, true, 0.25 },
        { validText.replace ("preDelay=\"0.25\"", "preDelay=\"nan\""), true, 0.0 },
        { validText.replace ("preDelay=\"0.25\"", "preDelay=\"1e9\""), true, 60.0 },
        { validText.replace ("preDelay=\"0.25\"", "preDelay=\"-3\""), true, 0.0 },
    };

    ASSERT_TRUE (validText.contains ("preDelay=\"0.25\"")) << validText;

    for (const auto& c : cases)
    {
        mapping.removeAction (channel (1));
        clipboard = c.text;
        b.menuItemChosen (TriggerAssociatedDragableComponent::pasteItem);
        const auto pasted = actionOf (channel (1));
        EXPECT_EQ (pasted.isValid(), c.pastes) << c.text;

        if (c.pastes)
        {
            EXPECT_EQ (pasted.getPlayPlan().preDelay, c.preDelay) << c.text;
            EXPECT_EQ (pasted.getColour(), 0xff00ff00u);
        }
    }

    // A pool item id this project does not know is kept: the row then reads "not_found".
    clipboard = TriggerAction (planFor (4242), channel (0), 0xff00ff00).toXmlString();
    b.menuItemChosen (TriggerAssociatedDragableComponent::pasteItem);
    EXPECT_EQ (actionOf (channel (1)).getPlayPlan().codeNum, 4242);
}

TEST_F (BoxTest, DroppingABoxMovesItsActionHere)
{
    mapping.setAction (channel (1), planFor (8), 0xff999999);

    b.itemDragEnter (dragOf (a.getTriggerXml(), &a));
    EXPECT_TRUE (b.isDragOver());
    b.itemDragExit (dragOf (a.getTriggerXml(), &a));
    EXPECT_FALSE (b.isDragOver());

    b.itemDragEnter (dragOf (a.getTriggerXml(), &a));
    b.itemDropped (dragOf (a.getTriggerXml(), &a));
    EXPECT_FALSE (b.isDragOver()) << "a drop clears the highlight";
    EXPECT_EQ (actionOf (channel (1)).getPlayPlan().codeNum, 7) << "B's former action is replaced";
    EXPECT_FALSE (actionOf (channel (0)).isValid()) << "A is left without an action";
    EXPECT_TRUE (b.otherDrops.isEmpty());

    // Onto itself: nothing changes.
    b.itemDropped (dragOf (b.getTriggerXml(), &b));
    EXPECT_EQ (actionOf (channel (1)).getPlayPlan().codeNum, 7);
    EXPECT_TRUE (b.otherDrops.isEmpty());
}

TEST_F (BoxTest, OtherDescriptionsGoToOtherItemDropped)
{
    const juce::var descriptions[] = { "AudioFileTree", 0, "<TriggerAction/>" };

    for (const auto& d : descriptions)
    {
        a.otherDrops.clear();
        a.itemDropped (dragOf (d, nullptr));
        EXPECT_EQ (a.otherDrops.size(), 1) << d.toString();
        EXPECT_EQ (actionOf (channel (0)).getPlayPlan().codeNum, 7);
    }

    EXPECT_TRUE (a.isInterestedInDragSource (dragOf ("anything", nullptr)));
}

TEST_F (BoxTest, DragStartsOnlyAfterFivePixelsWithTheLeftButton)
{
    juce::String clip;
    TestBox lone (channel (3), &mapping, clip); // no drag-and-drop container around it

    const juce::Point<float> down (10, 10);
    lone.mouseDown (mouseEventAt (lone, down, leftButton));
    lone.mouseDrag (mouseEventAt (lone, { 13, 13 }, leftButton, down, true)); // 4 px
    EXPECT_FALSE (lone.isDragging());
    lone.mouseDrag (mouseEventAt (lone, { 20, 10 }, rightButton, down, true));
    EXPECT_FALSE (lone.isDragging()) << "never with the right button";

    lone.setEnabled (false);
    lone.mouseDrag (mouseEventAt (lone, { 20, 10 }, leftButton, down, true));
    EXPECT_FALSE (lone.isDragging()) << "never while disabled";

    lone.setEnabled (true);
    lone.mouseDrag (mouseEventAt (lone, { 14, 13 }, leftButton, down, true)); // 5 px
    EXPECT_TRUE (lone.isDragging()) << "marked even without a container to drag in";

    lone.mouseDown (mouseEventAt (lone, down, leftButton));
    EXPECT_FALSE (lone.isDragging()) << "a press starts afresh";
}

TEST_F (BoxTest, MappingDeletedFirstLeavesTheBoxesHarmless)
{
    juce::String clip = TriggerAction (planFor (7), channel (0), 0xff00ff00).toXmlString();
    auto owned = std::make_unique<TriggerActionMapping> (nullptr);
    owned->setAction (channel (0), planFor (5), 0xff123456);
    TestBox c (channel (0), owned.get(), clip);
    owned.reset();

    EXPECT_FALSE (c.getAction().isValid());
    c.handleUpdateNowIfNeeded();
    EXPECT_FALSE (c.shown.isValid());

    c.mouseDown (mouseEventAt (c, { 5, 5 }, rightButton));
    EXPECT_EQ (c.menusShown, 0);

    for (int item : { 1, 4, 5, 6 })
        c.menuItemChosen (item);

    c.itemDropped (dragOf (a.getTriggerXml(), &a));
    EXPECT_TRUE (actionOf (channel (0)).isValid()) << "the other mapping is untouched";
}

TEST (TriggerBoxDrag, MouseDragFromOneBoxDropsOnAnother)
{
    PELMORA_REQUIRE_DISPLAY();

    struct Window : juce::Component, juce::DragAndDropContainer
    {
    };

    TriggerActionMapping mapping (nullptr);
    mapping.setAction (channel (0), planFor (7), 0xff112233);
    juce::String clip;
    TestBox a (channel (0), &mapping, clip);
    TestBox b (channel (1), &mapping, clip);

    Window window;
    window.setBounds (200, 200, 300, 100);
    a.setBounds (10, 10, 120, 30);
    b.setBounds (150, 10, 120, 30);
    window.addAndMakeVisible (a);
    window.addAndMakeVisible (b);
    window.addToDesktop (0);
    window.setVisible (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    auto send = [&] (juce::Point<float> p, juce::ModifierKeys mods)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    };

    send ({ 30, 20 }, {});
    send ({ 30, 20 }, leftButton);
    send ({ 33, 22 }, leftButton);
    EXPECT_FALSE (window.isDragAndDropActive()) << "below the threshold";
    send ({ 50, 25 }, leftButton);
    ASSERT_TRUE (window.isDragAndDropActive());
    EXPECT_EQ (window.getCurrentDragDescription().toString(), a.getTriggerXml());
    EXPECT_TRUE (a.isDragging());

    // The image is the box at 0.6 alpha, and it follows the mouse.
    juce::Component* dragImage = nullptr;

    for (auto* child : window.getChildren())
        if (child != &a && child != &b)
            dragImage = child;

    ASSERT_NE (dragImage, nullptr);
    EXPECT_EQ (dragImage->getBounds().getWidth(), a.getWidth());
    EXPECT_EQ (dragImage->getBounds().getHeight(), a.getHeight());
    send ({ 60, 25 }, leftButton);
    const auto imageStart = dragImage->getPosition();
    const auto image = dragImage->createComponentSnapshot (dragImage->getLocalBounds(), false);
    const auto pixel = image.getPixelAt (60, 15);
    EXPECT_NEAR (pixel.getAlpha(), 153, 2);
    EXPECT_TRUE (nearlyEqual (pixel.withAlpha ((juce::uint8) 255), juce::Colours::orange, 3)) << pixel.toString();

    send ({ 200, 25 }, leftButton);
    EXPECT_EQ (dragImage->getPosition() - imageStart, juce::Point<int> (140, 0));
    EXPECT_TRUE (b.isDragOver());
    send ({ 200, 25 }, {});
    EXPECT_FALSE (b.isDragOver());
    EXPECT_EQ (mapping.getAction (channel (1)).getPlayPlan().codeNum, 7);
    EXPECT_FALSE (mapping.getAction (channel (0)).isValid());

    runMessageLoopUntil ([&] { return ! window.isDragAndDropActive(); });
    window.removeFromDesktop();
}
