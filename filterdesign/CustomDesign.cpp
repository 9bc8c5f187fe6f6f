/*
 * Turns directly placed poles and zeros into one biquad's coefficients for the custom designs. The
 * parameter-set forms convert the dB gain in p[1] to a linear scale and pass the following entries
 * to the explicit forms, which build the coefficients and hand them to setBiquad; p[0] is not
 * read.
 */
#include "filterdesign/CustomDesign.h"

#include <cmath>

namespace Dsp
{
namespace Custom
{
namespace
{
    // Converts dB to linear amplitude: 0 dB gives 1, -20 dB gives 0.1 and +6 dB gives about 1.995.
    double scaleOf (double gainDb) noexcept     { return std::pow (10.0, gainDb / 20.0); }

    // 1 - 2 Re(x) z^-1 + |x|^2 z^-2; a real x (imaginary part exactly 0) gives Re(x)^2.
    void secondOrderTerms (double rho, double theta, double& first, double& second) noexcept
    {
        // Example: rho 0.9 and theta 0 give first -1.8 and second 0.81, a double root at 0.9.
        const Complex x (rho * std::cos (theta), rho * std::sin (theta));
        first = -2.0 * x.real();
        second = x.imag() == 0.0 ? x.real() * x.real() : x.real() * x.real() + x.imag() * x.imag();
    }
} // namespace

BiquadCoefficients onePoleCoefficients (double scale, double pole, double zero) noexcept
{
    BiquadCoefficients c;
    // The second-order terms are 0, so the section is first order, with denominator 1 - pole z^-1.
    c.setCoefficients (1.0, -pole, 0.0, -zero * scale, scale, 0.0);
    return c;
}

BiquadCoefficients twoPoleCoefficients (double scale, double poleRho, double poleTheta,
                                        double zeroRho, double zeroTheta) noexcept
{
    double a1, a2, b1, b2;
    secondOrderTerms (poleRho, poleTheta, a1, a2);
    secondOrderTerms (zeroRho, zeroTheta, b1, b2);

    BiquadCoefficients c;
    c.setCoefficients (1.0, a1, a2, scale, b1 * scale, b2 * scale);
    return c;
}

namespace Design
{
const char* const onePoleName = "Custom One-Pole";
const char* const twoPoleName = "Custom Two-Pole";

void OnePole::applyParameters (const FilterParams& p) noexcept
{
    applyParameters (scaleOf (p[1]), p[2], p[3]);
}

void OnePole::applyParameters (double scale, double pole, double zero) noexcept
{
    setBiquad (onePoleCoefficients (scale, pole, zero));
}

void TwoPole::applyParameters (const FilterParams& p) noexcept
{
    applyParameters (scaleOf (p[1]), p[2], p[3], p[4], p[5]);
}

void TwoPole::applyParameters (double scale, double poleRho, double poleTheta, double zeroRho, double zeroTheta) noexcept
{
    setBiquad (twoPoleCoefficients (scale, poleRho, poleTheta, zeroRho, zeroTheta));
}
} // namespace Design
} // namespace Custom
} // namespace Dsp
