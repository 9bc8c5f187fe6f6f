// Colour maths of the toolkit: sRGB <-> CIE XYZ (D65) <-> CIE L*a*b*, a Lab lightening used by the
// shaded painters of the look-and-feels, and the choice of black or white text for a background.
// The skin editor's colour adjustments and every widget that writes on a skin colour use them.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace QxLib
{
struct LabColour;

/** A colour in CIE XYZ on a 0..100 scale (white = 95.047, 100, 108.883), plus alpha 0..1. */
struct XyzColour
{
    XyzColour() = default;
    XyzColour (float x, float y, float z, float a) noexcept : X (x), Y (y), Z (z), alpha (a) {}

    /** Linearises the sRGB channels and applies the sRGB (D65) matrix. */
    static XyzColour fromRGB (juce::Colour colour) noexcept;

    LabColour toLab() const noexcept;

    /** Back to sRGB; every channel is limited to 0..1, so colours outside the gamut are clipped. */
    juce::Colour toRGB() const noexcept;

    float X = 0.0f, Y = 0.0f, Z = 0.0f, alpha = 0.0f;
};

/** A colour in CIE L*a*b* (L 0..100, D65 white), plus alpha 0..1. */
struct LabColour
{
    LabColour() = default;
    LabColour (float l, float aValue, float bValue, float alphaValue) noexcept
        : L (l), a (aValue), b (bValue), alpha (alphaValue) {}

    static LabColour fromRGB (juce::Colour colour) noexcept;

    XyzColour toXyz() const noexcept;
    juce::Colour toRGB() const noexcept;

    /** a and b scaled by k. */
    LabColour withChroma (float k) const noexcept;

    /** L moved by 100 x, limited to 0..100. */
    LabColour withLightnessOffset (float x) const noexcept;

    /** L set to x, limited to 0..100. */
    LabColour withLightness (float x) const noexcept;

    /** Lightens by 100 x in Lab; past the top lightness the result is blended further towards
        white, reaching white when the requested lightness is 20 above the top. */
    juce::Colour toRGBBrightened (float x) const noexcept;

    float L = 0.0f, a = 0.0f, b = 0.0f, alpha = 0.0f;
};

/** sqrt (0.241 R^2 + 0.691 G^2 + 0.068 B^2) with the channels on 0..1. */
float getPerceivedBrightness (juce::Colour colour) noexcept;

/** Opaque black on backgrounds brighter than 0.5, otherwise opaque white. */
juce::Colour getContrastingTextColour (juce::Colour background) noexcept;
} // namespace QxLib
