// Player of an in-memory sample buffer for the offline impulse renderer: plays the buffer once
// from its start and then delivers silence. The metronome click players derive from it.
#pragma once

#include "audiopool/QxAudioPlugin.h"

#include <atomic>

namespace QxLib
{
class AudioSampleBufferPlugin : public QxAudioPlugin,
                                public PlaybackAudioPlugin
{
public:
    /** The buffer is not owned and must outlive the player. */
    AudioSampleBufferPlugin (const juce::AudioBuffer<float>* buffer, double sampleRate) noexcept;
    ~AudioSampleBufferPlugin() override;

    juce::Identifier getTypeName() const override;
    void process (QxAudioPluginProcessInfomation& info) override;

    float getProgress() override { return progressOf (getPosition(), getLengthInSamples()); }
    int getLengthInSamples() override { return buffer != nullptr ? buffer->getNumSamples() : 0; }
    double getSampleRate() override { return sampleRate; }
    int getNumChannels() override { return buffer != nullptr ? buffer->getNumChannels() : 0; }
    int getPosition() override { return position.load (std::memory_order_acquire); }

    /** A buffer player always plays its whole buffer once: these change nothing. */
    void setEndPosition (double) override {}
    void setStartPosition (double) override {}
    void setPosition (double) override {}
    void setCrossfadeSeconds (double) override {}
    void setConstantPowerCrossfade (bool) override {}

private:
    bool loop = false;
    std::atomic<int> position { 0 };
    const juce::AudioBuffer<float>* buffer;
    double sampleRate;

    JUCE_DECLARE_NON_COPYABLE (AudioSampleBufferPlugin)
};
} // namespace QxLib
