/*
 * Paints the held image on opaque white; resizing lays out nothing, since the panel has no
 * children.
 */
#include "editor/NewJucerComponent.h"

namespace QxLib
{
NewJucerComponent::NewJucerComponent (juce::Image imageToShow) : image (std::move (imageToShow)) {}

NewJucerComponent::~NewJucerComponent() = default;

void NewJucerComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffffffff));
    g.setColour (juce::Colour (0xff000000));

    // An invalid image draws nothing.
    if (image.isValid())
        g.drawImage (image, 156, 124, 120, 120, 0, 0, image.getWidth(), image.getHeight());
}

void NewJucerComponent::resized() {}
} // namespace QxLib
