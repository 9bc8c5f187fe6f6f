/*
 * Checks CategoryArrangerComponent from the outside. Categories registered with addCategory become
 * tabs only when their ids are passed to showCategories. Items added with addItem are parented to
 * the content component and shown only while their category's tab is selected. The layout tests
 * use a 300x400 panel with a start offset of 3 and give exact bounds for labelled rows, fillers,
 * horizontal columns and the scroll bar; the other tests cover painting, skin colours, the blink
 * timer and controls that write caller variables. Tab changes and command messages arrive
 * asynchronously, so those tests pump the message loop until the expected state appears.
 */
#include <gtest/gtest.h>

#include "editor/CategoryArrangerComponent.h"
#include "editor/InViewPortComponent.h"
#include "support/MessageLoop.h"
#include "support/RenderProbe.h"

using QxLib::CategoryArrangerComponent;
using Category = CategoryArrangerComponent::Category;
using ItemLayout = CategoryArrangerComponent::ItemLayout;
using namespace PelmoraTest;

namespace
{
/** A panel that records visibility notifications and command messages. */
struct Panel : CategoryArrangerComponent
{
    // The background comes from a skin colour reference named Panel_Test_Background built with the
    // given colour. 3 is the start offset that the layout tests add before the first row, and
    // "nothing here" is the text painted while no tab is shown.
    explicit Panel (juce::Colour background = juce::Colours::white)
        : CategoryArrangerComponent (3, QxLib::SkinColourReference ("Panel_Test_Background", background), "nothing here")
    {
        // The tab bar row takes 30 pixels, so the viewport sees 370 of these 400; the filler,
        // horizontal and scroll-bar tests build on that figure.
        setSize (300, 400);
    }

    // Both overrides only record their argument, so tests can check which components were notified
    // and which command ids were posted, in order.
    void itemBecameVisible (juce::Component* c) override { becameVisible.add (c); }
    void handleCommandMessage (int id) override { commands.add (id); }

    // Reads the names straight from the tab bar, so duplicates and the name shown for an untitled
    // category appear exactly as built.
    juce::StringArray tabNames()
    {
        juce::StringArray names;
        for (int i = 0; i < getTabBar().getNumTabs(); ++i)
            names.add (getTabBar().getTabNames()[i]);
        return names;
    }

    juce::Array<juce::Component*> becameVisible;
    juce::Array<int> commands;
};

struct CategoryArrangerTest : ::testing::Test
{
    Panel panel;
    juce::Component a, b, c;

    // Every test starts with two vertical categories: 1 "One" with label size 100 and 2 "Two" with
    // label size 50.
    void SetUp() override
    {
        panel.addCategory (new Category (1, "One", false, 100));
        panel.addCategory (new Category (2, "Two", false, 50));
    }
};
} // namespace

TEST_F (CategoryArrangerTest, TabsFollowTheShownIds)
{
    struct Case { std::vector<int> ids; juce::StringArray tabs; };
    panel.addCategory (new Category (2, "", false, 50));   // same id twice, empty title
    panel.addCategory (new Category (0, "Refused", false, 50));

    // The cases run in sequence on the same panel, so each one also checks that the tabs are
    // rebuilt from scratch. Ids 2, 1 give a tab for each category with id 2, in the order they
    // were added and with the untitled one shown as "empty", followed by "One".
    const Case cases[] = {
        { { 0, 0, 0, 0, 0, 0, 0 }, {} },
        { { 1 }, { "One" } },
        { { 2, 1 }, { "Two", "empty", "One" } },
        { { 9, 1 }, { "One" } },   // an id without a category gives no tab
    };

    for (const auto& t : cases)
    {
        auto ids = t.ids;
        // showCategories takes seven ids, so each list is padded with 0, an id that no category
        // can hold, as the final check shows.
        ids.resize (7, 0);
        panel.showCategories (ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6]);
        EXPECT_EQ (panel.tabNames(), t.tabs);
        // The tab bar and the viewport are hidden together exactly when the ids produce no tab.
        EXPECT_EQ (panel.getTabBar().isVisible(), ! t.tabs.isEmpty());
        EXPECT_EQ (panel.getViewport().isVisible(), ! t.tabs.isEmpty());
    }

    // Three counts the fixture's two categories plus the untitled duplicate of id 2.
    EXPECT_EQ (panel.getCategories().size(), 3) << "a category with id 0 is refused";
}

