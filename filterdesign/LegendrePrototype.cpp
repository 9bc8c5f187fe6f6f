#include "filterdesign/LegendrePrototype.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Dsp
{
namespace Legendre
{
namespace
{
    constexpr double sqrt2 = 1.4142135623730951;

    template <typename Array>
    void clear (Array& array) noexcept
    {
        std::fill (std::begin (array), std::end (array), 0.0);
    }
} // namespace

void OptimumLWorkspace::compute (int n) noexcept
{
    clear (w); clear (a); clear (p); clear (s); clear (v); clear (olderRow); clear (previousRow);
    n = std::min (n, maxOrder);

    if (n <= 0)
        return;

    const int k = (n - 1) / 2;

    // The weights of the Legendre series.
    if (n % 2 == 1)
    {
        for (int i = 0; i <= k; ++i)
            a[i] = (2 * i + 1) / ((k + 1) * sqrt2);
    }
    else
    {
        const auto d = std::sqrt ((k + 1.0) * (k + 2.0));

        for (int i = k % 2; i <= k; i += 2)
            a[i] = (2 * i + 1) / d;
    }

    // s(x) = a_0 + a_1 x + sum a_j P_j(x); P_j from the recurrence j P_j = (2j - 1) x P_(j-1) - (j - 1) P_(j-2).
    s[0] = a[0];
    s[1] = a[1];
    olderRow[0] = 1.0;           // P_0
    previousRow[1] = 1.0;        // P_1

    for (int j = 2; j <= k; ++j)
    {
        for (int i = 0; i <= j; ++i)
        {
            const auto fromPrevious = i > 0 ? (2 * j - 1) * previousRow[i - 1] : 0.0;
            p[i] = (fromPrevious - (j - 1) * olderRow[i]) / j;
            s[i] += a[j] * p[i];
        }

        std::copy (previousRow, previousRow + j + 1, olderRow);
        std::copy (p, p + j + 1, previousRow);
    }

    // v = s^2, times (x + 1) for an even order.
    for (int i = 0; i <= k; ++i)
        for (int j = 0; j <= k; ++j)
            v[i + j] += s[i] * s[j];

    v[2 * k + 1] = 0.0;

    if (n % 2 == 0)
        for (int i = 2 * k + 1; i >= 0; --i)
            v[i] = v[i] + (i > 0 ? v[i - 1] : 0.0);

    // Its antiderivative with V(0) = 0, in place.
    for (int i = n + 1; i >= 0; --i)
        v[i + 1] = v[i] / (i + 1);

    v[0] = 0.0;

    // w(X) = sum over m of V_m ((2X - 1)^m - (-1)^m); p holds the powers of (2X - 1).
    clear (p);
    p[0] = 1.0;

    for (int m = 1; m <= n; ++m)
    {
        for (int i = m; i >= 0; --i)
            p[i] = (i > 0 ? 2.0 * p[i - 1] : 0.0) - p[i];

        for (int i = 1; i <= m; ++i)
            w[i] += v[m] * p[i];
    }

    if (n % 2 == 0)
        w[1] = 0.0;
}

AnalogLowPassPrototype::AnalogLowPassPrototype (StagePolesZeros* storage, int poleCapacity) noexcept
    : PoleZeroLayout (storage, poleCapacity)
{
    normalW = 0.0;
    normalGain = 1.0;
}

void AnalogLowPassPrototype::design (int order, OptimumLWorkspace& polynomial, RootFinderWorkspace& workspace)
{
    if (order == designedOrder)
        return;

    designedOrder = order;
    reset();

    const int n = std::min ({ order, capacity, OptimumLWorkspace::maxOrder, workspace.maxDegree / 2 });

    if (n <= 0)
        return;

    polynomial.compute (n);

    // 1 + w(-s^2): coefficient of s^2j is (-1)^j w_j.
    auto* c = workspace.coefficients;
    std::fill (c, c + 2 * n + 1, Complex());
    c[0] = 1.0 + polynomial.w[0];

    for (int j = 1; j <= n; ++j)
        c[2 * j] = (j % 2 == 0 ? 1.0 : -1.0) * polynomial.w[j];

    try
    {
        findPolynomialRoots (c, 2 * n, workspace);
    }
    catch (...)
    {
        designedOrder = -1;
        throw;
    }

    // The left-half-plane roots, in order, then the first n of them by imaginary part.
    auto* roots = workspace.roots;
    int kept = 0;

    for (int i = 0; i < 2 * n; ++i)
        if (roots[i].real() <= 0.0)
            roots[kept++] = roots[i];

    const int numPoles = std::min (kept, n);

    for (int j = 1; j < numPoles; ++j)
    {
        const auto x = roots[j];
        int i = j - 1;

        for (; i >= 0 && roots[i].imag() < x.imag(); --i)
            roots[i + 1] = roots[i];

        roots[i + 1] = x;
    }

    for (int i = 0; i < numPoles / 2 && i < n / 2; ++i)
        addConjugatePair (roots[i], infinity());

    if (n % 2 == 1 && n / 2 < numPoles)
        addSingle (roots[n / 2].real(), infinity().real());
}
} // namespace Legendre
} // namespace Dsp
