#include "gui/SVGButton.h"

namespace QxLib
{
namespace
{
// A cog outline with a round hole, one black path in a 17.979 square view box.
const char optionsIcon[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"17.979\" height=\"17.979\" viewBox=\"0 0 17.979 17.979\">"
    "<path fill=\"#000000\" fill-rule=\"evenodd\" d=\"M7.6 0.5 L10.4 0.5 L10.9 2.9 L12.6 3.6 L14.6 2.2 L16.6 4.2 "
    "L15.2 6.2 L15.9 7.9 L17.5 8.3 L17.5 9.7 L15.9 10.1 L15.2 11.8 L16.6 13.8 L14.6 15.8 L12.6 14.4 L10.9 15.1 "
    "L10.4 17.5 L7.6 17.5 L7.1 15.1 L5.4 14.4 L3.4 15.8 L1.4 13.8 L2.8 11.8 L2.1 10.1 L0.5 9.7 L0.5 8.3 L2.1 7.9 "
    "L2.8 6.2 L1.4 4.2 L3.4 2.2 L5.4 3.6 L7.1 2.9 Z M8.99 6.2 A2.79 2.79 0 1 0 8.99 11.78 A2.79 2.79 0 1 0 8.99 6.2 Z\"/>"
    "</svg>";
} // namespace

SVGButton::SVGButton (const char* svgText, size_t numBytes)
    : juce::Button ("SVGButton")
{
    icon = juce::Drawable::createFromImageData (svgText, numBytes);
    if (icon != nullptr)
        colouredIcon = icon->createCopy();
}

SVGButton::~SVGButton() = default;

void SVGButton::clicked (const juce::ModifierKeys& modifiers)
{
    lastClickModifiers = modifiers.getRawFlags();
    clicked();
}

void SVGButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool on = getToggleState();
    if (drawAsDownWhenToggled && on)
        down = true;

    getLookAndFeel().drawButtonBackground (g, *this,
                                           findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId),
                                           highlighted, down);

    auto colour = findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    const bool disabled = ! isEnabled() || (getParentComponent() != nullptr && ! getParentComponent()->isEnabled());
    if (disabled)
        colour = colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.5f)));

    if (icon == nullptr)
        return;

    if (colour != iconColour)
    {
        iconColour = colour;
        colouredIcon = icon->createCopy();
        colouredIcon->replaceColour (juce::Colours::black, colour);
    }

    juce::Graphics::ScopedSaveState save (g);
    g.addTransform (iconTransform);
    const int d = down ? 1 : 0;
    colouredIcon->drawWithin (g, juce::Rectangle<float> (4.0f, 4.0f + (float) d, (float) getWidth() - 8.0f, (float) getHeight() - 8.0f),
                              juce::RectanglePlacement::centred, 1.0f);
}

OptionsButton::OptionsButton()
    : SVGButton (optionsIcon, sizeof (optionsIcon) - 1)
{
}
} // namespace QxLib