TEST_F (CategoryArrangerTest, ShowsTheItemsOfTheSelectedTabOnly)
{
    // a belongs to category 1 and has a label, b belongs to category 2, and c, with category id 0,
    // belongs to none, so c stays hidden whichever tab is selected.
    panel.addItem (new ItemLayout (&a, 30, 1000, false, {}, "A", 1));
    panel.addItem (new ItemLayout (&b, 30, 1000, false, {}, {}, 2));
    panel.addItem (new ItemLayout (&c, 30, 1000, false, {}, {}, 0));   // in no category
    // Showing ids 1 and 2 selects the first tab, so only a is made visible and reported through
    // itemBecameVisible.
    panel.showCategories (1, 2);

    EXPECT_TRUE (a.isVisible());
    EXPECT_FALSE (b.isVisible());
    EXPECT_FALSE (c.isVisible());
    EXPECT_EQ (a.getParentComponent(), &panel.getContent());
    EXPECT_TRUE (panel.becameVisible.contains (&a));

    panel.selectCategory (2);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return b.isVisible(); })) << "the tab change arrives as a change message";
    EXPECT_FALSE (a.isVisible());
    EXPECT_FALSE (c.isVisible());
    // The selected category follows the tab index, here the second tab.
    EXPECT_EQ (panel.getSelectedCategory()->id, 2);

    // Showing the same ids again keeps the selected tab and still notifies the visible items.
    panel.becameVisible.clear();
    panel.showCategories (1, 2);
    EXPECT_EQ (panel.getTabBar().getCurrentTabIndex(), 1);
    EXPECT_EQ (panel.becameVisible, juce::Array<juce::Component*> ({ &b }));
}

TEST_F (CategoryArrangerTest, AddingAComponentAgainReplacesItsItem)
{
    panel.addItem (new ItemLayout (&a, 30, 1000, false, {}, {}, 1));
    // The second addItem for the same component replaces the first item instead of adding another,
    // and takes on its size 40 and category 2.
    panel.addItem (new ItemLayout (&a, 40, 1000, false, {}, {}, 2));
    ASSERT_EQ (panel.getItems().size(), 1);
    EXPECT_EQ (panel.getItems()[0]->size, 40);
    EXPECT_EQ (*panel.getItems()[0]->categoryIds.begin(), 2);
}

TEST_F (CategoryArrangerTest, RemovingDeletesOnlyThePanelsOwnComponents)
{
    // The SafePointer becomes null when the panel deletes the label it created, which is how the
    // test detects the deletion.
    juce::Component::SafePointer<juce::Label> label (panel.addLabel ("Presets:", {}, {}, 1));
    panel.addItem (new ItemLayout (&a, 30, 1000, false, {}, {}, 1));

    EXPECT_TRUE (panel.removeItem (label.getComponent()));
    EXPECT_EQ (label.getComponent(), nullptr) << "a label made by the panel is deleted";

    EXPECT_TRUE (panel.removeItem (&a));
    EXPECT_EQ (a.getParentComponent(), nullptr) << "a caller's component is only detached";
    // Once detached, a has no item left, so a second removal reports false.
    EXPECT_FALSE (panel.removeItem (&a));
}

