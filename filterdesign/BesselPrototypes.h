// The normalised analog Bessel low-pass and low-shelf prototypes. Their poles are the roots of
// the reverse Bessel polynomial (maximally flat group delay), found numerically; the Bessel
// design objects transform them bilinearly. Each remembers its last design and skips an
// unchanged one.
#pragma once

#include "filterdesign/PoleZeroLayout.h"
#include "filterdesign/RootFinder.h"

namespace Dsp
{
namespace Bessel
{
/** Zeros at infinity; normalised to 1 at DC. Orders up to 25. */
class AnalogLowPassPrototype : public PoleZeroLayout
{
public:
    AnalogLowPassPrototype (StagePolesZeros* storage, int poleCapacity) noexcept;

    /** Throws std::logic_error ("laguerre failed") when the roots do not converge; the layout is
        then empty and the next call designs again. */
    void design (int order, RootFinderWorkspace& workspace);

    int getDesignedOrder() const noexcept     { return designedOrder; }

private:
    int designedOrder = -1;
};

/** A shelf of gainDb at DC and 0 dB at infinity, normalised to 1 at pi. Its zeros are the roots
    of the reverse Bessel polynomial with the constant term scaled by the shelf gain. */
class AnalogLowShelfPrototype : public PoleZeroLayout
{
public:
    AnalogLowShelfPrototype (StagePolesZeros* storage, int poleCapacity) noexcept;

    /** Throws as the low-pass prototype does. */
    void design (int order, double gainDb, RootFinderWorkspace& workspace);

    int getDesignedOrder() const noexcept     { return designedOrder; }

private:
    int designedOrder = -1;
    double designedGainDb = 0.0;
};

/** Writes the n + 1 coefficients (ascending powers) of the reverse Bessel polynomial of order n:
    beta_k = (2n - k)! / (2^(n - k) k! (n - k)!). */
void computeReverseBesselPolynomial (int n, Complex* coefficients) noexcept;
} // namespace Bessel
} // namespace Dsp
