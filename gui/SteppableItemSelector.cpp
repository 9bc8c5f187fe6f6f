/*
 * Implements the modified flag, plus the free functions that select and step items through the
 * selector's virtual interface.
 */
#include "gui/SteppableItemSelector.h"

namespace QxLib
{
SteppableItemSelector::~SteppableItemSelector() = default;

void SteppableItemSelector::setModified (bool shouldBeModified)
{
    // Repaints only when the flag really changes.
    if (modified != shouldBeModified)
    {
        modified = shouldBeModified;
        repaint();
    }
}

void selectItem (SteppableItemSelector& selector, int index)
{
    if (index < 0 || index >= selector.getNumItems())
        return;

    selector.setModified (false);
    selector.setSelectedItem (index);
    selector.showText (selector.getItemText (index));
    selector.selectionChanged (0);
    selector.repaint();
    selector.startTimer (3000);
}

void stepComboBoxSelection (SteppableItemSelector& selector, bool forward)
{
    if (! selector.canStep())
        return;

    if (selector.getCurrentText().isEmpty())
        selectItem (selector, 0);

    const auto numItems = selector.getNumItems();
    const auto currentText = selector.getCurrentText();
    int index = -1;

    // Finds the current item by its text; the first item with matching text wins.
    for (int i = 0; i < numItems; ++i)
        if (selector.getItemText (i) == currentText)
        {
            index = i;
            break;
        }

    if (index < 0)
        return;

    // Takes at most one full turn. With four items, stepping forward from 3 gives 0, and stepping
    // backward from 0 gives (0 + 4 − 1) % 4 = 3. If only the current item is enabled, the last
    // step lands on it and selects it again.
    for (int step = 0; step < numItems; ++step)
    {
        index = forward ? (index + 1) % numItems : (index + numItems - 1) % numItems;

        if (selector.isItemEnabled (index))
        {
            selectItem (selector, index);
            return;
        }
    }
}
} // namespace QxLib
