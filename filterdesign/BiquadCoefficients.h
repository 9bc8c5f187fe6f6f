// One second-order section: its poles and zeros (StagePolesZeros), its normalised coefficients
// (BiquadCoefficients) and the Direct Form II state of one channel (DirectFormII). Every filter of
// the library is built from these; the cascades and the single-biquad designs use them directly.
#pragma once

#include <complex>
#include <limits>

namespace Dsp
{
using Complex = std::complex<double>;

/** The pole or zero at infinity: (+infinity, 0). Its conjugate (+infinity, -0) compares equal. */
inline Complex infinity() noexcept      { return { std::numeric_limits<double>::infinity(), 0.0 }; }

/** The poles and zeros of one second-order section. The section is first-order when its second
    pole and second zero are both exactly 0. */
struct StagePolesZeros
{
    Complex poles[2];
    Complex zeros[2];

    bool isFirstOrder() const noexcept
    {
        return poles[1] == Complex() && zeros[1] == Complex();
    }
};

/** The state of one stage for one channel: w1 is the most recent intermediate value. */
struct DirectFormII
{
    double w1 = 0.0;
    double w2 = 0.0;

    void reset() noexcept       { w1 = w2 = 0.0; }
};

/** (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2). a1, a2, b0, b1 and b2 are stored already
    divided by a0; a0 keeps the value it had before the division. */
struct BiquadCoefficients
{
    double a0, a1, a2, b1, b2, b0;

    /** Stores a0 unchanged and the other coefficients divided by it. */
    void setCoefficients (double newA0, double newA1, double newA2,
                          double newB0, double newB1, double newB2) noexcept;

    /** A first-order section. orientation true gives 1 - z z^-1 in the numerator, false gives
        -z + z^-1: equal magnitude, different phase. */
    void setOnePole (Complex pole, Complex zero, bool orientation) noexcept;

    void setTwoPole (Complex pole1, Complex zero1, Complex pole2, Complex zero2) noexcept;

    /** One-pole when the section is first-order, otherwise two-pole. */
    void setFromSection (const StagePolesZeros& section, bool orientation) noexcept;

    void applyScale (double scale) noexcept;

    /** The numerator and denominator at e^(j 2 pi normalisedFrequency). */
    void getResponseTerms (double normalisedFrequency, Complex& numerator, Complex& denominator) const noexcept;

    /** The transfer value at e^(j 2 pi normalisedFrequency) (cycles per sample). */
    Complex getResponse (double normalisedFrequency) const noexcept;

    /** The poles and zeros computed back from the coefficients. */
    StagePolesZeros getPolesZeros() const noexcept;

    bool isFinite() const noexcept;

    /** One sample through this stage; all arithmetic and state in double. */
    double processSample (double x, DirectFormII& state) const noexcept
    {
        const auto w = x - a1 * state.w1 - a2 * state.w2;
        const auto y = b0 * w + b1 * state.w1 + b2 * state.w2;
        state.w2 = state.w1;
        state.w1 = w;
        return y;
    }

    /** Runs numSamples samples in place through this one stage. */
    template <typename Sample>
    void process (int numSamples, Sample* samples, DirectFormII& state) const noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = (Sample) processSample ((double) samples[i], state);
    }
};
} // namespace Dsp
