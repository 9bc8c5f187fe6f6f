// A multichannel float buffer that knows its sample rate. It holds the samples of a cached file
// part and the rendered impulse channels (the kernel handed to the convolution engine).
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace QxLib
{
class AudioSampleBufferQx
{
public:
    /** Allocates channels x samples floats; the contents are undefined.
        Throws MemoryException when both counts are positive and no channel memory was obtained;
        the framework's own allocation failure propagates as std::bad_alloc. */
    AudioSampleBufferQx (int numChannels, int numSamples, double sampleRate);
    virtual ~AudioSampleBufferQx();

    juce::AudioBuffer<float>& getBuffer() noexcept { return samples; }
    const juce::AudioBuffer<float>& getBuffer() const noexcept { return samples; }

    int getNumChannels() const noexcept { return samples.getNumChannels(); }
    int getNumSamples() const noexcept { return samples.getNumSamples(); }

    /** channels x samples x 4 bytes. */
    juce::int64 getSizeInBytes() const noexcept;

    /** samples / sample rate; 0 when the rate is 0. */
    double getLengthInSeconds() const noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    void setSampleRate (double newRate) noexcept { sampleRate = newRate; }

    const juce::String& getName() const noexcept { return name; }
    void setName (const juce::String& newName) { name = newName; }

    int getTag() const noexcept { return tag; }
    void setTag (int newTag) noexcept { tag = newTag; }

private:
    juce::AudioBuffer<float> samples;
    juce::String name;
    double sampleRate = 0.0;
    int tag = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioSampleBufferQx)
};
} // namespace QxLib
