// Elliptic designs against the defining properties of a Cauer filter: equiripple pass band down
// to exactly -ripple dB at the cut-off, equal stop-band maxima from the stop-band edge xi on, and a
// minimum attenuation given by the degree equation.
#include <gtest/gtest.h>

#include "filterdesign/EllipticDesign.h"
#include "support/FilterResponse.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
using namespace PelmoraTest;
namespace EL = Dsp::Elliptic::Design;

constexpr double fs = 48000.0;

double stopBandEdge (double transitionWidth)     { return 5.0 * std::exp (transitionWidth - 1.0) + 1.0; }

// The complete elliptic integral by its series-free definition (Simpson on the angle), so the
// reference does not reuse the prototype's arithmetic-geometric mean.
double completeEllipticK (double k)
{
    const int steps = 20000;
    double sum = 0.0;

    for (int i = 0; i <= steps; ++i)
    {
        const auto phi = (pi / 2) * i / steps;
        const auto weight = (i == 0 || i == steps) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
        sum += weight / std::sqrt (1.0 - k * k * std::sin (phi) * std::sin (phi));
    }

    return sum * (pi / 2) / steps / 3.0;
}

// Minimum stop-band attenuation of order n: 10 log10 (1 + eps^2 / k1^2), k1 the modulus of the
// nome q^n (theta functions), q the nome of the selectivity modulus 1 / xi.
double degreeEquationDb (int n, double rippleDb, double xi)
{
    const auto k = 1.0 / xi;
    const auto q = std::exp (-pi * completeEllipticK (std::sqrt (1.0 - k * k)) / completeEllipticK (k));
    const auto q1 = std::pow (q, n);
    double theta2 = 0.0, theta3 = 1.0;

    for (int m = 0; m < 20; ++m)
        theta2 += std::pow (q1, m * (m + 1.0));

    for (int m = 1; m < 20; ++m)
        theta3 += 2.0 * std::pow (q1, (double) m * m);

    theta2 *= 2.0 * std::pow (q1, 0.25);
    const auto k1 = theta2 * theta2 / (theta3 * theta3);
    const auto e2 = std::pow (10.0, rippleDb / 10.0) - 1.0;
    return 10.0 * std::log10 (1.0 + e2 / (k1 * k1));
}

// Local maxima of the response (dB) over a dense grid of prototype frequencies.
std::vector<double> localMaxima (const EL::LowPass<50>& d, double fc, double fromW, double toW)
{
    std::vector<double> values, maxima;

    for (double w = fromW; w <= toW; w *= 1.0002)
        values.push_back (responseDb (d, digitalFrequency (w, fc)));

    for (size_t i = 1; i + 1 < values.size(); ++i)
        if (values[i] >= values[i - 1] && values[i] > values[i + 1])
            maxima.push_back (values[i]);

    return maxima;
}
} // namespace

TEST (EllipticLowPass, IsEquirippleInBothBandsWithTheDegreeEquationsAttenuation)
{
    struct Case { int order; double rippleDb, transitionWidth, expectedStopDb; };
    const Case cases[] = { { 3, 1.0, 0.0, 44.56 }, { 4, 1.0, 0.0, 65.38 }, { 5, 1.0, 0.0, 86.20 }, { 6, 1.0, 0.0, 107.02 },
                           { 2, 0.5, -1.0, -1.0 }, { 5, 0.1, 2.0, -1.0 }, { 7, 3.0, -3.0, -1.0 } };
    const double fc = 2000.0 / fs;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "order " << c.order << " ripple " << c.rippleDb << " W " << c.transitionWidth);
        EL::LowPass<50> d;
        d.applyParameters (c.order, fs, 2000.0, c.rippleDb, c.transitionWidth);
        ASSERT_EQ (d.getCascade().numStages, (c.order + 1) / 2);

        const auto xi = stopBandEdge (c.transitionWidth);
        const auto attenuation = degreeEquationDb (c.order, c.rippleDb, xi);

        if (c.expectedStopDb > 0)
        {
            EXPECT_NEAR (attenuation, c.expectedStopDb, 0.1);
        }

        // Pass band: within [-ripple, 0], -ripple at the cut-off, DC at the top or the bottom.
        EXPECT_NEAR (responseDb (d, fc), -c.rippleDb, 1e-6);
        EXPECT_NEAR (responseDb (d, 0.0), c.order % 2 == 1 ? 0.0 : -c.rippleDb, 1e-6);

        for (double w = 0.0; w <= 1.0; w += 0.001)
        {
            const auto db = responseDb (d, digitalFrequency (w, fc));
            ASSERT_LE (db, 1e-6) << "W " << w;
            ASSERT_GE (db, -c.rippleDb - 1e-6) << "W " << w;
        }

        // Stop band: never above -attenuation, its maxima all reach it, and an even order
        // reaches it again at the Nyquist frequency (the prototype's infinity).
        const auto maxima = localMaxima (d, fc, xi, 2000.0);
        ASSERT_GE (maxima.size(), (size_t) ((c.order - 1) / 2));

        if (c.order % 2 == 0)
            EXPECT_NEAR (responseDb (d, 0.5), -attenuation, 0.01);
        else
            EXPECT_LT (responseDb (d, 0.5), -200.0);

        for (auto m : maxima)
            EXPECT_NEAR (m, -attenuation, 0.01);

        EXPECT_NEAR (responseDb (d, digitalFrequency (xi, fc)), -attenuation, 0.01);
    }
}

