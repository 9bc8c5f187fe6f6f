/*
 * Builds one section's normalised coefficients from its poles and zeros, scales its numerator,
 * evaluates its transfer value on the unit circle and recovers poles and zeros from the
 * coefficients. A cascade calls setFromSection, checks isFinite, reads getResponseTerms and then
 * calls applyScale on its first stage.
 */
#include "filterdesign/BiquadCoefficients.h"

#include <cmath>

namespace Dsp
{
// There is no check on newA0: a value of 0 turns the other five coefficients into infinities or
// NaNs, which isFinite then reports.
void BiquadCoefficients::setCoefficients (double newA0, double newA1, double newA2,
                                          double newB0, double newB1, double newB2) noexcept
{
    a0 = newA0;
    a1 = newA1 / newA0;
    a2 = newA2 / newA0;
    b1 = newB1 / newA0;
    b2 = newB2 / newA0;
    b0 = newB0 / newA0;
}

// Only the real parts of pole and zero are used, and the denominator is 1 - p z^-1. For example,
// pole 0.5 and zero -1 with orientation true give a1 = -0.5, b0 = 1 and b1 = 1.
void BiquadCoefficients::setOnePole (Complex pole, Complex zero, bool orientation) noexcept
{
    a0 = 1.0;
    a1 = -pole.real();
    a2 = 0.0;
    b2 = 0.0;

    if (orientation)
    {
        b0 = 1.0;
        b1 = -zero.real();
    }
    else
    {
        b0 = -zero.real();
        b1 = 1.0;
    }
}

void BiquadCoefficients::setTwoPole (Complex pole1, Complex zero1, Complex pole2, Complex zero2) noexcept
{
    a0 = 1.0;

    // A complex pole1 stands for itself and its conjugate, so pole2 is ignored, giving 1 - 2Re(p)
    // z^-1 + |p|^2 z^-2; p = 0.6+0.3j gives a1 = -1.2 and a2 = 0.45. Real poles 0.5 and -0.2 give
    // a1 = -0.3 and a2 = -0.1.
    if (pole1.imag() != 0.0)
    {
        a1 = -2.0 * pole1.real();
        a2 = std::norm (pole1);
    }
    else
    {
        a1 = -(pole1.real() + pole2.real());
        a2 = pole1.real() * pole2.real();
    }

    // Zeros follow the same rule as the poles above.
    if (zero1.imag() != 0.0)
    {
        b1 = -2.0 * zero1.real();
        b2 = std::norm (zero1);
    }
    else
    {
        b1 = -(zero1.real() + zero2.real());
        b2 = zero1.real() * zero2.real();
    }

    // The numerator is left monic; the cascade sets the overall gain afterwards through
    // applyScale.
    b0 = 1.0;
}

void BiquadCoefficients::setFromSection (const StagePolesZeros& section, bool orientation) noexcept
{
    if (section.isFirstOrder())
        setOnePole (section.poles[0], section.zeros[0], orientation);
    else
        setTwoPole (section.poles[0], section.zeros[0], section.poles[1], section.zeros[1]);
}

// Only the numerator is scaled, so the poles stay in place and the magnitude at every frequency is
// multiplied by scale.
void BiquadCoefficients::applyScale (double scale) noexcept
{
    b0 *= scale;
    b1 *= scale;
    b2 *= scale;
}

void BiquadCoefficients::getResponseTerms (double normalisedFrequency,
                                           Complex& numerator, Complex& denominator) const noexcept
{
    // Here e1 is z^-1 and e2 is z^-2 at z = e^(jw); normalisedFrequency 0.25 gives w = pi/2, e1 =
    // -j and e2 = -1.
    const auto w = 2.0 * 3.141592653589793 * normalisedFrequency;
    const auto e1 = std::polar (1.0, -w);
    const auto e2 = std::polar (1.0, -2.0 * w);

    numerator = (a0 * b0) / a0 + (a0 * b1) / a0 * e1 + (a0 * b2) / a0 * e2;
    denominator = 1.0 + (a0 * a1) / a0 * e1 + (a0 * a2) / a0 * e2;
}

Complex BiquadCoefficients::getResponse (double normalisedFrequency) const noexcept
{
    Complex numerator, denominator;
    getResponseTerms (normalisedFrequency, numerator, denominator);
    return numerator / denominator;
}

StagePolesZeros BiquadCoefficients::getPolesZeros() const noexcept
{
    StagePolesZeros result {};
    // Multiplying by a0 undoes the division made in setCoefficients.
    const auto A1 = a0 * a1, A2 = a0 * a2;
    const auto B0 = a0 * b0, B1 = a0 * b1, B2 = a0 * b2;

    // A second-order section solves a0 z^2 + A1 z + A2 with a complex square root, so a negative
    // discriminant yields a conjugate pair; otherwise the section is first-order with one real
    // pole and one real zero.
    if (A2 != 0.0 || B2 != 0.0)
    {
        const auto s = std::sqrt (Complex (A1 * A1 - 4.0 * a0 * A2));
        result.poles[0] = -(s + A1) / (2.0 * a0);
        result.poles[1] = (s - A1) / (2.0 * a0);

        const auto t = std::sqrt (Complex (B1 * B1 - 4.0 * B0 * B2));
        result.zeros[0] = -(t + B1) / (2.0 * B0);
        result.zeros[1] = (t - B1) / (2.0 * B0);
    }
    else
    {
        result.poles[0] = { -A1, 0.0 };
        result.zeros[0] = { -B0 / B1, 0.0 };
    }

    return result;
}

// The cascade calls this on each candidate stage before it replaces any stored stage.
bool BiquadCoefficients::isFinite() const noexcept
{
    return std::isfinite (a0) && std::isfinite (a1) && std::isfinite (a2)
        && std::isfinite (b0) && std::isfinite (b1) && std::isfinite (b2);
}
} // namespace Dsp
