// The complex polynomial root finder of the Bessel and Legendre prototypes (Laguerre's method
// with deflation and polishing) and the fixed-size workspaces it runs in. The workspaces live on
// the stack of each design call, so finding roots never allocates.
#pragma once

#include "filterdesign/BiquadCoefficients.h"

#include <cstddef>

namespace Dsp
{
/** The working storage of findPolynomialRoots: maxDegree + 1 coefficients (ascending powers,
    entry k multiplies s^k), the deflated copy, and maxDegree roots. */
struct RootFinderWorkspace
{
    int maxDegree;
    Complex* coefficients;
    Complex* deflated;
    Complex* roots;

    /** The Laguerre steps allowed per root before "laguerre failed" is thrown. */
    int iterationLimit = getDefaultIterationLimit();

    /** The limit that new workspaces start with: 80, unless a ScopedIterationLimit lowers it
        (tests use that to make the searches inside a design fail). */
    static int getDefaultIterationLimit() noexcept;

    /** Lowers (or raises) the default limit of new workspaces while it exists. */
    struct ScopedIterationLimit
    {
        explicit ScopedIterationLimit (int limit) noexcept;
        ~ScopedIterationLimit();

        ScopedIterationLimit (const ScopedIterationLimit&) = delete;
        ScopedIterationLimit& operator= (const ScopedIterationLimit&) = delete;

    private:
        int previous;
    };

protected:
    RootFinderWorkspace (int degree, Complex* coefficientStorage, Complex* deflatedStorage, Complex* rootStorage) noexcept
        : maxDegree (degree), coefficients (coefficientStorage), deflated (deflatedStorage), roots (rootStorage) {}

    RootFinderWorkspace (const RootFinderWorkspace&) = delete;
    RootFinderWorkspace& operator= (const RootFinderWorkspace&) = delete;
};

/** A workspace for polynomials up to MaxDegree, built with every value zero. */
template <int MaxDegree>
struct RootFinderStorage : RootFinderWorkspace
{
    RootFinderStorage() noexcept
        : RootFinderWorkspace (MaxDegree, coefficientStorage, deflatedStorage, rootStorage) {}

private:
    Complex coefficientStorage[(std::size_t) MaxDegree + 1] {};
    Complex deflatedStorage[(std::size_t) MaxDegree + 1] {};
    Complex rootStorage[(std::size_t) MaxDegree] {};
};

/** Finds the `degree` roots of the polynomial whose degree + 1 coefficients (ascending powers)
    are given, into workspace.roots, sorted by imaginary part, largest first (stable). Each root
    is found by Laguerre's method on the deflated polynomial, then polished on the original one.
    Throws std::logic_error ("laguerre failed") when a root does not converge within the
    workspace's iteration limit. A degree beyond the workspace's is treated as its maximum. */
void findPolynomialRoots (const Complex* coefficients, int degree, RootFinderWorkspace& workspace);

namespace Bessel
{
    /** Room for the reverse Bessel polynomial of the highest order, 25. */
    struct PolynomialWorkspace : RootFinderStorage<25> {};
}

namespace Legendre
{
    /** Room for the characteristic polynomial of the highest order, of degree 2 * 25. */
    struct PolynomialWorkspace : RootFinderStorage<50> {};
}
} // namespace Dsp
