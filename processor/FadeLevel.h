// A linear gain ramp applied to whole audio buffers: the processor base fades its output with one
// (driven by queued fade jobs), and the engine container fades around its rebuilds with another.
// The record has no lock: only one thread may set targets and apply it at a time.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace QxLib
{
struct FadeLevel
{
    /** A steady gain without a running ramp. */
    explicit FadeLevel (float gain = 1.0f) noexcept : startGain (gain), targetGain (gain) {}

    /** Starts a ramp from the gain reached so far to target, lasting seconds x sampleRate samples
        (at least 1). A target equal to the current one changes nothing, even mid-ramp. */
    void setTarget (float target, float seconds, double sampleRate) noexcept;

    /** Applies the ramp (and after it the target gain) to every channel of the buffer and
        advances the ramp by the buffer's length. Costs nothing at a steady gain of 1. */
    void apply (juce::AudioBuffer<float>& buffer) noexcept;
    void apply (juce::AudioBuffer<double>& buffer) noexcept;

    /** The gain that the next sample gets. */
    float getCurrentGain() const noexcept;

    bool isRamping() const noexcept { return samplesRemaining > 0; }

    int samplesRemaining = 0;
    int rampLength = 1;
    float startGain = 1.0f;
    float targetGain = 1.0f;
};
} // namespace QxLib
