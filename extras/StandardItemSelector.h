// The item selector on the selector page of the standard GUI elements: a list of items (text and
// enabled flag) drawn one per row, the current one highlighted and marked "*" while modified. A
// click on an enabled row selects it; the standard top bar's previous and next buttons step it
// with stepComboBoxSelection. The product fills the list and hears selections through onChange.
// Message thread only.
#pragma once

#include "editor/SteppableItemSelector.h"

#include <functional>

namespace QxLib
{
class StandardItemSelector : public SteppableItemSelector
{
public:
    StandardItemSelector();
    ~StandardItemSelector() override;

    /** Appends an item. */
    void addItem (const juce::String& text, bool enabled = true);
    void setItemEnabled (int index, bool enabled);
    void clear();

    /** Stepping is refused while this is cleared. */
    bool steppingAllowed = true;

    /** Called with the reason code after a selection (0: selected through the list or stepped). */
    std::function<void (int reason)> onChange;

    int getSelectedItem() const noexcept { return selectedItem; }

    static constexpr int rowHeight = 20;

    // SteppableItemSelector
    bool canStep() const override { return steppingAllowed; }
    int getNumItems() const override { return items.size(); }
    juce::String getItemText (int index) const override;
    bool isItemEnabled (int index) const override;
    juce::String getCurrentText() const override { return currentText; }
    void showText (const juce::String& text) override;
    void setSelectedItem (int index) override;
    void selectionChanged (int reason) override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void timerCallback() override;

private:
    struct Item
    {
        juce::String text;
        bool enabled = true;
    };

    juce::Array<Item> items;
    juce::String currentText;
    int selectedItem = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandardItemSelector)
};
} // namespace QxLib
