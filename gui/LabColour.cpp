/*
 * Converts colours between sRGB, XYZ and Lab with the standard sRGB transfer curve and the CIE Lab
 * cube-root function, and every conversion between RGB and Lab passes through XYZ. The lightness
 * helpers change only L and then rebuild RGB. The brightness helpers weigh the squared channels.
 */
#include "gui/LabColour.h"

#include <cmath>

namespace QxLib
{
namespace
{
constexpr float whiteX = 95.047f;
constexpr float whiteY = 100.0f;
constexpr float whiteZ = 108.883f;
constexpr float labEpsilon = 0.008856f;
constexpr float labKappa = 7.787f;
constexpr float labOffset = 16.0f / 116.0f;

// The sRGB transfer curve: linear below 0.04045 and a 2.4 power above it. An input of 1 maps to 1,
// so white gives 100 on each linear channel.
float linearise (float v) noexcept
{
    return v > 0.04045f ? std::pow ((v + 0.055f) / 1.055f, 2.4f) : v / 12.92f;
}

float compand (float v) noexcept
{
    const auto result = (double) v > 0.0031308 ? 1.055f * std::pow (v, 1.0f / 2.4f) - 0.055f : 12.92f * v;
    return juce::jlimit (0.0f, 1.0f, result);
}

float labF (float t) noexcept
{
    // A cube root above the threshold and a straight line below it. labF (1) = 1, so white reaches
    // L = 116 - 16 = 100.
    return t > labEpsilon ? std::cbrt (t) : labKappa * t + labOffset;
}

float labInverseF (float f) noexcept
{
    const auto cube = f * f * f;
    return cube > labEpsilon ? cube : (f - labOffset) / labKappa;
}

float limitLightness (float l) noexcept { return juce::jlimit (0.0f, 100.0f, l); }
} // namespace

XyzColour XyzColour::fromRGB (juce::Colour colour) noexcept
{
    const auto r = linearise (colour.getFloatRed()) * 100.0f;
    const auto g = linearise (colour.getFloatGreen()) * 100.0f;
    const auto b = linearise (colour.getFloatBlue()) * 100.0f;

    // White (1, 1, 1) gives the row sums times 100, about 95.05, 100 and 108.9, which matches the
    // white point that toLab divides by.
    return { 0.4124f * r + 0.3576f * g + 0.1805f * b,
             0.2126f * r + 0.7152f * g + 0.0722f * b,
             0.0193f * r + 0.1192f * g + 0.9505f * b,
             colour.getFloatAlpha() };
}

LabColour XyzColour::toLab() const noexcept
{
    const auto fx = labF (X / whiteX);
    const auto fy = labF (Y / whiteY);
    const auto fz = labF (Z / whiteZ);
    return { 116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz), alpha };
}

juce::Colour XyzColour::toRGB() const noexcept
{
    const auto x = X / 100.0f;
    const auto y = Y / 100.0f;
    const auto z = Z / 100.0f;

    const auto r = 3.2406f * x - 1.5372f * y - 0.4986f * z;
    const auto g = -0.9689f * x + 1.8758f * y + 0.0415f * z;
    const auto b = 0.0557f * x - 0.2040f * y + 1.0570f * z;

    return juce::Colour::fromFloatRGBA (compand (r), compand (g), compand (b), alpha);
}

LabColour LabColour::fromRGB (juce::Colour colour) noexcept
{
    return XyzColour::fromRGB (colour).toLab();
}

XyzColour LabColour::toXyz() const noexcept
{
    const auto fy = (L + 16.0f) / 116.0f;
    const auto fx = a / 500.0f + fy;
    const auto fz = fy - b / 200.0f;
    return { whiteX * labInverseF (fx), whiteY * labInverseF (fy), whiteZ * labInverseF (fz), alpha };
}

juce::Colour LabColour::toRGB() const noexcept { return toXyz().toRGB(); }

// k = 0 gives the grey of the same lightness.
LabColour LabColour::withChroma (float k) const noexcept { return { L, k * a, k * b, alpha }; }

LabColour LabColour::withLightnessOffset (float x) const noexcept
{
    return { limitLightness (L + 100.0f * x), a, b, alpha };
}

LabColour LabColour::withLightness (float x) const noexcept { return { limitLightness (x), a, b, alpha }; }

juce::Colour LabColour::toRGBBrightened (float x) const noexcept
{
    const auto brightened = withLightnessOffset (x).toRGB();
    // Example: L = 90 and x = 0.15 ask for 105. L is limited to 100, and the colour is then
    // blended a quarter of the way towards white.
    const auto excess = juce::jmax (0.0f, L / 100.0f + x);

    if (excess > 1.0f)
        return brightened.interpolatedWith (juce::Colours::white, juce::jlimit (0.0f, 1.0f, (excess - 1.0f) * 5.0f));

    return brightened;
}

float getPerceivedBrightness (juce::Colour colour) noexcept
{
    const auto r = colour.getFloatRed();
    const auto g = colour.getFloatGreen();
    const auto b = colour.getFloatBlue();
    // The channels are used as stored, without linearising.
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}

juce::Colour getContrastingTextColour (juce::Colour background) noexcept
{
    // Mid grey at 0.5 scores exactly 0.5, because the weights sum to 1, so it gets white text.
    return getPerceivedBrightness (background) > 0.5f ? juce::Colour (0xff000000) : juce::Colour (0xffffffff);
}
} // namespace QxLib
