#include <gtest/gtest.h>

#include "gui/VuMeterLevels.h"
#include "support/AllocationCounter.h"

#include <cmath>
#include <limits>
#include <thread>

using QxLib::VuMeterLevels;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 480;

struct VuMeterLevelsFixture : ::testing::Test
{
    VuMeterLevels levels;
    juce::AudioBuffer<float> block { 2, blockSize };

    void feed (float value, int numBlocks = 1)
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            block.clear();
            block.setNotClear();

            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                block.setSample (ch, blockSize / 2, value);

            levels.process (block, rate, block.getNumChannels());
        }
    }

    void silence (int numBlocks)
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            block.clear();
            levels.process (block, rate, block.getNumChannels());
        }
    }
};
} // namespace

TEST_F (VuMeterLevelsFixture, PeakRisesAtOnceAndFallsTwentyDecibelsPerSecond)
{
    feed (1.0f);
    EXPECT_FLOAT_EQ (levels.getPeak (0), 1.0f);

    silence (100);
    EXPECT_NEAR (levels.getPeak (0), 0.1f, 1.0e-4f);

    feed (0.5f);
    EXPECT_FLOAT_EQ (levels.getPeak (0), 0.5f);
}

TEST_F (VuMeterLevelsFixture, HoldStaysForTwoSecondsThenFallsEachBlock)
{
    feed (1.0f);
    silence (199); // 199 * 480 = 95520 samples: still below the 96000 hold samples
    EXPECT_EQ (levels.getHoldCounter (0), 95520);
    EXPECT_EQ (levels.getHold (0), 1.0f);

    silence (1); // the counter reaches 96000 in the 200th block after the peak
    const float factor = (float) std::pow (0.5, 0.01);
    EXPECT_FLOAT_EQ (levels.getHold (0), factor);

    silence (1);
    EXPECT_FLOAT_EQ (levels.getHold (0), factor * factor);

    feed (0.25f); // a peak below the falling hold does not restart it
    EXPECT_LT (levels.getHold (0), factor * factor);

    feed (0.99f); // a higher one does
    EXPECT_EQ (levels.getHold (0), 0.99f);
    EXPECT_EQ (levels.getHoldCounter (0), 0);
}

TEST_F (VuMeterLevelsFixture, LevelsClipAtTenButTheMaximumDoesNot)
{
    feed (-25.0f);
    EXPECT_EQ (levels.getPeak (0), 10.0f);
    EXPECT_EQ (levels.getHold (1), 10.0f);
    EXPECT_EQ (levels.getMaxPeak(), 25.0f);

    levels.resetMaxPeak();
    feed (0.5f);
    EXPECT_EQ (levels.getMaxPeak(), 0.5f);
}

TEST_F (VuMeterLevelsFixture, MeanSquareOfASineIsHalfItsSquaredAmplitude)
{
    const float amplitude = 0.8f;
    int phase = 0;

    for (int b = 0; b < 300; ++b) // about six time constants of the smoother
    {
        for (int i = 0; i < blockSize; ++i, ++phase)
            for (int ch = 0; ch < 2; ++ch)
                block.setSample (ch, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * phase / rate));

        levels.process (block, rate, 2);
    }

    const float expected = amplitude * amplitude / 2.0f;
    EXPECT_NEAR (levels.getMeanSquare (0), expected, expected * 0.01f);
    EXPECT_NEAR (levels.getMaxMeanSquare(), expected, expected * 0.02f);

    // A silent channel's mean square falls to 1/100 per second.
    const float before = levels.getMeanSquare (0);
    silence (100);
    EXPECT_NEAR (levels.getMeanSquare (0), before * 0.01f, before * 0.0005f);
}

TEST_F (VuMeterLevelsFixture, FirstBlockComputesTheFactorsEvenAtTheInitialRate)
{
    // At a rate of 1.0 a 480-sample block lasts 480 s: the peak falls to nothing at once.
    juce::AudioBuffer<float> one (1, blockSize);
    one.clear();
    one.setSample (0, 0, 1.0f);
    levels.process (one, 1.0, 1);
    one.clear();
    levels.process (one, 1.0, 1);
    EXPECT_GE (levels.getPeak (0), 0.0f);
    EXPECT_LT (levels.getPeak (0), 1.0e-6f);
}

