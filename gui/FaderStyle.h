// The look of a fader: orientation, knob and scale sizes, border, scale colour, label font height
// and knob picture. A plain record copied into each Fader; the editor's gain faders and the
// trigger table's popup faders take theirs from makeLineStyle.
#pragma once

#include "gui/SkinColourReference.h"

namespace QxLib
{
struct FaderStyle
{
    /** The scale colour follows the skin colour "__StyleFader_lineColour_", with the fallback
        while that colour is not registered. */
    explicit FaderStyle (juce::Colour fallbackLineColour = juce::Colours::black);

    /** A vertical or horizontal style with the given scale (track) width and a copy of the line
        colour: value bubble in the editor, scale on the left (or above), knob 39, border 3, font
        13.1, medium knob picture. */
    FaderStyle (bool vertical, int trackWidth, const SkinColourReference& lineColour);

    /** A vertical or horizontal style with the given scale width: value bubble in the editor,
        scale on the left (or above), knob 39, border 3, font 13.1, big knob picture. */
    static FaderStyle makeLineStyle (bool vertical, int scaleWidth, juce::Colour fallbackLineColour);

    static const juce::Identifier& getLineColourId();

    bool bubbleInEditor = true;
    bool vertical = true;
    bool scaleOnLeft = true;
    int knobLength = 39;
    int scaleWidth = 0;
    int border = 3;
    SkinColourReference lineColour;
    float fontHeight = 13.1f;
    int knobImage = 3;
};
} // namespace QxLib
