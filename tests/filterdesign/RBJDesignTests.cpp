// RBJ and Custom single-biquad designs: the cookbook's defining magnitudes and phases at the
// centre frequency, checked both through getResponse and through the impulse response that
// process produces, the coefficient identities of special cases, and the one-biquad filters.
#include <gtest/gtest.h>

#include "filterdesign/CustomDesign.h"
#include "filterdesign/FilterDesign.h"
#include "filterdesign/RBJDesign.h"
#include "support/AllocationCounter.h"
#include "support/FilterResponse.h"

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using namespace PelmoraTest;
namespace RD = Dsp::RBJ::Design;
namespace CD = Dsp::Custom::Design;
using Dsp::Complex;

// Shared sample rate and centre frequency. Responses are asked at hz / fs, a fraction of the
// sample rate.
constexpr double fs = 48000.0;
constexpr double f0 = 1000.0;
// At f0 the cookbook low- and high-pass have magnitude Q, so Q = √½ gives −10·log10(2) ≈ −3.01 dB.
const double sqrtHalf = std::sqrt (0.5);

// The response at normalised frequency f computed from the filter's own impulse response.
Complex responseFromImpulse (Dsp::Filter& filter, double f)
{
    // A unit impulse of 8192 samples. The response must have decayed below the 1e-9 tolerance
    // within that length for the sum to match getResponse.
    std::vector<double> h (8192, 0.0);
    h[0] = 1.0;
    double* channel = h.data();
    // reset clears state left by earlier calls, so the output is the impulse response alone.
    filter.reset();
    filter.process ((int) h.size(), 1, &channel);

    Complex sum;

    // Direct DTFT of the impulse response: H(f) = Σ h[n]·e^(−j2πfn).
    for (size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar (1.0, -2.0 * pi * f * (double) n);

    return sum;
}

template <class Design>
std::unique_ptr<Dsp::Filter> makeFilter (const Dsp::FilterParams& p)
{
    // One-channel filter of the given design, with the parameters already applied.
    auto f = std::make_unique<Dsp::FilterDesign<Design, 1>>();
    f->setParams (p);
    return f;
}

bool sameBiquad (const Dsp::BiquadCoefficients& x, const Dsp::BiquadCoefficients& y)
{
    // Compares all six coefficients exactly. It is used where two routes must yield bit-identical
    // designs.
    return x.a0 == y.a0 && x.a1 == y.a1 && x.a2 == y.a2 && x.b0 == y.b0 && x.b1 == y.b1 && x.b2 == y.b2;
}
} // namespace

