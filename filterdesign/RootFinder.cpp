/*
 * Finds every complex root of a polynomial with ascending coefficients by Laguerre's method.
 * findPolynomialRoots pulls one root at a time from a deflated copy in the workspace, polishes
 * each against the original polynomial, then sorts them by falling imaginary part. The step cap
 * comes from the workspace; ScopedIterationLimit swaps the process-wide default and restores the
 * previous value when it ends.
 */
#include "filterdesign/RootFinder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace Dsp
{
namespace
{
    constexpr double epsilon = 2.220446049250313e-16;

    std::atomic<int> defaultIterationLimit { 80 };

    // Refines x towards a root of a (degree m) by Laguerre's method. Every tenth step is
    // shortened by a fraction from a fixed table, which breaks limit cycles.
    Complex laguerre (const Complex* a, int m, Complex x, int iterationLimit)
    {
        static constexpr double frac[] = { 0.0, 0.5, 0.25, 0.75, 0.13, 0.38, 0.62, 0.88, 1.0 };
        constexpr int maxIterations = 80;
        // Past 80 steps frac[iteration / 10] would run beyond its nine entries, so this cap also
        // bounds the table index.
        const int limit = std::min (iterationLimit, maxIterations);
        const double md = m;

        for (int iteration = 1; iteration <= limit; ++iteration)
        {
            Complex b = a[m], d, f;
            double err = std::abs (b);
            const double abx = std::abs (x);

            // Horner's rule: b gets the value, d the first derivative and f half the second, while
            // err bounds the rounding in b.
            for (int j = m - 1; j >= 0; --j)
            {
                f = x * f + d;
                d = x * d + b;
                b = x * b + a[j];
                err = std::abs (b) + abx * err;
            }

            if (std::abs (b) <= err * epsilon)
                return x;

            const auto g = d / b;
            const auto g2 = g * g;
            const auto h = g2 - 2.0 * f / b;
            const auto sq = std::sqrt ((md - 1.0) * (md * h - g2));
            auto gp = g + sq;
            const auto gm = g - sq;
            const auto abp = std::abs (gp), abm = std::abs (gm);

            if (abp < abm)
                gp = gm;

            // When both denominators vanish, a step of length 1 + |x| in a direction that turns
            // with the iteration count moves x off the stall.
            const auto dx = std::max (abp, abm) > 0.0
                                ? md / gp
                                : (1.0 + abx) * Complex (std::cos ((double) iteration), std::sin ((double) iteration));
            const auto x1 = x - dx;

            if (x1 == x)
                return x;

            if (iteration % 10 != 0)
                x = x1;
            else
                x -= frac[iteration / 10] * dx;
        }

        throw std::logic_error ("laguerre failed");
    }
} // namespace

int RootFinderWorkspace::getDefaultIterationLimit() noexcept
{
    return defaultIterationLimit.load (std::memory_order_relaxed);
}

RootFinderWorkspace::ScopedIterationLimit::ScopedIterationLimit (int limit) noexcept
    : previous (defaultIterationLimit.exchange (limit))
{
}

RootFinderWorkspace::ScopedIterationLimit::~ScopedIterationLimit()
{
    defaultIterationLimit.store (previous);
}

void findPolynomialRoots (const Complex* coefficients, int degree, RootFinderWorkspace& workspace)
{
    // A degree above the workspace capacity is cut to it; a degree of zero or less finds no roots.
    const int m = std::min (degree, workspace.maxDegree);
    auto* deflated = workspace.deflated;
    auto* roots = workspace.roots;

    for (int i = 0; i <= m; ++i)
        deflated[i] = coefficients[i];

    for (int j = m - 1; j >= 0; --j)
    {
        auto x = laguerre (deflated, j + 1, Complex(), workspace.iterationLimit);

        // An imaginary part negligible against the real part is dropped, so real roots come out
        // exactly real.
        if (std::abs (x.imag()) <= 2e-30 * std::abs (x.real()))
            x.imag (0.0);

        roots[j] = x;

        // Synthetic division by (z - x) leaves the degree-j quotient in deflated[0..j] for the
        // next root.
        auto b = deflated[j + 1];

        for (int jj = j; jj >= 0; --jj)
        {
            const auto t = deflated[jj];
            deflated[jj] = b;
            b = x * b + t;
        }
    }

    // Deflation accumulates rounding, so each root is refined against the undeflated coefficients.
    for (int j = 0; j < m; ++j)
        roots[j] = laguerre (coefficients, m, roots[j], workspace.iterationLimit);

    for (int j = 1; j < m; ++j)
    {
        const auto x = roots[j];
        int i = j - 1;

        for (; i >= 0 && roots[i].imag() < x.imag(); --i)
            roots[i + 1] = roots[i];

        roots[i + 1] = x;
    }
}
} // namespace Dsp
