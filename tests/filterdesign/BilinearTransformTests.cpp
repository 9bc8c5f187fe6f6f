/*
 * Tests the Butterworth analog prototypes and the bilinear transforms that turn an analog layout
 * into a digital pole/zero layout. Each test designs the analog prototype first, then constructs a
 * transform from it, which fills the digital layout and exposes its derived values such as f, wl
 * and wh. Checks cover pole placement, the design cache, zeros at ±1, normalisation frequencies
 * and clamping of band edges.
 */
#include <gtest/gtest.h>

#include "filterdesign/BilinearTransforms.h"
#include "filterdesign/ButterworthPrototypes.h"

#include <array>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;

// The digital side has twice the sections and capacity of the analog side, because band transforms
// double the poles.
struct Layouts
{
    std::array<Dsp::StagePolesZeros, 4> analogStorage {};
    std::array<Dsp::StagePolesZeros, 8> digitalStorage {};
    Dsp::Butterworth::AnalogLowPassPrototype analog { analogStorage.data(), 8 };
    Dsp::PoleZeroLayout digital { digitalStorage.data(), 16 };
};

bool near (Dsp::Complex a, Dsp::Complex b, double tolerance = 1e-12)   { return std::abs (a - b) < tolerance; }
} // namespace

TEST (ButterworthPrototype, PolesLieOnTheLeftHalfOfTheUnitCircle)
{
    Layouts l;
    l.analog.design (1);
    ASSERT_EQ (l.analog.count, 1);
    EXPECT_EQ (l.analog.pairs[0].poles[0], Dsp::Complex (-1.0, 0.0));
    // The zero of order 1 lies at infinity, shown by an infinite real part.
    EXPECT_TRUE (std::isinf (l.analog.pairs[0].zeros[0].real()));

    l.analog.design (2);
    ASSERT_EQ (l.analog.count, 2);
    EXPECT_TRUE (near (l.analog.pairs[0].poles[0], { std::cos (3 * pi / 4), std::sin (3 * pi / 4) }));
    EXPECT_TRUE (near (l.analog.pairs[0].poles[1], { std::cos (3 * pi / 4), -std::sin (3 * pi / 4) }));

    // Order 7 fills three conjugate pairs and one real pole, four sections in all. Each first pole
    // has magnitude 1 and lies in the left half-plane.
    l.analog.design (7);
    EXPECT_EQ (l.analog.count, 7);

    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR (std::abs (l.analog.pairs[k].poles[0]), 1.0, 1e-15);
        EXPECT_LT (l.analog.pairs[k].poles[0].real(), 0.0);
    }

    l.analog.design (0);
    EXPECT_EQ (l.analog.count, 0);
}

TEST (ButterworthPrototype, AnUnchangedDesignIsNotRecomputed)
{
    Layouts l;
    l.analog.design (3);
    l.analog.pairs[0].poles[0] = { 42.0, 0.0 };                   // marks the cached layout
    l.analog.design (3);
    EXPECT_EQ (l.analog.pairs[0].poles[0], Dsp::Complex (42.0, 0.0));
    l.analog.design (4);
    EXPECT_NE (l.analog.pairs[0].poles[0], Dsp::Complex (42.0, 0.0));

    std::array<Dsp::StagePolesZeros, 4> storage {};
    Dsp::Butterworth::AnalogLowShelfPrototype shelf (storage.data(), 8);
    EXPECT_EQ (shelf.normalW, pi);
    shelf.design (3, 6.0);
    storage[0].poles[0] = { 42.0, 0.0 };
    shelf.design (3, 6.0);
    EXPECT_EQ (storage[0].poles[0], Dsp::Complex (42.0, 0.0));
    shelf.design (3, 7.0);
    EXPECT_NE (storage[0].poles[0], Dsp::Complex (42.0, 0.0));
}

