// Keeps the keyboard with the host: a plug-in editor takes keyboard focus away from all its
// children, so that key presses reach the host's transport and shortcuts instead of a button
// that was clicked last. The editor base derives from it; a product editor calls
// disableKeyboardFocus (this) once its children exist.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class DisableKeyboardTool
{
public:
    virtual ~DisableKeyboardTool() = default;

    /** Every descendant of root, depth-first, stops wanting keyboard focus and no longer takes it
        on a mouse click; root itself is left as it is. */
    void disableKeyboardFocus (juce::Component* root);

    bool isKeyboardFocusDisabled() const noexcept { return keyboardFocusDisabled; }

private:
    bool keyboardFocusDisabled = false;
};
} // namespace QxLib
