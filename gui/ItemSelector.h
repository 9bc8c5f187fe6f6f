// The item selector of the standard selector page: a list of named items, the current one shown
// as text (with "*" beside it while modified). The standard top bar's previous and next buttons
// step it with stepComboBoxSelection; the product fills it and reacts through onChange. Message
// thread only.
#pragma once

#include "gui/SteppableItemSelector.h"

#include <functional>

namespace QxLib
{
class ItemSelector : public SteppableItemSelector
{
public:
    ItemSelector();
    ~ItemSelector() override;

    void addItem (const juce::String& text, bool enabled = true);
    void setItemEnabled (int index, bool enabled);
    void clear();

    /** Stepping is possible while the selector is enabled and holds items. */
    bool canStep() const override;
    int getNumItems() const override;
    juce::String getItemText (int index) const override;
    bool isItemEnabled (int index) const override;
    juce::String getCurrentText() const override;
    void showText (const juce::String& text) override;
    void setSelectedItem (int index) override;
    void selectionChanged (int reason) override;

    /** The item selected last (-1 before any). */
    int getSelectedItem() const noexcept { return selectedIndex; }

    /** The current text, followed by " *" while modified, centred in the label text colour. */
    void paint (juce::Graphics& g) override;

    /** One-shot: the timer started by a selection ends here. */
    void timerCallback() override;

    /** Called after a selection, with the change hook's argument. */
    std::function<void (int)> onChange;

private:
    struct Item
    {
        juce::String text;
        bool enabled = true;
    };

    std::vector<Item> items;
    juce::String currentText;
    int selectedIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ItemSelector)
};
} // namespace QxLib
