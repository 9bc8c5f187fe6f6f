/*
 * Runs the linear ramp kept in a FadeLevel over float and double buffers through one shared
 * template; setTarget starts a ramp and each apply advances it by one buffer, so a ramp can span
 * many calls.
 */
#include "processor/FadeLevel.h"

namespace QxLib
{
void FadeLevel::setTarget (float target, float seconds, double sampleRate) noexcept
{
    if (target == targetGain)
        return;

    // Mid-ramp, the new ramp starts from the gain reached so far, so the level never jumps.
    if (samplesRemaining > 0)
        startGain = getCurrentGain();

    targetGain = target;
    auto length = (int) (seconds * sampleRate);

    // Lengths 0 and 1 become one sample, which also keeps rampLength from being 0 in the
    // divisions.
    if (length < 2)
        length = 1;

    rampLength = length;
    samplesRemaining = length;
}

float FadeLevel::getCurrentGain() const noexcept
{
    if (samplesRemaining <= 0)
        return startGain;

    // Start 0, target 1, rampLength 4: samples get 0, 0.25, 0.5, 0.75; the target itself only
    // follows the ramp.
    return startGain + (float) (rampLength - samplesRemaining) / (float) rampLength * (targetGain - startGain);
}

namespace
{
    template <typename T>
    void applyRamp (FadeLevel& fade, juce::AudioBuffer<T>& buffer) noexcept
    {
        const auto numSamples = buffer.getNumSamples();
        const auto numChannels = buffer.getNumChannels();

        if (fade.samplesRemaining <= 0)
        {
            // Through these methods a steady fade has startGain equal to targetGain, so gain 1
            // costs nothing and 0 clears.
            if (fade.startGain == 1.0f)
                return;

            if (fade.startGain == 0.0f)
                buffer.clear();
            else
                buffer.applyGain ((T) fade.startGain);

            return;
        }

        const auto m = juce::jmin (fade.samplesRemaining, numSamples);
        const auto rampLength = fade.rampLength < 2 ? 1 : fade.rampLength;
        const auto length = (T) rampLength;
        const auto start = (T) fade.startGain;
        const auto delta = (T) fade.targetGain - start;
        // Ramp samples applied by earlier calls; the ramp resumes from here.
        const auto done = rampLength - fade.samplesRemaining;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* samples = buffer.getWritePointer (ch);

            for (int i = 0; i < m; ++i)
                samples[i] *= (T) (done + i) / length * delta + start;
        }

        fade.samplesRemaining -= m;

        if (fade.samplesRemaining <= 0)
        {
            fade.startGain = fade.targetGain;
            fade.samplesRemaining = 0;
        }

        if (m < numSamples)
            for (int ch = 0; ch < numChannels; ++ch)
                buffer.applyGain (ch, m, numSamples - m, (T) fade.targetGain);
    }
} // namespace

void FadeLevel::apply (juce::AudioBuffer<float>& buffer) noexcept
{
    applyRamp (*this, buffer);
}

void FadeLevel::apply (juce::AudioBuffer<double>& buffer) noexcept
{
    applyRamp (*this, buffer);
}
} // namespace QxLib
