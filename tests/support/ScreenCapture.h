// What a user sees: the pixels of a component's area read back from the X server's screen, with
// OpenGL windows and everything the message thread painted composed as on the monitor, and a
// pointer moved and pressed through the XTest extension as a real mouse would. Tests that use
// them need the whole display (nothing else may lie over the window or move the pointer), so
// they run alone.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace PelmoraTest
{
/** The on-screen pixels of the component's area (one per physical pixel); an invalid image with
    the error set when the screen cannot be read. */
juce::Image captureFromScreen (const juce::Component& component, juce::String& error);

/** Moves the screen's pointer to the position (logical screen coordinates) and presses or
    releases its left button there; false when XTest is not available. */
bool moveScreenPointer (juce::Point<int> screenPosition);
bool pressScreenPointer (bool down);

/** Moves the screen's pointer to the bottom-right corner of the screen, away from the windows
    tests open. A test that drives a window with events of its own parks the pointer before the
    window opens, so that no event of the real pointer (entering the window as it maps, at any
    time a busy machine delivers it) lands in the middle of them; a test that moves the pointer
    parks it again when done. False when XTest is not available. */
bool parkScreenPointer();

/** Moves the screen's pointer to the point (the target's own coordinates) and waits until the
    component there has seen it arrive (the framework names it the component under the mouse),
    moving it there once more if that does not come soon; false when XTest is not available or the
    pointer never arrives within the hang bound. Press only after this. */
bool moveScreenPointerOnto (juce::Component& target, juce::Point<int> localPosition);
} // namespace PelmoraTest
