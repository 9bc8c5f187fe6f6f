/*
 * Keeps the items as text plus an enabled flag and answers the stepper's queries from them, giving
 * empty text or disabled for out-of-range indices. The shown text and the selected index are set
 * separately, through showText and setSelectedItem. selectionChanged only passes the reason on to
 * onChange.
 */
#include "gui/ItemSelector.h"

namespace QxLib
{
ItemSelector::ItemSelector() = default;

ItemSelector::~ItemSelector() { stopTimer(); }

void ItemSelector::addItem (const juce::String& text, bool enabled) { items.push_back ({ text, enabled }); }

void ItemSelector::setItemEnabled (int index, bool enabled)
{
    if (index >= 0 && index < getNumItems())
        items[(size_t) index].enabled = enabled;
}

void ItemSelector::clear()
{
    items.clear();
    // Clearing forgets the selection and blanks the shown text, which repaints only if the text
    // was not already empty.
    selectedIndex = -1;
    showText ({});
}

bool ItemSelector::canStep() const { return isEnabled() && ! items.empty(); }

int ItemSelector::getNumItems() const { return (int) items.size(); }

juce::String ItemSelector::getItemText (int index) const
{
    return index >= 0 && index < getNumItems() ? items[(size_t) index].text : juce::String();
}

bool ItemSelector::isItemEnabled (int index) const
{
    return index >= 0 && index < getNumItems() && items[(size_t) index].enabled;
}

juce::String ItemSelector::getCurrentText() const { return currentText; }

void ItemSelector::showText (const juce::String& text)
{
    if (currentText != text)
    {
        currentText = text;
        repaint();
    }
}

// Stored as given; the item list is not consulted.
void ItemSelector::setSelectedItem (int index) { selectedIndex = index; }

void ItemSelector::selectionChanged (int reason)
{
    if (onChange != nullptr)
        onChange (reason);
}

void ItemSelector::paint (juce::Graphics& g)
{
    auto text = currentText;

    if (isModified())
        text << " *";

    g.setColour (findColour (juce::Label::textColourId));
    // The font is sixty percent of the height, but at least 8: a 30-pixel selector gets 18 and a
    // 10-pixel one gets 8.
    g.setFont (juce::jmax (8.0f, (float) getHeight() * 0.6f));
    g.drawFittedText (text, getLocalBounds().reduced (2, 0), juce::Justification::centred, 1);
}

void ItemSelector::timerCallback() { stopTimer(); }
} // namespace QxLib
