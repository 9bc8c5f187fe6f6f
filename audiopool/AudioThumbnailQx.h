// Min/max overview of a multichannel float buffer: per channel one (minimum, maximum) pair for
// every block of samples, plus the overall peak. The project keeps one over the rendered kernel,
// cached file parts can keep one over their samples, and the background renderer builds them for
// displays. Its bytes are counted in the pool's memory record when one is given.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace QxLib
{
struct AudioPoolMemoryInfo;

class AudioThumbnailQx
{
public:
    struct MinMax
    {
        float minimum = 0.0f;
        float maximum = 0.0f;
    };

    /** Builds the overview of source with samplesPerBlock samples per pair (at least 1). */
    AudioThumbnailQx (const juce::AudioBuffer<float>& source, int samplesPerBlock,
                      AudioPoolMemoryInfo* memoryInfo = nullptr);
    ~AudioThumbnailQx();

    int getNumChannels() const noexcept { return (int) channels.size(); }
    /** Pairs in channel 0 (0 without channels). */
    int getNumPoints() const noexcept;
    /** 8 bytes per pair over all channels. */
    int getSizeInBytes() const noexcept;
    float getPeak() const noexcept { return peak; }
    int getSamplesPerBlock() const noexcept { return samplesPerBlock; }
    const MinMax& getPoint (int channel, int index) const { return channels[(size_t) channel][(size_t) index]; }

    /** Paints the overview (or the fraction start..end of it) into (0, 0, width, height) of g
        with its current colour: a linear waveform around each lane's centre, or a level display
        in decibels rising from the lane's bottom. channel -1 gives every channel its own lane. */
    void drawChannels (juce::Graphics& g, int width, int height, float gain, float offset,
                       bool logarithmic, int channel, float dBRange, float start, float end) const;

private:
    std::vector<std::vector<MinMax>> channels;
    AudioPoolMemoryInfo* memoryInfo;
    int samplesPerBlock;
    float peak = 0.0f;
    int countedBytes = 0;

    JUCE_DECLARE_NON_COPYABLE (AudioThumbnailQx)
};
} // namespace QxLib
