// The record and the interface through which the engine container asks its owner (the project
// model) for what a new engine is built from: routing, block size, channel counts, the rendered
// kernel buffer and the dry matrix.
#pragma once

#include <memory>
#include <juce_audio_basics/juce_audio_basics.h>

#include "audiopool/ChannelMixerArray.h"
#include "audiopool/ZConvParameter.h"

namespace QxLib
{
struct ConvolutionBuildData
{
    /** The kernel limit that the container asks the generator to respect. */
    static constexpr juce::int64 defaultMemoryLimitBytes = 67108864;

    ZConvParameter parameter;
    int blockSize = 0;
    int numInputs = 0;
    int numOutputs = 0;
    juce::int64 memoryLimitBytes = 0;
    bool truncated = false;

    /** One channel per impulse channel, each channel's kernel from sample 0; owned by the record
        until the container takes it. Null when nothing could be rendered. */
    std::unique_ptr<juce::AudioBuffer<float>> kernel;

    /** Direct paths from host inputs (rows) to host outputs (columns) with their gains. */
    ChannelMixerArray<float> mixer { 0.0f };
};

class ConvBufferGenerator
{
public:
    virtual ~ConvBufferGenerator() = default;

    /** Fills the record; called with the container's build lock held, on "CCalc" or on the thread
        of an immediate rebuild. */
    virtual void generate (ConvolutionBuildData& data) = 0;

    /** Called once at the end of every rebuild that had a generator, whatever the outcome. */
    virtual void generationFinished() = 0;
};
} // namespace QxLib
