// A product processor for testing the processor base: its layout answers, latency, host type and
// double-precision support are set by the test, and its process hook records what it was given
// (sub-block sizes, MIDI positions, the denormal control bits) into storage reserved up front, so
// recording allocates nothing on the audio path.
#pragma once

#include "processor/QXAudioProcessor.h"

#include <vector>

#if JUCE_INTEL
 #include <xmmintrin.h>
#endif

namespace PelmoraTest
{
class TestProductProcessor : public QxLib::QXAudioProcessor
{
public:
    explicit TestProductProcessor (int numInputs = 2, int numOutputs = 2)
        : TestProductProcessor (makeBuses (numInputs, numOutputs))
    {
    }

    explicit TestProductProcessor (const BusesProperties& buses)
        : QxLib::QXAudioProcessor (buses, 1.0)
    {
        hookSizes.reserve (4096);
        midiPositions.reserve (4096);
    }

    ~TestProductProcessor() override = default;

    static BusesProperties makeBuses (int numInputs, int numOutputs)
    {
        BusesProperties buses;

        if (numInputs > 0)
            buses = buses.withInput ("Input", juce::AudioChannelSet::discreteChannels (numInputs), true);

        if (numOutputs > 0)
            buses = buses.withOutput ("Output", juce::AudioChannelSet::discreteChannels (numOutputs), true);

        return buses;
    }

    // Test controls.
    int maxInputs = 8, maxOutputs = 8, baseLatency = 0;
    bool anyLayout = false, monoToStereo = false, stereoOnly = false, forceRepreparation = false;
    bool doublePrecisionSupported = false;
    float hookGain = 1.0f;

    void setHostType (int type) noexcept { hostType = type; }
    void setArdourHost (bool isArdour) noexcept { ardourHost = isArdour; }
    void setChannelLimit (int limit, bool fromHostCheck) noexcept
    {
        channelLimit = limit;
        channelLimitFromHostCheck = fromHostCheck;
    }
    void markAudioAsRun() noexcept { audioHasRun = true; }

    /** The fade level, read under the callback lock (the watchdog thread may write it). */
    QxLib::FadeLevel getFadeLevelCopy() const
    {
        const juce::ScopedLock sl (getCallbackLock());
        return fadeLevel;
    }

    using QxLib::QXAudioProcessor::getNumQueuedJobs;
    using QxLib::QXAudioProcessor::getSuspendCount;

    // What the hooks saw.
    std::vector<int> hookSizes;
    std::vector<int> midiPositions; // block-relative positions, -1 separates hook calls
    unsigned int controlBitsInHook = 0;
    int prepareCalls = 0, releaseCalls = 0, resetCalls = 0;
    double preparedRate = 0.0;
    int preparedBlockSize = 0;
    int oversamplingFactorInPrepareHook = 0; // of the precision being prepared

    // QXAudioProcessor
    int getMaxInputChannels() const override { return maxInputs; }
    int getMaxOutputChannels() const override { return maxOutputs; }
    bool stereoOnlyInHosts() const override { return stereoOnly; }
    bool allowsMonoToStereo() const override { return monoToStereo; }
    bool acceptsAnyLayoutWithinLimits() const override { return anyLayout; }
    QxLib::PluginProperties* getApplicationProperties() override { return nullptr; }
    bool savesEditorSize() override { return false; }
    QxLib::Settings* getPresetIndependentSettings() override { return nullptr; }

    void processFloatHook (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        hookSizes.push_back (buffer.getNumSamples());

        for (const auto m : midi)
            midiPositions.push_back (m.samplePosition);

        midiPositions.push_back (-1);
#if JUCE_INTEL
        controlBitsInHook = _mm_getcsr() & 0x8040u;
#endif
        if (hookGain != 1.0f)
            buffer.applyGain (hookGain);
    }

    void prepareHook (double sampleRate, int samplesPerBlock) override
    {
        ++prepareCalls;
        preparedRate = sampleRate;
        preparedBlockSize = samplesPerBlock;
        oversamplingFactorInPrepareHook = getProcessingPrecision() == doublePrecision ? getDoubleOversamplingManager().factor
                                                                                      : getFloatOversamplingManager().factor;
    }

    void releaseHook() override { ++releaseCalls; }
    void resetHook() override { ++resetCalls; }
    juce::Identifier getProductIdentifier() override { return "TestProduct"; }
    juce::String getVersion() override { return "1.0.0"; }
    juce::String getAdditionalAboutText() override { return {}; }
    int getBaseLatencySamples (double) override { return baseLatency; }
    bool forceReprepare() override { return forceRepreparation; }

    // FileAccessCallback
    juce::String getDefaultFolder() override { return {}; }
    juce::Identifier getUserFolderKey() override { return "TestProductFolder"; }

    // juce::AudioProcessor
    const juce::String getName() const override { return "TestProduct"; }
    bool supportsDoublePrecisionProcessing() const override { return doublePrecisionSupported; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
};
} // namespace PelmoraTest
