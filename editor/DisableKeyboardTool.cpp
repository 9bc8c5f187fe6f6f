#include "editor/DisableKeyboardTool.h"

namespace QxLib
{
namespace
{
void disableFocusOfChildren (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        child->setWantsKeyboardFocus (false);
        child->setMouseClickGrabsKeyboardFocus (false);
        disableFocusOfChildren (*child);
    }
}
} // namespace

void DisableKeyboardTool::disableKeyboardFocus (juce::Component* root)
{
    if (root != nullptr)
        disableFocusOfChildren (*root);

    keyboardFocusDisabled = true;
}
} // namespace QxLib
