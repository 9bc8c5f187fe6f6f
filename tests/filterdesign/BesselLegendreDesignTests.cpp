// Bessel and Legendre designs and the root finder behind them: Bessel against its delay and
// its tabulated -3 dB frequencies, Legendre against the optimum-L polynomials and its
// monotonic pass band, and the root finder against polynomials with known roots.
#include <gtest/gtest.h>

#include "filterdesign/BesselDesign.h"
#include "filterdesign/LegendreDesign.h"
#include "support/FilterResponse.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace PelmoraTest;
namespace BE = Dsp::Bessel::Design;
namespace LE = Dsp::Legendre::Design;
using Dsp::Complex;

constexpr double fs = 48000.0;
// The half-power level, about -3.0103 dB.
const double minus3dB = -10.0 * std::log10 (2.0);

// Group delay in samples at DC from the phase slope.
template <class Design>
double delayAtDc (const Design& d)
{
    // The step is 1e-6 cycles per sample. Dividing the phase there by the angular step 2πh gives
    // the negative phase slope, which equals the delay when the phase at DC is 0.
    const double h = 1e-6;
    return -std::arg (d.getResponse (h)) / (2.0 * pi * h);
}

template <class Design>
void expectPolesInsideUnitCircle (const Design& d)
{
    for (const auto& s : d.getPoleZeroPairs())
        for (const auto& p : s.poles)
            EXPECT_LT (std::abs (p), 1.0);
}
} // namespace

TEST (RootFinder, FindsKnownRootsSortedByImaginaryPartLargestFirst)
{
    // (s - 1)(s + 2)(s^2 + 9)(s^2 + 2s + 5): roots 3i, -1 + 2i, 1, -2, -1 - 2i, -3i.
    const Complex c[] = { -90.0, 9.0, 35.0, 28.0, 14.0, 3.0, 1.0 };
    Dsp::Legendre::PolynomialWorkspace w;
    // The coefficients run from the constant term up: -90 is (-1)(2)(9)(5), and the final 1 leads
    // s^6, so the degree passed is 6.
    Dsp::findPolynomialRoots (c, 6, w);

    const Complex expected[] = { { 0, 3 }, { -1, 2 }, { 1, 0 }, { -2, 0 }, { -1, -2 }, { 0, -3 } };
    std::vector<Complex> found (w.roots, w.roots + 6);

    // The two real roots share imaginary part 0; their relative order is the finder's own.
    if (std::abs (found[2] - Complex (-2, 0)) < 1e-9)
        std::swap (found[2], found[3]);

    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR (std::abs (found[(size_t) i] - expected[i]), 0.0, 1e-12) << i;

    // The roots are (-3 ± sqrt(9 - 12)) / 2 = -1.5 ± i sqrt(3)/2. The Bessel workspace goes
    // through the same finder as the Legendre one.
    const Complex quadratic[] = { 3.0, 3.0, 1.0 };          // s^2 + 3 s + 3
    Dsp::Bessel::PolynomialWorkspace b;
    Dsp::findPolynomialRoots (quadratic, 2, b);
    EXPECT_NEAR (std::abs (b.roots[0] - Complex (-1.5, std::sqrt (3.0) / 2)), 0.0, 1e-14);
    EXPECT_NEAR (std::abs (b.roots[1] - Complex (-1.5, -std::sqrt (3.0) / 2)), 0.0, 1e-14);
}

TEST (RootFinder, ThrowsWhenARootDoesNotConverge)
{
    const Complex c[] = { 3.0, 3.0, 1.0 };
    Dsp::Bessel::PolynomialWorkspace w;
    // A limit of one iteration is too few to converge on these roots, so the call must throw.
    w.iterationLimit = 1;

    try
    {
        Dsp::findPolynomialRoots (c, 2, w);
        // Reached only if the search returned normally.
        FAIL() << "no exception";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_EQ (std::string (e.what()), "laguerre failed");
    }
}