TEST (BilinearTransform, LowAndHighPassMapInfinityAndThePrototypePole)
{
    Layouts l;
    l.analog.design (1);

    const Dsp::BilinearLowPassTransform lowPass (0.25, l.digital, l.analog);
    // f is 1 / tan(π fc), and tan(π/4) = 1 here.
    EXPECT_NEAR (lowPass.f, 1.0, 1e-15);
    ASSERT_EQ (l.digital.count, 1);
    EXPECT_TRUE (near (l.digital.pairs[0].poles[0], 0.0));        // f = 1, T(-1) = 0
    // The analog zero at infinity maps to z = -1 here and to z = 1 for the high-pass below. The
    // normalising frequency moves from DC to π with it.
    EXPECT_EQ (l.digital.pairs[0].zeros[0], Dsp::Complex (-1.0, 0.0));
    EXPECT_TRUE (l.digital.pairs[0].isFirstOrder());
    EXPECT_EQ (l.digital.normalW, 0.0);

    const Dsp::BilinearHighPassTransform highPass (0.1, l.digital, l.analog);
    EXPECT_EQ (l.digital.pairs[0].zeros[0], Dsp::Complex (1.0, 0.0));
    EXPECT_EQ (l.digital.normalW, pi);
    EXPECT_NEAR (highPass.f, 1.0 / std::tan (0.1 * pi), 1e-15);

    l.analog.design (4);
    const Dsp::BilinearLowPassTransform lowPass4 (0.1, l.digital, l.analog);
    // Order 4 gives two sections, each with its double zero at -1.
    EXPECT_EQ (l.digital.count, 4);

    for (int k = 0; k < 2; ++k)
    {
        EXPECT_LT (std::abs (l.digital.pairs[k].poles[0]), 1.0);
        EXPECT_EQ (l.digital.pairs[k].zeros[1], Dsp::Complex (-1.0, 0.0));
    }
}

TEST (BilinearTransform, BandTransformsDoubleThePolesAndClampTheirEdges)
{
    Layouts l;
    l.analog.design (3);

    // centre 100 Hz, width 400 Hz at 44.1 kHz: the lower edge lies below 0 Hz
    const Dsp::BilinearBandPassTransform clamped (100.0 / 44100.0, 400.0 / 44100.0, l.digital, l.analog);
    // The lower edge, 100 - 200 = -100 Hz, is clamped to 1e-8 rad; the upper edge at 300 Hz is
    // untouched.
    EXPECT_EQ (clamped.wl, 1e-8);
    EXPECT_NEAR (clamped.wh, 2 * pi * 300.0 / 44100.0, 1e-15);
    // Order 3 doubles to six poles. The sections alternate their zeros between -1 and +1, and the
    // third section gets one of each.
    EXPECT_EQ (l.digital.count, 6);
    EXPECT_EQ (l.digital.pairs[0].zeros[0], Dsp::Complex (-1.0, 0.0));
    EXPECT_EQ (l.digital.pairs[1].zeros[0], Dsp::Complex (1.0, 0.0));
    EXPECT_EQ (l.digital.pairs[2].zeros[0], Dsp::Complex (-1.0, 0.0));   // the odd section: -1 and +1
    EXPECT_EQ (l.digital.pairs[2].zeros[1], Dsp::Complex (1.0, 0.0));

    const Dsp::BilinearBandPassTransform upper (0.45, 0.2, l.digital, l.analog);
    // 0.45 + 0.1 = 0.55 passes Nyquist, so the upper edge becomes π - 1e-8.
    EXPECT_EQ (upper.wh, 3.141592643589793);

    const Dsp::BilinearBandPassTransform centred (0.1, 0.02, l.digital, l.analog);
    // The centre is the geometric mean of the edges in tan(w/2), mapped back to an angle.
    const auto expectedCentre = 2.0 * std::atan (std::sqrt (std::tan (centred.wl / 2) * std::tan (centred.wh / 2)));
    EXPECT_NEAR (l.digital.normalW, expectedCentre, 1e-15);

    for (int k = 0; k < 3; ++k)
        for (const auto& p : l.digital.pairs[k].poles)
            EXPECT_LT (std::abs (p), 1.0);

    struct Case { double fc; double normalW; };
    // Centres below a quarter of the sample rate normalise at π, and those from 0.25 up at DC;
    // 0.2499 and 0.25 pin the switch.
    for (const auto& c : { Case { 0.1, pi }, Case { 0.2499, pi }, Case { 0.25, 0.0 }, Case { 0.4, 0.0 } })
    {
        const Dsp::BilinearBandStopTransform bandStop (c.fc, 0.02, l.digital, l.analog);
        EXPECT_EQ (l.digital.normalW, c.normalW) << c.fc;
        EXPECT_EQ (l.digital.count, 6);

        // the zeros sit on the unit circle at the centre of the band
        const auto centre = 2.0 * std::atan (std::sqrt (std::tan (bandStop.wl / 2) * std::tan (bandStop.wh / 2)));
        EXPECT_NEAR (std::abs (l.digital.pairs[0].zeros[0]), 1.0, 1e-9);
        EXPECT_NEAR (std::abs (std::arg (l.digital.pairs[0].zeros[0])), centre, 1e-7);
    }
}
