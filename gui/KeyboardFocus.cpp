/*
 * Recurses depth-first, clearing both focus flags on each child before visiting that child's own
 * children.
 */
#include "gui/KeyboardFocus.h"

namespace QxLib
{
void disableKeyboardFocusOfDescendants (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        child->setWantsKeyboardFocus (false);
        child->setMouseClickGrabsKeyboardFocus (false);
        disableKeyboardFocusOfDescendants (*child);
    }
}
} // namespace QxLib
