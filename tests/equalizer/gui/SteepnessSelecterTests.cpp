/*
 * Tests a band slider's steepness selecter. A grid of order buttons is laid out by size, and a
 * "more" menu offers the hidden and higher slopes, with the selected one ticked and an optional
 * crossfade note. The tests also check how a missing band disables orders, and when a choice is
 * broadcast as a change message. The fixture holds a two-band EqualizerOwner, a selecter for band
 * 0 and a ChangeCounter. Change messages are only counted after dispatchPendingMessages, so each
 * test reads them through deliveredChanges.
 */
#include "equalizer/BandParameterSlots.h"
#include "equalizer/FIRKernel.h"
#include "equalizer/gui/SteepnessSelecter.h"
#include "processor/SkinColourIdentifiers.h"

#include "../../support/MouseEvents.h"
#include "../EqualizerOwner.h"

#include <gtest/gtest.h>

#include <vector>

using namespace PelmoraTest;
using Selecter = QxLib::Equalizer::GUI::FilterBandParameterPanel::ParameterSlider::SteepnessSelecter;

namespace
{
// One flattened menu item, keeping the flags the tests check.
struct MenuItem
{
    int id;
    juce::String text;
    bool enabled, ticked, separator;
};

std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.isSeparator });
    }

    return items;
}

// Separators are dropped, so expected text lists need not mention them.
juce::StringArray textsOf (const std::vector<MenuItem>& items)
{
    juce::StringArray texts;

    for (const auto& item : items)
        if (! item.separator)
            texts.add (item.text);

    return texts;
}

// Texts of the visible buttons, in button index order.
juce::StringArray visibleButtons (Selecter& selecter)
{
    juce::StringArray texts;

    for (int i = 0; i < Selecter::numButtons; ++i)
        if (selecter.getButton (i).isVisible())
            texts.add (selecter.getButton (i).getButtonText());

    return texts;
}

// Counts change callbacks, so tests can show a choice was sent exactly once.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** A selecter of band 0 of a live equalizer, set up as its slider shows an active band. */
struct SteepnessSelecterTest : ::testing::Test
{
    void SetUp() override
    {
        // Index 2 of 18 orders, set without notifying, so every test starts at zero delivered
        // changes.
        selecter.setSelection (2, 18, false);
        selecter.addChangeListener (&changes);
    }

    // Unregisters before the members are destroyed, since the counter is declared after the
    // selecter and dies first.
    void TearDown() override { selecter.removeChangeListener (&changes); }

    void setType (int type)
    {
        owner.bandParameter (0, QxLib::Equalizer::slotFilterType)
            ->setValueNotifyingHost (QxLib::Equalizer::filterTypeToNormalised (type));
    }

    /** Delivers the selecter's pending change message and returns how many arrived so far. */
    int deliveredChanges()
    {
        selecter.dispatchPendingMessages();
        return changes.count;
    }

    // Declared before the selecter, so the Core exists when the selecter is built.
    EqualizerOwner owner { 2 };
    Selecter selecter { owner.core.get(), 0 };
    ChangeCounter changes;
};
} // namespace

