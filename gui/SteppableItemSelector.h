// What stepping through a selector's items needs of the selector: the standard top bar's item
// selector implements it, and its previous and next buttons step it with stepComboBoxSelection.
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class SteppableItemSelector : public juce::Component,
                              public juce::Timer
{
public:
    ~SteppableItemSelector() override;

    /** Whether stepping is possible now. */
    virtual bool canStep() const = 0;

    virtual int getNumItems() const = 0;
    virtual juce::String getItemText (int index) const = 0;
    virtual bool isItemEnabled (int index) const = 0;

    /** The text the selector shows now (empty when nothing is selected). */
    virtual juce::String getCurrentText() const = 0;
    virtual void showText (const juce::String& text) = 0;

    /** Makes the item the selected one (without showing its text; selectItem does that). */
    virtual void setSelectedItem (int index) = 0;

    /** Called after an item was selected through selectItem. */
    virtual void selectionChanged (int reason) = 0;

    /** The modified flag, shown as "*" beside the current item. */
    bool isModified() const noexcept { return modified; }
    void setModified (bool shouldBeModified);

private:
    bool modified = false;
};

/** When 0 <= index < the item count: clears the modified flag, selects the item, shows its text,
    calls the change hook with 0, repaints and starts the selector's timer with 3000 ms. */
void selectItem (SteppableItemSelector& selector, int index);

/** Steps to the next (or previous) enabled item, wrapping around at either end. Nothing happens
    when the selector does not allow stepping, when its text names no item or when no item is
    enabled; an empty text first selects item 0. */
void stepComboBoxSelection (SteppableItemSelector& selector, bool forward);
} // namespace QxLib
