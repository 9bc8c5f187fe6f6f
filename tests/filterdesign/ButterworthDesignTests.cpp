// Butterworth designs checked against the closed-form magnitudes of bilinear Butterworth
// filters (warped frequencies), not against the library's own arithmetic.
#include <gtest/gtest.h>

#include "filterdesign/ButterworthDesign.h"
#include "filterdesign/FilterDesign.h"

#include <cmath>

namespace
{
namespace BW = Dsp::Butterworth::Design;

constexpr double pi = 3.141592653589793;
constexpr double fs = 48000.0;
// Half power: |H|^2 = 1/2 at the cut-off, which is -10 log10 2 dB for every order.
const double minus3dB = -10.0 * std::log10 (2.0);        // -3.0103 dB

double toDb (double magnitude)                  { return 20.0 * std::log10 (magnitude); }
// Bilinear pre-warp of a frequency in Hz. At 48 kHz, 1000 Hz gives tan(pi/48) ≈ 0.0655. At 24000
// Hz the argument is pi/2, where tan is unbounded (about 1.6e16 in double).
double warped (double hz)                       { return std::tan (pi * hz / fs); }

// getResponse takes the frequency as a fraction of the sample rate, so Hz are divided by fs.
template <class Design>
double magnitudeDb (const Design& d, double hz)  { return toDb (std::abs (d.getResponse (hz / fs))); }

// |H|^2 = 1 / (1 + W^2n), W the warped frequency relative to the warped cut-off.
double textbookLowPassDb (int n, double fc, double hz)
{
    // At hz == fc the ratio is 1 and the result is minus3dB for any n. For n = 4 at 2000 Hz, the
    // ratio is 0.13165 / 0.06554 ≈ 2.009, whose 8th power is ≈ 265, giving about -24.25 dB, the
    // value the low-pass test checks.
    return -10.0 * std::log10 (1.0 + std::pow (warped (hz) / warped (fc), 2 * n));
}

double textbookHighPassDb (int n, double fc, double hz)
{
    // The ratio is inverted, so the high pass at f takes the low-pass value at the mirrored warped
    // frequency; it is still minus3dB at fc.
    return -10.0 * std::log10 (1.0 + std::pow (warped (fc) / warped (hz), 2 * n));
}

// The prototype frequency of the digital band transform with edges wl, wh (radians):
// W = cot((wh - wl) / 2) (cos w - cos w0) / sin w, with cos w0 = cos((wh + wl) / 2) / cos((wh - wl) / 2).
double bandPrototypeFrequency (double loHz, double hiHz, double hz)
{
    // Band edges and the probe frequency, converted to radians per sample.
    const auto wl = 2.0 * pi * loHz / fs, wh = 2.0 * pi * hiHz / fs, w = 2.0 * pi * hz / fs;
    // a is cos w0 for the centre frequency w0, where the prototype frequency is 0.
    const auto a = std::cos ((wh + wl) / 2) / std::cos ((wh - wl) / 2);
    // At w = wl this works out to W = 1, and at w = wh to W = -1, so both edges fall on the
    // prototype cut-off. The sign is lost in the even power used by the callers.
    return (std::cos (w) - a) / (std::sin (w) * std::tan ((wh - wl) / 2));
}

// |H|^2 = G (G + W^2n) / (1 + G W^2n), G the shelf gain as an amplitude.
double textbookLowShelfDb (int n, double gainDb, double w)
{
    // The gain as an amplitude: 12 dB gives g ≈ 3.98.
    const auto g = std::pow (10.0, gainDb / 20.0);
    const auto w2n = std::pow (w, 2 * n);
    // At w = 0 the result is 20 log10 g, the full gain. At w = 1, g(g + 1) / (1 + g) = g, half the
    // gain in dB. As w grows, the result tends to 0 dB.
    return 10.0 * std::log10 (g * (g + w2n) / (1.0 + g * w2n));
}
} // namespace

