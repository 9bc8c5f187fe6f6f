// The toolkit's bevel convention and a free function that frames a rectangle with a light and a
// dark edge. Every bevel of the toolkit (meters, faders, framed containers, the zoom bar) is the
// framework's V2 bevel with its gradient on, in these two colours.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
/** The light and the dark colour of every bevel: white and black at alpha 0x66. */
const juce::Colour bevelLightColour { 0x66ffffff };
const juce::Colour bevelDarkColour { 0x66000000 };

/** Frames the area with a bevel of the given thickness: raised (light top-left) or sunken, around
    the area (inside = false, the area grown by thickness) or on its own edge pixels. With
    sameColour all four edges take the top-left colour. */
void drawBevelFrame (juce::Graphics& g, juce::Rectangle<int> area, int thickness, bool raised, bool inside,
                     bool sharpEdgeOnOutside, bool sameColour);
} // namespace QxLib
