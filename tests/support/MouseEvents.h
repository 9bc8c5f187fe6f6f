// Mouse events for driving components directly from tests (no window or real pointer needed).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace PelmoraTest
{
/** An event on the component at pos (local coordinates) whose button went down at downPos. */
inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods,
                                      juce::Point<float> downPos)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), pos, mods, juce::MouseInputSource::defaultPressure,
             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downPos, now, 1, pos != downPos };
}

inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> pos,
                                      juce::ModifierKeys mods = juce::ModifierKeys())
{
    return mouseEventAt (c, pos, mods, pos);
}

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
} // namespace PelmoraTest
