// The normalised analog Chebyshev prototypes: type I (equiripple pass band) and type II
// (equiripple stop band) low-pass, and the Chebyshev low shelf both families share. The
// Chebyshev design objects transform them bilinearly; each remembers the values of its last
// design and skips an unchanged one.
#pragma once

#include "filterdesign/PoleZeroLayout.h"

namespace Dsp
{
namespace Chebyshev
{
/** Enters the poles and zeros of a Chebyshev low shelf of order n: gainDb at DC, 0 dB at
    infinity, with an equiripple band edge of bandEdgeDb (ripple for type I, stop band for type
    II: both compute the same layout). A 0 dB shelf gets zeros equal to its poles, a flat
    response. */
void designLowShelf (PoleZeroLayout& layout, int n, double gainDb, double bandEdgeDb) noexcept;
} // namespace Chebyshev

namespace ChebyshevI
{
/** Ripple of rippleDb in the pass band, which ends at 1 rad/s. Normalised at DC to 1 for odd
    orders and to the bottom of the ripple, 10^(-rippleDb / 20), for even ones. */
class AnalogLowPassPrototype : public PoleZeroLayout
{
public:
    AnalogLowPassPrototype (StagePolesZeros* storage, int poleCapacity) noexcept;

    void design (int order, double rippleDb) noexcept;

    int getDesignedOrder() const noexcept     { return designedOrder; }

private:
    int designedOrder = -1;
    double designedRippleDb = 0.0;
};

/** A shelf of gainDb at DC, normalised to 1 at pi. */
class AnalogLowShelfPrototype : public PoleZeroLayout
{
public:
    AnalogLowShelfPrototype (StagePolesZeros* storage, int poleCapacity) noexcept;

    void design (int order, double gainDb, double rippleDb) noexcept;

    int getDesignedOrder() const noexcept     { return designedOrder; }

private:
    int designedOrder = -1;
    double designedRippleDb = 0.0;
    double designedGainDb = 0.0;
};
} // namespace ChebyshevI

namespace ChebyshevII
{
/** Flat pass band; stop band from 1 rad/s at least stopBandDb down, with zeros on the imaginary
    axis. Normalised to 1 at DC. */
class AnalogLowPassPrototype : public PoleZeroLayout
{
public:
    AnalogLowPassPrototype (StagePolesZeros* storage, int poleCapacity) noexcept;

    void design (int order, double stopBandDb) noexcept;

    int getDesignedOrder() const noexcept     { return designedOrder; }

private:
    int designedOrder = -1;
    double designedStopBandDb = 0.0;
};

/** A shelf of gainDb at DC, normalised to 1 at pi; the same layout as the type I shelf. */
class AnalogLowShelfPrototype : public PoleZeroLayout
{
public:
    AnalogLowShelfPrototype (StagePolesZeros* storage, int poleCapacity) noexcept;

    void design (int order, double gainDb, double stopBandDb) noexcept;

    int getDesignedOrder() const noexcept     { return designedOrder; }

private:
    int designedOrder = -1;
    double designedStopBandDb = 0.0;
    double designedGainDb = 0.0;
};
} // namespace ChebyshevII
} // namespace Dsp
