// Chebyshev I and II designs against their closed-form magnitudes
// |H|^2 = 1 / (1 + eps^2 T_n^2 (W)) and 1 / (1 + 1 / (eps^2 T_n^2 (1 / W))), W the prototype
// frequency of the bilinear map, and the shared Chebyshev shelf against its corner values.
#include <gtest/gtest.h>

#include "filterdesign/ChebyshevIDesign.h"
#include "filterdesign/ChebyshevIIDesign.h"
#include "support/FilterResponse.h"

#include <memory>

namespace
{
using namespace PelmoraTest;
namespace C1 = Dsp::ChebyshevI::Design;
namespace C2 = Dsp::ChebyshevII::Design;

constexpr double fs = 48000.0;

// e2 = 10^(r/10) - 1; for 1 dB this is 0.2589. At W = 1, where T_n is 1, the result is -10
// log10(1.2589) = -1 dB, the ripple depth.
double chebyshevIDb (int n, double rippleDb, double w)
{
    const auto e2 = std::pow (10.0, rippleDb / 10.0) - 1.0;
    const auto t = chebyshevT (n, w);
    return -10.0 * std::log10 (1.0 + e2 * t * t);
}

// e2 is chosen so that at W = 1 the term 1 / (e2 T^2) equals 10^(s/10) - 1, giving exactly -s dB.
// As W tends to 0, T_n(1/W) grows and the level tends to 0 dB.
double chebyshevIIDb (int n, double stopDb, double w)
{
    const auto e2 = 1.0 / (std::pow (10.0, stopDb / 10.0) - 1.0);
    const auto t = chebyshevT (n, 1.0 / w);
    return -10.0 * std::log10 (1.0 + 1.0 / (e2 * t * t));
}

// Prototype frequencies below, at and above the cut-off W = 1, with several close to it on both
// sides.
const double probes[] = { 0.05, 0.3, 0.55, 0.8, 0.97, 1.0, 1.03, 1.4, 2.5, 6.0 };
} // namespace

TEST (ChebyshevILowPass, MatchesTheClosedFormAndEndsTheRippleBandAtTheCutoff)
{
    struct Case { int order; double rippleDb, cutoff; };
    const Case cases[] = { { 1, 1.0, 1000 }, { 2, 0.5, 1000 }, { 3, 1.0, 3000 }, { 4, 3.0, 500 }, { 5, 0.1, 8000 },
                           { 6, 1.0, 1000 }, { 7, 0.01, 2000 }, { 8, 2.0, 1000 }, { 9, 1.0, 12000 }, { 10, 0.5, 1000 },
                           { 50, 0.5, 4000 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "order " << c.order << " ripple " << c.rippleDb);
        C1::LowPass<50> d;
        d.applyParameters (c.order, fs, c.cutoff, c.rippleDb);
        // The cut-off as a fraction of fs, the unit responseDb's frequencies use.
        const auto fc = c.cutoff / fs;

        EXPECT_EQ (d.getCascade().numStages, (c.order + 1) / 2);
        // The pass band ends at the ripple level, not at -3 dB.
        EXPECT_NEAR (responseDb (d, fc), -c.rippleDb, 1e-7);
        // T_n(0) is 0 for odd n and ±1 for even n, so DC sits at 0 dB or at the bottom of the
        // ripple.
        EXPECT_NEAR (responseDb (d, 0.0), c.order % 2 == 1 ? 0.0 : -c.rippleDb, 1e-7);

        for (double w : probes)
            EXPECT_NEAR (responseDb (d, digitalFrequency (w, fc)), chebyshevIDb (c.order, c.rippleDb, w), 1e-6) << "W " << w;
    }
}