TEST (CategoryArrangerBatch, ReplacingItemsAtOnceEndsAsRemovingAndAddingOneByOneWithOneRefresh)
{
    // Two panels given the same items; one is changed item by item, the other in one batch.
    struct Side
    {
        // Each side starts in the same state: components a to e, 10x10 and owned by the side; a
        // panel-made label with border 1, 2, 3, 4 in category 1; items a and b in category 1 and c
        // in category 2; and tab One selected.
        Side()
        {
            panel.addCategory (new Category (1, "One", false, 100));
            panel.addCategory (new Category (2, "Two", false, 50));
            for (const auto* name : { "a", "b", "c", "d", "e" })
                components.add (new juce::Component (name))->setSize (10, 10);
            label = panel.addLabel ("Presets:", {}, { 1, 2, 3, 4 }, 1);
            panel.addItem (new ItemLayout (component ("a"), 30, 1000, false, {}, "A", 1));
            panel.addItem (new ItemLayout (component ("b"), 20, 1000, false, {}, {}, 1));
            panel.addItem (new ItemLayout (component ("c"), 25, 1000, false, { 5, 0, 5, 0 }, {}, 2));
            panel.showCategories (1, 2);
        }

        juce::Component* component (const char* name)
        {
            for (auto* c : components)
                if (c->getName() == name)
                    return c;
            return nullptr;
        }

        /** What the panel shows: per item its component and, when visible, where. */
        std::string shown()
        {
            juce::StringArray lines;
            // Only items whose component still exists are listed. The child count of the content
            // shows whether removed components were detached and whether the label was deleted.
            for (auto* item : panel.getItems())
                if (auto* c = item->component.getComponent())
                    lines.add (c->getName() + (c->isVisible() ? " at " + c->getBounds().toString() : juce::String (" hidden"))
                               + (c->getParentComponent() == &panel.getContent() ? "" : " detached"));
            lines.add ("content children " + juce::String (panel.getContent().getNumChildComponents()));
            return lines.joinIntoString ("; ").toStdString();
        }

        Panel panel;
        juce::OwnedArray<juce::Component> components;
        juce::Component::SafePointer<juce::Label> label;
    };

    Side oneByOne, batch;
    // The removal list holds the panel's own label and b. The additions bring in d, put a back
    // with a new size, bring b back in category 2 after its removal, and add e.
    const auto toRemove = [] (Side& side) { return juce::Array<juce::Component*> { side.label.getComponent(), side.component ("b") }; };
    const auto toAdd = [] (Side& side)
    {
        std::vector<std::unique_ptr<ItemLayout>> added;
        added.push_back (std::make_unique<ItemLayout> (side.component ("d"), 40, 1000, false, juce::BorderSize<int> (2), "D", 1));
        added.push_back (std::make_unique<ItemLayout> (side.component ("a"), 35, 1000, false, juce::BorderSize<int>(), juce::String(), 1)); // replaces a's item
        added.push_back (std::make_unique<ItemLayout> (side.component ("b"), 15, 1000, false, juce::BorderSize<int>(), juce::String(), 2)); // removed, then back
        added.push_back (std::make_unique<ItemLayout> (side.component ("e"), 30, 1000, false, juce::BorderSize<int>(), juce::String(), 1));
        return added;
    };

    // The reference side applies the same change through single removeItem and addItem calls.
    for (auto* c : toRemove (oneByOne))
        EXPECT_TRUE (oneByOne.panel.removeItem (c));
    for (auto& item : toAdd (oneByOne))
        oneByOne.panel.addItem (item.release());

    // getNumCategoryListsShown acts as a refresh counter, and the batch call must raise it by
    // exactly one.
    const int before = batch.panel.getNumCategoryListsShown();
    batch.panel.replaceItems (toRemove (batch), toAdd (batch));
    EXPECT_EQ (batch.panel.getNumCategoryListsShown() - before, 1);

    // Both sides must end with the same items in the same order, with the same placements and
    // parenting.
    EXPECT_EQ (batch.shown(), oneByOne.shown());
    // The replaced a moves behind d, so the additions keep their order; c and b are hidden because
    // they sit in the unselected category 2. For d, border 2 and label "D" give x = 100 + 2 = 102,
    // y = 3 + 2 = 5 and width 300 - 102 - 2 = 196. a then starts at 5 + 40 + 2 = 47 and e at 47 +
    // 35 = 82, and the five children are a to e.
    EXPECT_EQ (batch.shown(), "c hidden; d at 102 5 196 40; a at 0 47 300 35; b hidden; e at 0 82 300 30; content children 5");
    EXPECT_EQ (batch.label.getComponent(), nullptr) << "the panel's own label is deleted";
    EXPECT_EQ (oneByOne.label.getComponent(), nullptr);
}

TEST_F (CategoryArrangerTest, LaysOutRowsWithALabelColumn)
{
    // Start offset 3; category 1 has label size 100; panel width 300.
    auto* first = new ItemLayout (&a, 30, 100, false, { 5, 10, 5, 10 }, "Name", 1);
    // With endsRow false, the next item goes on the same row, and the row then advances by the
    // item that ends it.
    first->endsRow = false;
    panel.addItem (first);
    panel.addItem (new ItemLayout (&b, 20, 60, false, { 5, 10, 5, 10 }, "ignored beside", 1));
    panel.addItem (new ItemLayout (&c, 25, 1000, false, { 1, 2, 3, 4 }, {}, 1));
    panel.showCategories (1);
    panel.resized();

    // For a: x is the left border 10 plus the label size 100, and y is 3 plus the top border 5 =
    // 8. Its width is the second size, 100, and its height is the first size, 30.
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (110, 8, 100, 30)) << "labelled first item: x = left + label size";
    // b's x is 110 + 100 + a's right border 10 + b's own left border 10 = 230.
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (230, 8, 60, 20)) << "beside it, after its right border, no label";
    // The row ends with b, so y is 3 + 20 + 5 + 5 = 33, plus c's top border 1, giving 34. The
    // width is 300 minus the borders 2 and 4.
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (2, 3 + 20 + 10 + 1, 300 - 6, 25)) << "the row advances by the ending item";
    // Height is the start offset 3, plus the first row's 30, plus c's row of 1 + 25 + 3 = 29.
    EXPECT_EQ (panel.getContent().contentHeight, 3 + 30 + 29);
}

