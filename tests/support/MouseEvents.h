// Synthetic mouse events for calling a component's mouse handlers directly (no window needed), as
// the framework would deliver them from its main mouse source.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace PelmoraTest
{
/** An event on the component at pos (its own coordinates) from the main mouse source; the press
    happened at downPos, and wasDragged says whether the mouse moved since. */
inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods,
                                      juce::Point<float> downPos, bool wasDragged)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), pos, mods, juce::MouseInputSource::defaultPressure,
             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downPos, now, 1, wasDragged };
}

/** As above, dragged whenever pos differs from the press point. */
inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods,
                                      juce::Point<float> downPos)
{
    return mouseEventAt (c, pos, mods, downPos, pos != downPos);
}

/** An event pressed where it happens. */
inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods = {})
{
    return mouseEventAt (c, pos, mods, pos, false);
}

/** An event on the component at the position (component coordinates) with the modifiers, pressed there. */
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods)
{
    return mouseEventAt (c, pos, mods);
}

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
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

namespace PelmoraTest
{
/** A left-button drag from a to b (peer coordinates) delivered through the window's peer as the
    system would: move, press, four moves with the button held, release. time advances by one
    millisecond per event. */
inline void dragThroughPeer (juce::ComponentPeer& peer, juce::Point<float> a, juce::Point<float> b, juce::int64& time)
{
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    const juce::ModifierKeys down (juce::ModifierKeys::leftButtonModifier);
    peer.handleMouseEvent (mouse, a, {}, 0.0f, 0.0f, ++time);
    peer.handleMouseEvent (mouse, a, down, 0.0f, 0.0f, ++time);

    for (float f : { 0.25f, 0.5f, 0.75f, 1.0f })
        peer.handleMouseEvent (mouse, a + (b - a) * f, down, 0.0f, 0.0f, ++time);

    peer.handleMouseEvent (mouse, b, {}, 0.0f, 0.0f, ++time);
}
} // namespace PelmoraTest
