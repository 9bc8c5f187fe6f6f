// Keeps the keyboard with the host: controls inside a plug-in editor give up keyboard focus so
// that key presses reach the host's transport and shortcuts instead of a button clicked last.
// The editor base applies it to the whole editor; library panels apply it to their own children.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
/** Every descendant of root, depth-first, stops wanting keyboard focus and no longer takes it on a
    mouse click; root itself is left as it is. */
void disableKeyboardFocusOfDescendants (juce::Component& root);
} // namespace QxLib
