// The custom designs: one biquad with its poles and zeros placed directly, a real one-pole
// section or a conjugate two-pole section, with an overall gain. The parameter-set forms take
// the gain in dB, the explicit forms a linear scale. The sample rate is not used.
#pragma once

#include "filterdesign/SingleBiquadDesign.h"

namespace Dsp
{
namespace Custom
{
/** g (-z + z^-1) / (1 - p z^-1). */
BiquadCoefficients onePoleCoefficients (double scale, double pole, double zero) noexcept;

/** g (1 - 2 Re(zero) z^-1 + |zero|^2 z^-2) / (1 - 2 Re(pole) z^-1 + |pole|^2 z^-2), pole and zero
    given by distance and angle (radians). */
BiquadCoefficients twoPoleCoefficients (double scale, double poleRho, double poleTheta,
                                        double zeroRho, double zeroTheta) noexcept;

namespace Design
{
extern const char* const onePoleName;
extern const char* const twoPoleName;

/** Parameters: sample rate, gain dB, pole (real), zero (real). */
class OnePole : public SingleBiquadDesign<Dsp::other, onePoleName, false, sampleRate, gain, poleReal, zeroReal>
{
public:
    void applyParameters (const FilterParams& p) noexcept;
    void applyParameters (double scale, double pole, double zero) noexcept;
};

/** Parameters: sample rate, gain dB, pole distance, pole angle, zero distance, zero angle. */
class TwoPole : public SingleBiquadDesign<Dsp::other, twoPoleName, false, sampleRate, gain, poleDistance, poleAngle,
                                          zeroDistance, zeroAngle>
{
public:
    void applyParameters (const FilterParams& p) noexcept;
    void applyParameters (double scale, double poleRho, double poleTheta, double zeroRho, double zeroTheta) noexcept;
};
} // namespace Design
} // namespace Custom
} // namespace Dsp
