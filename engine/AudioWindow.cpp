/*
 * Evaluates the window formulas over audio buffers and hands out one shared object per window
 * kind. forEachSample calls the concrete getWindowValue with a value of 1, so it gets w itself
 * back, and applyTo, fillComplement and fillWindow each only decide what to store for every
 * sample.
 */
#include "engine/AudioWindow.h"

#include <cmath>

namespace QxLib
{
namespace
{
constexpr float twoPi = 6.2831855f;
constexpr float fourPi = 12.566371f;
constexpr float sixPi = 18.849556f;

/** Calls function (sample, w) for every sample of every channel, w being the window's value at
    that index; a buffer of one sample takes w = 1 (a window of one point is its peak). */
template <typename Function>
void forEachSample (const AbstractWindow& window, juce::AudioBuffer<float>& buffer, Function&& function)
{
    const auto numSamples = buffer.getNumSamples();
    // The window spans index 0 to N - 1, so index x step runs from 0 to 1. For example, N = 5
    // gives step 0.25, and the Hann value at i = 2 is (1 - cos pi) / 2 = 1.
    const auto step = numSamples > 1 ? 1.0f / (float) (numSamples - 1) : 0.0f;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
            samples[i] = function (samples[i], numSamples > 1 ? window.getWindowValue (1.0f, (float) i, step) : 1.0f);
    }
}
} // namespace

void AbstractWindow::applyTo (juce::AudioBuffer<float>& buffer) const
{
    forEachSample (*this, buffer, [] (float sample, float w) { return sample * w; });
}

void AbstractWindow::fillComplement (juce::AudioBuffer<float>& buffer) const
{
    forEachSample (*this, buffer, [] (float, float w) { return 1.0f - w; });
}

void AbstractWindow::fillWindow (juce::AudioBuffer<float>& buffer) const
{
    forEachSample (*this, buffer, [] (float, float w) { return w; });
}

float BlackmanWindow2::getWindowValue (float value, float index, float step) const
{
    // At index x step = 0 both cosines are 1 and w = 0.42 - 0.5 + 0.08 = 0. At 0.5 they are -1 and
    // 1, so w = 1.
    const float w = (0.42f - 0.5f * std::cos (index * twoPi * step)) + 0.08f * std::cos (index * fourPi * step);
    return value * w;
}

float BlackmanHarrisWindow::getWindowValue (float value, float index, float step) const
{
    const float u = index + 0.5f;
    const float w = ((0.35875f - 0.48829f * std::cos (u * twoPi * step)) + 0.14128f * std::cos (u * fourPi * step))
                    - 0.01168f * std::cos (u * sixPi * step);
    return value * w;
}

float HannWindow::getWindowValue (float value, float index, float step) const
{
    return value * ((1.0f - std::cos (index * twoPi * step)) * 0.5f);
}

float HammingWindow::getWindowValue (float value, float index, float step) const
{
    return value * (0.54f - 0.46f * std::cos (index * twoPi * step));
}

const AudioWindow& getWindowForId (int id) noexcept
{
    // Function-local statics are built on first use, and the language makes that initialisation
    // thread-safe. They live until the program ends, so callers may keep the returned reference.
    static const BlackmanWindow2 blackman;
    static const BlackmanHarrisWindow blackmanHarris;
    static const HannWindow hann;
    static const HammingWindow hamming;
    static const RectangularWindow rectangular;

    switch (id)
    {
        case 11: return blackmanHarris;
        case 12: return hann;
        case 13: return hamming;
        case 20: return rectangular;
        default: return blackman;
    }
}
} // namespace QxLib
