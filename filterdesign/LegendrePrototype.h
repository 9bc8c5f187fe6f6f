// The normalised analog Legendre (optimum-L) low-pass prototype: the steepest roll-off at the
// cut-off for a pass band that falls monotonically. Its poles are the left-half-plane roots of
// 1 + w(-s^2), w the optimum-L polynomial, found numerically. The Legendre design objects
// transform it bilinearly; it remembers its last order and skips an unchanged one.
#pragma once

#include "filterdesign/PoleZeroLayout.h"
#include "filterdesign/RootFinder.h"

namespace Dsp
{
namespace Legendre
{
/** The working storage of the optimum-L polynomial for orders up to 25: w (the result,
    ascending powers of X = omega^2), the weights a, the powers p, the series s, the squared
    series and its antiderivative v, and two rows of the Legendre recurrence. */
struct OptimumLWorkspace
{
    static constexpr int maxOrder = 25;

    double w[51] {};
    double a[26] {};
    double p[51] {};
    double s[51] {};
    double v[54] {};
    double olderRow[26] {};
    double previousRow[26] {};

    /** Clears every array, then computes w_0 .. w_n of order n (n <= 25):
        |H(j omega)|^2 = 1 / (1 + w(omega^2)), with w(1) = 1. */
    void compute (int n) noexcept;
};

/** Zeros at infinity; normalised to 1 at DC; -3 dB at 1 rad/s. Orders up to 25. */
class AnalogLowPassPrototype : public PoleZeroLayout
{
public:
    AnalogLowPassPrototype (StagePolesZeros* storage, int poleCapacity) noexcept;

    /** Throws std::logic_error ("laguerre failed") when the roots do not converge; the layout is
        then empty and the next call designs again. */
    void design (int order, OptimumLWorkspace& polynomial, RootFinderWorkspace& workspace);

    int getDesignedOrder() const noexcept     { return designedOrder; }

private:
    int designedOrder = -1;
};
} // namespace Legendre
} // namespace Dsp