TEST_F (CategoryArrangerTest, ControlsWriteCallerVariablesAndPostCommands)
{
    juce::int32 selected = 0;
    float level = 0.0f;
    juce::TextButton button;
    juce::Slider slider;
    slider.setRange (0.0, 1.0);

    // The panel's nested listener writes into the variables registered through these static
    // setters: on a click it writes the button's radioNumber property, and for the slider it
    // writes the value as a float.
    CategoryArrangerComponent::setSelectedItemPointer (button, &selected);
    button.getProperties().set ("radioNumber", 7);
    // A sendCommandId property makes the click also post that id, which reaches
    // handleCommandMessage only once the message loop runs.
    button.getProperties().set ("sendCommandId", 12);
    button.addListener (&panel.nested);
    CategoryArrangerComponent::setFloatPointer (slider, &level);
    slider.addListener (&panel.nested);

    button.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return panel.commands.size() == 1; }));
    EXPECT_EQ (selected, 7);
    EXPECT_EQ (panel.commands, juce::Array<int> ({ 12 }));

    // The slider writes synchronously, so level can be checked before any messages are delivered.
    slider.setValue (0.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (level, 0.25f);
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (panel.commands.size(), 1) << "no command id, no command";

    // addCommandButton encodes the command id 5 in the button's name, and its click posts 5, just
    // as the property-driven button does.
    auto* commandButton = panel.addCommandButton ("Go", {}, 5, {});
    EXPECT_EQ (commandButton->getName(), "__Button__CommandMessage__5");
    commandButton->triggerClick();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return panel.commands.contains (5); }));

    button.removeListener (&panel.nested);
    slider.removeListener (&panel.nested);
}

TEST_F (CategoryArrangerTest, AFillerTakesTheHeightLeftByTheRowsBelowIt)
{
    // Visible height 400 - 30; start offset 3; the row below needs 25 + 1 + 3.
    panel.addItem (new ItemLayout (&a, 1000, 1000, true, {}, {}, 1));
    panel.addItem (new ItemLayout (&c, 25, 1000, false, { 1, 2, 3, 4 }, {}, 1));
    panel.addItem (new ItemLayout (&b, 25, 1000, false, {}, {}, 2));   // not shown: takes no room
    panel.showCategories (1);
    panel.resized();

    // 370 visible pixels, minus c's row of 25 + 1 + 3 = 29, minus the start offset 3, leaves 338
    // for a, which starts at y 3.
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (0, 3, 300, 370 - 29 - 3));
    // c follows a after its own top border: 3 + 338 + 1 = 342.
    EXPECT_EQ (c.getY(), 3 + a.getHeight() + 1);
    // The content exactly fills the 370-pixel view: 3 + 338 + 29.
    EXPECT_EQ (panel.getContent().contentHeight, 370);
}

TEST_F (CategoryArrangerTest, HorizontalCategoriesStackColumnsWithLabelsAbove)
{
    // A horizontal category lays its items out as columns, and its fourth argument, 20, becomes
    // the band above each column that holds the label.
    panel.addCategory (new Category (5, "Across", true, 20));
    panel.addItem (new ItemLayout (&a, 50, 100, false, { 1, 2, 3, 4 }, "Label", 5));
    panel.addItem (new ItemLayout (&b, 60, 1000, false, {}, {}, 5));
    panel.showCategories (5);
    panel.resized();

    // For a: x is the start offset 3 plus the left border 2, and y is the top border 1 plus the
    // 20-pixel label band. The width 50 is the first size and the height 100 is the second.
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (3 + 2, 1 + 20, 50, 100));
    // b starts after a's right border 4, at x 59, and spans the full 370 height because 1000
    // exceeds it.
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (3 + 2 + 50 + 4, 0, 60, 370)) << "the next column, no label band";
    // The start offset 3, plus a's column of 2 + 50 + 4 = 56, plus b's 60, gives 119.
    EXPECT_EQ (panel.getContent().contentWidth, 3 + 56 + 60);
}

