// Mouse events for driving components in tests without a real mouse: an event at a position of
// the component, as the framework would deliver it from its main mouse source.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace PelmoraTest
{
/** An event on the component during a gesture whose button went down at downPos. */
inline juce::MouseEvent dragEvent (juce::Component& c, juce::Point<float> pos, juce::Point<float> downPos,
                                   juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), pos, mods, juce::MouseInputSource::defaultPressure,
             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downPos, now, 1, false };
}

/** An event on the component at the position (component coordinates) with the modifiers. */
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods)
{
    return dragEvent (c, pos, pos, mods);
}
} // namespace PelmoraTest