TEST (RBJDesigns, MeetTheCookbookValuesAtTheCentreFrequency)
{
    struct Case
    {
        const char* what;
        std::unique_ptr<Dsp::Filter> filter;
        double hz;              // where to look
        double expectedDb;      // the magnitude there
    };

    // Q 2 gives 20·log10(2) ≈ 6.02 dB at f0. BandPass1 peaks at its third parameter, while
    // BandPass2 peaks at 0 dB. Peak and band shelf reach their full gain at f0. Low and high
    // shelves reach half their 6 dB gain, 3 dB, at the corner, and 0 dB or 6 dB at the far ends.
    std::vector<Case> cases;
    cases.push_back ({ "low-pass Q 0.707", makeFilter<RD::LowPass> (makeParams (fs, f0, sqrtHalf)), f0, -10.0 * std::log10 (2.0) });
    cases.push_back ({ "low-pass Q 2", makeFilter<RD::LowPass> (makeParams (fs, f0, 2.0)), f0, toDb (2.0) });
    cases.push_back ({ "low-pass DC", makeFilter<RD::LowPass> (makeParams (fs, f0, 2.0)), 0.0, 0.0 });
    cases.push_back ({ "high-pass Q 0.707", makeFilter<RD::HighPass> (makeParams (fs, f0, sqrtHalf)), f0, -10.0 * std::log10 (2.0) });
    cases.push_back ({ "high-pass Q 2", makeFilter<RD::HighPass> (makeParams (fs, f0, 2.0)), f0, toDb (2.0) });
    cases.push_back ({ "high-pass Nyquist", makeFilter<RD::HighPass> (makeParams (fs, f0, 2.0)), fs / 2, 0.0 });
    cases.push_back ({ "band-pass 2 peak", makeFilter<RD::BandPass2> (makeParams (fs, f0, 0.5)), f0, 0.0 });
    cases.push_back ({ "band-pass 1 peak = bandwidth", makeFilter<RD::BandPass1> (makeParams (fs, f0, 2.0)), f0, toDb (2.0) });
    cases.push_back ({ "band-pass 1 peak = bandwidth 0.25", makeFilter<RD::BandPass1> (makeParams (fs, f0, 0.25)), f0, toDb (0.25) });
    cases.push_back ({ "band-stop far off", makeFilter<RD::BandStop> (makeParams (fs, f0, 1.0)), 0.0, 0.0 });
    cases.push_back ({ "peak +9", makeFilter<RD::PeakQX> (makeParams (fs, f0, 9.0, 3.0)), f0, 9.0 });
    cases.push_back ({ "peak -15", makeFilter<RD::PeakQX> (makeParams (fs, f0, -15.0, 0.5)), f0, -15.0 });
    cases.push_back ({ "band shelf +12", makeFilter<RD::BandShelf> (makeParams (fs, f0, 12.0, 1.0)), f0, 12.0 });
    cases.push_back ({ "band shelf -6", makeFilter<RD::BandShelf> (makeParams (fs, f0, -6.0, 2.0)), f0, -6.0 });
    cases.push_back ({ "low shelf DC", makeFilter<RD::LowShelf> (makeParams (fs, f0, 6.0, 1.0)), 0.0, 6.0 });
    cases.push_back ({ "low shelf corner", makeFilter<RD::LowShelf> (makeParams (fs, f0, 6.0, 1.0)), f0, 3.0 });
    cases.push_back ({ "low shelf Nyquist", makeFilter<RD::LowShelf> (makeParams (fs, f0, 6.0, 1.0)), fs / 2, 0.0 });
    cases.push_back ({ "high shelf DC", makeFilter<RD::HighShelf> (makeParams (fs, f0, 6.0, 1.0)), 0.0, 0.0 });
    cases.push_back ({ "high shelf corner", makeFilter<RD::HighShelf> (makeParams (fs, f0, 6.0, 1.0)), f0, 3.0 });
    cases.push_back ({ "high shelf Nyquist", makeFilter<RD::HighShelf> (makeParams (fs, f0, 6.0, 1.0)), fs / 2, 6.0 });
    cases.push_back ({ "low shelf -18 slope 0.5", makeFilter<RD::LowShelf> (makeParams (fs, f0, -18.0, 0.5)), 0.0, -18.0 });
    cases.push_back ({ "all-pass", makeFilter<RD::AllPass> (makeParams (fs, f0, 0.7)), f0, 0.0 });

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Converts Hz to a fraction of fs. 1000 / 48000 ≈ 0.0208, and the Nyquist cases give 0.5.
        const auto f = c.hz / fs;
        EXPECT_NEAR (toDb (std::abs (c.filter->getResponse (f))), c.expectedDb, 1e-9);
        // The impulse-derived response must equal getResponse, so process and getResponse work
        // from the same coefficients.
        EXPECT_NEAR (std::abs (responseFromImpulse (*c.filter, f) - c.filter->getResponse (f)), 0.0, 1e-9);
    }
}