TEST (EllipticLowPass, HighOrdersStayStable)
{
    for (int n : { 10, 16, 25, 50 })
    {
        EL::LowPass<50> d;
        d.applyParameters (n, fs, 1000.0, 0.5, 1.0);
        ASSERT_EQ (d.getCascade().numStages, (n + 1) / 2) << n;

        for (const auto& s : d.getPoleZeroPairs())
            for (const auto& p : s.poles)
                EXPECT_LT (std::abs (p), 1.0) << "order " << n;

        EXPECT_NEAR (responseDb (d, 1000.0 / fs), -0.5, 1e-3) << n;
    }
}

TEST (EllipticDesigns, HighPassBandPassAndBandStopPlaceTheRippleEdgesAtTheirFrequencies)
{
    EL::HighPass<50> highPass;
    EL::BandPass<50> bandPass;
    EL::BandStop<50> bandStop;
    highPass.applyParameters (4, fs, 3000.0, 1.0, 0.0);
    bandPass.applyParameters (3, fs, 6000.0, 2000.0, 0.5, 0.0);
    bandStop.applyParameters (3, fs, 6000.0, 2000.0, 0.5, 0.0);

    EXPECT_NEAR (responseDb (highPass, 3000.0 / fs), -1.0, 1e-6);
    EXPECT_NEAR (responseDb (highPass, 0.5), -1.0, 1e-6);          // even order: the bottom of the ripple
    EXPECT_LT (responseDb (highPass, 300.0 / fs), -60.0);
    EXPECT_NEAR (responseDb (bandPass, 5000.0 / fs), -0.5, 1e-6);
    EXPECT_NEAR (responseDb (bandPass, 7000.0 / fs), -0.5, 1e-6);
    EXPECT_NEAR (responseDb (bandStop, 5000.0 / fs), -0.5, 1e-6);
    EXPECT_NEAR (responseDb (bandStop, 7000.0 / fs), -0.5, 1e-6);
    EXPECT_LT (responseDb (bandStop, 6000.0 / fs), -40.0);
}

TEST (EllipticPrototype, CompleteIntegralMatchesItsDefinition)
{
    for (double k : { 0.0, 0.1, 0.35, 0.7, 0.9, 0.99 })
        EXPECT_NEAR (Dsp::Elliptic::AnalogLowPassPrototype::ellipticK (k), completeEllipticK (k), 1e-9) << k;
}

TEST (EllipticLowPass, AFactorisationThatCannotConvergeKeepsTheCascadeAndRetries)
{
    // A NaN ripple turns every quadratic factor NaN: the design gives up after its step limit.
    EL::LowPass<50> d;
    d.applyParameters (5, fs, 2000.0, 1.0, 0.0);
    const auto before = d.getResponse (0.05);
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    for (int attempt = 0; attempt < 2; ++attempt)
    {
        d.applyParameters (5, fs, 2000.0, nan, 0.0);
        EXPECT_EQ (d.getResponse (0.05), before);
        EXPECT_EQ (d.getAnalogPrototype().getDesignedOrder(), -1);
    }

    d.applyParameters (6, fs, 2000.0, 1.0, 0.0);
    EXPECT_NEAR (responseDb (d, 2000.0 / fs), -1.0, 1e-6);
}
