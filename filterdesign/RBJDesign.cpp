/*
 * Computes single-biquad coefficients from the audio-EQ cookbook formulas and ties each design
 * class to one of them. Angle holds w0 = 2π f / rate with its cosine and sine, and make packs six
 * terms through setCoefficients. peaking and ShelfTerms hold the parts shared by the band shelf
 * and Q peak, and by the two shelves. Each Design::applyParameters passes its arguments to its
 * coefficient function and hands the result to setBiquad.
 */
#include "filterdesign/RBJDesign.h"

#include <cmath>

namespace Dsp
{
namespace RBJ
{
namespace
{
    constexpr double twoPi = 6.283185307179586;
    constexpr double halfLn2 = 0.34657359027997264;
    constexpr double smallestShelfK = 1.0 / 256.0;

    // Computed once per call and shared by every term: 1 kHz at 48 kHz gives w0 ≈ 0.1309, cs ≈
    // 0.9914, sn ≈ 0.1305.
    struct Angle
    {
        double w0, cs, sn;

        Angle (double rate, double frequencyHz) noexcept
            : w0 (twoPi * frequencyHz / rate), cs (std::cos (w0)), sn (std::sin (w0)) {}
    };

    // Argument order is the cookbook's a0, a1, a2 (denominator) followed by b0, b1, b2
    // (numerator), as every call below passes them.
    BiquadCoefficients make (double a0, double a1, double a2, double b0, double b1, double b2) noexcept
    {
        BiquadCoefficients c;
        c.setCoefficients (a0, a1, a2, b0, b1, b2);
        return c;
    }

    // The peaking form shared by the band shelf and PeakQX; they differ only in alpha.
    BiquadCoefficients peaking (const Angle& w, double gainDb, double alpha) noexcept
    {
        // A is the square root of the linear gain, so the gain at w0 comes out as A²: -6 dB gives
        // A ≈ 0.708 and a centre gain of about 0.5.
        const auto A = std::pow (10.0, gainDb / 40.0);
        return make (1.0 + alpha / A, -2.0 * w.cs, 1.0 - alpha / A, 1.0 + alpha * A, -2.0 * w.cs, 1.0 - alpha * A);
    }

    // The terms of both shelves: A, P = A + 1, M = (A - 1) cs, h = 2 sqrt (A) alpha.
    struct ShelfTerms
    {
        double A, P, M, h;

