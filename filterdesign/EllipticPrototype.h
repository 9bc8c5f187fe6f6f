// The normalised analog elliptic (Cauer) low-pass prototype: equiripple in the pass band and in
// the stop band. Its zeros come from the elliptic nome series, its poles from a polynomial built
// from them and factored into quadratics (Bairstow). The elliptic design objects transform it
// bilinearly; it keeps its working tables inline and skips a design whose values are unchanged.
#pragma once

#include "filterdesign/PoleZeroLayout.h"

namespace Dsp
{
namespace Elliptic
{
/** Pass band 0 .. 1 rad/s with rippleDb of ripple; transitionWidth widens (positive) or narrows
    (negative) the transition band. Normalised at DC to 1 for odd orders and to
    10^(-rippleDb / 20) for even ones. Orders up to 50. */
class AnalogLowPassPrototype : public PoleZeroLayout
{
public:
    static constexpr int maxOrder = 50;

    AnalogLowPassPrototype (StagePolesZeros* storage, int poleCapacity) noexcept;

    /** False when a quadratic factor did not converge: the layout is then empty and the
        prototype undesigned, so the next call tries again. */
    bool design (int order, double rippleDb, double transitionWidth) noexcept;

    int getDesignedOrder() const noexcept     { return designedOrder; }

    /** The complete elliptic integral of the first kind of modulus k (arithmetic-geometric
        mean). */
    static double ellipticK (double k) noexcept;

    /** The steps a quadratic factor may take before the design gives up. */
    static constexpr int maxFactorIterations = 500;

private:
    bool computeFactors (int m) noexcept;

    // Working tables, indexed from 1 as in the derivation (entry 0 unused unless noted).
    double zeroValues[maxOrder / 2 + 2] {};     // f(1) .. f(n/2), then infinity
    double z1[maxOrder / 2 + 1] {};
    double roots[maxOrder + 1] {};              // the factors' constant terms, 1 .. m
    double product[maxOrder + 2] {};           // B_1 .. B_(m+1)
    double c[maxOrder + 2] {};
    double s1[2 * maxOrder + 1] {};             // indexed from 0
    double s2[2 * maxOrder + 1] {};             // indexed from 0
    double poly[maxOrder + 1] {};               // A_0 .. A_m, descending powers
    double b[maxOrder + 1] {};
    double cb[maxOrder + 1] {};
    double factorP[maxOrder / 2 + 1] {};
    double factorQ[maxOrder / 2 + 1] {};
    int numFactors = 0;
    double realRootTerm = 0.0;

    int designedOrder = -1;
    double designedRippleDb = 0.0;
    double designedTransitionWidth = 0.0;
};
} // namespace Elliptic
} // namespace Dsp
