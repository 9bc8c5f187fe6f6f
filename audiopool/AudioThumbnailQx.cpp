#include "audiopool/AudioThumbnailQx.h"
#include "audiopool/AudioPoolMemoryInfo.h"
#include <cmath>

namespace QxLib
{
AudioThumbnailQx::AudioThumbnailQx (const juce::AudioBuffer<float>& source, int blockSize,
                                    AudioPoolMemoryInfo* info)
    : memoryInfo (info), samplesPerBlock (juce::jmax (1, blockSize))
{
    const int length = source.getNumSamples();
    const int fullBlocks = length / samplesPerBlock;
    const int rest = length % samplesPerBlock;
    const int pairs = fullBlocks + (rest > 0 ? 1 : 0);
    const bool isClear = source.hasBeenCleared();

    channels.resize ((size_t) source.getNumChannels());

    for (int ch = 0; ch < source.getNumChannels(); ++ch)
    {
        auto& points = channels[(size_t) ch];
        points.resize ((size_t) pairs);

        if (isClear)
            continue;

        const float* data = source.getReadPointer (ch);

        for (int j = 0; j < pairs; ++j)
        {
            const int first = j * samplesPerBlock;
            const int count = j < fullBlocks ? samplesPerBlock : rest;
            const auto range = juce::FloatVectorOperations::findMinAndMax (data + first, count);
            points[(size_t) j] = { range.getStart(), range.getEnd() };
            peak = juce::jmax (peak, std::abs (range.getStart()), std::abs (range.getEnd()));
        }
    }

    countedBytes = getSizeInBytes();

    if (memoryInfo != nullptr)
        memoryInfo->thumbnailBytes += countedBytes;
}

AudioThumbnailQx::~AudioThumbnailQx()
{
    if (memoryInfo != nullptr)
        memoryInfo->thumbnailBytes -= countedBytes;
}

int AudioThumbnailQx::getNumPoints() const noexcept
{
    return channels.empty() ? 0 : (int) channels.front().size();
}

int AudioThumbnailQx::getSizeInBytes() const noexcept
{
    size_t pairs = 0;

    for (auto& points : channels)
        pairs += points.size();

    return (int) (pairs * 8);
}

void AudioThumbnailQx::drawChannels (juce::Graphics& g, int width, int height, float gain, float offset,
                                     bool logarithmic, int channel, float dBRange, float start, float end) const
{
    if (channels.empty() || width <= 0 || channels.front().empty() || start > end)
        return;

    const int numChannels = (int) channels.size();
    const int firstChannel = channel >= 0 ? juce::jmin (channel, numChannels - 1) : 0;
    const int lastChannel = channel >= 0 ? firstChannel : numChannels - 1;
    const auto clip = g.getClipBounds();
    const int x0 = juce::jmax (0, clip.getX() - 1);
    const int x1 = juce::jmin (width, clip.getRight() + 1);

    for (int k = firstChannel; k <= lastChannel; ++k)
    {
        const auto& points = channels[(size_t) k];
        const int n = (int) points.size();

        if (n == 0)
            continue;

        int centre, laneHeight, top, bottom;

        if (channel >= 0)
        {
            centre = (int) (height * 0.5f);
            laneHeight = height;
            top = 0;
            bottom = height;
        }
        else
        {
            centre = (int) (((float) k + 0.5f) * (float) height / (float) numChannels);
            laneHeight = height / numChannels;
            top = k * height / numChannels;
            bottom = (k + 1) * height / numChannels;
        }

        juce::RectangleList<float> bars;
        int previousLast = -1;

        for (int x = x0; x < x1; ++x)
        {
            const float span = end - start;
            const int first = juce::jlimit (0, n - 1, (int) (((float) x / (float) width * span + start) * (float) n));
            const int last = juce::jlimit (0, n - 1, (int) (((float) (x + 1) / (float) width * span + start) * (float) n));

            if (previousLast < 0)
                previousLast = first;

            const int from = juce::jmin (previousLast, first);
            previousLast = last;

            float lo = points[(size_t) from].minimum;
            float hi = points[(size_t) from].maximum;

            if (! std::isfinite (lo) || ! std::isfinite (hi))
                continue;

            for (int i = from + 1; i <= last; ++i)
            {
                lo = juce::jmin (lo, points[(size_t) i].minimum, points[(size_t) i].maximum);
                hi = juce::jmax (hi, points[(size_t) i].minimum, points[(size_t) i].maximum);
            }

            if (logarithmic)
            {
                const float level = juce::jmax (std::abs (lo), std::abs (hi));
                const float v = juce::jmax (0.0f, (20.0f * std::log10 (level) + dBRange) / dBRange
                                                      * (float) (bottom - top));
                float y = (float) bottom - v;
                float h = v;

                if (y < (float) top)
                {
                    h -= (float) top - y;
                    y = (float) top;
                }

                if (h > 0.0f)
                    bars.addWithoutMerging ({ (float) x, y, 1.0f, h });
            }
            else
            {
                const float a = (float) laneHeight * 0.5f * gain;
                float y = (float) centre - a * hi + offset;
                float h = a * (hi - lo);

                if (y < 0.0f)
                {
                    h = juce::jmax (0.0f, y + h);
                    y = 0.0f;
                }

                if (y + h > (float) height)
                {
                    y = juce::jmin ((float) height, y);
                    h = (float) height - y;
                }

                if (h < 1.0f)
                {
                    y = y + h * 0.5f - 0.5f;
                    h = 1.0f;
                }

                bars.addWithoutMerging ({ (float) x, y, 1.0f, h });
            }
        }

        g.fillRectList (bars);
    }
}
} // namespace QxLib
