// Offscreen rendering for look-and-feel tests: paint into a transparent ARGB image and look at
// chosen pixels or at the bounds of what was painted (never whole-image comparisons of text).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace PelmoraTest
{
/** A transparent w x h image after painting into it (software renderer). */
inline juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    paint (g);
    return image;
}

/** The smallest rectangle holding every pixel whose alpha exceeds the threshold (empty if none). */
inline juce::Rectangle<int> paintedBounds (const juce::Image& image, int alphaThreshold = 0)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > alphaThreshold)
            {
                left = juce::jmin (left, x);
                top = juce::jmin (top, y);
                right = juce::jmax (right, x);
                bottom = juce::jmax (bottom, y);
            }

    if (right < 0)
        return {};

    return { left, top, right - left + 1, bottom - top + 1 };
}

/** How many pixels in the area pass the test. */
inline int countPixels (const juce::Image& image, juce::Rectangle<int> area,
                        const std::function<bool (int x, int y, juce::Colour)>& test)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (x, y, image.getPixelAt (x, y)))
                ++count;

    return count;
}

/** A component of type C that counts its paints (for tests that a change repaints). */
template <typename C>
struct PaintCounting : C
{
    using C::C;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        C::paint (g);
    }

    int paints = 0;
};

/** Whether two colours differ by at most the tolerance in every channel. */
inline bool nearlyEqual (juce::Colour a, juce::Colour b, int tolerance = 1)
{
    return std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance
        && std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
        && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
        && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance;
}

} // namespace PelmoraTest
