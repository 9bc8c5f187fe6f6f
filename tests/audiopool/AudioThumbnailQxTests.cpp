#include <gtest/gtest.h>

#include "audiopool/AudioPoolMemoryInfo.h"
#include "audiopool/AudioThumbnailQx.h"
#include "support/RenderProbe.h"

using QxLib::AudioPoolMemoryInfo;
using QxLib::AudioThumbnailQx;

namespace
{
int countPixels (const juce::Image& image)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                ++count;

    return count;
}

juce::Image draw (const AudioThumbnailQx& thumbnail, int width, int height, bool logarithmic, int channel,
                  float start = 0.0f, float end = 1.0f)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    thumbnail.drawChannels (g, width, height, 1.0f, 0.0f, logarithmic, channel, 80.0f, start, end);
    return image;
}
} // namespace

TEST (AudioThumbnailQx, PairsCoverFullBlocksAndTheRest)
{
    juce::AudioBuffer<float> buffer (2, 130);

    for (int i = 0; i < 130; ++i)
    {
        buffer.setSample (0, i, (float) i / 200.0f);
        buffer.setSample (1, i, -(float) i / 100.0f);
    }

    AudioThumbnailQx thumbnail (buffer, 64);
    ASSERT_EQ (thumbnail.getNumChannels(), 2);
    ASSERT_EQ (thumbnail.getNumPoints(), 3);
    EXPECT_EQ (thumbnail.getSizeInBytes(), 2 * 3 * 8);

    EXPECT_FLOAT_EQ (thumbnail.getPoint (0, 0).minimum, 0.0f);
    EXPECT_FLOAT_EQ (thumbnail.getPoint (0, 0).maximum, 63.0f / 200.0f);
    EXPECT_FLOAT_EQ (thumbnail.getPoint (0, 2).minimum, 128.0f / 200.0f);   // the 2-sample rest
    EXPECT_FLOAT_EQ (thumbnail.getPoint (0, 2).maximum, 129.0f / 200.0f);
    EXPECT_FLOAT_EQ (thumbnail.getPoint (1, 1).minimum, -127.0f / 100.0f);
    EXPECT_FLOAT_EQ (thumbnail.getPoint (1, 1).maximum, -64.0f / 100.0f);
    EXPECT_FLOAT_EQ (thumbnail.getPeak(), 129.0f / 100.0f);
}

TEST (AudioThumbnailQx, ClearOrEmptyBuffersGiveZeroPairsAndPeak)
{
    juce::AudioBuffer<float> cleared (1, 100);
    cleared.setSample (0, 10, 0.7f);
    cleared.clear();
    AudioThumbnailQx fromClear (cleared, 64);
    EXPECT_EQ (fromClear.getNumPoints(), 2);
    EXPECT_EQ (fromClear.getPoint (0, 0).minimum, 0.0f);
    EXPECT_EQ (fromClear.getPoint (0, 0).maximum, 0.0f);
    EXPECT_EQ (fromClear.getPeak(), 0.0f);

    juce::AudioBuffer<float> empty (2, 0);
    AudioThumbnailQx fromEmpty (empty, 64);
    EXPECT_EQ (fromEmpty.getNumPoints(), 0);
    EXPECT_EQ (fromEmpty.getSizeInBytes(), 0);
    EXPECT_EQ (fromEmpty.getPeak(), 0.0f);
}

TEST (AudioThumbnailQx, GivesBackExactlyTheBytesItCounted)
{
    AudioPoolMemoryInfo info;
    juce::AudioBuffer<float> buffer (3, 1000);
    buffer.clear();

    {
        AudioThumbnailQx a (buffer, 64, &info);      // 16 pairs x 3 channels
        EXPECT_EQ (info.thumbnailBytes.load(), 3 * 16 * 8);
        {
            AudioThumbnailQx b (buffer, 1000, &info);
            EXPECT_EQ (info.thumbnailBytes.load(), 3 * 16 * 8 + 3 * 8);
        }
        EXPECT_EQ (info.thumbnailBytes.load(), 3 * 16 * 8);
    }

    EXPECT_EQ (info.thumbnailBytes.load(), 0);
}

