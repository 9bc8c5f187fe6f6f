// Grow-only sample storage with an audio-buffer view on it. Code on the audio path (the FIR
// front-ends, the oversampling stage, equalizer bands) copies blocks of any size into it and works
// on the view; it allocates only when a block larger than ever before arrives.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace QxLib
{
template <typename T>
class AudioBufferBackup
{
public:
    AudioBufferBackup() = default;
    virtual ~AudioBufferBackup() = default;

    /** Grows the storage to max (old, new) channels and max (old, new) samples when either is
        larger than what it holds; otherwise does nothing. Contents are not kept; the new memory
        is zeroed only when the storage is marked clear. Invalidates the view when it grows. */
    void ensureSize (int numChannels, int numSamples)
    {
        numChannels = juce::jmax (0, numChannels);
        numSamples = juce::jmax (0, numSamples);

        if (numChannels <= storage.getNumChannels() && numSamples <= storage.getNumSamples())
            return;

        storage.setSize (juce::jmax (numChannels, storage.getNumChannels()),
                         juce::jmax (numSamples, storage.getNumSamples()),
                         false, false, false);
    }

    /** Points the view at the first channels x samples of the storage (grown when needed) and
        returns it; the samples are whatever the storage holds. */
    juce::AudioBuffer<T>& setView (int numChannels, int numSamples)
    {
        ensureSize (numChannels, numSamples);
        view.setDataToReferTo (storage.getArrayOfWritePointers(),
                               juce::jmax (0, numChannels), juce::jmax (0, numSamples));
        return view;
    }

    /** Copies the channels into the storage and returns the view on exactly that many channels
        and samples. The view is valid until the next copy or size change. */
    juce::AudioBuffer<T>& copyFrom (const T* const* channels, int numChannels, int numSamples)
    {
        setView (numChannels, numSamples);

        for (int ch = 0; ch < view.getNumChannels(); ++ch)
            view.copyFrom (ch, 0, channels[ch], view.getNumSamples());

        return view;
    }

    /** The same with the source's channel count and length; a source marked clear gives zeros. */
    juce::AudioBuffer<T>& copyFromBuffer (const juce::AudioBuffer<T>& source)
    {
        setView (source.getNumChannels(), source.getNumSamples());

        for (int ch = 0; ch < view.getNumChannels(); ++ch)
            view.copyFrom (ch, 0, source, ch, 0, view.getNumSamples());

        return view;
    }

    juce::AudioBuffer<T>& getView() noexcept { return view; }

    /** The storage's capacity. */
    int getNumChannels() const noexcept { return storage.getNumChannels(); }
    int getNumSamples() const noexcept { return storage.getNumSamples(); }

private:
    juce::AudioBuffer<T> storage;
    juce::AudioBuffer<T> view;

    JUCE_DECLARE_NON_COPYABLE (AudioBufferBackup)
};
} // namespace QxLib