TEST_F (SteepnessSelecterTest, SizeDecidesColumnsHiddenButtonsAndJoinedEdges)
{
    struct Case
    {
        int width, height;
        juce::StringArray visible;
        int columns;
    };

    // Width picks the columns (2 at 90, 3 at 150). Height picks how many order buttons show: 42
    // appears only at 150 by 60, and 30 and up are hidden at height 40.
    const std::vector<Case> cases {
        { 90, 60, { "Off", "6", "12", "18", "24", "30", "36", "more" }, 2 },
        { 150, 60, { "Off", "6", "12", "18", "24", "30", "36", "42", "more" }, 3 },
        { 90, 40, { "Off", "6", "12", "18", "24", "more" }, 2 },
        { 150, 40, { "Off", "6", "12", "18", "24", "more" }, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        selecter.setSize (c.width, c.height);
        ASSERT_EQ (visibleButtons (selecter), c.visible);

        // For 90 by 60, 8 buttons in 2 columns make 4 rows of 45 by 15 cells. Buttons fill the
        // grid row by row, and an edge is joined wherever a neighbouring cell exists.
        const int m = c.visible.size();
        const int rows = m / c.columns;
        const int cellWidth = c.width / c.columns, cellHeight = c.height / rows;
        int j = 0;

        for (int i = 0; i < Selecter::numButtons; ++i)
        {
            auto& button = selecter.getButton (i);

            if (! button.isVisible())
                continue;

            SCOPED_TRACE (button.getButtonText());
            const int column = j % c.columns, row = j / c.columns;
            EXPECT_EQ (button.getBoundsInParent(),
                       juce::Rectangle<int> (column * cellWidth, row * cellHeight, cellWidth, cellHeight));
            EXPECT_EQ (button.isConnectedOnLeft(), column > 0);
            EXPECT_EQ (button.isConnectedOnRight(), column < c.columns - 1);
            EXPECT_EQ (button.isConnectedOnTop(), j >= c.columns);
            EXPECT_EQ (button.isConnectedOnBottom(), j < m - c.columns);
            ++j;
        }
    }

    // Rows that do not fit are squeezed to the height, every button still inside the selecter.
    selecter.setSize (90, 50);
    const auto more = selecter.getButton (Selecter::moreButton).getBoundsInParent().toFloat()
                          .transformedBy (selecter.getButton (Selecter::moreButton).getTransform());
    EXPECT_LE (more.getBottom(), 50.5f);
}

TEST_F (SteepnessSelecterTest, MoreMenuOffersHiddenAndHigherSlopes)
{
    selecter.setSize (90, 60);
    // At 90 by 60 the hidden 42 comes first, then 48 to 102. Ids equal the order: 42db is 7, 102db
    // is 17.
    auto items = itemsOf (selecter.createMoreMenu());
    juce::StringArray expected { "42db" };

    for (int order = 8; order <= 17; ++order)
        expected.add (juce::String (6 * order) + "db");

    EXPECT_EQ (textsOf (items), expected);
    EXPECT_EQ (items.front().id, 7);
    EXPECT_EQ (items.back().id, 17);

    // At height 40, 30, 36 and 42 are hidden, so the menu starts with them, ahead of 48.
    selecter.setSize (90, 40);
    items = itemsOf (selecter.createMoreMenu());
    const auto texts = textsOf (items);
    ASSERT_GE (texts.size(), 4);
    EXPECT_EQ (texts[0], "30db");
    EXPECT_EQ (texts[1], "36db");
    EXPECT_EQ (texts[2], "42db");
    EXPECT_EQ (texts[3], "48db");

    // The selected order is ticked, wherever it is offered.
    selecter.setSelection (5, 18, false);
    items = itemsOf (selecter.createMoreMenu());
    EXPECT_TRUE (items[0].ticked);
    EXPECT_FALSE (items[1].ticked);
}

TEST_F (SteepnessSelecterTest, MoreMenuNotesTheOrderFromWhichTheTypeCrossFades)
{
    struct Case
    {
        int type;
        juce::String note; // empty: no note
    };

    // Types 16, 20 and 14 cross-fade from different orders, while types 1 and 10 carry no note.
    const std::vector<Case> cases {
        { 16, ">= 18dB crossfade-automation-mode" },
        { 20, ">= 42dB crossfade-automation-mode" },
        { 14, ">= 54dB crossfade-automation-mode" },
        { 1, {} },
        { 10, {} },
    };

    selecter.setSize (150, 60);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        setType (c.type);
        const auto items = itemsOf (selecter.createMoreMenu());
        ASSERT_FALSE (items.empty());

        if (c.note.isEmpty())
        {
            for (const auto& item : items)
                EXPECT_NE (item.id, Selecter::crossFadeNoteItem);

            EXPECT_FALSE (items.back().separator);
            continue;
        }

        // The note is last, after a separator, and is shown disabled and unticked with the
        // crossFadeNoteItem id.
        ASSERT_GE (items.size(), 2u);
        const auto& note = items.back();
        EXPECT_TRUE (items[items.size() - 2].separator);
        EXPECT_EQ (note.id, Selecter::crossFadeNoteItem);
        EXPECT_EQ (note.text, c.note);
        EXPECT_FALSE (note.enabled);
        EXPECT_FALSE (note.ticked);
    }
}

TEST_F (SteepnessSelecterTest, MissingBandDisablesEveryOrderButtonAndOffersNoHigherSlopes)
{
    // Band 7 is absent from the two-band owner, and a count of -1 orders leaves every order button
    // disabled with only "Off" toggled.
    Selecter missing (owner.core.get(), 7);
    missing.setSize (90, 40);
    missing.setSelection (0, -1, false);

    for (int i = 0; i < Selecter::moreButton; ++i)
        EXPECT_FALSE (missing.getButton (i).isEnabled()) << missing.getButton (i).getButtonText();

    EXPECT_TRUE (missing.getButton (0).getToggleState());
    EXPECT_EQ (missing.getFirstCrossFadeOrder(), 0);

    // Only the hidden buttons' slopes, and those as unavailable as their buttons.
    const auto items = itemsOf (missing.createMoreMenu());
    EXPECT_EQ (textsOf (items), juce::StringArray ({ "30db", "36db", "42db" }));

    for (const auto& item : items)
        EXPECT_FALSE (item.enabled) << item.text;
}