TEST (RBJDesigns, BandStopNullsAndAllPassKeepsMagnitudeOneWithPhaseMinusPiAtTheCentre)
{
    auto bandStop = makeFilter<RD::BandStop> (makeParams (fs, f0, 1.0));
    // The band-stop nulls f0 to below −200 dB in getResponse. The impulse route is held to the
    // looser −150 dB.
    EXPECT_LT (toDb (std::abs (bandStop->getResponse (f0 / fs))), -200.0);
    EXPECT_LT (toDb (std::abs (responseFromImpulse (*bandStop, f0 / fs))), -150.0);

    for (double q : { 0.1, 0.7, 8.0 })
    {
        auto allPass = makeFilter<RD::AllPass> (makeParams (fs, f0, q));
        // The all-pass phase at f0 is ±π for any Q, and its magnitude is 1 at every frequency
        // stepped from 0 to 0.5.
        EXPECT_NEAR (std::abs (std::arg (allPass->getResponse (f0 / fs))), pi, 1e-9) << q;

        for (double f = 0.0; f <= 0.5; f += 0.01)
            EXPECT_NEAR (std::abs (allPass->getResponse (f)), 1.0, 1e-12) << q << " at " << f;
    }
}

TEST (RBJDesigns, SpecialCasesGiveTheirExactCoefficients)
{
    // At fs/4, cos ω0 = 0. That makes a1 vanish and leaves the low-pass numerator 0.5 : 1 : 0.5,
    // each divided by a0.
    RD::LowPass quarter;
    quarter.applyParameters (fs, fs / 4, 1.0);
    const auto& lp = quarter.getBiquad();
    EXPECT_NEAR (lp.a1, 0.0, 1e-15);
    EXPECT_NEAR (lp.b0, 0.5 / lp.a0, 1e-15);
    EXPECT_NEAR (lp.b2, 0.5 / lp.a0, 1e-15);
    EXPECT_NEAR (lp.b1, 1.0 / lp.a0, 1e-15);

    // A 0 dB peak has a numerator equal to its denominator. b0 is exactly 1 after normalisation,
    // b1 and b2 equal a1 and a2, and the response is 1 everywhere.
    RD::PeakQX flat;
    flat.applyParameters (fs, 3000.0, 0.0, 2.0);
    EXPECT_EQ (flat.getBiquad().b0, 1.0);
    EXPECT_EQ (flat.getBiquad().b1, flat.getBiquad().a1);
    EXPECT_EQ (flat.getBiquad().b2, flat.getBiquad().a2);
    EXPECT_NEAR (std::abs (flat.getResponse (0.123) - Complex (1.0)), 0.0, 1e-15);

    // The all-pass numerator is the denominator reversed, so b2 equals a0 and becomes 1.
    RD::AllPass allPass;
    allPass.applyParameters (fs, 3000.0, 0.3);
    EXPECT_EQ (allPass.getBiquad().b2, 1.0);

    // With a parameter of 1 the two band-pass forms coincide. With 2, the first form's b0 doubles
    // while the poles stay put.
    RD::BandPass1 one;
    RD::BandPass2 two;
    one.applyParameters (fs, f0, 1.0);
    two.applyParameters (fs, f0, 1.0);
    EXPECT_TRUE (sameBiquad (one.getBiquad(), two.getBiquad()));
    one.applyParameters (fs, f0, 2.0);
    two.applyParameters (fs, f0, 2.0);
    EXPECT_EQ (one.getBiquad().b0, 2.0 * two.getBiquad().b0);
    EXPECT_EQ (one.getBiquad().a1, two.getBiquad().a1);

    // The numerator is g·(−zero + z⁻¹). With gain 0 dB and zero −0.25 that gives b0 = 0.25 and b1
    // = 1, and the pole 0.25 gives a1 = −0.25.
    CD::OnePole onePole;
    onePole.applyParameters (makeParams (fs, 0.0, 0.25, -0.25));
    EXPECT_EQ (onePole.getBiquad().a1, -0.25);
    EXPECT_EQ (onePole.getBiquad().a2, 0.0);
    EXPECT_EQ (onePole.getBiquad().b0, 0.25);
    EXPECT_EQ (onePole.getBiquad().b1, 1.0);
    EXPECT_EQ (onePole.getBiquad().b2, 0.0);

    // Pole radius 0.9 at angle 0 gives a1 = −1.8 and a2 = 0.81. Zero radius 0.5 at angle 1 gives
    // b1 = −cos(1) and b2 = 0.25.
    CD::TwoPole twoPole;
    twoPole.applyParameters (makeParams (fs, 0.0, 0.9, 0.0, 0.5, 1.0));
    EXPECT_EQ (twoPole.getBiquad().a1, -2.0 * 0.9);
    EXPECT_EQ (twoPole.getBiquad().a2, 0.9 * 0.9);
    EXPECT_NEAR (twoPole.getBiquad().b1, -2.0 * 0.5 * std::cos (1.0), 1e-15);
    EXPECT_NEAR (twoPole.getBiquad().b2, 0.25, 1e-15);
}

