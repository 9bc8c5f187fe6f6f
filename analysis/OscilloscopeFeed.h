// The audio side of the oscilloscope: hands each processed block to an OscilloscopeState. prepare
// (on any thread but the audio thread) allocates the state's FIFO and a small ring of block
// buffers; pushBlock (audio thread) allocates nothing and never waits: when the display holds the
// state's lock it skips the block and counts it. A block buffer is reused only when nobody else
// holds it, so the renderer can still read the blocks it took.
#pragma once

#include "analysis/OscilloscopeState.h"

#include <array>
#include <atomic>

namespace QxLib
{
class OscilloscopeFeed
{
public:
    explicit OscilloscopeFeed (OscilloscopeState& stateToFill);
    ~OscilloscopeFeed();

    /** Replaces the state's FIFO (fifoSize frames) and the block buffers for blocks of up to
        maxBlockSize samples; allocates, so never on the audio thread. */
    void prepare (int numChannels, int maxBlockSize, int fifoSize, double sampleRate);

    /** Writes the block into the FIFO (dropping its oldest samples when full) and makes a copy of
        it the state's latest buffer. Returns false, counting the block, when the state's lock is
        taken, when no buffer is free or before prepare. Longer blocks keep their first
        maxBlockSize samples, extra channels are ignored. */
    bool pushBlock (const juce::AudioBuffer<float>& block);

    int getNumSkippedBlocks() const noexcept { return skippedBlocks.load(); }

    static constexpr int numBlockBuffers = 4;

private:
    std::shared_ptr<AudioSampleBufferQx> takeFreeBuffer();

    OscilloscopeState& state;
    std::array<std::shared_ptr<AudioSampleBufferQx>, numBlockBuffers> blockBuffers;
    int maxSamples = 0;
    std::atomic<int> skippedBlocks { 0 };

    JUCE_DECLARE_NON_COPYABLE (OscilloscopeFeed)
};
} // namespace QxLib