        ShelfTerms (const Angle& w, double gainDb, double shelfSlope) noexcept
            : A (std::pow (10.0, gainDb / 40.0)), P (A + 1.0), M ((A - 1.0) * w.cs)
        {
            const auto r = std::sqrt (A);
            auto k = (1.0 / shelfSlope - 1.0) * (1.0 / A + A) + 2.0;

            // At 48 dB, A ≈ 15.85 and 1/A + A ≈ 15.91, so slope 4 gives k ≈ -0.75 × 15.91 + 2 ≈
            // -9.9; without this floor sqrt(k) would be NaN.
            if (k < smallestShelfK)
                k = smallestShelfK;

            // sqrt(k) × sn / 2 plays the cookbook alpha, so slope 1 (k = 2) gives h = sqrt(2A) ×
            // sn.
            h = std::sqrt (k) * (w.sn / 2.0) * (2.0 * r);
        }
    };
} // namespace

BiquadCoefficients lowPassCoefficients (double rate, double cutoffFrequency, double quality) noexcept
{
    const Angle w (rate, cutoffFrequency);
    const auto alpha = w.sn / (2.0 * quality);
    // At DC both the numerator and the denominator sum to 2(1 - cs), giving unity gain whatever
    // the Q.
    return make (1.0 + alpha, -2.0 * w.cs, 1.0 - alpha, (1.0 - w.cs) / 2.0, 1.0 - w.cs, (1.0 - w.cs) / 2.0);
}

BiquadCoefficients highPassCoefficients (double rate, double cutoffFrequency, double quality) noexcept
{
    const Angle w (rate, cutoffFrequency);
    const auto alpha = w.sn / (2.0 * quality);
    // At Nyquist (z = -1) the numerator and the denominator both give 2(1 + cs), so the gain there
    // is 1.
    return make (1.0 + alpha, -2.0 * w.cs, 1.0 - alpha, (1.0 + w.cs) / 2.0, -(1.0 + w.cs), (1.0 + w.cs) / 2.0);
}

BiquadCoefficients bandPass1Coefficients (double rate, double centerFrequency, double bandWidth) noexcept
{
    const Angle w (rate, centerFrequency);
    const auto alpha = w.sn / (2.0 * bandWidth);
    // bandWidth × alpha reduces to sn / 2, so the numerator does not depend on the bandwidth while
    // the denominator narrows with it.
    return make (1.0 + alpha, -2.0 * w.cs, 1.0 - alpha, bandWidth * alpha, 0.0, -bandWidth * alpha);
}

BiquadCoefficients bandPass2Coefficients (double rate, double centerFrequency, double bandWidth) noexcept
{
    const Angle w (rate, centerFrequency);
    const auto alpha = w.sn / (2.0 * bandWidth);
    return make (1.0 + alpha, -2.0 * w.cs, 1.0 - alpha, alpha, 0.0, -alpha);
}

BiquadCoefficients bandStopCoefficients (double rate, double centerFrequency, double bandWidth) noexcept
{
    const Angle w (rate, centerFrequency);
    const auto alpha = w.sn / (2.0 * bandWidth);
    // The numerator 1 - 2cs z⁻¹ + z⁻² puts both zeros on the unit circle at ±w0, which forms the
    // notch.
    return make (1.0 + alpha, -2.0 * w.cs, 1.0 - alpha, 1.0, -2.0 * w.cs, 1.0);
}

BiquadCoefficients allPassCoefficients (double rate, double phaseCenterFrequency, double quality) noexcept
{
    const Angle w (rate, phaseCenterFrequency);
    const auto alpha = w.sn / (2.0 * quality);
    return make (1.0 + alpha, -2.0 * w.cs, 1.0 - alpha, 1.0 - alpha, -2.0 * w.cs, 1.0 + alpha);
}

BiquadCoefficients bandShelfCoefficients (double rate, double centerFrequency, double gainDb, double bandWidth) noexcept
{
    const Angle w (rate, centerFrequency);
    // Octave-bandwidth alpha: 1 kHz at 48 kHz with 1 octave gives sinh(0.3466 × 1.0029) ≈ 0.3546
    // and alpha ≈ 0.1305 × 0.3546 ≈ 0.0463.
    return peaking (w, gainDb, w.sn * std::sinh (halfLn2 * bandWidth * w.w0 / w.sn));
}

BiquadCoefficients peakQXCoefficients (double rate, double centerFrequency, double gainDb, double quality) noexcept
{
    const Angle w (rate, centerFrequency);
    return peaking (w, gainDb, w.sn / (2.0 * quality));
}

BiquadCoefficients lowShelfCoefficients (double rate, double cutoffFrequency, double gainDb, double shelfSlope) noexcept
{
    const Angle w (rate, cutoffFrequency);
    const ShelfTerms t (w, gainDb, shelfSlope);
    // At DC the numerator sums to 4A²(1 - cs) and the denominator to 4(1 - cs), so the low shelf's
    // gain there is A², the full dB setting.
    return make (t.P + t.M + t.h,
                 -2.0 * (t.P * w.cs + (t.A - 1.0)),
                 t.P + t.M - t.h,
                 t.A * (t.P - t.M + t.h),
                 2.0 * t.A * ((t.A - 1.0) - t.P * w.cs),
                 t.A * (t.P - t.M - t.h));
}

BiquadCoefficients highShelfCoefficients (double rate, double cutoffFrequency, double gainDb, double shelfSlope) noexcept
{
    const Angle w (rate, cutoffFrequency);
    const ShelfTerms t (w, gainDb, shelfSlope);
    // Mirror of the low shelf with cs negated and z replaced by -z, which moves the A² gain from
    // DC to Nyquist.
    return make (t.P - t.M + t.h,
                 2.0 * ((t.A - 1.0) - t.P * w.cs),
                 t.P - t.M - t.h,
                 t.A * (t.P + t.M + t.h),
                 -2.0 * t.A * (t.P * w.cs + (t.A - 1.0)),
                 t.A * (t.P + t.M - t.h));
}

namespace Design
{
const char* const lowPassName = "RBJ Low Pass";
const char* const highPassName = "RBJ High Pass";
const char* const bandPass1Name = "RBJ Band Pass 1";
const char* const bandPass2Name = "RBJ Band Pass 2";
const char* const bandStopName = "RBJ Band Stop";
const char* const lowShelfName = "RBJ Low Shelf";
const char* const highShelfName = "RBJ High Shelf";
const char* const bandShelfName = "RBJ Band Shelf";
const char* const allPassName = "RBJ All Pass";
const char* const peakQXName = "RBJ Peak QX";

void LowPass::applyParameters (double fs, double fc, double quality) noexcept            { setBiquad (lowPassCoefficients (fs, fc, quality)); }
void HighPass::applyParameters (double fs, double fc, double quality) noexcept           { setBiquad (highPassCoefficients (fs, fc, quality)); }
void BandPass1::applyParameters (double fs, double fc, double octaves) noexcept          { setBiquad (bandPass1Coefficients (fs, fc, octaves)); }
void BandPass2::applyParameters (double fs, double fc, double octaves) noexcept          { setBiquad (bandPass2Coefficients (fs, fc, octaves)); }
void BandStop::applyParameters (double fs, double fc, double octaves) noexcept           { setBiquad (bandStopCoefficients (fs, fc, octaves)); }
void AllPass::applyParameters (double fs, double fc, double quality) noexcept            { setBiquad (allPassCoefficients (fs, fc, quality)); }
void LowShelf::applyParameters (double fs, double fc, double db, double shelfSlope) noexcept    { setBiquad (lowShelfCoefficients (fs, fc, db, shelfSlope)); }
void HighShelf::applyParameters (double fs, double fc, double db, double shelfSlope) noexcept   { setBiquad (highShelfCoefficients (fs, fc, db, shelfSlope)); }
void BandShelf::applyParameters (double fs, double fc, double db, double octaves) noexcept      { setBiquad (bandShelfCoefficients (fs, fc, db, octaves)); }
void PeakQX::applyParameters (double fs, double fc, double db, double quality) noexcept         { setBiquad (peakQXCoefficients (fs, fc, db, quality)); }
} // namespace Design
} // namespace RBJ
} // namespace Dsp