TEST (CustomDesigns, PlaceTheirPolesAndZerosAndScaleByTheGain)
{
    CD::OnePole onePole;
    onePole.applyParameters (makeParams (fs, 6.0, 0.5, -0.3));
    const auto s1 = onePole.getPoleZeroPairs();
    ASSERT_EQ (s1.size(), 1u);
    EXPECT_NEAR (std::abs (s1[0].poles[0] - Complex (0.5)), 0.0, 1e-15);
    EXPECT_NEAR (std::abs (s1[0].zeros[0] - Complex (-0.3)), 0.0, 1e-15);
    // g (-z + z^-1) / (1 - p z^-1) at DC: g (1 - z) / (1 - p).
    EXPECT_NEAR (std::abs (onePole.getResponse (0.0)), std::pow (10.0, 6.0 / 20.0) * 1.3 / 0.5, 1e-12);

    // The pole lies at radius 0.8 and angle ±1 rad, the zero at radius 0.95, and −6 dB sets b0 to
    // 10^(−6/20) ≈ 0.501. The angle is compared as an absolute value, so either member of the
    // conjugate pair passes.
    CD::TwoPole twoPole;
    twoPole.applyParameters (makeParams (fs, -6.0, 0.8, 1.0, 0.95, 2.0));
    const auto s2 = twoPole.getPoleZeroPairs();
    ASSERT_EQ (s2.size(), 1u);
    EXPECT_NEAR (std::abs (std::abs (s2[0].poles[0]) - 0.8), 0.0, 1e-12);
    EXPECT_NEAR (std::abs (std::abs (std::arg (s2[0].poles[0])) - 1.0), 0.0, 1e-12);
    EXPECT_NEAR (std::abs (std::abs (s2[0].zeros[0]) - 0.95), 0.0, 1e-12);
    EXPECT_NEAR (twoPole.getBiquad().b0, std::pow (10.0, -6.0 / 20.0), 1e-15);

    // The explicit forms take a linear scale.
    CD::OnePole explicitOnePole;
    explicitOnePole.applyParameters (std::pow (10.0, 6.0 / 20.0), 0.5, -0.3);
    EXPECT_TRUE (sameBiquad (explicitOnePole.getBiquad(), onePole.getBiquad()));
    CD::TwoPole explicitTwoPole;
    explicitTwoPole.applyParameters (std::pow (10.0, -6.0 / 20.0), 0.8, 1.0, 0.95, 2.0);
    EXPECT_TRUE (sameBiquad (explicitTwoPole.getBiquad(), twoPole.getBiquad()));
}

