/*
 * Takes keyboard focus away from a component's descendants and records that this was done, even
 * when no root was given.
 */
#include "editor/DisableKeyboardTool.h"

#include "gui/KeyboardFocus.h"

namespace QxLib
{
void DisableKeyboardTool::disableKeyboardFocus (juce::Component* root)
{
    if (root != nullptr)
        disableKeyboardFocusOfDescendants (*root);

    keyboardFocusDisabled = true;
}
} // namespace QxLib
