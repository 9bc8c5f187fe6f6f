// An optional mix-in of a slider: the value at which the flat look-and-feel's rotary value arc
// starts. Sliders that do not carry it start the arc at their double-click return value.
#pragma once

#include <limits>

namespace QxLib
{
class SliderExtension
{
public:
    virtual ~SliderExtension() = default;

    /** The lowest finite double means unset. */
    static constexpr double unsetOrigin = std::numeric_limits<double>::lowest();

    bool hasOriginValue() const noexcept { return originValue != unsetOrigin; }

    double originValue = unsetOrigin;
};
} // namespace QxLib