TEST (AudioThumbnailQx, DrawsLanesAndHonoursTheRange)
{
    // Channel 0: full-scale square wave; channel 1: silence.
    juce::AudioBuffer<float> buffer (2, 6400);
    buffer.clear();

    for (int i = 0; i < 6400; ++i)
        buffer.setSample (0, i, (i / 32) % 2 == 0 ? 1.0f : -1.0f);

    AudioThumbnailQx thumbnail (buffer, 64);

    // Logarithmic, all channels: the square wave fills its lane (top half), silence draws nothing.
    const auto log = draw (thumbnail, 50, 40, true, -1);
    EXPECT_EQ (countPixels (log), 50 * 20);
    EXPECT_EQ (log.getPixelAt (10, 25).getAlpha(), 0);

    // Linear, the silent channel alone: a one-pixel line centred on the middle (rows 19 and 20
    // share it), in every column.
    const auto flat = draw (thumbnail, 50, 40, false, 1);
    EXPECT_EQ (countPixels (flat), 2 * 50);

    for (int x = 0; x < 50; ++x)
        EXPECT_GT (flat.getPixelAt (x, 19).getAlpha(), 0) << x;

    // A channel index beyond the last draws the last channel.
    EXPECT_EQ (countPixels (draw (thumbnail, 50, 40, false, 7)), 2 * 50);

    // start > end draws nothing.
    EXPECT_EQ (countPixels (draw (thumbnail, 50, 40, true, -1, 0.8f, 0.2f)), 0);
}

TEST (AudioThumbnailQx, SecondHalfFillsTheWholeWidth)
{
    juce::AudioBuffer<float> buffer (1, 6400);
    buffer.clear();

    for (int i = 3200; i < 6400; ++i)
        buffer.setSample (0, i, 1.0f);

    AudioThumbnailQx thumbnail (buffer, 64);
    const auto image = draw (thumbnail, 40, 20, true, 0, 0.5f, 1.0f);
    EXPECT_EQ (countPixels (image), 40 * 20);
    EXPECT_EQ (countPixels (draw (thumbnail, 40, 20, true, 0, 0.0f, 0.45f)), 0);
}

TEST (AudioThumbnailQx, ClippedRepaintDrawsTheSameBarsAsAFullOne)
{
    // Two channels whose block levels vary irregularly, so that a column drawn from the wrong
    // entries shows.
    juce::AudioBuffer<float> buffer (2, 64 * 300);
    juce::Random random (7);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * (float) ((i / 64) % 9 + 1) / 9.0f);

    AudioThumbnailQx thumbnail (buffer, 64);
    const int width = 160, height = 80;
    const juce::Rectangle<int> clip (60, 0, 40, height);

    for (const bool logarithmic : { false, true })
    {
        const auto full = draw (thumbnail, width, height, logarithmic, -1);

        juce::Image clipped (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (clipped);
            g.reduceClipRegion (clip);
            g.setColour (juce::Colours::white);
            thumbnail.drawChannels (g, width, height, 1.0f, 0.0f, logarithmic, -1, 80.0f, 0.0f, 1.0f);
        }

        int painted = 0;

        for (int y = 0; y < height; ++y)
            for (int x = clip.getX(); x < clip.getRight(); ++x)
            {
                // The same bars; edge coverage may round one step apart, since the rasteriser
                // meets a different set of rectangles.
                ASSERT_TRUE (PelmoraTest::nearlyEqual (clipped.getPixelAt (x, y), full.getPixelAt (x, y), 2))
                    << (logarithmic ? "log " : "linear ") << x << ", " << y << ": "
                    << clipped.getPixelAt (x, y).toDisplayString (true) << " vs " << full.getPixelAt (x, y).toDisplayString (true);
                painted += full.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            }

        EXPECT_GT (painted, 0);
    }
}

TEST (AudioThumbnailQx, EveryColumnShowsItsEntryWhenColumnsOutnumberEntries)
{
    // Eight blocks of steady levels -0.8, -0.6 ... 0.6 drawn over 100 columns: each column must
    // show the level of the entry at its position (no empty or shifted columns).
    juce::AudioBuffer<float> buffer (1, 8 * 64);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, -0.8f + 0.2f * (float) (i / 64));

    AudioThumbnailQx thumbnail (buffer, 64);
    ASSERT_EQ (thumbnail.getNumPoints(), 8);

    const int width = 100, height = 100;
    const auto image = draw (thumbnail, width, height, false, 0);

    for (int x = 0; x < width; ++x)
    {
        const int entry = x * 8 / width;
        const float level = -0.8f + 0.2f * (float) entry;
        // The level's line lies on the boundary between rows y - 1 and y; a bar reaching it from
        // above or below covers one of them.
        const int y = juce::roundToInt ((float) height / 2.0f - (float) height / 2.0f * level);
        EXPECT_GT (juce::jmax (image.getPixelAt (x, y - 1).getAlpha(), image.getPixelAt (x, y).getAlpha()), 0)
            << "column " << x << ", entry " << entry;
    }
}
