// The normalised analog Butterworth low-pass and low-shelf prototypes (s-plane layouts, cut-off
// at 1 rad/s). The Butterworth design objects transform them bilinearly into their digital
// layouts; each prototype remembers the values of its last design and skips an unchanged one.
#pragma once

#include "filterdesign/PoleZeroLayout.h"

namespace Dsp
{
namespace Butterworth
{
/** Poles on the left half of the unit circle, zeros at infinity; normalised to 1 at DC. */
class AnalogLowPassPrototype : public PoleZeroLayout
{
public:
    AnalogLowPassPrototype (StagePolesZeros* storage, int poleCapacity) noexcept;

    void design (int order) noexcept;

    int getDesignedOrder() const noexcept     { return designedOrder; }

private:
    int designedOrder = -1;
};

/** A shelf of gainDb at DC and 0 dB at infinity (normalised to 1 at pi, which the bilinear
    low-pass transform maps to the Nyquist frequency). */
class AnalogLowShelfPrototype : public PoleZeroLayout
{
public:
    AnalogLowShelfPrototype (StagePolesZeros* storage, int poleCapacity) noexcept;

    void design (int order, double gainDb) noexcept;

    int getDesignedOrder() const noexcept     { return designedOrder; }

private:
    int designedOrder = -1;
    double designedGainDb = 0.0;
};
} // namespace Butterworth
} // namespace Dsp
