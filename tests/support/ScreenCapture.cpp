#include "support/ScreenCapture.h"
#include "support/MessageLoop.h"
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

bool parkScreenPointer()
{
    const auto corner = juce::Desktop::getInstance().getDisplays().getTotalBounds (true).getBottomRight() - juce::Point<int> (1, 1);
    return moveScreenPointer (corner);
}

bool moveScreenPointerOnto (juce::Component& target, juce::Point<int> localPosition)
{
    const auto screenPosition = target.localPointToGlobal (localPosition);
    auto* under = target.getComponentAt (localPosition);
    const juce::Component::SafePointer<juce::Component> expected (under != nullptr ? under : &target);
    const auto arrived = [&]
    {
        return expected != nullptr && juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() == expected.getComponent();
    };

    if (! moveScreenPointer (screenPosition))
        return false;

    // The server sends the motion to the window at once; should it not arrive soon, the pointer
    // is moved off and back once (a motion to the spot it already has sends nothing).
    if (runMessageLoopUntil (arrived, 2000))
        return true;

    if (! moveScreenPointer (screenPosition + juce::Point<int> (1, 0)) || ! moveScreenPointer (screenPosition))
        return false;

    return runMessageLoopUntil (arrived);
}
} // namespace PelmoraTest
