/*
 * Keeps per-channel levels in atomics that process writes once per audio block with relaxed stores
 * and the getters read one at a time, so a reader can see values from different blocks. process
 * recomputes its per-block fall factors only when the sample rate or block size changes, then
 * updates peaks and holds, mean squares and correlation in turn. Each array holds 16 channels;
 * channels past the active count keep their last values.
 */
#include "gui/VuMeterLevels.h"

#include <cmath>
#include <limits>

namespace QxLib
{
VuMeterLevels::VuMeterLevels()
{
    // The blocks are zeroed at allocation and each atomic is then stored explicitly, so the reader
    // sees 0 before the first block.
    peaks.allocate ((size_t) numChannels, true);
    holds.allocate ((size_t) numChannels, true);
    holdCounters.allocate ((size_t) numChannels, true);
    meanSquares.allocate ((size_t) numChannels, true);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        peaks[ch].store (0.0f, std::memory_order_relaxed);
        holds[ch].store (0.0f, std::memory_order_relaxed);
        holdCounters[ch].store (0, std::memory_order_relaxed);
        meanSquares[ch].store (0.0f, std::memory_order_relaxed);
    }
}

VuMeterLevels::~VuMeterLevels() = default;

float VuMeterLevels::read (const juce::HeapBlock<std::atomic<float>>& values, int channel) const noexcept
{
    return juce::isPositiveAndBelow (channel, numChannels) ? values[channel].load (std::memory_order_relaxed) : 0.0f;
}

int VuMeterLevels::getHoldCounter (int channel) const noexcept
{
    return juce::isPositiveAndBelow (channel, numChannels) ? holdCounters[channel].load (std::memory_order_relaxed) : 0;
}

void VuMeterLevels::setBallistics (double newPeakFallPerSecond, double newHoldFallPerSecond, double rmsFallPerSecond,
                                   float newHoldSeconds, float newClipLevel) noexcept
{
    peakFallPerSecond = newPeakFallPerSecond;
    holdFallPerSecond = newHoldFallPerSecond;
    meanSquareFallPerSecond = rmsFallPerSecond * rmsFallPerSecond;
    holdSeconds = newHoldSeconds;
    clipLevel = newClipLevel;
    // Any later process call whose sample rate is not 1.0 sees a change and recomputes its factors
    // from the new rates.
    lastSampleRate = 1.0;
}

void VuMeterLevels::process (const juce::AudioBuffer<float>& buffer, double sampleRate, int numChannelsToMeter) noexcept
{
    const int n = buffer.getNumSamples();

    if (sampleRate != lastSampleRate || n != lastBlockSize)
    {
        lastSampleRate = sampleRate;
        lastBlockSize = n;
        const double blockSeconds = n / sampleRate;
        // A fall per second raised to the block length gives the fall per block: 512 samples at
        // 44100 Hz last 0.0116 s, so 0.1 per second becomes about 0.974 per block, and a second of
        // blocks multiplies back to 0.1.
        peakFallFactor = (float) std::pow (peakFallPerSecond, blockSeconds);
        holdFallFactor = (float) std::pow (holdFallPerSecond, blockSeconds);
        // The counter below counts samples, so 2 s at 44100 Hz gives 88200.
        holdSamples = (int) (holdSeconds * sampleRate);
        meanSquareCoefficient = (float) std::pow (meanSquareFallPerSecond, 1.0 / sampleRate);
    }

    const int active = juce::jmax (0, juce::jmin (numChannels, buffer.getNumChannels(), numChannelsToMeter));
    numActiveChannels.store (active, std::memory_order_relaxed);

    for (int ch = 0; ch < active; ++ch)
    {
        const float m = buffer.hasBeenCleared() ? 0.0f : buffer.getMagnitude (ch, 0, n);

        // The largest peak is taken before clipLevel limits the meter's peak, so the read-out can
        // exceed what the bars show.
        if (m > maxPeak.load (std::memory_order_relaxed))
            maxPeak.store (m, std::memory_order_relaxed);

        const float p = juce::jmin (clipLevel, m);

        const float peak = peaks[ch].load (std::memory_order_relaxed);
        peaks[ch].store (p > peak ? p : peak * peakFallFactor, std::memory_order_relaxed);

        const float hold = holds[ch].load (std::memory_order_relaxed);

        if (p > hold)
        {
            holds[ch].store (p, std::memory_order_relaxed);
            holdCounters[ch].store (0, std::memory_order_relaxed);
        }
        else
        {
            // The counter saturates instead of overflowing after hours without a new peak.
            const auto grown = (juce::int64) holdCounters[ch].load (std::memory_order_relaxed) + n;
            // Once the counter reaches holdSamples without a new peak, the hold falls by
            // holdFallFactor on every block.
            const int counter = (int) juce::jmin (grown, (juce::int64) std::numeric_limits<int>::max());
            holdCounters[ch].store (counter, std::memory_order_relaxed);

            if (counter >= holdSamples)
                holds[ch].store (hold * holdFallFactor, std::memory_order_relaxed);
        }
    }

    const float k = meanSquareCoefficient;

    if (meanSquareEnabled.load (std::memory_order_relaxed))
    {
        float maximum = maxMeanSquare.load (std::memory_order_relaxed);
        const float maximumBefore = maximum;

        for (int ch = 0; ch < active; ++ch)
        {
            float s = meanSquares[ch].load (std::memory_order_relaxed);
            const float* samples = buffer.getReadPointer (ch);

            for (int i = 0; i < n; ++i)
            {
                const float xx = samples[i] * samples[i];
                // s = k * s + (1 - k) * xx, a one-pole smoothing per sample; in silence one second
                // of samples multiplies s by meanSquareFallPerSecond, 0.01 by default.
                s = (s - xx) * k + xx;

                if (s > maximum)
                    maximum = s;
            }

            meanSquares[ch].store (s, std::memory_order_relaxed);
        }

        if (maximum > maximumBefore)
            maxMeanSquare.store (maximum, std::memory_order_relaxed);
    }

    if (correlationEnabled.load (std::memory_order_relaxed) && active > 1)
    {
        const float* x1 = buffer.getReadPointer (0);
        const float* x2 = buffer.getReadPointer (1);
        float product = correlationProduct;

        for (int i = 0; i < n; ++i)
        {
            const float e = x1[i] * x2[i];
            product = (product - e) * k + e;
        }

        correlationProduct = product;
        // The smoothed product over the root of both mean squares; silence gives 0/0, which the
        // NaN check turns into 0.
        const float v = product / std::pow (meanSquares[0].load (std::memory_order_relaxed)
                                                * meanSquares[1].load (std::memory_order_relaxed), 0.5f);
        correlation.store (std::isnan (v) ? 0.0f : juce::jlimit (-1.0f, 1.0f, v), std::memory_order_relaxed);
    }
    else
    {
        correlation.store (0.0f, std::memory_order_relaxed);
    }
}
} // namespace QxLib
