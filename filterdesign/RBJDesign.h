// The RBJ designs: ten single biquads from the audio-EQ cookbook formulas (low-pass, high-pass,
// two band-passes, band-stop, low, high and band shelf, all-pass and a Q-controlled peak). The
// coefficient functions are the one place the formulas live; the design objects and the
// smoothed designs, which redesign per sample, both call them.
#pragma once

#include "filterdesign/SingleBiquadDesign.h"

namespace Dsp
{
namespace RBJ
{
/** The coefficients of each design from its explicit arguments. Nothing is range-checked: the
    frequency must lie below half the sample rate and Q, bandwidth and slope be positive for a
    stable filter. The band designs take the bandwidth in octaves where the others take Q
    (alpha = sin w0 / (2 bandwidth)); the band shelf uses the octave bandwidth formula. */
BiquadCoefficients lowPassCoefficients (double rate, double cutoffFrequency, double quality) noexcept;
BiquadCoefficients highPassCoefficients (double rate, double cutoffFrequency, double quality) noexcept;
BiquadCoefficients bandPass1Coefficients (double rate, double centerFrequency, double bandWidth) noexcept;
BiquadCoefficients bandPass2Coefficients (double rate, double centerFrequency, double bandWidth) noexcept;
BiquadCoefficients bandStopCoefficients (double rate, double centerFrequency, double bandWidth) noexcept;
BiquadCoefficients allPassCoefficients (double rate, double phaseCenterFrequency, double quality) noexcept;
BiquadCoefficients bandShelfCoefficients (double rate, double centerFrequency, double gainDb, double bandWidth) noexcept;
BiquadCoefficients peakQXCoefficients (double rate, double centerFrequency, double gainDb, double quality) noexcept;

/** The shelves; a slope steeper than the gain allows (k = (1/slope - 1)(1/A + A) + 2 below
    1/256, that is a Q above 16) is held at k = 1/256, so the biquad stays real and stable. */
BiquadCoefficients lowShelfCoefficients (double rate, double cutoffFrequency, double gainDb, double shelfSlope) noexcept;
BiquadCoefficients highShelfCoefficients (double rate, double cutoffFrequency, double gainDb, double shelfSlope) noexcept;

namespace Design
{
extern const char* const lowPassName;
extern const char* const highPassName;
extern const char* const bandPass1Name;
extern const char* const bandPass2Name;
extern const char* const bandStopName;
extern const char* const lowShelfName;
extern const char* const highShelfName;
extern const char* const bandShelfName;
extern const char* const allPassName;
extern const char* const peakQXName;

/** Parameters: sample rate, cut-off frequency, Q. */
class LowPass : public SingleBiquadDesign<Dsp::lowPass, lowPassName, false, sampleRate, frequency, q>
{
public:
    void applyParameters (const FilterParams& p) noexcept       { applyParameters (p[0], p[1], p[2]); }
    void applyParameters (double rate, double cutoffFrequency, double quality) noexcept;
};

class HighPass : public SingleBiquadDesign<Dsp::highPass, highPassName, false, sampleRate, frequency, q>
{
public:
    void applyParameters (const FilterParams& p) noexcept       { applyParameters (p[0], p[1], p[2]); }
    void applyParameters (double rate, double cutoffFrequency, double quality) noexcept;
};

/** Parameters: sample rate, centre frequency, bandwidth in octaves. Peak gain = bandwidth. */
class BandPass1 : public SingleBiquadDesign<Dsp::bandPass, bandPass1Name, true, sampleRate, frequency, bandwidthOctaves>
{
public:
    void applyParameters (const FilterParams& p) noexcept       { applyParameters (p[0], p[1], p[2]); }
    void applyParameters (double rate, double centerFrequency, double bandWidth) noexcept;
};

/** Parameters: sample rate, centre frequency, bandwidth in octaves. Peak gain 0 dB. */
class BandPass2 : public SingleBiquadDesign<Dsp::bandPass, bandPass2Name, true, sampleRate, frequency, bandwidthOctaves>
{
public:
    void applyParameters (const FilterParams& p) noexcept       { applyParameters (p[0], p[1], p[2]); }
    void applyParameters (double rate, double centerFrequency, double bandWidth) noexcept;
};

class BandStop : public SingleBiquadDesign<Dsp::bandStop, bandStopName, true, sampleRate, frequency, bandwidthOctaves>
{
public:
    void applyParameters (const FilterParams& p) noexcept       { applyParameters (p[0], p[1], p[2]); }
    void applyParameters (double rate, double centerFrequency, double bandWidth) noexcept;
};

/** Parameters: sample rate, cut-off frequency, gain dB, slope. */
class LowShelf : public SingleBiquadDesign<Dsp::lowShelf, lowShelfName, false, sampleRate, frequency, gain, slope>
{
public:
    void applyParameters (const FilterParams& p) noexcept       { applyParameters (p[0], p[1], p[2], p[3]); }
    void applyParameters (double rate, double cutoffFrequency, double gainDb, double shelfSlope) noexcept;
};

class HighShelf : public SingleBiquadDesign<Dsp::highShelf, highShelfName, false, sampleRate, frequency, gain, slope>
{
public:
    void applyParameters (const FilterParams& p) noexcept       { applyParameters (p[0], p[1], p[2], p[3]); }
    void applyParameters (double rate, double cutoffFrequency, double gainDb, double shelfSlope) noexcept;
};

/** Parameters: sample rate, centre frequency, gain dB, bandwidth in octaves. */
class BandShelf : public SingleBiquadDesign<Dsp::bandShelf, bandShelfName, true, sampleRate, frequency, gain, bandwidthOctaves>
{
public:
    void applyParameters (const FilterParams& p) noexcept       { applyParameters (p[0], p[1], p[2], p[3]); }
    void applyParameters (double rate, double centerFrequency, double gainDb, double bandWidth) noexcept;
};

/** Parameters: sample rate, cut-off (phase -pi) frequency, Q. */
class AllPass : public SingleBiquadDesign<Dsp::other, allPassName, false, sampleRate, frequency, q>
{
public:
    void applyParameters (const FilterParams& p) noexcept       { applyParameters (p[0], p[1], p[2]); }
    void applyParameters (double rate, double phaseCenterFrequency, double quality) noexcept;
};

/** Parameters: sample rate, centre frequency, gain dB, Q. */
class PeakQX : public SingleBiquadDesign<Dsp::bandShelf, peakQXName, true, sampleRate, frequency, gain, q>
{
public:
    void applyParameters (const FilterParams& p) noexcept       { applyParameters (p[0], p[1], p[2], p[3]); }
    void applyParameters (double rate, double centerFrequency, double gainDb, double quality) noexcept;
};
} // namespace Design
} // namespace RBJ
} // namespace Dsp
