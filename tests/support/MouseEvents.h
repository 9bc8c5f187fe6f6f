// Synthetic mouse events for calling a component's mouse handlers directly (no window needed), as
// the framework would deliver them from its main mouse source.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace PelmoraTest
{
/** An event on the component at pos (its own coordinates) from the main mouse source. The press
    happened at downPos (at pos when not given); wasDragged says whether the mouse moved since the
    press, and defaults to whether pos differs from downPos. */
inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> pos,
                                      juce::ModifierKeys mods = {}, std::optional<juce::Point<float>> downPos = {},
                                      std::optional<bool> wasDragged = {})
{
    const auto now = juce::Time::getCurrentTime();
    const auto down = downPos.value_or (pos);

    return { juce::Desktop::getInstance().getMainMouseSource(), pos, mods, juce::MouseInputSource::defaultPressure,
             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now, 1, wasDragged.value_or (pos != down) };
}

/** An event on the component at the position (component coordinates) with the modifiers, pressed there. */
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods)
{
    return mouseEventAt (c, pos, mods);
}

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
} // namespace PelmoraTest
