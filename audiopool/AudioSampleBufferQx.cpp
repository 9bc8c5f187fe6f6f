#include "audiopool/AudioSampleBufferQx.h"

#include "audiopool/MemoryException.h"

namespace QxLib
{
AudioSampleBufferQx::AudioSampleBufferQx (int numChannels, int numSamples, double rate)
    : samples (juce::jmax (0, numChannels), juce::jmax (0, numSamples)),
      sampleRate (rate)
{
    if (numChannels > 0 && numSamples > 0 && samples.getReadPointer (0) == nullptr)
        throw MemoryException ("AudioSampleBufferQx: no memory for the samples");
}

AudioSampleBufferQx::~AudioSampleBufferQx() = default;

juce::int64 AudioSampleBufferQx::getSizeInBytes() const noexcept
{
    return (juce::int64) samples.getNumChannels() * (juce::int64) samples.getNumSamples()
         * (juce::int64) sizeof (float);
}

double AudioSampleBufferQx::getLengthInSeconds() const noexcept
{
    if (sampleRate == 0.0)
        return 0.0;

    return (double) samples.getNumSamples() / sampleRate;
}
} // namespace QxLib