TEST_F (SteepnessSelecterTest, ButtonsShowSelectionAndAvailableOrders)
{
    struct Case
    {
        int index, orders;
        int toggledButton; // -1: none
        int enabledUpTo;   // last enabled order button
    };

    // A selection past the last order button toggles "more". Buttons are enabled up to the order
    // count, capped at 7: 18 orders enable up to 7, and 5 enable up to 5.
    const std::vector<Case> cases {
        { 0, 0, 0, 0 },   // before the first refresh: only "Off"
        { 3, 18, 3, 7 },
        { 0, 18, 0, 7 },
        { 9, 18, Selecter::moreButton, 7 },
        { 2, 5, 2, 5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.index) + " of " + juce::String (c.orders));
        selecter.setSelection (c.index, c.orders, false);
        EXPECT_EQ (selecter.getSelectedIndex(), c.index);
        EXPECT_EQ (selecter.getNumOrders(), c.orders);

        for (int i = 0; i < Selecter::numButtons; ++i)
        {
            EXPECT_EQ (selecter.getButton (i).getToggleState(), i == c.toggledButton) << i;

            if (i < Selecter::moreButton)
            {
                EXPECT_EQ (selecter.getButton (i).isEnabled(), i <= c.enabledUpTo) << i;
            }
        }
    }

    // setSelection without notify only shows the state and sends nothing.
    EXPECT_EQ (deliveredChanges(), 0) << "showing a selection is no choice";
}

TEST_F (SteepnessSelecterTest, ClicksAndMenuResultsChooseAnOrderOnce)
{
    selecter.setSize (90, 60);

    // A click selects the order and untoggles the previous button (2) before sending one change.
    click (selecter.getButton (4));
    EXPECT_EQ (selecter.getSelectedIndex(), 4);
    EXPECT_TRUE (selecter.getButton (4).getToggleState());
    EXPECT_FALSE (selecter.getButton (2).getToggleState());
    EXPECT_EQ (deliveredChanges(), 1);

    click (selecter.getButton (4));
    EXPECT_EQ (deliveredChanges(), 1) << "the selected order again is no choice";

    // A menu result selects a high order, toggles "more" and sends one change.
    Selecter::moreMenuChosen (12, &selecter);
    EXPECT_EQ (selecter.getSelectedIndex(), 12);
    EXPECT_TRUE (selecter.getButton (Selecter::moreButton).getToggleState());
    EXPECT_EQ (deliveredChanges(), 2);

    // Zero, -1, the already selected 12, the note item and a null selecter are all ignored without
    // a change.
    for (int ignored : { 0, -1, 12, Selecter::crossFadeNoteItem })
        Selecter::moreMenuChosen (ignored, &selecter);

    Selecter::moreMenuChosen (3, nullptr);
    EXPECT_EQ (selecter.getSelectedIndex(), 12);
    EXPECT_EQ (deliveredChanges(), 2);

    // With notify true, setSelection sends a change like a user choice does.
    selecter.setSelection (6, 18, true);
    EXPECT_EQ (deliveredChanges(), 3) << "a notifying selection tells the owner";
}

TEST_F (SteepnessSelecterTest, ButtonsNeverTakeTheKeyboardAndFollowTheSkin)
{
    // The store is shared through SharedResourcePointer, so the colour is restored at the end to
    // keep later tests unaffected.
    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;

    for (int i = 0; i < Selecter::numButtons; ++i)
    {
        EXPECT_FALSE (selecter.getButton (i).getWantsKeyboardFocus());
        EXPECT_FALSE (selecter.getButton (i).getMouseClickGrabsKeyboardFocus());
    }

    const juce::Colour previous = store->getColour (QxLib::SkinColourIds::FlatDesign_Surface_Button_2, {}, false);
    store->setColour (QxLib::SkinColourIds::FlatDesign_Surface_Button_2, juce::Colour (0xff123456));
    // Skin changes arrive as messages, so the button only shows the new colour after dispatch.
    store->dispatchPendingMessages();
    EXPECT_EQ (selecter.getButton (3).findColour (juce::TextButton::buttonColourId), juce::Colour (0xff123456));

    store->setColour (QxLib::SkinColourIds::FlatDesign_Surface_Button_2, previous);
    store->dispatchPendingMessages();
}
