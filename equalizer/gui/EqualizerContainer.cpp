/*
 * Owns at most one child component and stretches it over the whole container on every resize; with
 * a null child, construction and resizing do nothing.
 */
#include "equalizer/gui/EqualizerContainer.h"

namespace QxLib::Equalizer::GUI
{
EqualizerContainer::EqualizerContainer (std::unique_ptr<juce::Component> c) : child (std::move (c))
{
    if (child != nullptr)
        addAndMakeVisible (*child);
}

EqualizerContainer::~EqualizerContainer() = default;

void EqualizerContainer::resized()
{
    if (child != nullptr)
        child->setBounds (getLocalBounds());
}
} // namespace QxLib::Equalizer::GUI