TEST (ChebyshevIILowPass, MatchesTheClosedFormAndStaysBelowTheStopBandFromTheCutoff)
{
    struct Case { int order; double stopDb, cutoff; };
    const Case cases[] = { { 1, 20.0, 1000 }, { 2, 30.0, 1000 }, { 3, 48.0, 1000 }, { 4, 48.0, 5000 }, { 5, 48.0, 1000 },
                           { 8, 60.0, 2000 }, { 50, 60.0, 1000 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "order " << c.order << " stop " << c.stopDb);
        C2::LowPass<50> d;
        d.applyParameters (c.order, fs, c.cutoff, c.stopDb);
        const auto fc = c.cutoff / fs;

        // Type II reaches the stop-band level at the cut-off and is at 0 dB at DC.
        EXPECT_NEAR (responseDb (d, fc), -c.stopDb, 1e-6);
        EXPECT_NEAR (responseDb (d, 0.0), 0.0, 1e-9);

        for (double w : probes)
            EXPECT_NEAR (responseDb (d, digitalFrequency (w, fc)), chebyshevIIDb (c.order, c.stopDb, w), 1e-5) << "W " << w;

        double highest = -1000.0;

        // A sweep from the cut-off to Nyquist in steps of 0.0005 (24 Hz at 48 kHz); no point may
        // rise above the stop-band level, give or take 1e-6 dB.
        for (double f = fc; f < 0.5; f += 0.0005)
            highest = std::max (highest, responseDb (d, f));

        EXPECT_LE (highest, -c.stopDb + 1e-6);
    }
}

TEST (ChebyshevHighPass, MirrorsTheLowPassOnTheWarpedAxis)
{
    for (int n : { 1, 2, 3, 6 })
    {
        SCOPED_TRACE (testing::Message() << "order " << n);
        C1::HighPass<50> one;
        C2::HighPass<50> two;
        one.applyParameters (n, fs, 2000.0, 1.0);
        two.applyParameters (n, fs, 2000.0, 40.0);
        const auto fc = 2000.0 / fs;

        for (double w : probes)
        {
            // The high pass at prototype frequency 1/w must equal the low-pass closed form at w.
            const auto f = digitalFrequency (1.0 / w, fc);
            EXPECT_NEAR (responseDb (one, f), chebyshevIDb (n, 1.0, w), 1e-6) << "W " << w;
            EXPECT_NEAR (responseDb (two, f), chebyshevIIDb (n, 40.0, w), 1e-5) << "W " << w;
        }
    }
}

TEST (ChebyshevBand, PassAndStopBandsFollowTheLowPassThroughTheBandTransform)
{
    // Band edges at the ripple (type I) or stop-band (type II) level; band-stop centres reversed.
    C1::BandPass<50> bandPass1;
    C1::BandStop<50> bandStop1;
    C2::BandPass<50> bandPass2;
    C2::BandStop<50> bandStop2;
    bandPass1.applyParameters (4, fs, 6000.0, 2000.0, 1.0);
    bandStop1.applyParameters (3, fs, 6000.0, 2000.0, 1.0);
    bandPass2.applyParameters (4, fs, 6000.0, 2000.0, 40.0);
    bandStop2.applyParameters (3, fs, 6000.0, 2000.0, 40.0);

    EXPECT_EQ (bandPass1.getCascade().numStages, 4);
    EXPECT_NEAR (responseDb (bandPass1, 5000.0 / fs), -1.0, 1e-6);
    EXPECT_NEAR (responseDb (bandPass1, 7000.0 / fs), -1.0, 1e-6);
    EXPECT_NEAR (responseDb (bandStop1, 5000.0 / fs), -1.0, 1e-6);
    EXPECT_NEAR (responseDb (bandStop1, 7000.0 / fs), -1.0, 1e-6);
    EXPECT_NEAR (responseDb (bandPass2, 5000.0 / fs), -40.0, 1e-5);
    EXPECT_NEAR (responseDb (bandPass2, 7000.0 / fs), -40.0, 1e-5);
    EXPECT_NEAR (responseDb (bandStop2, 5000.0 / fs), -40.0, 1e-5);
    EXPECT_NEAR (responseDb (bandStop2, 7000.0 / fs), -40.0, 1e-5);
    EXPECT_LT (responseDb (bandPass1, 1000.0 / fs), -40.0);
    EXPECT_LT (responseDb (bandStop2, 6000.0 / fs), -40.0);
}

