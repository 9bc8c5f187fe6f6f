// A bounded first-in first-out store of multi-channel audio: one thread writes whole blocks,
// one thread reads them back in order. The processor base uses it as its bypass and latency delay
// line, the aux sends as their buffer, the spectrum analysers as their input queue. The channel
// count and size are fixed for the object's life; owners replace the whole FIFO for a new layout.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace QxLib
{
template <typename T>
class AudioFifo
{
public:
    /** A FIFO of numSamples frames (it holds at most numSamples - 1) over numChannels channels.
        The storage is allocated here, once; its contents are not cleared. */
    AudioFifo (int numChannels, int numSamples)
        : fifo (numSamples),
          buffer (numChannels, numSamples)
    {
        // The channels are reached through these pointers only: the buffer's own accessors
        // update its "cleared" flag, which the writing and the reading thread would then share.
        for (int ch = 0; ch < numChannels; ++ch)
            channels.push_back (buffer.getWritePointer (ch));
    }

    /** Appends all frames of the source, or nothing: returns false when the free space is smaller
        than the source. Channels beyond the FIFO's channel count are ignored. Allocates nothing. */
    bool write (const juce::dsp::AudioBlock<const T>& source)
    {
        const auto numSamples = (int) source.getNumSamples();

        if (fifo.getFreeSpace() < numSamples)
            return false;

        int start1, size1, start2, size2;
        fifo.prepareToWrite (numSamples, start1, size1, start2, size2);

        const auto numChannels = juce::jmin ((int) source.getNumChannels(), buffer.getNumChannels());

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto* src = source.getChannelPointer ((size_t) ch);

            if (size1 > 0)
                juce::FloatVectorOperations::copy (channels[(size_t) ch] + start1, src, size1);

            if (size2 > 0)
                juce::FloatVectorOperations::copy (channels[(size_t) ch] + start2, src + size1, size2);
        }

        fifo.finishedWrite (size1 + size2);
        return true;
    }

    /** Moves min(frames ready, destination size) frames, oldest first, to the start of the
        destination; the destination's other samples and channels stay as they were. */
    void read (juce::AudioBuffer<T>& destination)
    {
        const auto numSamples = juce::jmin (fifo.getNumReady(), destination.getNumSamples());

        int start1, size1, start2, size2;
        fifo.prepareToRead (numSamples, start1, size1, start2, size2);

        const auto numChannels = juce::jmin (destination.getNumChannels(), buffer.getNumChannels());

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* out = destination.getWritePointer (ch);

            if (size1 > 0)
                juce::FloatVectorOperations::copy (out, channels[(size_t) ch] + start1, size1);

            if (size2 > 0)
                juce::FloatVectorOperations::copy (out + size1, channels[(size_t) ch] + start2, size2);
        }

        fifo.finishedRead (size1 + size2);
    }

    /** Drops up to numSamples of the oldest frames without copying them. */
    void discard (int numSamples) noexcept
    {
        int start1, size1, start2, size2;
        fifo.prepareToRead (juce::jmin (juce::jmax (0, numSamples), fifo.getNumReady()), start1, size1, start2, size2);
        fifo.finishedRead (size1 + size2);
    }

    int getNumReady() const noexcept { return fifo.getNumReady(); }
    int getFreeSpace() const noexcept { return fifo.getFreeSpace(); }
    int getNumChannels() const noexcept { return buffer.getNumChannels(); }
    int getTotalSize() const noexcept { return fifo.getTotalSize(); }

private:
    juce::AbstractFifo fifo;
    juce::AudioBuffer<T> buffer;
    std::vector<T*> channels;

    JUCE_DECLARE_NON_COPYABLE (AudioFifo)
};
} // namespace QxLib