TEST (BesselPrototype, LowOrdersHaveTheTextbookPoles)
{
    // 13 sections hold the 25 poles the prototype is built for: two per section, with the last one
    // single.
    Dsp::StagePolesZeros storage[13] {};
    Dsp::Bessel::AnalogLowPassPrototype prototype (storage, 25);
    Dsp::Bessel::PolynomialWorkspace w;

    prototype.design (1, w);
    ASSERT_EQ (prototype.count, 1);
    EXPECT_NEAR (storage[0].poles[0].real(), -1.0, 1e-15);
    // Order 1 leaves one real pole; the unused second slot stays a zero complex.
    EXPECT_EQ (storage[0].poles[1], Complex());

    prototype.design (2, w);
    ASSERT_EQ (prototype.count, 2);
    EXPECT_NEAR (std::abs (storage[0].poles[0] - Complex (-1.5, std::sqrt (3.0) / 2)), 0.0, 1e-14);
    // The pair must be exact conjugates, not merely close; these are the roots of s^2 + 3s + 3.
    EXPECT_EQ (storage[0].poles[1], std::conj (storage[0].poles[0]));
}

TEST (BesselLowPass, HasTheBesselDelayAndTabulatedMinus3dBFrequencies)
{
    struct Case { int order; double minus3dBFrequency; };
    // Frequencies are relative to the cut-off of the unit-delay prototype. A value of 0.0 marks
    // orders with no tabulated value, which skip the -3 dB check.
    const Case cases[] = { { 1, 1.0 }, { 2, 1.3617 }, { 3, 1.7557 }, { 4, 2.1139 }, { 5, 2.4274 }, { 10, 0.0 }, { 25, 0.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "order " << c.order);

        for (double cutoff : { 500.0, 3000.0 })
        {
            BE::LowPass<25> d;
            d.applyParameters (makeParams (fs, c.order, cutoff));
            const auto fc = cutoff / fs;

            EXPECT_NEAR (responseDb (d, 0.0), 0.0, 1e-9);
            // The test expects unit delay in the prototype, which the bilinear map scales to 1 /
            // (2 tan(π fc)) samples. At 3000 Hz, fc = 0.0625 and tan(0.19635) ≈ 0.1989, so the
            // delay is about 2.51 samples.
            EXPECT_NEAR (delayAtDc (d) * 2.0 * std::tan (pi * fc), 1.0, 1e-5);
            expectPolesInsideUnitCircle (d);

            if (c.minus3dBFrequency > 0.0)
            {
                EXPECT_NEAR (responseDb (d, digitalFrequency (c.minus3dBFrequency, fc)), minus3dB, 2e-3);
            }
        }
    }
}

TEST (BesselLowShelf, ReachesItsGainAndIsFlatAtZeroDecibels)
{
    for (int n : { 1, 2, 3, 8, 25 })
    {
        for (double gainDb : { -24.0, 6.0, 48.0 })
        {
            SCOPED_TRACE (testing::Message() << "order " << n << " gain " << gainDb);
            BE::LowShelf<25> d;
            d.applyParameters (makeParams (fs, n, 1000.0, gainDb));
            // The roots of the high orders lose digits (about 0.002 dB at DC by order 25).
            EXPECT_NEAR (responseDb (d, 0.0), gainDb, n <= 12 ? 1e-6 : 0.01);
            EXPECT_NEAR (responseDb (d, 0.5), 0.0, 1e-9);
            expectPolesInsideUnitCircle (d);
        }

        BE::LowShelf<25> flat;
        // A 0 dB shelf must give zeros equal to the poles in every section, so each section
        // cancels and the response is flat.
        flat.applyParameters (makeParams (fs, n, 1000.0, 0.0));
        const auto& prototype = flat.getAnalogPrototype();

        for (int i = 0; i < prototype.getNumSections(); ++i)
        {
            EXPECT_EQ (prototype.pairs[i].zeros[0], prototype.pairs[i].poles[0]) << "order " << n;
            EXPECT_EQ (prototype.pairs[i].zeros[1], prototype.pairs[i].poles[1]) << "order " << n;
        }

        EXPECT_NEAR (std::abs (flat.getResponse (0.1)), 1.0, 1e-12);
    }
}

