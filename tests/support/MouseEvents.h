// Mouse events for driving components in tests without a real mouse: an event at a position of
// the component, as the framework would deliver it from its main mouse source.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace PelmoraTest
{
/** An event on the component at the position (component coordinates) with the modifiers. */
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), pos, mods, juce::MouseInputSource::defaultPressure,
             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, 1, false };
}
} // namespace PelmoraTest

namespace PelmoraTest
{
/** A left click in the middle of the button, delivered as enter, down and up. */
inline void click (juce::Button& button)
{
    const auto centre = button.getLocalBounds().getCentre().toFloat();
    auto& component = static_cast<juce::Component&> (button);
    component.mouseEnter (mouseEvent (button, centre, {}));
    component.mouseDown (mouseEvent (button, centre, juce::ModifierKeys::leftButtonModifier));
    component.mouseUp (mouseEvent (button, centre, {}));
}
} // namespace PelmoraTest
