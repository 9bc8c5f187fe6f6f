#include "support/ScreenCapture.h"
#include "support/XTestPointer.h"

#include "tools/X11ScreenGrab.h"

namespace PelmoraTest
{
juce::Image captureFromScreen (const juce::Component& component, juce::String& error)
{
    const auto scale = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->scale;
    const auto area = (component.getScreenBounds().toDouble() * scale).getSmallestIntegerContainer();
    std::vector<std::uint32_t> pixels;
    std::string grabError;

    if (! X11ScreenGrab::grab (area.getX(), area.getY(), area.getWidth(), area.getHeight(), pixels, grabError))
    {
        error = grabError;
        return {};
    }

    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour (pixels[(size_t) y * (size_t) area.getWidth() + (size_t) x]));

    return image;
}

bool moveScreenPointer (juce::Point<int> screenPosition)
{
    const auto scale = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->scale;
    const auto physical = (screenPosition.toDouble() * scale).roundToInt();
    return XTestPointer::move (physical.x, physical.y);
}

bool pressScreenPointer (bool down)
{
    return XTestPointer::press (down);
}
} // namespace PelmoraTest