TEST (RBJDesigns, ExplicitArgumentsMeanWhatTheParameterSetMeans)
{
    // design and other are taken by value, so each call starts from fresh objects. Applying the
    // FilterParams and calling the explicit overload must give bit-identical biquads.
    const auto check = [] (auto design, auto other, const Dsp::FilterParams& p, auto&& explicitCall, const char* name)
    {
        design.applyParameters (p);
        explicitCall (other);
        EXPECT_TRUE (sameBiquad (design.getBiquad(), other.getBiquad())) << name;
    };

    check (RD::LowPass(), RD::LowPass(), makeParams (fs, 2000.0, 3.0), [] (auto& d) { d.applyParameters (fs, 2000.0, 3.0); }, "low-pass");
    check (RD::HighPass(), RD::HighPass(), makeParams (fs, 2000.0, 3.0), [] (auto& d) { d.applyParameters (fs, 2000.0, 3.0); }, "high-pass");
    check (RD::AllPass(), RD::AllPass(), makeParams (fs, 2000.0, 3.0), [] (auto& d) { d.applyParameters (fs, 2000.0, 3.0); }, "all-pass");
    check (RD::BandPass1(), RD::BandPass1(), makeParams (fs, 2000.0, 0.7), [] (auto& d) { d.applyParameters (fs, 2000.0, 0.7); }, "band-pass 1");
    check (RD::BandPass2(), RD::BandPass2(), makeParams (fs, 2000.0, 0.7), [] (auto& d) { d.applyParameters (fs, 2000.0, 0.7); }, "band-pass 2");
    check (RD::BandStop(), RD::BandStop(), makeParams (fs, 2000.0, 0.7), [] (auto& d) { d.applyParameters (fs, 2000.0, 0.7); }, "band-stop");
    check (RD::LowShelf(), RD::LowShelf(), makeParams (fs, 2000.0, -8.0, 0.6), [] (auto& d) { d.applyParameters (fs, 2000.0, -8.0, 0.6); }, "low shelf");
    check (RD::HighShelf(), RD::HighShelf(), makeParams (fs, 2000.0, -8.0, 0.6), [] (auto& d) { d.applyParameters (fs, 2000.0, -8.0, 0.6); }, "high shelf");
    check (RD::BandShelf(), RD::BandShelf(), makeParams (fs, 2000.0, -8.0, 0.6), [] (auto& d) { d.applyParameters (fs, 2000.0, -8.0, 0.6); }, "band shelf");
    check (RD::PeakQX(), RD::PeakQX(), makeParams (fs, 2000.0, -8.0, 0.6), [] (auto& d) { d.applyParameters (fs, 2000.0, -8.0, 0.6); }, "peak");
}

TEST (RBJDesigns, SteepShelvesStayFiniteAndStable)
{
    // Slope 4 leaves no real square root beyond about 13.8 dB; those shelves are held at Q 16.
    for (double gainDb : { 14.0, 24.0, 48.0, -48.0 })
    {
        for (int high = 0; high < 2; ++high)
        {
            SCOPED_TRACE (testing::Message() << (high ? "high" : "low") << " shelf " << gainDb << " dB");
            auto filter = high ? makeFilter<RD::HighShelf> (makeParams (fs, f0, gainDb, 4.0))
                               : makeFilter<RD::LowShelf> (makeParams (fs, f0, gainDb, 4.0));

            // Stability means both poles of the single section lie inside the unit circle.
            const auto sections = filter->getPoleZeroPairs();

            for (const auto& p : sections[0].poles)
                EXPECT_LT (std::abs (p), 1.0);

            // The full gain appears at the far end (Nyquist for a high shelf, DC for a low shelf),
            // and the other end stays at 0 dB.
            EXPECT_NEAR (toDb (std::abs (filter->getResponse (high ? 0.5 : 0.0))), gainDb, 1e-9);
            EXPECT_NEAR (toDb (std::abs (filter->getResponse (high ? 0.0 : 0.5))), 0.0, 1e-9);
        }
    }

    // Below that gain nothing is limited: the corner keeps half the gain.
    auto moderate = makeFilter<RD::LowShelf> (makeParams (fs, f0, 12.0, 4.0));
    // At slope 4, 12 dB is below the limit, so the corner reads exactly half the gain, 6 dB.
    EXPECT_NEAR (toDb (std::abs (moderate->getResponse (f0 / fs))), 6.0, 1e-9);
}

