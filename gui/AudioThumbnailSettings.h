// How waveform thumbnails and the oscilloscope draw amplitudes: linear or logarithmic, the decibel
// range of the logarithmic scale, the linear full scale and whether one channel or all are shown.
// A plain settings tree of type "AudioThumbnailSettings"; every reader applies the defaults below.
#pragma once

#include "processor/Settings.h"

namespace QxLib
{
class AudioThumbnailSettings : public Settings
{
public:
    AudioThumbnailSettings();

    static const juce::Identifier& getIdentifier();

    /** "Logarithmic" (bool, default false): amplitudes in decibels. */
    static const juce::Identifier& logarithmicId();
    /** "ShowSingleChannel" (int, default -1): -1 shows every channel in its own lane. */
    static const juce::Identifier& showSingleChannelId();
    /** "LogResolution" (float, default 60): decibels below 0 dB the logarithmic scale reaches. */
    static const juce::Identifier& logResolutionId();
    /** "LinearSpace" (float, default 1.5): the linear view spans minus to plus this value. */
    static const juce::Identifier& linearSpaceId();

    static constexpr bool defaultLogarithmic = false;
    static constexpr int defaultShowSingleChannel = -1;
    static constexpr float defaultLogResolution = 60.0f;
    static constexpr float defaultLinearSpace = 1.5f;

    /** The channel to show, or -1 for all of them. */
    int getShowSingleChannel() const;
};
} // namespace QxLib
