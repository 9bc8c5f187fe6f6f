// The skinned fader of the system: a bevelled groove as track and a knob picture (big, medium or
// narrow, shared through the image cache) instead of the base fader's wire frame. The editor's
// dry and wet faders and the trigger table's popup faders are StyleFaders.
#pragma once

#include "gui/Fader.h"

namespace QxLib
{
class StyleFader : public Fader
{
public:
    StyleFader (const FaderStyle& style, std::unique_ptr<FaderScale> scale);

    /** The knob picture for a style's knobImage: 2 medium, 4 narrow, any other value big. */
    static juce::Image loadKnobImage (int knobImage);

    const juce::Image& getKnobImage() const noexcept { return knobImage; }

protected:
    void drawKnob (juce::Graphics& g, juce::Rectangle<int> knobBounds) override;
    void drawTrack (juce::Graphics& g) override;
    void drawBorder (juce::Graphics& g) override;

private:
    juce::Image knobImage;
};
} // namespace QxLib
