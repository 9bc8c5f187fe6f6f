// Stepping a selector's items forward and backward: wrapping, disabled items, unknown text and
// what selecting an item does to the selector.
#include <gtest/gtest.h>

#include "gui/SteppableItemSelector.h"

#include <string>
#include <vector>

namespace
{
/** Items given as text, a leading '-' marking a disabled one. Records every selection. */
struct FakeSelector : QxLib::SteppableItemSelector
{
    explicit FakeSelector (std::vector<std::string> itemsToUse, juce::String current = {})
        : items (std::move (itemsToUse)), text (std::move (current))
    {
    }

    bool canStep() const override { return stepping; }
    int getNumItems() const override { return (int) items.size(); }
    juce::String getItemText (int i) const override { return juce::String (items[(size_t) i]).trimCharactersAtStart ("-"); }
    bool isItemEnabled (int i) const override { return items[(size_t) i][0] != '-'; }
    juce::String getCurrentText() const override { return text; }
    void showText (const juce::String& t) override { text = t; }
    void setSelectedItem (int i) override { selected.push_back (i); }
    void selectionChanged (int reason) override { hooks.push_back (reason); }
    void timerCallback() override {}

    std::vector<std::string> items;
    juce::String text;
    bool stepping = true;
    std::vector<int> selected, hooks;
};
} // namespace

TEST (SelectorStepping, StepsToTheNextEnabledItemWrappingAround)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> items;
        const char* current;
        bool forward;
        std::vector<int> selected; // every item selected, in order
    };

    const Case cases[] = {
        { "forward", { "a", "b", "c" }, "a", true, { 1 } },
        { "backward", { "a", "b", "c" }, "b", false, { 0 } },
        { "forward from the last wraps to the first enabled", { "-a", "b", "c" }, "c", true, { 1 } },
        { "backward from the first wraps to the last enabled", { "a", "b", "-c" }, "a", false, { 1 } },
        { "disabled items are skipped", { "a", "-b", "-c", "d" }, "a", true, { 3 } },
        { "a text naming no item changes nothing", { "a", "b" }, "zz", true, {} },
        { "an empty text selects item 0 first", { "a", "b", "c" }, "", true, { 0, 1 } },
        { "no item enabled: nothing is selected", { "-a", "-b" }, "a", true, {} },
        { "only the current item enabled: it is selected again", { "-a", "b", "-c" }, "b", true, { 1 } },
        { "no items", {}, "a", true, {} },
    };

    for (const auto& c : cases)
    {
        FakeSelector selector (c.items, c.current);
        QxLib::stepComboBoxSelection (selector, c.forward);
        EXPECT_EQ (selector.selected, c.selected) << c.name;
    }
}

TEST (SelectorStepping, DoesNothingWhenTheSelectorRefuses)
{
    FakeSelector selector ({ "a", "b" }, "");
    selector.stepping = false;
    QxLib::stepComboBoxSelection (selector, true);
    EXPECT_TRUE (selector.selected.empty());
    EXPECT_EQ (selector.getCurrentText(), "");
}

TEST (SelectorStepping, SelectingAnItemShowsItClearsTheFlagAndRestartsTheTimer)
{
    FakeSelector selector ({ "Hall", "Room" }, "Hall");
    selector.setModified (true);

    QxLib::stepComboBoxSelection (selector, true);
    EXPECT_EQ (selector.selected, std::vector<int> { 1 });
    EXPECT_EQ (selector.getCurrentText(), "Room");
    EXPECT_FALSE (selector.isModified());
    EXPECT_EQ (selector.hooks, std::vector<int> { 0 });
    EXPECT_TRUE (selector.isTimerRunning());
    EXPECT_EQ (selector.getTimerInterval(), 3000);

    // An index out of range is ignored.
    FakeSelector other ({ "a" }, "a");
    other.setModified (true);
    for (int index : { -1, 1 })
        QxLib::selectItem (other, index);
    EXPECT_TRUE (other.selected.empty());
    EXPECT_TRUE (other.isModified());
    EXPECT_FALSE (other.isTimerRunning());
}