TEST (ButterworthLowPass, MatchesTheTextbookMagnitudeForOrdersOneToEightAndFifty)
{
    // Orders 1 to 8 cover both parities and several stage counts; 50 is the full capacity of
    // LowPass<50>.
    for (int n : { 1, 2, 3, 4, 5, 6, 7, 8, 50 })
    {
        SCOPED_TRACE (testing::Message() << "order " << n);
        BW::LowPass<50> d;
        d.applyParameters (n, fs, 1000.0);

        // Poles go in pairs, plus one single for odd n, so order 7 needs 4 stages and so does
        // order 8.
        EXPECT_EQ (d.getCascade().numStages, (n + 1) / 2);
        EXPECT_NEAR (magnitudeDb (d, 0.0), 0.0, 1e-9);
        EXPECT_NEAR (magnitudeDb (d, 1000.0), minus3dB, 1e-6);
        // Frequency 0.5 is Nyquist, fs / 2.
        EXPECT_LT (std::abs (d.getResponse (0.5)), 1e-9);          // the zeros sit at Nyquist

        for (double hz : { 100.0, 500.0, 900.0, 1100.0, 1500.0, 3000.0 })
            EXPECT_NEAR (magnitudeDb (d, hz), textbookLowPassDb (n, 1000.0, hz), 1e-6) << hz << " Hz";
    }

    BW::LowPass<50> order4;
    order4.applyParameters (4, fs, 1000.0);
    EXPECT_NEAR (magnitudeDb (order4, 2000.0), -24.25, 0.005);
}

TEST (ButterworthLowPass, AppliesTheOrderParameterTruncated)
{
    BW::LowPass<50> d;
    // Parameters are set by index: 0 is the sample rate, 1 the order and 2 the cut-off, the order
    // the catalogue lists them in.
    Dsp::FilterParams p;
    p[0] = fs;
    // An order of 3.9 is used as 3: two stages and three digital poles.
    p[1] = 3.9;
    p[2] = 1000.0;
    d.applyParameters (p);

    EXPECT_EQ (d.getCascade().numStages, 2);
    EXPECT_EQ (d.getDigitalLayout().count, 3);
    EXPECT_NEAR (magnitudeDb (d, 3000.0), textbookLowPassDb (3, 1000.0, 3000.0), 1e-6);
}

TEST (ButterworthHighPass, BothFormsMatchTheTextbookAndDifferInPolarityForOddOrders)
{
    for (int n : { 1, 2, 3, 4, 7, 8 })
    {
        SCOPED_TRACE (testing::Message() << "order " << n);
        BW::HighPass_new<50> fresh;
        BW::HighPass_deprecated<50> old;
        fresh.applyParameters (n, fs, 1000.0);
        old.applyParameters (n, fs, 1000.0);

        for (double hz : { 100.0, 700.0, 1000.0, 1300.0, 5000.0, 20000.0 })
        {
            EXPECT_NEAR (magnitudeDb (fresh, hz), textbookHighPassDb (n, 1000.0, hz), 1e-6) << hz << " Hz";
            EXPECT_NEAR (magnitudeDb (old, hz), textbookHighPassDb (n, 1000.0, hz), 1e-6) << hz << " Hz";
        }

        EXPECT_LT (std::abs (fresh.getResponse (0.0)), 1e-9);      // the zeros sit at DC

        // At Nyquist, the _new form gives +1 for every order, while _deprecated gives -1 for odd
        // orders. Their magnitudes agree everywhere, so they differ only in the sign of the
        // overall gain.
        const auto atNyquistNew = fresh.getResponse (0.5);
        const auto atNyquistOld = old.getResponse (0.5);
        EXPECT_NEAR (atNyquistNew.real(), 1.0, 1e-9);
        EXPECT_NEAR (atNyquistOld.real(), n % 2 == 1 ? -1.0 : 1.0, 1e-9);
    }
}

