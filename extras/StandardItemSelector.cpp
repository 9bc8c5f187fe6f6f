/*
 * Draws a list of items as rows of rowHeight pixels, dimming disabled ones and highlighting the
 * row whose text equals the shown text, with " *" appended while isModified is true. A press on an
 * enabled row is passed to selectItem, and selectionChanged forwards the reason to onChange. Only
 * showText changes the highlight; setSelectedItem just records the index.
 */
#include "extras/StandardItemSelector.h"

#include "gui/SkinStoreInternal.h"
#include "processor/SkinColourIdentifiers.h"

namespace QxLib
{
StandardItemSelector::StandardItemSelector() = default;

StandardItemSelector::~StandardItemSelector()
{
    stopTimer();
}

void StandardItemSelector::addItem (const juce::String& text, bool enabled)
{
    items.add ({ text, enabled });
    repaint();
}

void StandardItemSelector::setItemEnabled (int index, bool enabled)
{
    if (juce::isPositiveAndBelow (index, items.size()))
    {
        // Out-of-range indices are ignored.
        items.getReference (index).enabled = enabled;
        repaint();
    }
}

void StandardItemSelector::clear()
{
    items.clear();
    currentText.clear();
    selectedItem = -1;
    repaint();
}

juce::String StandardItemSelector::getItemText (int index) const
{
    return juce::isPositiveAndBelow (index, items.size()) ? items.getReference (index).text : juce::String();
}

bool StandardItemSelector::isItemEnabled (int index) const
{
    return juce::isPositiveAndBelow (index, items.size()) && items.getReference (index).enabled;
}

void StandardItemSelector::showText (const juce::String& text)
{
    currentText = text;
    repaint();
}

void StandardItemSelector::setSelectedItem (int index)
{
    selectedItem = index;
}

void StandardItemSelector::selectionChanged (int reason)
{
    if (onChange)
        onChange (reason);
}

void StandardItemSelector::timerCallback()
{
    // The timer does nothing but stop itself.
    stopTimer();
}

void StandardItemSelector::paint (juce::Graphics& g)
{
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> store;
    const auto background = store->getColour (SkinColourIds::FlatDesign_Default_Background, juce::Colours::white, true);
    const auto text = store->getColour (SkinColourIds::FlatDesign_Text, juce::Colours::black, true);
    const auto highlight = store->getColour (SkinColourIds::FlatDesign_Top_Button_Active, juce::Colours::grey, true);

    g.fillAll (background);
    g.setFont (juce::Font ("DejaVu Sans", 13.0f, juce::Font::plain));

    for (int i = 0; i < items.size(); ++i)
    {
        const juce::Rectangle<int> row (0, i * rowHeight, getWidth(), rowHeight);
        const auto& item = items.getReference (i);
        // An empty shown text highlights no row, even an item whose text is empty.
        const bool current = item.text == currentText && currentText.isNotEmpty();

        if (current)
        {
            g.setColour (highlight);
            g.fillRect (row);
        }

        g.setColour (item.enabled ? text : text.withMultipliedAlpha (0.4f));
        g.drawFittedText (current && isModified() ? item.text + " *" : item.text, row.reduced (6, 0),
                          juce::Justification::centredLeft, 1);
    }
}

void StandardItemSelector::mouseDown (const juce::MouseEvent& e)
{
    // With rows 20 pixels high, a press at y = 45 gives row 2; presses below the last row give an
    // index that isItemEnabled rejects.
    const int index = e.y / rowHeight;

    // Integer division truncates toward zero, so y = -5 would give row 0; the y check keeps such
    // presses from selecting the first row.
    if (e.y >= 0 && isItemEnabled (index))
        selectItem (*this, index);
}
} // namespace QxLib
