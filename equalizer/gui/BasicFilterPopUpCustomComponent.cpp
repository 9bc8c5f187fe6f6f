/*
 * Draws one popup-menu item for a filter kind. The item's background is filled when it is
 * highlighted, the kind's icon is fitted into a 100-pixel box on the left and the kind's name is
 * written to its right in the matching menu text colour. Passing true to the base class makes a
 * click on the item trigger it.
 */
#include "equalizer/gui/BasicFilterPopUpCustomComponent.h"

#include "equalizer/EqualizerFilterTypes.h"
#include "equalizer/gui/FilterKindIcons.h"

namespace QxLib::Equalizer::GUI
{
BasicFilterPopUpCustomComponent::BasicFilterPopUpCustomComponent (int kind)
    : juce::PopupMenu::CustomComponent (true),
      filterKind (kind)
{
}

void BasicFilterPopUpCustomComponent::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = 250;
    idealHeight = 40;
}

void BasicFilterPopUpCustomComponent::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const bool highlighted = isItemHighlighted();

    if (highlighted)
        g.fillAll (findColour (juce::PopupMenu::highlightedBackgroundColourId));

    const auto icon = getFilterKindIcon (filterKind);

    if (icon.isValid())
    {
        g.setColour (juce::Colour (0xff000000));
        // drawImageWithin keeps the icon's aspect ratio and centres it within the box. A
        // single-channel icon is drawn as a mask in the black just set.
        g.drawImageWithin (icon, 5, 5, 100, h - 10, juce::RectanglePlacement::centred);
    }

    g.setColour (findColour (highlighted ? juce::PopupMenu::highlightedTextColourId : juce::PopupMenu::textColourId));
    g.setFont (juce::Font ("DejaVu Sans", 15.0f, juce::Font::plain));
    // The name starts 5 pixels right of the icon box and keeps a 5-pixel right margin. It is drawn
    // without an ellipsis when too long.
    g.drawText (getFilterKindName (filterKind), 105, 5, w - 110, h - 10, juce::Justification::centredLeft, false);
}
} // namespace QxLib::Equalizer::GUI
