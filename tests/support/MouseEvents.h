// Mouse events made by hand, for tests that call a component's mouse handlers directly (the main
// mouse source, one click, the event's time now).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace PelmoraTest
{
/** An event on the component at the position, with the buttons and keys of mods held. */
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), pos, mods, juce::MouseInputSource::defaultPressure,
             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, 1, false };
}
} // namespace PelmoraTest