TEST (SingleBiquadDesigns, NonFiniteCoefficientsKeepThePreviousBiquad)
{
    // A design whose new coefficients come out non-finite keeps its previous biquad. Q 0 and a
    // sample rate of 0 both leave the low-pass unchanged.
    RD::LowPass lowPass;
    lowPass.applyParameters (fs, f0, 1.0);
    const auto before = lowPass.getBiquad();

    lowPass.applyParameters (fs, f0, 0.0);              // Q 0
    EXPECT_TRUE (sameBiquad (lowPass.getBiquad(), before));
    lowPass.applyParameters (0.0, f0, 1.0);             // sample rate 0
    EXPECT_TRUE (sameBiquad (lowPass.getBiquad(), before));

    RD::BandPass2 bandPass;
    bandPass.applyParameters (fs, f0, 0.0);             // bandwidth 0 before any design: stays a pass-through
    EXPECT_EQ (bandPass.getResponse (0.1), Complex (1.0));

    CD::OnePole onePole;
    // An infinite zero gives no finite design, so a new OnePole stays a pass-through.
    onePole.applyParameters (1.0, 0.5, std::numeric_limits<double>::infinity());
    EXPECT_EQ (onePole.getResponse (0.1), Complex (1.0));
}

TEST (SingleBiquadFilters, ProcessOnlyTheirChannelsWithDoubleStateAndWithoutAllocating)
{
    // Each filter gets two extra channels beyond its own, and those must come back untouched. Each
    // filtered channel must change and, rounded to float, equal the same filter run on double
    // input.
    const auto run = [] (auto filter, int numChannels)
    {
        SCOPED_TRACE (testing::Message() << filter->getName() << ", " << numChannels << " channels");
        const int numSamples = 512, given = numChannels + 2;
        std::vector<std::vector<float>> floats ((size_t) given, std::vector<float> ((size_t) numSamples));
        // A fixed seed gives the same noise on every run. The double copies start from identical
        // values.
        juce::Random random (7);

        for (auto& c : floats)
            for (auto& s : c)
                s = random.nextFloat() * 2.0f - 1.0f;

        std::vector<std::vector<double>> doubles;

        for (auto& c : floats)
            doubles.emplace_back (c.begin(), c.end());

        const auto originalFloats = floats;
        std::vector<float*> fp;
        std::vector<double*> dp;

        for (auto& c : floats)   fp.push_back (c.data());
        for (auto& c : doubles)  dp.push_back (c.data());

        auto p = filter->getDefaultParams();
        {
            // setParams, reset and a 512-sample float process together must make no heap
            // allocation.
            PelmoraTest::ScopedAllocationCounter counter;
            filter->setParams (p);
            filter->reset();
            filter->process (numSamples, given, fp.data());
            EXPECT_EQ (counter.getCount(), 0u);
        }

        filter->reset();
        filter->process (numSamples, given, dp.data());

        for (int ch = 0; ch < given; ++ch)
        {
            if (ch < numChannels)
            {
                EXPECT_NE (floats[(size_t) ch], originalFloats[(size_t) ch]) << ch;

                for (int i = 0; i < numSamples; ++i)
                    ASSERT_EQ (floats[(size_t) ch][(size_t) i], (float) doubles[(size_t) ch][(size_t) i]) << ch << " " << i;
            }
            else
            {
                EXPECT_EQ (floats[(size_t) ch], originalFloats[(size_t) ch]) << ch;
            }
        }
    };

    run (std::make_unique<Dsp::FilterDesign<RD::PeakQX, 1>>(), 1);
    run (std::make_unique<Dsp::FilterDesign<RD::LowShelf, 8>>(), 8);
    run (std::make_unique<Dsp::FilterDesign<RD::BandPass1, 8>>(), 8);
    run (std::make_unique<Dsp::FilterDesign<CD::TwoPole, 1>>(), 1);
}
