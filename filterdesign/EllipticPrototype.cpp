/*
 * Computes the elliptic low-pass prototype's poles and zeros. design finds the stop-band zeros
 * from a nome series built on two complete elliptic integrals. It then assembles a degree-n
 * polynomial from a squared even polynomial plus a second polynomial whose roots come from the
 * same zeros. computeFactors splits that polynomial into quadratics by Bairstow's method, leaving
 * one linear factor for odd orders. Each quadratic becomes a conjugate pole pair matched with one
 * zero pair, and all the working tables are members.
 */
#include "filterdesign/EllipticPrototype.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Dsp
{
namespace Elliptic
{
namespace
{
    constexpr double pi = 3.141592653589793;
    constexpr double fb = 0.15915494309189535;          // 1 / (2 pi)
    constexpr double fb2 = 0.025330295910584447;        // fb^2

    // B(x) = product of (x + list[j]), j = 1 .. count, into b[1] (constant) .. b[count + 1].
    void multiplyOut (const double* list, int count, double* b) noexcept
    {
        // Clears indices 0 .. count + 1 and starts from B = 1. Each pass multiplies by (x +
        // list[j]) working from the top coefficient down, so b[k - 1] still holds its old value
        // when b[k] reads it. Example: the list 2, 3 gives b = 6, 5, 1, which is x^2 + 5x + 6.
        std::fill (b, b + count + 2, 0.0);
        b[1] = 1.0;

        for (int j = 1; j <= count; ++j)
        {
            for (int k = j + 1; k >= 1; --k)
                b[k] = list[j] * b[k] + (k > 1 ? b[k - 1] : 0.0);
        }
    }
} // namespace

AnalogLowPassPrototype::AnalogLowPassPrototype (StagePolesZeros* storage, int poleCapacity) noexcept
    : PoleZeroLayout (storage, poleCapacity)
{
}

double AnalogLowPassPrototype::ellipticK (double k) noexcept
{
    // Uses the arithmetic-geometric mean of sqrt(1 - k^2) and 1. The loop stops once the
    // half-difference e no longer shrinks, so it ends even if rounding stalls. Example: k = 0
    // gives d = 1 and e = 0 on the first pass, which returns pi / 2.
    auto a = std::sqrt (1.0 - k * k);
    auto b = 1.0 - a;
    auto g = 1.0;

    for (;;)
    {
        const auto d = (a + g) / 2;
        const auto e = (g - a) / 2;
        a = std::sqrt (a * g);

        if (! (e < b))
            return pi / (2 * d);

        b = e;
        g = d;
    }
}

bool AnalogLowPassPrototype::design (int order, double rippleDb, double transitionWidth) noexcept
{
    if (order == designedOrder && rippleDb == designedRippleDb && transitionWidth == designedTransitionWidth)
        return true;

    designedOrder = order;
    designedRippleDb = rippleDb;
    designedTransitionWidth = transitionWidth;
    reset();

    // maxOrder sizes the working tables, so the order is capped by it as well as by the storage
    // capacity. An order of 0 or below leaves an empty layout and still succeeds.
    const int n = std::min ({ order, capacity, maxOrder });
    normalW = 0.0;
    normalGain = n % 2 == 1 ? 1.0 : std::pow (10.0, -rippleDb / 20.0);

    if (n <= 0)
        return true;

    // A ripple of 1 dB gives e^2 = 10^0.1 - 1, about 0.259. A transition width of 1 gives xi = 6,
    // and each further unit multiplies xi - 1 by e.
    const auto e2 = std::pow (10.0, rippleDb / 10.0) - 1.0;
    const auto e = std::sqrt (e2);
    const auto xi = 5.0 * std::exp (transitionWidth - 1.0) + 1.0;
    const auto bigK = ellipticK (1.0 / xi);
    const auto bigKPrime = ellipticK (std::sqrt (1.0 - 1.0 / (xi * xi)));

    // The zeros of the stop band from the nome series.
    const auto q = std::exp (-pi * bigKPrime / bigK);
    const int half = n / 2;
    const int nin = n % 2;

    for (int i = 1; i <= half; ++i)
    {
        // h runs over odd numbers for even orders and over even numbers for odd orders. So n = 4
        // uses the angles pi/8 and 3pi/8, and n = 5 uses pi/5 and 2pi/5.
        const int h = 2 * i - (nin == 0 ? 1 : 0);
        const auto v = (pi / 2) * h / n;
        const auto t = std::sqrt (q);
        auto sum = t * std::sin (v) / (1.0 - t * t);

        if (t >= 1e-7)
        {
            for (int j = 1;; ++j)
            {
                const auto w = std::pow (q, j + 0.5);
                sum += std::sin ((2 * j + 1) * v) * w / (1.0 - w * w);

                if (w < 1e-7)
                    break;
            }
        }

        zeroValues[i] = 1.0 / ((2.0 * pi / bigK) * sum);
    }

    zeroValues[half + 1] = std::numeric_limits<double>::infinity();

    const int m = n;
    const int em = 2 * (m / 2);

    for (int i = 1; i <= half; ++i)
        z1[i] = std::sqrt (1.0 - 1.0 / (zeroValues[half + 1 - i] * zeroValues[half + 1 - i]));

    // First polynomial: the even part of e * B(x), squared and scaled.
    int entries = 0;

    // The m roots are 1 for odd orders followed by each z1 twice, so multiplyOut builds a degree-m
    // polynomial.
    if (nin == 1)
        roots[++entries] = 1.0;

    for (int i = 1; i <= half; ++i)
        roots[++entries] = z1[i];

    for (int i = 1; i <= half; ++i)
        roots[++entries] = z1[i];

    multiplyOut (roots, m, product);
    std::fill (std::begin (c), std::end (c), 0.0);

    // Only even powers are kept, since product[1 + 2k] is the x^(2k) coefficient. s1 is their
    // square, with power j weighted by 10^(m - j/2).
    for (int k = 0; 2 * k <= em; ++k)
        c[1 + 2 * k] = e * product[1 + 2 * k];

    std::fill (std::begin (s1), std::end (s1), 0.0);
    std::fill (std::begin (s2), std::end (s2), 0.0);

    for (int j = 0; j <= 2 * em; j += 2)
    {
        double acc = 0.0;

        for (int k = std::max (0, j - em); k <= std::min (j, em); ++k)
            if (k % 2 == 0)
                acc += c[1 + k] * c[1 + j - k];

        s1[j] = std::pow (10.0, m - j / 2) * acc;
    }

    // Second polynomial.
    entries = 0;

    if (nin == 1)
        roots[++entries] = -10.0;

    for (int i = 1; i <= half; ++i)
        roots[++entries] = -10.0 * z1[i] * z1[i];

    for (int i = 1; i <= half; ++i)
        roots[++entries] = -10.0 * z1[i] * z1[i];

    multiplyOut (roots, m, product);

    for (int j = 0; j <= 2 * m; j += 2)
        s2[j] = (nin == 1 ? -1.0 : 1.0) * product[j / 2 + 1];

    if (em < m)
        s1[2 * m] = 0.0;

    for (int j = 0; j <= 2 * m; j += 2)
        poly[m - j / 2] = s1[j] + s2[j];

    // Marking the prototype as undesigned stops the cache check from accepting the same values on
    // the next call.
    if (! computeFactors (m))
    {
        designedOrder = -1;
        reset();
        return false;
    }

    for (int r = 1; r <= numFactors; ++r)
    {
        // Dividing p by 10 and q by 100 rewrites x^2 + p x + q as the quadratic in x / 10. Each
        // factor r then gives one conjugate pole pair, paired with the zero at j zeroValues[r].
        const auto bigP = factorP[r] / 10.0;
        const auto bigQ = factorQ[r] / 100.0;
        const auto d = 1.0 + bigP + bigQ;
        const auto b1 = (1.0 + bigP / 2.0) * fb2 / d;
        const auto zf = fb / std::pow (d, 0.25);
        const auto zq = 1.0 / std::sqrt (std::abs (2.0 * (1.0 - b1 / (zf * zf))));
        const auto zw = 2.0 * pi * zf;
        addConjugatePair ({ -0.5 * zw / zq, 0.5 * std::sqrt (std::abs (zw * zw / (zq * zq) - 4.0 * zw * zw)) },
                          { 0.0, zeroValues[r] });
    }

    // A leftover linear factor, which occurs for odd orders, adds one real pole whose zero lies at
    // infinity.
    if (realRootTerm != 0.0)
        addSingle (-2.0 * pi * std::sqrt (fb2 / (0.1 * realRootTerm - 1.0)), infinity().real());

    return true;
}

bool AnalogLowPassPrototype::computeFactors (int m) noexcept
{
    // Runs Bairstow's method on poly after making it monic. Each factor x^2 + p x + q starts from
    // p = q = 0. b holds the quotient by the factor and cb the quotient of b, and their last
    // entries give the correction step. A zero denominator is replaced by 0.001.
    auto* a = poly;
    numFactors = 0;
    realRootTerm = 0.0;

    for (int k = 1; k <= m; ++k)
        a[k] /= a[0];

    a[0] = 1.0;
    int d = m;

    while (d > 2)
    {
        double p = 0.0, q = 0.0;
        bool converged = false;

        for (int iteration = 0; iteration < maxFactorIterations && ! converged; ++iteration)
        {
            b[0] = 1.0;
            b[1] = a[1] - p;

            for (int k = 2; k <= d; ++k)
                b[k] = a[k] - p * b[k - 1] - q * b[k - 2];

            cb[0] = 1.0;
            cb[1] = b[1] - p;

            for (int k = 2; k <= d - 1; ++k)
                cb[k] = b[k] - p * cb[k - 1] - q * cb[k - 2];

            auto den = (b[d - 1] - cb[d - 1]) * cb[d - 3] + cb[d - 2] * cb[d - 2];

            if (den == 0.0)
                den = 0.001;

            const auto dp = (b[d - 1] * cb[d - 2] - cb[d - 3] * b[d]) / den;
            const auto dq = (cb[d - 2] * b[d] - (cb[d - 1] - b[d - 1]) * b[d - 1]) / den;
            p += dp;
            q += dq;
            converged = std::abs (dp + dq) < 1e-6;
        }

        if (! converged)
            return false;

        ++numFactors;
        factorP[numFactors] = p;
        factorQ[numFactors] = q;

        // Divides the factor out in place, with each a[k] using the a[k - 1] already updated.
        // Example: (x^2 + p x + q)(x + r) has a = 1, p + r, q + pr, qr. Afterwards a[1] = r, and
        // the d == 1 branch sets realRootTerm = -r.
        a[1] -= p;

        for (int k = 2; k <= d - 2; ++k)
            a[k] -= q * a[k - 2] + p * a[k - 1];

        d -= 2;
    }

    if (d == 2)
    {
        ++numFactors;
        factorP[numFactors] = a[1];
        factorQ[numFactors] = a[2];
    }
    else if (d == 1)
    {
        realRootTerm = -a[1];
    }

    return true;
}
} // namespace Elliptic
} // namespace Dsp
