// Fixed-seed noise for measurement tests: white noise uniform in [-1, 1) and pink noise from it
// through a pinking filter that falls 3 dB per octave within about 0.05 dB above 10 Hz (at 44.1
// and 48 kHz).
#pragma once

#include <juce_core/juce_core.h>

namespace PelmoraTest
{
class NoiseGenerator
{
public:
    NoiseGenerator (juce::int64 seed, bool pinkNoise) : random (seed), pink (pinkNoise) {}

    float next() noexcept
    {
        const float white = random.nextFloat() * 2.0f - 1.0f;

        if (! pink)
            return white;

        b0 = 0.99886f * b0 + white * 0.0555179f;
        b1 = 0.99332f * b1 + white * 0.0750759f;
        b2 = 0.96900f * b2 + white * 0.1538520f;
        b3 = 0.86650f * b3 + white * 0.3104856f;
        b4 = 0.55000f * b4 + white * 0.5329522f;
        b5 = -0.7616f * b5 - white * 0.0168980f;
        const float out = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362f;
        b6 = white * 0.115926f;
        return out * 0.11f;   // about the level of the white noise
    }

private:
    juce::Random random;
    bool pink;
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
};
} // namespace PelmoraTest
