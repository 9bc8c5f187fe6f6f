// Owns the live convolution engine of one plug-in instance and replaces it without stopping the
// audio: the "CCalc" thread builds new engines from what the project model renders, hands them to
// the audio thread through lock-free exchanges, and deletes what the audio thread retires.
// The project state model owns one container and is its generator.
#pragma once

#include <array>
#include <atomic>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include "engine/ConvBufferGenerator.h"
#include "engine/RealtimeObjectExchange.h"
#include "engine/ZConvolution4.h"
#include "processor/LockedString.h"
#include "processor/FadeLevel.h"

namespace QxLib
{
class ZConvContainer : public juce::Thread
{
public:
    /** The engine and the routing it was built from; both owned, either may be null. A record
        with both null means that no engine runs. */
    struct ZConvAndParameter
    {
        ZConvAndParameter() = default;
        ZConvAndParameter (::ZConvolution4* e, ZConvParameter* p) : engine (e), parameter (p) {}
        ~ZConvAndParameter()
        {
            delete parameter;
            delete engine;
        }

        ::ZConvolution4* engine = nullptr;
        ZConvParameter* parameter = nullptr;

        JUCE_DECLARE_NON_COPYABLE (ZConvAndParameter)
    };

    struct BuildStatus
    {
        bool building = false, engineActive = false, hasError = false, hasWarning = false;
        int blockSizeUsed = 0, rebuildCount = 0;
        /** The latest processed block's sample count, then three copies of the count of the
            block before it; -1 where no such block was processed yet. */
        std::array<int, 4> blockSizes { -1, -1, -1, -1 };
    };

    static constexpr int maxEngineBlockSize = 4096;
    static constexpr int defaultEngineBlockSize = 64;
    static constexpr int maxEngineInputs = 31;

    ZConvContainer();
    ~ZConvContainer() override;

    /** The owner registers itself right after construction; not owned. */
    void setGenerator (ConvBufferGenerator* newGenerator) noexcept { generator = newGenerator; }

    /** Builds and hands over a new engine on the calling thread. */
    void rebuild();

    /** With now, rebuilds on the caller's thread; otherwise asks "CCalc" to rebuild behind a fade,
        unless the builder is stopped. */
    void requestRebuild (bool now);

    void startBuilder();
    bool stopBuilder();
    void setStopped (bool shouldBeStopped) noexcept { stopped = shouldBeStopped; }
    bool isStopped() const noexcept { return stopped; }

    /** Sizes the audio thread's work buffers for the host's largest block, so that processing
        does not allocate. Call before the audio thread runs. */
    void prepareWorkBuffers (int maxBlockSize, int numChannels);

    /** Audio thread: runs the engine over the buffer in place, with the wet and dry gain ramps
        from the previous block's gains to this block's, the dry matrix and the container fade. */
    void processBlock (juce::AudioBuffer<float>& buffer, float wetGain, float dryGain,
                       float previousWetGain, float previousDryGain, int numInputs, int numOutputs) noexcept;

    juce::String getErrorMessage() const { return errorText.get(); }
    juce::String getWarningMessage() const { return warningText.get(); }
    juce::String getConfigurationText() const { return configurationText.get(); }
    BuildStatus getStatus() const noexcept;

    /** How many pending engines were replaced before the audio thread took them. */
    int getDroppedEngineCount() const noexcept { return engines.getDroppedCount(); }

    /** Milliseconds of silence around a background rebuild (the fade takes 10 ms less). */
    int getFadeTimeMs() const noexcept { return fadeTimeMs; }
    double getFadeSampleRate() const noexcept { return sampleRate; }

    std::atomic<bool> rebuildRequested { false };

private:
    void run() override;
    void pushEmptyEngine();
    void deleteRetiredObjects();
    void rebuildWithGenerator (ConvolutionBuildData& data);

    std::atomic<bool> hasError { false }, hasWarning { false }, building { false };
    juce::CriticalSection buildLock;
    std::array<float*, 32> engineInputs {};
    std::array<std::atomic<int>, 4> blockSizes;
    LockedString configurationText, errorText, warningText;
    juce::AudioBuffer<float> outputWork { 16, 512 }, inputWork { 16, 512 };
    std::atomic<int> rebuildCount { 0 }, blockSizeUsed { 0 };
    std::atomic<bool> stopped { false };
    std::atomic<bool> engineActiveFlag { false };
    ConvBufferGenerator* generator = nullptr;
    int fadeTimeMs = 500;

    // Only the audio thread touches fadeLevel; "CCalc" posts the wanted target here.
    FadeLevel fadeLevel { 1.0f };
    std::atomic<float> requestedFadeTarget { 1.0f };

    int preRollSamples = 0;
    RealtimeObjectExchange<ZConvAndParameter> engines;
    RealtimeObjectExchange<ChannelMixerArray<float>> mixers;
    double sampleRate = 44100.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZConvContainer)
};
} // namespace QxLib