TEST (ChebyshevShelf, ReachesItsCornerGainsAndBothFamiliesAgree)
{
    // DC: the gain for odd orders; for even ones moved toward 0 dB by the band-edge value.
    struct Case { int order; double gainDb, edgeDb, dcDb; };
    // For example, order 2 with a 6 dB gain and a 1 dB edge gives 5 dB at DC; order 4 with -12 dB
    // and 0.5 dB gives -11.5 dB.
    const Case cases[] = { { 1, 12.0, 1.0, 12.0 }, { 3, -18.0, 0.5, -18.0 }, { 5, 6.0, 3.0, 6.0 },
                           { 2, 6.0, 1.0, 5.0 }, { 4, -12.0, 0.5, -11.5 }, { 6, 24.0, 2.0, 22.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "order " << c.order << " gain " << c.gainDb);
        C1::LowShelf<50> low1;
        C2::LowShelf<50> low2;
        C1::HighShelf<50> high1;
        C2::HighShelf<50> high2;
        low1.applyParameters (c.order, fs, 1000.0, c.gainDb, c.edgeDb);
        low2.applyParameters (c.order, fs, 1000.0, c.gainDb, c.edgeDb);
        high1.applyParameters (c.order, fs, 1000.0, c.gainDb, c.edgeDb);
        high2.applyParameters (c.order, fs, 1000.0, c.gainDb, c.edgeDb);

        // The low shelf is at 0 dB at Nyquist and reaches dcDb at DC; the high shelf mirrors it.
        EXPECT_NEAR (responseDb (low1, 0.5), 0.0, 1e-9);
        EXPECT_NEAR (responseDb (low1, 0.0), c.dcDb, 1e-9);
        EXPECT_NEAR (responseDb (high1, 0.0), 0.0, 1e-9);
        EXPECT_NEAR (responseDb (high1, 0.5), c.dcDb, 1e-9);

        for (double hz : { 0.0, 300.0, 1000.0, 3000.0, 20000.0 })
        {
            EXPECT_EQ (low1.getResponse (hz / fs), low2.getResponse (hz / fs)) << hz;
            EXPECT_EQ (high1.getResponse (hz / fs), high2.getResponse (hz / fs)) << hz;
        }
    }
}

TEST (ChebyshevShelf, ZeroGainIsFlatAndReplacesTheEarlierGain)
{
    for (int n : { 1, 2, 5 })
    {
        C1::LowShelf<50> low;
        C2::HighShelf<50> high;
        C1::BandShelf<50> band;
        // Each filter is first designed with a 12 dB gain. The second call with 0 dB must replace
        // that design completely, leaving a magnitude of 1 at every probe.
        low.applyParameters (n, fs, 1000.0, 12.0, 1.0);
        high.applyParameters (n, fs, 1000.0, 12.0, 30.0);
        band.applyParameters (n, fs, 3000.0, 1000.0, 12.0, 1.0);
        low.applyParameters (n, fs, 1000.0, 0.0, 1.0);
        high.applyParameters (n, fs, 1000.0, 0.0, 30.0);
        band.applyParameters (n, fs, 3000.0, 1000.0, 0.0, 1.0);

        for (double f : { 0.0, 0.01, 0.1, 0.3, 0.5 })
        {
            EXPECT_NEAR (std::abs (low.getResponse (f)), 1.0, 1e-12) << "order " << n << " f " << f;
            EXPECT_NEAR (std::abs (high.getResponse (f)), 1.0, 1e-12) << "order " << n << " f " << f;
            EXPECT_NEAR (std::abs (band.getResponse (f)), 1.0, 1e-12) << "order " << n << " f " << f;
        }
    }
}

TEST (ChebyshevShelf, BandShelfReachesItsGainAtTheCentreAndIsNormalisedAwayFromIt)
{
    struct Case { double centre, width, gainDb, normalHz; };
    const Case cases[] = { { 3000, 1000, 12, 24000 }, { 14000, 4000, -9, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "centre " << c.centre);
        C1::BandShelf<50> one;
        C2::BandShelf<50> two;
        one.applyParameters (3, fs, c.centre, c.width, c.gainDb, 1.0);
        two.applyParameters (3, fs, c.centre, c.width, c.gainDb, 1.0);

        const auto wl = 2 * pi * (c.centre - c.width / 2) / fs, wh = 2 * pi * (c.centre + c.width / 2) / fs;
        // The warped geometric mean of the edges as a fraction of fs: atan(...) / pi equals 2
        // atan(...) / (2 pi).
        const auto centre = std::atan (std::sqrt (std::tan (wl / 2) * std::tan (wh / 2))) / pi;

        // Normalised to 0 dB at Nyquist for the 3 kHz case and at DC for the 14 kHz case.
        EXPECT_NEAR (responseDb (one, c.normalHz / fs), 0.0, 1e-9);
        EXPECT_NEAR (responseDb (one, centre), c.gainDb, 1e-6);
        EXPECT_NEAR (responseDb (two, centre), c.gainDb, 1e-6);
    }
}
