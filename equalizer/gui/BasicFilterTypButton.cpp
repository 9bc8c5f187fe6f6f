/*
 * Draws a button for a band's filter kind. The look and feel paints the background in the button's
 * on or off colour, chosen by its toggle state, and the kind's icon is then fitted 5 pixels inside
 * the edges. setFilterKind repaints only when the kind actually changes.
 */
#include "equalizer/gui/BasicFilterTypButton.h"

#include "equalizer/gui/FilterKindIcons.h"

namespace QxLib::Equalizer::GUI
{
BasicFilterTypButton::BasicFilterTypButton (int hostParameterIndex)
    : juce::Button ("BasicFilterTypButton"),
      PluginParameterAssociated (hostParameterIndex)
{
}

BasicFilterTypButton::~BasicFilterTypButton() = default;

void BasicFilterTypButton::setFilterKind (int kind)
{
    if (kind == filterKind)
        return;

    filterKind = kind;
    repaint();
}

void BasicFilterTypButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto background = findColour (getToggleState() ? juce::TextButton::buttonOnColourId
                                                         : juce::TextButton::buttonColourId);
    getLookAndFeel().drawButtonBackground (g, *this, background, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (juce::Colour (0xff000000));

    const auto icon = getFilterKindIcon (filterKind);

    if (icon.isValid())
        g.drawImageWithin (icon, 5, 5 + (shouldDrawButtonAsDown ? 1 : 0), getWidth() - 10, getHeight() - 10,
                           juce::RectanglePlacement::centred);
}
} // namespace QxLib::Equalizer::GUI
