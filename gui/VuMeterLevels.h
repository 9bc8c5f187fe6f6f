// Metering state of one group of audio channels: per-channel peak with timed fall, peak hold and
// smoothed mean square, plus the largest peak and mean square since the last reset. The processor
// fills one record for its input and one for its output on the audio thread; the meter rows of
// the editor read them on the message thread without locks.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace QxLib
{
class VuMeterLevels
{
public:
    VuMeterLevels();
    ~VuMeterLevels();

    /** Updates the record from one block. Audio thread only: allocates nothing, takes no lock.
        Meters the first min(16, buffer channels, numChannels) channels of the buffer. */
    void process (const juce::AudioBuffer<float>& buffer, double sampleRate, int numChannels) noexcept;

    /** Sets the fall rates (factors per second), the hold time and the clip level; the next
        process call recomputes its per-block factors. The mean square falls by rmsFallPerSecond
        squared per second. */
    void setBallistics (double peakFallPerSecond, double holdFallPerSecond, double rmsFallPerSecond,
                        float holdSeconds, float clipLevel) noexcept;

    int getNumChannels() const noexcept { return numChannels; }
    int getNumActiveChannels() const noexcept { return numActiveChannels.load (std::memory_order_relaxed); }

    /** Per-channel levels as linear gains; 0 for a channel index outside the capacity. */
    float getPeak (int channel) const noexcept { return read (peaks, channel); }
    float getHold (int channel) const noexcept { return read (holds, channel); }
    float getMeanSquare (int channel) const noexcept { return read (meanSquares, channel); }
    int getHoldCounter (int channel) const noexcept;

    float getMaxPeak() const noexcept { return maxPeak.load (std::memory_order_relaxed); }
    float getMaxMeanSquare() const noexcept { return maxMeanSquare.load (std::memory_order_relaxed); }

    /** Reset by the reader: the maxima start again from 0. */
    void resetMaxPeak() noexcept { maxPeak.store (0.0f, std::memory_order_relaxed); }
    void resetMaxMeanSquare() noexcept { maxMeanSquare.store (0.0f, std::memory_order_relaxed); }

    void setCorrelationEnabled (bool shouldBeEnabled) noexcept { correlationEnabled.store (shouldBeEnabled, std::memory_order_relaxed); }
    void setMeanSquareEnabled (bool shouldBeEnabled) noexcept { meanSquareEnabled.store (shouldBeEnabled, std::memory_order_relaxed); }

    /** Correlation of channels 1 and 2 (-1 to +1); 0 while it is not computed. */
    float getCorrelation() const noexcept { return correlation.load (std::memory_order_relaxed); }

private:
    float read (const juce::HeapBlock<std::atomic<float>>& values, int channel) const noexcept;

    int numChannels = 16;
    double lastSampleRate = 1.0;
    int lastBlockSize = -1;
    float peakFallFactor = -1.0f;
    float holdFallFactor = -1.0f;
    float meanSquareCoefficient = -1.0f;
    int holdSamples = 88200;
    float holdSeconds = 2.0f;
    std::atomic<int> numActiveChannels { 0 };
    juce::HeapBlock<std::atomic<float>> peaks, holds, meanSquares;
    juce::HeapBlock<std::atomic<int>> holdCounters;
    std::atomic<float> maxPeak { 0.0f };
    std::atomic<float> maxMeanSquare { 0.0f };
    double peakFallPerSecond = 0.1;
    double holdFallPerSecond = 0.5;
    double meanSquareFallPerSecond = 0.01;
    float clipLevel = 10.0f;
    std::atomic<bool> correlationEnabled { false };
    float correlationProduct = 0.0f;
    std::atomic<float> correlation { 0.0f };
    std::atomic<bool> meanSquareEnabled { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VuMeterLevels)
};
} // namespace QxLib
