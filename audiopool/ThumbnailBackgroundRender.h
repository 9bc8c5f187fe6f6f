// Builds waveform thumbnails of a section of a shared sample buffer on a thread of its own and
// announces each new one with a change message; displays (the oscilloscope of the analysis
// components) draw the latest one from the message thread.
#pragma once

#include "audiopool/AudioThumbnailQx.h"
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>
#include <memory>

namespace QxLib
{
class AudioSampleBufferQx;
class AudioThumbnailSettings;

class ThumbnailBackgroundRender : public juce::Thread,
                                  public juce::ChangeBroadcaster
{
public:
    ThumbnailBackgroundRender();
    ~ThumbnailBackgroundRender() override;

    /** Asks for a thumbnail of source from relativeStart to relativeEnd (fractions of its length)
        with samplesPerBlock samples per pair; starts the render thread or wakes it. */
    void setSource (std::shared_ptr<AudioSampleBufferQx> source, double relativeStart, double relativeEnd,
                    int samplesPerBlock);

    double getLengthInSeconds() const;
    int getNumChannels() const;
    float getPeak() const;

    /** The latest thumbnail (none before the first render or for an empty source). */
    std::shared_ptr<const AudioThumbnailQx> getThumbnail() const;

    /** Draws the latest thumbnail into (x, y, width, height); draws nothing without one. */
    void draw (juce::Graphics& g, int x, int y, int width, int height, float verticalScale,
               float verticalOffset, bool logarithmic, int showSingleChannel, float logResolution) const;

    /** The same into an area, with no vertical scale or offset of its own. */
    void drawThumbnail (juce::Graphics& g, juce::Rectangle<int> area, bool logarithmic,
                        int showSingleChannel, float logResolution) const;

    /** The same with "Logarithmic", "ShowSingleChannel" and "LogResolution" read from the settings
        (defaults false, -1 and 60). */
    void drawThumbnail (juce::Graphics& g, juce::Rectangle<int> area, const AudioThumbnailSettings& settings) const;

    void run() override;

private:
    double lengthInSeconds = 0.0;
    int channelCount = 0;
    float peak = 0.0f;
    std::shared_ptr<AudioSampleBufferQx> source;
    double relativeStart = 0.0;
    double relativeEnd = 1.0;
    int samplesPerBlock = 64;
    std::shared_ptr<const AudioThumbnailQx> thumbnail;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (ThumbnailBackgroundRender)
};
} // namespace QxLib
