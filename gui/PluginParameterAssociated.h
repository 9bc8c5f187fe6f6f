// Tags a GUI control with the index of the host parameter it edits. The editor host walks up from
// the component under the mouse to the first parent carrying this mixin and reports its index to
// the host (for "edit this parameter" menus and automation learn); the equalizer's band controls
// derive from it.
#pragma once

namespace QxLib
{
class PluginParameterAssociated
{
public:
    PluginParameterAssociated() = default;
    explicit PluginParameterAssociated (int index) noexcept : parameterIndex (index) {}
    virtual ~PluginParameterAssociated();

    /** The host parameter index of the control, -1 for none. Set by the deriving control. */
    int parameterIndex = -1;
};
} // namespace QxLib
