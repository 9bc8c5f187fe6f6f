/*
 * Tests a multichannel audio FIFO that stores frames from a source buffer and copies them out in
 * order, always keeping one frame of its capacity unused. The helper blocks hold either a
 * traceable ramp or a constant sentinel. That lets a test tell which frames were copied, in what
 * order, and which output samples a read left alone. The tests cover all-or-nothing writes,
 * wrap-around at the ring's end, partial reads, and channel-count mismatches. A final test uses a
 * prefilled FIFO as a fixed delay and checks that the audio path allocates nothing.
 */
#include "processor/AudioFifo.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace QxLib;

namespace
{
/** A block whose channel c, sample i holds first + i + 1000 c, so that every frame is traceable. */
juce::AudioBuffer<float> ramp (int channels, int samples, int first)
{
    juce::AudioBuffer<float> b (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, (float) (first + i + 1000 * c));

    return b;
}

// Fills every channel with one value. The tests pass -1, so any output sample that a read does not
// reach still shows -1 afterwards.
juce::AudioBuffer<float> filled (int channels, int samples, float value)
{
    juce::AudioBuffer<float> b (channels, samples);

    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), value, samples);

    return b;
}
} // namespace

TEST (AudioFifo, WritesWholeBlocksOrNothing)
{
    // Two channels with capacity 10 give nine usable frames.
    AudioFifo<float> fifo (2, 10);
    EXPECT_EQ (fifo.getFreeSpace(), 9);

    EXPECT_TRUE (fifo.write (ramp (2, 9, 0)));
    EXPECT_FALSE (fifo.write (ramp (2, 1, 9))) << "one frame always stays free";
    EXPECT_EQ (fifo.getNumReady(), 9);

    // Reading four of the nine frames leaves five ready and four free, so a block of five must be
    // refused whole and a block of four fits exactly.
    auto out = filled (2, 4, -1.0f);
    fifo.read (out);
    EXPECT_FALSE (fifo.write (ramp (2, 5, 9))) << "larger than the free space: nothing written";
    EXPECT_EQ (fifo.getNumReady(), 5);
    EXPECT_TRUE (fifo.write (ramp (2, 4, 9)));
    EXPECT_EQ (fifo.getNumReady(), 9);
}

TEST (AudioFifo, KeepsFrameOrderAcrossTheEndOfTheRing)
{
    AudioFifo<float> fifo (2, 8);
    // nextIn and nextOut carry the ramp value across rounds, so a frame that is dropped,
    // duplicated or swapped at the wrap point shifts every later comparison.
    int nextIn = 0, nextOut = 0;

    // Blocks of 5 on a ring of 8 cross its end on most writes and reads.
    for (int round = 0; round < 10; ++round)
    {
        // With capacity 8 and five frames per round, writes begin at ring positions 0, 5, 2, 7, 4,
        // 1, so most blocks are split at the ring's end.
        ASSERT_TRUE (fifo.write (ramp (2, 5, nextIn)));
        nextIn += 5;

        auto out = filled (2, 5, -1.0f);
        fifo.read (out);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 5; ++i)
                ASSERT_EQ (out.getSample (c, i), (float) (nextOut + i + 1000 * c)) << "round " << round;

        nextOut += 5;
    }
}

TEST (AudioFifo, ReadCopiesOnlyReadyFramesToTheStart)
{
    AudioFifo<float> fifo (1, 16);
    fifo.write (ramp (1, 3, 10));

    // The output is longer than the three ready frames. The read copies those three to the start
    // and leaves the last three at the -1 sentinel.
    auto out = filled (1, 6, -1.0f);
    fifo.read (out);

    const float expected[] = { 10, 11, 12, -1, -1, -1 };

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (out.getSample (0, i), expected[i]) << i;

    EXPECT_EQ (fifo.getNumReady(), 0);
    // After the copy the output must not be flagged as cleared, since three of its samples now
    // hold data.
    EXPECT_FALSE (out.hasBeenCleared());
}

TEST (AudioFifo, ChannelsBeyondTheSmallerCountAreNeitherStoredNorTouched)
{
    AudioFifo<float> fifo (2, 16);
    // The source has four channels and the FIFO two, yet the write still succeeds and stores only
    // channels 0 and 1.
    ASSERT_TRUE (fifo.write (ramp (4, 4, 0)));

    // Reading into four channels fills only the first two, and channels 2 and 3 keep -1.
    auto out = filled (4, 4, -1.0f);
    fifo.read (out);

    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (out.getSample (c, i), c < 2 ? (float) (i + 1000 * c) : -1.0f) << c << "," << i;

    // A source with fewer channels than the FIFO leaves the FIFO's other channels as they were.
    AudioFifo<double> wide (3, 8);
    juce::AudioBuffer<double> mono (1, 2);
    mono.setSample (0, 0, 0.5);
    mono.setSample (0, 1, 0.25);
    // A one-channel block goes into a three-channel FIFO of doubles, so only channel 0 is stored
    // and read back.
    ASSERT_TRUE (wide.write (mono));
    juce::AudioBuffer<double> back (1, 2);
    wide.read (back);
    EXPECT_EQ (back.getSample (0, 0), 0.5);
    EXPECT_EQ (back.getSample (0, 1), 0.25);
}

TEST (AudioFifo, PrefilledSilenceDelaysBySameAmount)
{
    constexpr int latency = 7, blockSize = 4, blocks = 6;
    // Capacity 12 leaves 11 usable frames, exactly the 7 prefilled zeros plus one block of 4, so
    // each write in the loop fits with no frame to spare.
    AudioFifo<float> fifo (1, latency + blockSize + 1);
    ASSERT_TRUE (fifo.write (filled (1, latency, 0.0f)));

    std::vector<float> output;

    for (int b = 0; b < blocks; ++b)
    {
        auto block = ramp (1, blockSize, 1 + b * blockSize);
        // The counter covers only the write and the read, which run in place on one buffer.
        PelmoraTest::ScopedAllocationCounter counter;
        ASSERT_TRUE (fifo.write (block));
        fifo.read (block);
        EXPECT_EQ (counter.getCount(), 0u);

        for (int i = 0; i < blockSize; ++i)
            output.push_back (block.getSample (0, i));
    }

    // Output n is input n - 7. Input frame k holds k + 1, so output 7 holds 1 and output 23 holds
    // 17.
    for (int n = 0; n < (int) output.size(); ++n)
        EXPECT_EQ (output[(size_t) n], n < latency ? 0.0f : (float) (n - latency + 1)) << n;
}