TEST (BesselLowShelf, FollowsTheAnalogShelfIncludingCutsWithRealZeros)
{
    // H(s) = (B(s) + B(0) (G - 1)) / B(s), B the reverse Bessel polynomial. Deep cuts give the
    // numerator real roots (s^2 + 3 s + 3 G below G = 3/4), which must stay separate zeros.
    const auto reverseBessel = [] (int n, Complex s)
    {
        Complex sum;

        for (int k = 0; k <= n; ++k)
        {
            // Builds each coefficient as (2n - k)! / ((n - k)! k! 2^(n - k)). For n = 2 the terms
            // are 12/4 = 3, 6/2 = 3 and 2/2 = 1, giving s^2 + 3s + 3.
            double c = 1.0;

            for (int i = n - k + 1; i <= 2 * n - k; ++i)
                c *= i;                                      // (2n - k)! / (n - k)!

            for (int i = 2; i <= k; ++i)
                c /= i;

            sum += c / std::pow (2.0, n - k) * std::pow (s, k);
        }

        return sum;
    };

    for (int n : { 2, 3, 5 })
    {
        // At order 2, -3 dB gives G ≈ 0.708, below 3/4, so both cuts here test real zeros and 12
        // dB tests complex ones.
        for (double gainDb : { -24.0, -3.0, 12.0 })
        {
            SCOPED_TRACE (testing::Message() << "order " << n << " gain " << gainDb);
            BE::LowShelf<25> d;
            d.applyParameters (makeParams (fs, n, 2000.0, gainDb));
            const auto g = std::pow (10.0, gainDb / 20.0);
            // B(0) is real and positive. The expected response is therefore G at s = 0 and tends
            // to 1 as s grows.
            const auto b0 = std::abs (reverseBessel (n, 0.0));

            for (double w : { 0.2, 0.7, 1.0, 2.0, 5.0 })
            {
                const auto b = reverseBessel (n, Complex (0.0, w));
                const auto expected = toDb (std::abs ((b + b0 * (g - 1.0)) / b));
                EXPECT_NEAR (responseDb (d, digitalFrequency (w, 2000.0 / fs)), expected, 1e-6) << "W " << w;
            }
        }
    }
}

TEST (LegendrePolynomial, MatchesTheOptimumLPolynomialsOfLowOrders)
{
    struct Case { int order; std::vector<double> w; };
    // w[i] is the coefficient of X^i; order 3, for example, is X - 3X^2 + 3X^3.
    const Case cases[] = { { 1, { 0, 1 } },
                           { 2, { 0, 0, 1 } },
                           { 3, { 0, 1, -3, 3 } },
                           { 4, { 0, 0, 3, -8, 6 } },
                           { 5, { 0, 1, -8, 28, -40, 20 } } };

    for (const auto& c : cases)
    {
        auto workspace = std::make_unique<Dsp::Legendre::OptimumLWorkspace>();
        workspace->compute (c.order);

        for (size_t i = 0; i < c.w.size(); ++i)
            EXPECT_NEAR (workspace->w[i], c.w[i], 1e-12) << "order " << c.order << " X^" << i;

        // The coefficient one past the order must be exactly 0.
        EXPECT_EQ (workspace->w[c.w.size()], 0.0);
    }

    // Every order reaches w(1) = 1, so the cut-off sits at -3 dB. Beyond order 14 the
    // coefficients grow so large that their sum cancels digits in double precision.
    for (int n = 1; n <= 14; ++n)
    {
        Dsp::Legendre::OptimumLWorkspace workspace;
        workspace.compute (n);
        double sum = 0.0;

        for (int i = 0; i <= n; ++i)
            sum += workspace.w[i];

        // Summing the coefficients evaluates the polynomial at X = 1.
        EXPECT_NEAR (sum, 1.0, 1e-9) << n;
    }
}

TEST (LegendreLowPass, FallsMonotonicallyToMinus3dBAtTheCutoffUpToOrderTwenty)
{
    // Orders 21 to 25 stay stable but drift: the optimum-L polynomial in powers of omega^2 has
    // coefficients beyond 1e12 whose rounding moves the cut-off by up to about 0.35 dB, and
    // order 24 rises slightly near the cut-off.
    for (int n = 1; n <= 25; ++n)
    {
        const bool accurate = n <= 20;
        SCOPED_TRACE (testing::Message() << "order " << n);
        LE::LowPass<25> d;
        d.applyParameters (makeParams (fs, n, 2000.0));
        const auto fc = 2000.0 / fs;

        ASSERT_EQ (d.getDigitalLayout().count, n);
        EXPECT_NEAR (responseDb (d, 0.0), 0.0, 1e-9);
        EXPECT_NEAR (responseDb (d, fc), minus3dB, accurate ? 1e-3 : 0.5);
        expectPolesInsideUnitCircle (d);

        if (! accurate)
            continue;

        // The scan takes 1000 steps from DC to just below Nyquist, and the magnitude may never
        // rise by more than 1e-9. ASSERT_LE ends the whole test at the first rise, so later orders
        // go unchecked after it.
        auto previous = 1.0;

        for (double f = 0.0; f < 0.5; f += 0.0005)
        {
            const auto magnitude = std::abs (d.getResponse (f));
            ASSERT_LE (magnitude, previous + 1e-9) << "rises at " << f * fs << " Hz";
            previous = magnitude;
        }
    }
}

