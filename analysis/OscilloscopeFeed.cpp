/*
 * Moves audio blocks from the audio thread into the shared state. prepare swaps in a new FIFO and
 * block-buffer ring under the lock. pushBlock copies each block into a buffer nobody else holds,
 * writes it to the FIFO and publishes it as the latest buffer.
 */
#include "analysis/OscilloscopeFeed.h"

namespace QxLib
{
OscilloscopeFeed::OscilloscopeFeed (OscilloscopeState& stateToFill) : state (stateToFill)
{
}

OscilloscopeFeed::~OscilloscopeFeed() = default;

void OscilloscopeFeed::prepare (int numChannels, int maxBlockSize, int fifoSize, double sampleRate)
{
    numChannels = juce::jmax (1, numChannels);
    maxBlockSize = juce::jmax (1, maxBlockSize);

    // The new ring is built on a copy of the array outside the lock, so the lock is held only for
    // the swaps and pushBlock skips as few blocks as possible.
    auto buffers = blockBuffers;

    for (auto& buffer : buffers)
        buffer = std::make_shared<AudioSampleBufferQx> (numChannels, maxBlockSize, sampleRate);

    auto fifo = std::make_unique<AudioFifo<float>> (numChannels, juce::jmax (2, fifoSize));

    {
        const juce::ScopedLock sl (state.lock);
        std::swap (state.fifo, fifo);
        std::swap (blockBuffers, buffers);
        // The latest buffer belongs to the old ring, and dropping it lets that ring be released.
        state.latestBuffer.reset();
        maxSamples = maxBlockSize;
    }

    // The old FIFO and buffers are released here, outside the lock.
}

std::shared_ptr<AudioSampleBufferQx> OscilloscopeFeed::takeFreeBuffer()
{
    for (auto& buffer : blockBuffers)
    {
        // A use count of 1 means only this ring holds the buffer.
        if (buffer == nullptr || buffer.use_count() != 1)
            continue;

        // Taking and dropping a reference orders this thread after the last holder's release,
        // so the samples it read are not written over before it finished.
        auto reference = buffer;
        reference.reset();
        return buffer;
    }

    return nullptr;
}

bool OscilloscopeFeed::pushBlock (const juce::AudioBuffer<float>& block)
{
    const juce::ScopedTryLock sl (state.lock);

    if (! sl.isLocked() || state.fifo == nullptr)
    {
        skippedBlocks.fetch_add (1);
        return false;
    }

    auto target = takeFreeBuffer();

    if (target == nullptr)
    {
        skippedBlocks.fetch_add (1);
        return false;
    }

    auto& fifo = *state.fifo;
    auto& samples = target->getBuffer();
    const int numSamples = juce::jmin (block.getNumSamples(), maxSamples);
    const int numChannels = juce::jmin (block.getNumChannels(), samples.getNumChannels());

    // Shrinking within the allocated size: no allocation.
    samples.setSize (samples.getNumChannels(), numSamples, false, false, true);
    samples.clear();

    for (int ch = 0; ch < numChannels; ++ch)
        samples.copyFrom (ch, 0, block, ch, 0, numSamples);

    // One frame of the FIFO stays unused. When free space falls short, the oldest samples are
    // dropped: a 512-sample block with 100 frames free discards 412.
    const int writable = juce::jmin (numSamples, fifo.getTotalSize() - 1);
    fifo.discard (writable - fifo.getFreeSpace());
    fifo.write (juce::dsp::AudioBlock<const float> (samples).getSubBlock (0, (size_t) writable));

    state.latestBuffer = target;
    return true;
}
} // namespace QxLib