TEST_F (CategoryArrangerTest, PaintsTheEmptyTextWithoutTabsAndTheBackgroundWithTabs)
{
    const auto paintPanel = [this] { return render (300, 400, [this] (juce::Graphics& g) { panel.paint (g); }); };
    // Counts near-opaque dark pixels as text drawn in black.
    const auto black = [] (int, int, juce::Colour colour) { return colour.getAlpha() > 200 && colour.getBrightness() < 0.2f; };

    auto image = paintPanel();
    // With no category shown, the empty text lands in the band from y 150 to 250 and nowhere above
    // it, and the panel fills no background.
    EXPECT_GT (countPixels (image, { 0, 150, 300, 100 }, black), 20) << "black text on the white background";
    EXPECT_EQ (countPixels (image, { 0, 0, 300, 150 }, black), 0);
    EXPECT_EQ (image.getPixelAt (5, 100).getAlpha(), 0) << "no background without tabs";

    // With a tab shown, the panel leaves its top 30 rows unpainted and fills the rest, down to the
    // last pixel, with the white skin colour.
    panel.showCategories (1);
    image = paintPanel();
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0) << "the tab bar row is left to the tab bar";
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (5, 30), juce::Colours::white));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (295, 399), juce::Colours::white));
    EXPECT_EQ (countPixels (image, image.getBounds(), black), 0) << "no empty text with tabs";
}

TEST (CategoryArrangerSkin, ASkinChangeRecoloursTheTabs)
{
    // The skin store is shared through SharedResourcePointer, so the colour registered here under
    // the panel's id is the one its reference resolves to.
    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    const juce::Identifier id ("Panel_Test_Background");
    store->registerColour (id, "Panel_Test_Group", juce::Colours::white);

    Panel panel;
    panel.addCategory (new Category (1, "One", false, 100));
    panel.addCategory (new Category (2, "Two", false, 100));
    panel.showCategories (1, 2);
    ASSERT_EQ (panel.getTabBar().getTabBackgroundColour (1), juce::Colours::white);

    // The change reaches the panel only once dispatchPendingMessages delivers it; after that the
    // background and every tab follow it.
    store->setColour (id, juce::Colours::darkblue);
    store->dispatchPendingMessages();
    ASSERT_EQ (panel.getBackgroundColour(), juce::Colours::darkblue);
    EXPECT_EQ (panel.getTabBar().getTabBackgroundColour (0), juce::Colours::darkblue);
    EXPECT_EQ (panel.getTabBar().getTabBackgroundColour (1), juce::Colours::darkblue);
}

TEST_F (CategoryArrangerTest, TheBlinkTimerTogglesVisibleBlinkingItemsOnly)
{
    auto* blinking = new ItemLayout (&a, 30, 1000, false, {}, {}, 1);
    auto* hidden = new ItemLayout (&b, 30, 1000, false, {}, {}, 2);
    // Both items blink, but b is in category 2, which is not among the ids shown.
    blinking->blinks = hidden->blinks = true;
    panel.addItem (blinking);
    panel.addItem (hidden);
    panel.addItem (new ItemLayout (&c, 30, 1000, false, {}, {}, 1));
    panel.showCategories (1);

    // The timer callback is driven by hand, and each call flips highlighted on the blinking items
    // that are visible in the selected tab.
    panel.nested.timerCallback();
    EXPECT_TRUE (blinking->highlighted);
    EXPECT_FALSE (hidden->highlighted) << "not shown in the selected category";
    EXPECT_FALSE (panel.getItems()[2]->highlighted) << "does not blink";
    panel.nested.timerCallback();
    EXPECT_FALSE (blinking->highlighted);
    EXPECT_FALSE (panel.nested.isTimerRunning()) << "the panel never starts the timer itself";
}