TEST (LegendreLowPass, RollsOffFasterThanButterworthOfTheSameOrder)
{
    for (int n : { 3, 5, 8 })
    {
        LE::LowPass<25> d;
        d.applyParameters (makeParams (fs, n, 1000.0));
        const auto w = 2.0;
        // The Butterworth magnitude in dB is 1/(1 + w^(2n)) at twice the cut-off. For n = 3 that
        // is -10 log10(65), about -18.1 dB, and Legendre must lie more than 1 dB below it.
        const auto butterworthDb = -10.0 * std::log10 (1.0 + std::pow (w, 2 * n));
        EXPECT_LT (responseDb (d, digitalFrequency (w, 1000.0 / fs)), butterworthDb - 1.0) << n;
    }
}

TEST (RootFinderDesigns, AFailedRootSearchThrowsOnEveryCallAndKeepsTheCascade)
{
    BE::LowPass<25> bessel;
    LE::BandPass<25> legendre;
    bessel.applyParameters (makeParams (fs, 4, 1000.0));
    legendre.applyParameters (makeParams (fs, 3, 5000.0, 1000.0));
    // Responses from before any failure, compared bit for bit afterwards.
    const auto besselBefore = bessel.getResponse (0.02);
    const auto legendreBefore = legendre.getResponse (0.1);

    // A second attempt shows that a failure is not remembered as a finished design: the identical
    // call searches and throws again.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        Dsp::Bessel::PolynomialWorkspace failing;
        failing.iterationLimit = 1;
        EXPECT_THROW (bessel.applyParameters (6, fs, 1000.0, failing), std::logic_error);
        // After a throw the prototype reports order -1, so the next identical call cannot match a
        // cached order.
        EXPECT_EQ (bessel.getAnalogPrototype().getDesignedOrder(), -1);
        EXPECT_EQ (bessel.getResponse (0.02), besselBefore);

        Dsp::Legendre::OptimumLWorkspace polynomial;
        Dsp::Legendre::PolynomialWorkspace failingRoots;
        failingRoots.iterationLimit = 1;
        EXPECT_THROW (legendre.applyParameters (5, fs, 5000.0, 1000.0, polynomial, failingRoots), std::logic_error);
        EXPECT_EQ (legendre.getResponse (0.1), legendreBefore);
    }

    BE::LowPass<25> reference;
    reference.applyParameters (makeParams (fs, 6, 1000.0));
    // Through the parameter-set form the same order then designs normally and matches a fresh
    // design exactly.
    bessel.applyParameters (makeParams (fs, 6, 1000.0));
    EXPECT_EQ (bessel.getResponse (0.02), reference.getResponse (0.02));
}

TEST (RootFinderDesigns, AnUnchangedDesignDoesNotSearchAgain)
{
    // A workspace that cannot converge proves that no root search runs.
    BE::LowShelf<25> shelf;
    shelf.applyParameters (makeParams (fs, 5, 1000.0, 6.0));

    Dsp::Bessel::PolynomialWorkspace failing;
    failing.iterationLimit = 1;
    // Only the cut-off changes, so the failing workspace is never used. The gain change on the
    // next line does reach the search and throws.
    EXPECT_NO_THROW (shelf.applyParameters (5, fs, 3000.0, 6.0, failing));
    EXPECT_THROW (shelf.applyParameters (5, fs, 3000.0, 7.0, failing), std::logic_error);

    LE::HighPass_new<25> legendre;
    legendre.applyParameters (makeParams (fs, 7, 1000.0));
    Dsp::Legendre::OptimumLWorkspace polynomial;
    Dsp::Legendre::PolynomialWorkspace failingRoots;
    failingRoots.iterationLimit = 1;
    // The Legendre high-pass likewise survives a cut-off change with the failing workspace;
    // raising the order from 7 to 8 reaches the search and throws.
    EXPECT_NO_THROW (legendre.applyParameters (7, fs, 2000.0, polynomial, failingRoots));
    EXPECT_THROW (legendre.applyParameters (8, fs, 2000.0, polynomial, failingRoots), std::logic_error);
}
