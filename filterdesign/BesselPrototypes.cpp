#include "filterdesign/BesselPrototypes.h"

#include <algorithm>
#include <cmath>

namespace Dsp
{
namespace Bessel
{
namespace
{
    constexpr double pi = 3.141592653589793;

    double factorial (int n) noexcept
    {
        double r = 1.0;

        for (int i = 2; i <= n; ++i)
            r *= i;

        return r;
    }

    // A root counts as complex when its imaginary part stands out from rounding.
    bool isUpperHalfPlane (Complex root) noexcept
    {
        return root.imag() > 1e-12 * std::abs (root);
    }

    // Orders beyond the storage are outside the designs' range; they are held at its size.
    int limitOrder (int order, const PoleZeroLayout& layout, const RootFinderWorkspace& workspace) noexcept
    {
        return std::min ({ order, layout.capacity, workspace.maxDegree });
    }
} // namespace

void computeReverseBesselPolynomial (int n, Complex* coefficients) noexcept
{
    for (int k = 0; k <= n; ++k)
        coefficients[k] = factorial (2 * n - k) / (std::pow (2.0, n - k) * factorial (k) * factorial (n - k));
}

AnalogLowPassPrototype::AnalogLowPassPrototype (StagePolesZeros* storage, int poleCapacity) noexcept
    : PoleZeroLayout (storage, poleCapacity)
{
    normalW = 0.0;
    normalGain = 1.0;
}

void AnalogLowPassPrototype::design (int order, RootFinderWorkspace& workspace)
{
    if (order == designedOrder)
        return;

    designedOrder = order;
    reset();

    const int n = limitOrder (order, *this, workspace);

    if (n <= 0)
        return;

    computeReverseBesselPolynomial (n, workspace.coefficients);

    try
    {
        findPolynomialRoots (workspace.coefficients, n, workspace);
    }
    catch (...)
    {
        designedOrder = -1;
        throw;
    }

    const auto* roots = workspace.roots;

    for (int i = 0; i < n / 2; ++i)
        addConjugatePair (roots[i], infinity());

    if (n % 2 == 1)
        addSingle (roots[n / 2].real(), infinity().real());
}

AnalogLowShelfPrototype::AnalogLowShelfPrototype (StagePolesZeros* storage, int poleCapacity) noexcept
    : PoleZeroLayout (storage, poleCapacity)
{
    normalW = pi;
    normalGain = 1.0;
}

void AnalogLowShelfPrototype::design (int order, double gainDb, RootFinderWorkspace& workspace)
{
    if (order == designedOrder && gainDb == designedGainDb)
        return;

    designedOrder = order;
    designedGainDb = gainDb;
    reset();

    const int n = limitOrder (order, *this, workspace);

    if (n <= 0)
        return;

    const auto g = std::pow (10.0, gainDb / 20.0);
    RootFinderStorage<50> zeroWorkspace;
    zeroWorkspace.iterationLimit = workspace.iterationLimit;

    computeReverseBesselPolynomial (n, workspace.coefficients);
    std::copy (workspace.coefficients, workspace.coefficients + n + 1, zeroWorkspace.coefficients);
    zeroWorkspace.coefficients[0] = workspace.coefficients[0] + workspace.coefficients[0] * (g - 1.0);

    try
    {
        findPolynomialRoots (workspace.coefficients, n, workspace);
        findPolynomialRoots (zeroWorkspace.coefficients, n, zeroWorkspace);
    }
    catch (...)
    {
        designedOrder = -1;
        throw;
    }

    // The poles are the Bessel roots: complex pairs and, for an odd order, one real root. The
    // zeros of a cut are partly real (s^2 + 3 s + 3 G has two real roots below G = 3/4); their
    // complex roots come first in the sorted list, then the real ones, which are paired up.
    const auto* poles = workspace.roots;
    const auto* zeros = zeroWorkspace.roots;
    int numComplexZeros = 0;

    while (numComplexZeros < n / 2 && isUpperHalfPlane (zeros[numComplexZeros]))
        ++numComplexZeros;

    const auto* realZeros = zeros + numComplexZeros;

    for (int i = 0; i < n / 2; ++i)
    {
        if (i < numComplexZeros)
        {
            addConjugatePair (poles[i], zeros[i]);
        }
        else
        {
            const int k = 2 * (i - numComplexZeros);
            addPair (poles[i], std::conj (poles[i]), realZeros[k].real(), realZeros[k + 1].real());
        }
    }

    if (n % 2 == 1)
        addSingle (poles[n / 2].real(), realZeros[n - 1 - 2 * numComplexZeros].real());
}
} // namespace Bessel
} // namespace Dsp
