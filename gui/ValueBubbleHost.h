// Marks the component that should host the faders' value bubble: the library's editor base
// derives from it, so a fader inside an editor shows its bubble inside that editor (in the
// editor's own, possibly scaled, coordinates) rather than on the desktop.
#pragma once

namespace QxLib
{
class ValueBubbleHost
{
public:
    virtual ~ValueBubbleHost() = default;
};
} // namespace QxLib