TEST (ButterworthBand, EdgesAreAtMinus3dBAndTheCentreAtTheWarpedGeometricMean)
{
    struct Case { int order; double centre, width; };
    const Case cases[] = { { 1, 6000, 2000 }, { 2, 6000, 2000 }, { 3, 1000, 400 }, { 4, 15000, 6000 }, { 8, 3000, 1000 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "order " << c.order << " centre " << c.centre);
        // lo and hi are the -3 dB edges; for example, centre 6000 and width 2000 give 5000 and
        // 7000 Hz.
        const auto lo = c.centre - c.width / 2, hi = c.centre + c.width / 2;
        const auto wl = 2 * pi * lo / fs, wh = 2 * pi * hi / fs;
        // The centre is where tan(w/2) is the geometric mean of the edges' values, not the
        // arithmetic centre. For 5000 to 7000 Hz it is about 5940 Hz.
        const auto centreHz = 2.0 * std::atan (std::sqrt (std::tan (wl / 2) * std::tan (wh / 2))) * fs / (2 * pi);

        BW::BandPass<50> bandPass;
        BW::BandStop<50> bandStop;
        bandPass.applyParameters (c.order, fs, c.centre, c.width);
        bandStop.applyParameters (c.order, fs, c.centre, c.width);

        // The band transform doubles the order: c.order prototype poles become 2·c.order digital
        // poles, which is c.order stages.
        EXPECT_EQ (bandPass.getCascade().numStages, c.order);
        EXPECT_NEAR (magnitudeDb (bandPass, lo), minus3dB, 1e-6);
        EXPECT_NEAR (magnitudeDb (bandPass, hi), minus3dB, 1e-6);
        EXPECT_NEAR (magnitudeDb (bandPass, centreHz), 0.0, 1e-9);
        EXPECT_NEAR (magnitudeDb (bandStop, lo), minus3dB, 1e-6);
        EXPECT_NEAR (magnitudeDb (bandStop, hi), minus3dB, 1e-6);
        // At the centre W = 0, where the band-stop formula would give -inf dB. It is checked as a
        // near-zero magnitude instead, and the probes below avoid it.
        EXPECT_LT (std::abs (bandStop.getResponse (centreHz / fs)), 1e-6);
        // The layout's normalisation frequency is the warped centre, in radians per sample.
        EXPECT_NEAR (bandPass.getDigitalLayout().normalW, 2 * pi * centreHz / fs, 1e-12);

        for (double hz : { 200.0, lo - 100, lo + 50, hi - 50, hi + 100, 20000.0 })
        {
            const auto w2n = std::pow (bandPrototypeFrequency (lo, hi, hz), 2 * c.order);
            // The band pass follows 1 / (1 + W^2n) and the band stop the complement 1 / (1 +
            // W^-2n); both are at -3 dB where |W| = 1.
            EXPECT_NEAR (magnitudeDb (bandPass, hz), -10.0 * std::log10 (1.0 + w2n), 1e-6) << hz << " Hz";
            EXPECT_NEAR (magnitudeDb (bandStop, hz), -10.0 * std::log10 (1.0 + 1.0 / w2n), 1e-6) << hz << " Hz";
        }
    }
}

TEST (ButterworthShelf, LowAndHighShelvesReachTheirGainAndHalfOfItAtTheCutoff)
{
    for (int n : { 1, 2, 3, 6 })
    {
        for (double gainDb : { 12.0, -12.0, 30.0 })
        {
            SCOPED_TRACE (testing::Message() << "order " << n << " gain " << gainDb);
            BW::LowShelf_new<50> lowNew;
            BW::LowShelf_deprecated<50> lowOld;
            BW::HighShelf_new<50> highNew;
            BW::HighShelf_deprecated<50> highOld;
            lowNew.applyParameters (n, fs, 1000.0, gainDb);
            lowOld.applyParameters (n, fs, 1000.0, gainDb);
            highNew.applyParameters (n, fs, 1000.0, gainDb);
            highOld.applyParameters (n, fs, 1000.0, gainDb);

            // A generic lambda, so one set of checks serves both the _new and _deprecated template
            // types.
            const auto checkLow = [&] (const auto& low)
            {
                EXPECT_NEAR (magnitudeDb (low, 0.0), gainDb, 1e-9);
                EXPECT_NEAR (magnitudeDb (low, 1000.0), gainDb / 2, 1e-9);
                // 24000 Hz is Nyquist, where the warped frequency is unbounded and the low shelf
                // returns to 0 dB.
                EXPECT_NEAR (magnitudeDb (low, 24000.0), 0.0, 1e-9);

                for (double hz : { 300.0, 2000.0, 7000.0 })
                    EXPECT_NEAR (magnitudeDb (low, hz), textbookLowShelfDb (n, gainDb, warped (hz) / warped (1000.0)), 1e-9);
            };

            const auto checkHigh = [&] (const auto& high)
            {
                EXPECT_NEAR (magnitudeDb (high, 0.0), 0.0, 1e-9);
                EXPECT_NEAR (magnitudeDb (high, 1000.0), gainDb / 2, 1e-9);
                EXPECT_NEAR (magnitudeDb (high, 24000.0), gainDb, 1e-9);

                for (double hz : { 300.0, 2000.0, 7000.0 })
                    EXPECT_NEAR (magnitudeDb (high, hz), textbookLowShelfDb (n, gainDb, warped (1000.0) / warped (hz)), 1e-9);
            };

            checkLow (lowNew);
            checkLow (lowOld);
            checkHigh (highNew);
            checkHigh (highOld);
        }
    }
}

