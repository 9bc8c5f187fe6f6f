#include <gtest/gtest.h>

#include "editor/CategoryArrangerComponent.h"
#include "editor/InViewPortComponent.h"
#include "support/MessageLoop.h"

using QxLib::CategoryArrangerComponent;
using Category = CategoryArrangerComponent::Category;
using ItemLayout = CategoryArrangerComponent::ItemLayout;
using namespace PelmoraTest;

namespace
{
/** A panel that records visibility notifications and command messages. */
struct Panel : CategoryArrangerComponent
{
    Panel() : CategoryArrangerComponent (3, QxLib::SkinColourReference ("Panel_Test_Background", juce::Colours::white), "nothing here")
    {
        setSize (300, 400);
    }

    void itemBecameVisible (juce::Component* c) override { becameVisible.add (c); }
    void handleCommandMessage (int id) override { commands.add (id); }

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

    const Case cases[] = {
        { { 0, 0, 0, 0, 0, 0, 0 }, {} },
        { { 1 }, { "One" } },
        { { 2, 1 }, { "Two", "empty", "One" } },
        { { 9, 1 }, { "One" } },   // an id without a category gives no tab
    };

    for (const auto& t : cases)
    {
        auto ids = t.ids;
        ids.resize (7, 0);
        panel.showCategories (ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6]);
        EXPECT_EQ (panel.tabNames(), t.tabs);
        EXPECT_EQ (panel.getTabBar().isVisible(), ! t.tabs.isEmpty());
        EXPECT_EQ (panel.getViewport().isVisible(), ! t.tabs.isEmpty());
    }

    EXPECT_EQ (panel.getCategories().size(), 3) << "a category with id 0 is refused";
}

TEST_F (CategoryArrangerTest, ShowsTheItemsOfTheSelectedTabOnly)
{
    panel.addItem (new ItemLayout (&a, 30, 1000, false, {}, "A", 1));
    panel.addItem (new ItemLayout (&b, 30, 1000, false, {}, {}, 2));
    panel.addItem (new ItemLayout (&c, 30, 1000, false, {}, {}, 0));   // in no category
    panel.showCategories (1, 2);

    EXPECT_TRUE (a.isVisible());
    EXPECT_FALSE (b.isVisible());
    EXPECT_FALSE (c.isVisible());
    EXPECT_EQ (a.getParentComponent(), &panel.getContent());
    EXPECT_TRUE (panel.becameVisible.contains (&a));

    panel.selectCategory (2);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return b.isVisible(); }, 1000)) << "the tab change arrives as a change message";
    EXPECT_FALSE (a.isVisible());
    EXPECT_FALSE (c.isVisible());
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
    panel.addItem (new ItemLayout (&a, 40, 1000, false, {}, {}, 2));
    ASSERT_EQ (panel.getItems().size(), 1);
    EXPECT_EQ (panel.getItems()[0]->size, 40);
    EXPECT_EQ (*panel.getItems()[0]->categoryIds.begin(), 2);
}

TEST_F (CategoryArrangerTest, RemovingDeletesOnlyThePanelsOwnComponents)
{
    juce::Component::SafePointer<juce::Label> label (panel.addLabel ("Presets:", {}, {}, 1));
    panel.addItem (new ItemLayout (&a, 30, 1000, false, {}, {}, 1));

    EXPECT_TRUE (panel.removeItem (label.getComponent()));
    EXPECT_EQ (label.getComponent(), nullptr) << "a label made by the panel is deleted";

    EXPECT_TRUE (panel.removeItem (&a));
    EXPECT_EQ (a.getParentComponent(), nullptr) << "a caller's component is only detached";
    EXPECT_FALSE (panel.removeItem (&a));
}

TEST_F (CategoryArrangerTest, LaysOutRowsWithALabelColumn)
{
    // Start offset 3; category 1 has label size 100; panel width 300.
    auto* first = new ItemLayout (&a, 30, 100, false, { 5, 10, 5, 10 }, "Name", 1);
    first->endsRow = false;
    panel.addItem (first);
    panel.addItem (new ItemLayout (&b, 20, 60, false, { 5, 10, 5, 10 }, "ignored beside", 1));
    panel.addItem (new ItemLayout (&c, 25, 1000, false, { 1, 2, 3, 4 }, {}, 1));
    panel.showCategories (1);
    panel.resized();

    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (110, 8, 100, 30)) << "labelled first item: x = left + label size";
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (230, 8, 60, 20)) << "beside it, after its right border, no label";
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (2, 3 + 20 + 10 + 1, 300 - 6, 25)) << "the row advances by the ending item";
    EXPECT_EQ (panel.getContent().contentHeight, 3 + 30 + 29);
}

TEST_F (CategoryArrangerTest, ControlsWriteCallerVariablesAndPostCommands)
{
    juce::int32 selected = 0;
    float level = 0.0f;
    juce::TextButton button;
    juce::Slider slider;
    slider.setRange (0.0, 1.0);

    CategoryArrangerComponent::setSelectedItemPointer (button, &selected);
    button.getProperties().set ("radioNumber", 7);
    button.getProperties().set ("sendCommandId", 12);
    button.addListener (&panel.nested);
    CategoryArrangerComponent::setFloatPointer (slider, &level);
    slider.addListener (&panel.nested);

    button.triggerClick();
    runMessageLoopUntil ([&] { return panel.commands.size() == 1; }, 1000);
    EXPECT_EQ (selected, 7);
    EXPECT_EQ (panel.commands, juce::Array<int> ({ 12 }));

    slider.setValue (0.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (level, 0.25f);
    runMessageLoopFor (20);
    EXPECT_EQ (panel.commands.size(), 1) << "no command id, no command";

    auto* commandButton = panel.addCommandButton ("Go", {}, 5, {});
    EXPECT_EQ (commandButton->getName(), "__Button__CommandMessage__5");
    commandButton->triggerClick();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return panel.commands.contains (5); }, 1000));

    button.removeListener (&panel.nested);
    slider.removeListener (&panel.nested);
}
