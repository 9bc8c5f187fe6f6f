// What the oscilloscope's audio side and its display share: the display and zoom settings, the
// freeze switch, and, under `lock`, the sample FIFO that counts the samples that arrived since the
// display last looked and the block the audio side completed last. The owner of the oscilloscope
// (whoever creates the window or the panel) owns the state; it must outlive both. An
// OscilloscopeFeed fills it from the audio thread.
#pragma once

#include "audiopool/AudioSampleBufferQx.h"
#include "gui/AudioThumbnailSettings.h"
#include "processor/AudioFifo.h"
#include "processor/Settings.h"

#include <atomic>
#include <memory>

namespace QxLib
{
struct OscilloscopeState
{
    OscilloscopeState();
    ~OscilloscopeState();

    Settings generalSettings { "OscilloscopeGeneralSettings" };
    /** While set, the display requests no new rendering (message thread). */
    bool frozen = false;
    /** The vertical zoom bar's window ("ZoomStartPosition", "ZoomEndPosition"). */
    Settings verticalZoom { "OscilloscopeVerticalZoom" };
    /** The horizontal zoom bar's window. */
    Settings horizontalZoom { "OscilloscopeHorizontalZoom" };
    AudioThumbnailSettings displaySettings;

    juce::CriticalSection lock;
    /** The block the audio side completed last (under lock). */
    std::shared_ptr<AudioSampleBufferQx> latestBuffer;
    /** Samples that arrived since the display last looked (under lock). */
    std::unique_ptr<AudioFifo<float>> fifo;

    JUCE_DECLARE_NON_COPYABLE (OscilloscopeState)
};
} // namespace QxLib