TEST_F (VuMeterLevelsFixture, ActiveChannelsAreLimitedByCapacityBufferAndRequest)
{
    struct Case { int bufferChannels, requested, expectedActive; };
    const Case cases[] = { { 2, 0, 0 }, { 0, 16, 0 }, { 20, 20, 16 }, { 4, 16, 4 }, { 8, 3, 3 } };

    for (const auto& c : cases)
    {
        VuMeterLevels meter;
        juce::AudioBuffer<float> buffer (c.bufferChannels, 64);
        buffer.clear();
        buffer.setNotClear();

        for (int ch = 0; ch < c.bufferChannels; ++ch)
            buffer.setSample (ch, 3, 0.5f);

        meter.process (buffer, rate, c.requested);
        EXPECT_EQ (meter.getNumActiveChannels(), c.expectedActive) << c.bufferChannels << "/" << c.requested;

        for (int ch = 0; ch < 16; ++ch)
            EXPECT_EQ (meter.getPeak (ch), ch < c.expectedActive ? 0.5f : 0.0f) << "channel " << ch;
    }
}

TEST_F (VuMeterLevelsFixture, ClearedBufferCountsAsSilence)
{
    feed (1.0f);
    const int counter = levels.getHoldCounter (0);
    block.clear(); // flagged clear
    levels.process (block, rate, 2);
    EXPECT_LT (levels.getPeak (0), 1.0f);
    EXPECT_EQ (levels.getHoldCounter (0), counter + blockSize);
}

TEST_F (VuMeterLevelsFixture, CorrelationOfSilenceIsZeroAndOfEqualChannelsIsOne)
{
    levels.setCorrelationEnabled (true);
    silence (3);
    EXPECT_EQ (levels.getCorrelation(), 0.0f);

    feed (0.5f, 10);
    EXPECT_NEAR (levels.getCorrelation(), 1.0f, 1.0e-3f);

    levels.setCorrelationEnabled (false);
    feed (0.5f);
    EXPECT_EQ (levels.getCorrelation(), 0.0f);
}

TEST_F (VuMeterLevelsFixture, HoldCounterSaturatesAfterHoursOfSilence)
{
    // A huge cleared block with the mean square off walks the counter past 2^31 samples quickly.
    levels.setMeanSquareEnabled (false);
    juce::AudioBuffer<float> huge (1, 1 << 20);
    huge.clear();
    huge.setNotClear();
    huge.setSample (0, 0, 1.0f);
    levels.process (huge, rate, 1);
    huge.clear();

    for (int b = 0; b < 2100; ++b) // 2100 * 2^20 > 2^31
    {
        levels.process (huge, rate, 1);
        ASSERT_GE (levels.getHoldCounter (0), 0) << "block " << b;
    }

    EXPECT_EQ (levels.getHoldCounter (0), std::numeric_limits<int>::max());
    EXPECT_EQ (levels.getHold (0), 0.0f); // the hold kept falling all along
}

TEST_F (VuMeterLevelsFixture, ProcessAllocatesNothing)
{
    levels.setCorrelationEnabled (true);
    PelmoraTest::ScopedAllocationCounter counter;
    feed (0.7f, 3); // the first call computes the factors too
    silence (2);
    EXPECT_EQ (counter.getCount(), 0u);
}

TEST (VuMeterLevels, ReaderOnAnotherThreadSeesWholeValues)
{
    // The audio thread fills the record while the message thread reads and resets the maxima.
    VuMeterLevels levels;
    std::atomic<bool> done { false };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (4, 64);
        buffer.clear();

        for (int b = 0; b < 3000; ++b)
        {
            for (int ch = 0; ch < 4; ++ch)
                buffer.setSample (ch, 5, (float) ((b % 7) + 1) * 0.1f);

            levels.process (buffer, 48000.0, 4);
        }

        done = true;
    });

    float largestSeen = 0.0f;

    while (! done)
    {
        for (int ch = 0; ch < levels.getNumActiveChannels(); ++ch)
            largestSeen = juce::jmax (largestSeen, levels.getPeak (ch), levels.getHold (ch));

        levels.resetMaxPeak();
        levels.resetMaxMeanSquare();
    }

    audio.join();
    EXPECT_LE (largestSeen, 0.7f + 1.0e-6f);
    EXPECT_EQ (levels.getNumActiveChannels(), 4);
}
