// Block processors of the offline impulse renderer. Each impulse channel's play item runs a small
// chain of them (a player of the file or click samples, the framework's resampling and filter
// sources, an attack/release envelope); the wrapper lets a processor sit at the end of a
// juce::AudioSource chain. Players additionally answer the PlaybackAudioPlugin queries.
#pragma once

#include "processor/RestoreableObject.h"
#include <juce_audio_basics/juce_audio_basics.h>

namespace QxLib
{
/** Where, in which buffers, one process call works. */
class QxAudioPluginProcessInfomation
{
public:
    QxAudioPluginProcessInfomation (int startSample, int numSamples,
                                    juce::AudioBuffer<float>* input, juce::AudioBuffer<float>* output) noexcept
        : startSample (startSample), numSamples (numSamples), inputBuffer (input), outputBuffer (output)
    {
    }

    virtual ~QxAudioPluginProcessInfomation() = default;

    /** The input buffer with this call's range. */
    juce::AudioSourceChannelInfo toChannelInfo() const noexcept
    {
        return juce::AudioSourceChannelInfo (inputBuffer, startSample, numSamples);
    }

    /** min (output channels, input channels); 0 without either buffer. */
    int getNumChannels() const noexcept;

    /** A start and count other than -1 and an output buffer holding start + count samples. */
    bool isValid() const noexcept;

    int startSample;
    int numSamples;
    juce::AudioBuffer<float>* inputBuffer;
    juce::AudioBuffer<float>* outputBuffer;
};

//==============================================================================
class QxAudioPlugin : public RestoreableObject
{
public:
    QxAudioPlugin() = default;
    ~QxAudioPlugin() override = default;

    virtual void process (QxAudioPluginProcessInfomation& info) = 0;
    virtual void prepare (int samplesPerBlock, double sampleRate);
    virtual void release();

protected:
    /** The processors of the renderer keep no persistent state. */
    void storeState() override {}
    void restoreState() override {}
};

//==============================================================================
/** The queries and settings of a player (no state of its own). */
class PlaybackAudioPlugin
{
public:
    virtual ~PlaybackAudioPlugin() = default;

    /** 0 for a negative length, 1 once the position reached the length, else position / length. */
    virtual float getProgress() = 0;
    virtual int getLengthInSamples() = 0;
    virtual double getSampleRate() = 0;
    virtual int getNumChannels() = 0;
    virtual int getPosition() = 0;
    virtual void setEndPosition (double relative) = 0;
    virtual void setStartPosition (double relative) = 0;
    virtual void setPosition (double relative) = 0;
    virtual void setCrossfadeSeconds (double seconds) = 0;
    virtual void setConstantPowerCrossfade (bool constantPower) = 0;

protected:
    /** The progress rule shared by the players. */
    static float progressOf (int position, int length) noexcept;
};

//==============================================================================
/** Presents a processor as an audio source: the channel info's buffer is both its input and its
    output. */
class QxAudioPluginToAudioSourceWrapper : public juce::AudioSource
{
public:
    QxAudioPluginToAudioSourceWrapper (QxAudioPlugin* plugin, bool owned) noexcept;
    ~QxAudioPluginToAudioSourceWrapper() override;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill) override;

    QxAudioPlugin* getPlugin() const noexcept { return plugin; }

private:
    QxAudioPlugin* plugin;
    bool owned;

    JUCE_DECLARE_NON_COPYABLE (QxAudioPluginToAudioSourceWrapper)
};
} // namespace QxLib
