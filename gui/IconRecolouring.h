// The colour rule and the icon recolouring shared by the library's small icon buttons (SVGButton,
// PanelButton and the analyser button of the top bar): the content is drawn in the button's text
// colour, dimmed when the button cannot be used, and a black-drawn icon is recoloured to it only
// when that colour changes. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QxLib
{
/** The colour a button draws its icon or symbol in: juce::TextButton::textColourOnId when on,
    else juce::TextButton::textColourOffId, with the alpha halved (rounded, at most 255) when the
    button or any parent of it is disabled. */
juce::Colour getButtonContentColour (const juce::Button& button, bool on);

/** Keeps a recoloured copy of a black-drawn icon up to date. When colour differs from iconColour,
    iconColour takes it and colouredIcon becomes a fresh copy of iconTemplate with opaque black
    (ff000000) replaced by the colour; otherwise nothing changes. Returns true when it recoloured.
    A null template only updates iconColour. */
bool updateRecolouredIcon (const juce::Drawable* iconTemplate, std::unique_ptr<juce::Drawable>& colouredIcon,
                           juce::Colour& iconColour, juce::Colour colour);
} // namespace QxLib
