/*
 * Draws a fader with a bevelled groove and a knob picture, and draws no border. The picture is
 * picked once, from the style, in the constructor. drawKnob centres it on the knob bounds the base
 * fader supplies and turns it a quarter turn for horizontal faders.
 */
#include "gui/StyleFader.h"

#include <PelmoraBinaryData.h>

namespace QxLib
{
StyleFader::StyleFader (const FaderStyle& newStyle, std::unique_ptr<FaderScale> newScale)
    : Fader (newStyle, std::move (newScale))
    , knobImage (loadKnobImage (newStyle.knobImage))
{
}

juce::Image StyleFader::loadKnobImage (int knobImageIndex)
{
    switch (knobImageIndex)
    {
        case 2:
            return juce::ImageCache::getFromMemory (PelmoraBinaryData::fader_medium_png, PelmoraBinaryData::fader_medium_pngSize);
        case 4:
            return juce::ImageCache::getFromMemory (PelmoraBinaryData::fader_22_39px_png, PelmoraBinaryData::fader_22_39px_pngSize);
        default:
            return juce::ImageCache::getFromMemory (PelmoraBinaryData::fader_big_png, PelmoraBinaryData::fader_big_pngSize);
    }
}

void StyleFader::drawTrack (juce::Graphics& g)
{
    const auto track = getTrackBounds();
    const int k = style.knobLength;
    juce::Rectangle<int> groove;

    // The groove is 5 px thick, centred across the track and inset about half a knob at each end.
    // A vertical 80 × 300 track with knob length 40 gives x + 38, y + 18 and a 5 × 265 groove.
    // jmax keeps the length non-negative when the track is shorter than the knob.
    if (style.vertical)
        groove = { track.getX() + track.getWidth() / 2 - 2, track.getY() + k / 2 - 2, 5, juce::jmax (0, track.getHeight() - k + 5) };
    else
        groove = { track.getX() + k / 2 - 2, track.getY() + track.getHeight() / 2 - 2, juce::jmax (0, track.getWidth() - k + 5), 5 };

    juce::LookAndFeel_V2::drawBevel (g, groove.getX(), groove.getY(), groove.getWidth(), groove.getHeight(), 2,
                                     juce::Colours::black.withAlpha ((juce::uint8) 0x66),
                                     juce::Colours::white.withAlpha ((juce::uint8) 0x66), true, false);
}

void StyleFader::drawKnob (juce::Graphics& g, juce::Rectangle<int> knobBounds)
{
    if (g.getClipBounds().isEmpty() || ! knobImage.isValid())
        return;

    const auto centre = knobBounds.getCentre().toFloat();
    const float halfWidth = (float) knobImage.getWidth() * 0.5f;
    const float halfHeight = (float) knobImage.getHeight() * 0.5f;
    // Moves the picture's centre to the origin, so the rotation turns it about its own centre
    // before it is moved to the knob's centre.
    auto transform = juce::AffineTransform::translation (-halfWidth, -halfHeight);

    if (! style.vertical)
        transform = transform.rotated (-juce::MathConstants<float>::halfPi);

    g.drawImageTransformed (knobImage, transform.translated (centre.x, centre.y));
}

void StyleFader::drawBorder (juce::Graphics&)
{
}
} // namespace QxLib
