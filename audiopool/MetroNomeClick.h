// The metronome click sounds of the offline impulse renderer: a high clave for the first beat of
// each bar and a low clave for the other beats. Each sound is a process-wide singleton (deleted
// in the framework's shut-down pass) whose buffer refers to the embedded samples without copying;
// the click players play that buffer at the click's own sample rate.
#pragma once

#include "audiopool/AudioSampleBufferPlugin.h"
#include "processor/SingletonHolder.h"
#include <juce_events/juce_events.h>

#include <memory>

namespace QxLib
{
class MetroNomeClick
{
public:
    virtual ~MetroNomeClick();

    virtual double getSampleRate() const = 0;

    /** 1 channel over the embedded samples (no copy). */
    const juce::AudioBuffer<float>& getBuffer() const noexcept { return *buffer; }

protected:
    explicit MetroNomeClick (const float* embeddedSamples);

    const float* data;
    std::unique_ptr<juce::AudioBuffer<float>> buffer;

private:
    JUCE_DECLARE_NON_COPYABLE (MetroNomeClick)
};

class ClaveHighClick : public MetroNomeClick,
                       public juce::DeletedAtShutdown
{
public:
    ClaveHighClick();
    ~ClaveHighClick() override;

    /** The process-wide instance, created on first use; null only for a call made from inside
        its own construction. */
    static ClaveHighClick* getInstance();

    double getSampleRate() const override;

private:
    static SingletonHolder<ClaveHighClick> holder;
};

class ClaveLowClick : public MetroNomeClick,
                      public juce::DeletedAtShutdown
{
public:
    ClaveLowClick();
    ~ClaveLowClick() override;

    static ClaveLowClick* getInstance();

    double getSampleRate() const override;

private:
    static SingletonHolder<ClaveLowClick> holder;
};

/** Player of one high click (first beat of a bar). */
class MetroNomeClickPluginHigh : public AudioSampleBufferPlugin
{
public:
    using AudioSampleBufferPlugin::AudioSampleBufferPlugin;
};

/** Player of one low click (the other beats). */
class MetroNomeClickPluginLow : public AudioSampleBufferPlugin
{
public:
    using AudioSampleBufferPlugin::AudioSampleBufferPlugin;
};
} // namespace QxLib
