// One colour of the skin colour store: its identifier and group, the registered default and the
// colour last set. Owned by SkinDb::SkinStoreInternal; the skin editor lists the entries that
// widgets have read.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace QxLib
{
struct SkinColourEntry
{
    juce::Identifier id;
    juce::Identifier group;
    bool initialised = false;
    juce::Colour defaultColour;
    juce::Colour currentColour;
    int useCount = 0;

    /** The current colour while it is in force, else the registered default. */
    juce::Colour getEffectiveColour() const noexcept { return initialised ? currentColour : defaultColour; }
};
} // namespace QxLib