TEST (ButterworthShelf, BandShelfBoostsTheCentreAndIsNormalisedAwayFromIt)
{
    struct Case { double centre, width, gainDb, normalHz; };
    // normalHz is where each band shelf must sit at 0 dB: Nyquist (24000) for the two lower
    // centres, DC for the two upper ones.
    const Case cases[] = { { 3000, 1000, 12, 24000 }, { 11000, 4000, -9, 24000 }, { 12000, 4000, 6, 0 }, { 18000, 2000, 12, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "centre " << c.centre);
        BW::BandShelf<50> d;
        d.applyParameters (3, fs, c.centre, c.width, c.gainDb);

        const auto lo = c.centre - c.width / 2, hi = c.centre + c.width / 2;
        const auto wl = 2 * pi * lo / fs, wh = 2 * pi * hi / fs;
        const auto centreHz = 2.0 * std::atan (std::sqrt (std::tan (wl / 2) * std::tan (wh / 2))) * fs / (2 * pi);

        EXPECT_NEAR (magnitudeDb (d, c.normalHz), 0.0, 1e-9);
        EXPECT_NEAR (magnitudeDb (d, centreHz), c.gainDb, 1e-6);
        // Half the gain in dB at both band edges, as at the cut-off of the low and high shelves.
        EXPECT_NEAR (magnitudeDb (d, lo), c.gainDb / 2, 1e-6);
        EXPECT_NEAR (magnitudeDb (d, hi), c.gainDb / 2, 1e-6);
    }
}

TEST (ButterworthDesigns, NamesKindsAndParametersFollowTheCatalogue)
{
    // Each design is wrapped in a one-channel FilterDesign and seen through the Dsp::Filter base.
    struct Case { std::unique_ptr<Dsp::Filter> filter; const char* name; int kind; int numParameters; };
    Case cases[] = {
        { std::make_unique<Dsp::FilterDesign<BW::LowPass<50>, 1>>(), "Butterworth Low Pass", Dsp::lowPass, 3 },
        { std::make_unique<Dsp::FilterDesign<BW::HighPass_new<50>, 1>>(), "Butterworth High Pass", Dsp::highPass, 3 },
        { std::make_unique<Dsp::FilterDesign<BW::HighPass_deprecated<50>, 1>>(), "Butterworth High Pass", Dsp::highPass, 3 },
        { std::make_unique<Dsp::FilterDesign<BW::BandPass<50>, 1>>(), "Butterworth Band Pass", Dsp::highPass, 4 },
        { std::make_unique<Dsp::FilterDesign<BW::BandStop<50>, 1>>(), "Butterworth Band Stop", Dsp::highPass, 4 },
        { std::make_unique<Dsp::FilterDesign<BW::LowShelf_new<50>, 1>>(), "Butterworth Low Shelf", Dsp::lowShelf, 4 },
        { std::make_unique<Dsp::FilterDesign<BW::LowShelf_deprecated<50>, 1>>(), "Butterworth Low Shelf", Dsp::lowShelf, 4 },
        { std::make_unique<Dsp::FilterDesign<BW::HighShelf_new<50>, 1>>(), "Butterworth High Shelf", Dsp::highShelf, 4 },
        { std::make_unique<Dsp::FilterDesign<BW::HighShelf_deprecated<50>, 1>>(), "Butterworth High Shelf", Dsp::highShelf, 4 },
        { std::make_unique<Dsp::FilterDesign<BW::BandShelf<50>, 1>>(), "Butterworth Band Shelf", Dsp::bandShelf, 5 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.filter->getName(), juce::String (c.name));
        EXPECT_EQ (c.filter->getFilterKind(), c.kind);
        EXPECT_EQ (c.filter->getNumParameters(), c.numParameters);
        EXPECT_EQ (c.filter->getParameterInfo (0).id, Dsp::sampleRate);
        EXPECT_EQ (c.filter->getParameterInfo (1).id, Dsp::order);
        EXPECT_EQ (c.filter->getParameterInfo (2).id, Dsp::frequency);
        // An index equal to the parameter count is one past the end and must throw.
        EXPECT_THROW (c.filter->getParameterInfo (c.numParameters), std::logic_error);
    }
}