TEST (CategoryArrangerLabels, LabelColourFollowsTheBackgroundAndTheEnabledState)
{
    // Each case pairs a panel background with the label text colour expected on it.
    struct Case { juce::Colour background; juce::Colour text; };
    const Case cases[] = { { juce::Colours::white, juce::Colours::black },
                           { juce::Colour (0xff202040), juce::Colours::white } };

    for (const auto& t : cases)
    {
        Panel panel (t.background);
        juce::Component on, off, framed;
        panel.addCategory (new Category (1, "One", false, 100));
        panel.addItem (new ItemLayout (&on, 30, 100, false, {}, "Enabled", 1));
        auto* disabled = new ItemLayout (&off, 30, 100, false, {}, "Disabled", 1);
        // A disabled item also disables its component, as checked below, and its label is drawn at
        // alpha 0x80 instead of 255.
        disabled->enabled = false;
        panel.addItem (disabled);
        // The top and bottom borders of 10 leave room to see the frame drawn around this
        // highlighted item.
        auto* highlighted = new ItemLayout (&framed, 30, 100, false, { 10, 0, 10, 0 }, {}, 1);
        highlighted->highlighted = true;
        panel.addItem (highlighted);
        panel.showCategories (1);
        panel.resized();
        EXPECT_FALSE (off.isEnabled());

        auto& content = panel.getContent();
        const auto image = render (content.getWidth(), content.getHeight(), [&] (juce::Graphics& g) { content.paint (g); });
        // countPixels is used here only to visit each pixel: the lambda always returns false and
        // keeps the largest alpha among pixels whose opaque colour lies within 2 of the text
        // colour.
        const auto maxAlphaOfTextColour = [&] (juce::Rectangle<int> area)
        {
            int alpha = 0;
            countPixels (image, area, [&] (int, int, juce::Colour c)
            {
                if (c.getAlpha() > 0 && nearlyEqual (c.withAlpha (1.0f), t.text, 2))
                    alpha = juce::jmax (alpha, (int) c.getAlpha());
                return false;
            });
            return alpha;
        };

        EXPECT_EQ (maxAlphaOfTextColour ({ 0, on.getY(), 100, 30 }), 255) << "enabled label";
        EXPECT_EQ (maxAlphaOfTextColour ({ 0, off.getY(), 100, 30 }), 0x80) << "disabled label";

        // The highlight frame: the component's rectangle grown by 2 pixels, filled behind it.
        const auto r = framed.getBounds();
        // The frame grows the rectangle by 2, so the pixels one above the top and one below the
        // bottom lie inside it, while the pixels three above the top and two right of the
        // exclusive right edge lie outside.
        EXPECT_TRUE (nearlyEqual (image.getPixelAt (r.getX() + 50, r.getY() - 1), t.text));
        EXPECT_TRUE (nearlyEqual (image.getPixelAt (r.getX() + 50, r.getBottom() + 1), t.text));
        EXPECT_EQ (image.getPixelAt (r.getX() + 50, r.getY() - 3).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (r.getRight() + 2, r.getY() + 5).getAlpha(), 0);
    }
}

TEST_F (CategoryArrangerTest, AComboBoxWritesItsSelectedIndex)
{
    juce::int32 selected = 99;
    juce::ComboBox box;
    box.addItemList ({ "first", "second", "third" }, 1);
    CategoryArrangerComponent::setSelectedItemPointer (box, &selected);
    box.addListener (&panel.nested);

    // Item ids start at 1, so selecting id 3 writes the zero-based index 2.
    box.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (selected, 2);
    // Text that matches no item leaves nothing selected and writes -1.
    box.setText ("no such item", juce::sendNotificationSync);
    EXPECT_EQ (selected, -1);

    box.removeListener (&panel.nested);
}

TEST_F (CategoryArrangerTest, EveryItemLeavesRoomForTheScrollBarOnceTheContentIsTallerThanTheView)
{
    // Visible height 370, start offset 3: three items of height 100 fit, five do not, and then the
    // viewport's scroll bar stands beside every row, the first ones included.
    const int thickness = panel.getViewport().getScrollBarThickness();
    ASSERT_GT (thickness, 0);

    // Running 3, 5 and then 3 rows also checks that the full width comes back once the content
    // fits again.
    for (const int numRows : { 3, 5, 3 })
    {
        SCOPED_TRACE (numRows);
        juce::OwnedArray<juce::Component> rows;
        for (int i = 0; i < numRows; ++i)
            panel.addItem (new ItemLayout (rows.add (new juce::Component()), 100, 1000, false, {}, {}, 1));
        panel.showCategories (1);
        panel.resized();

        // 3 + 3 x 100 = 303 fits in 370, but 3 + 5 x 100 = 503 does not.
        const int expectedWidth = numRows > 3 ? 300 - thickness : 300;
        for (int i = 0; i < numRows; ++i)
            EXPECT_EQ (rows[i]->getWidth(), expectedWidth) << i;
        EXPECT_EQ (panel.getContent().contentWidth, expectedWidth);

        // The items are removed before the OwnedArray deletes their components at the end of each
        // pass, so the next pass starts with an empty category.
        for (auto* r : rows)
            panel.removeItem (r);
    }
}
