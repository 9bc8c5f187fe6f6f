/*
 * Derives a button's icon colour from its text colour ids and rebuilds a recoloured copy of the
 * icon only when that colour changes.
 */
#include "gui/IconRecolouring.h"

namespace QxLib
{
juce::Colour getButtonContentColour (const juce::Button& button, bool on)
{
    auto colour = button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);

    // isEnabled() is false as well when a parent is disabled.
    if (! button.isEnabled())
        colour = colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) colour.getAlpha() * 0.5f)));

    return colour;
}

bool updateRecolouredIcon (const juce::Drawable* iconTemplate, std::unique_ptr<juce::Drawable>& colouredIcon,
                           juce::Colour& iconColour, juce::Colour colour)
{
    // An unchanged colour costs one comparison and leaves the existing copy as it is.
    if (colour == iconColour)
        return false;

    iconColour = colour;

    if (iconTemplate != nullptr)
    {
        colouredIcon = iconTemplate->createCopy();
        colouredIcon->replaceColour (juce::Colours::black, colour);
    }

    return true;
}
} // namespace QxLib
