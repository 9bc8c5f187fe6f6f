// The processor that the host creates for each instance of Pelmora. It owns the project model
// and the convolution engine and exposes the one host parameter, "Preset Switch".
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VelkorAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int maxChannels = 16;

    class SharedResources;
    class PelmoraAppProperties;

    VelkorAudioProcessor();
    ~VelkorAudioProcessor() override;

    const juce::String getName() const override { return "Pelmora"; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The host parameter that selects one of ten preset slots (0 selects none). */
    juce::AudioParameterFloat* getPresetSwitchParameter() const noexcept { return presetSwitch; }

    /** The application properties file shared by every instance in the process. */
    PelmoraAppProperties& getAppProperties() noexcept { return *appProperties; }

private:
    juce::SharedResourcePointer<PelmoraAppProperties> appProperties;
    juce::AudioParameterFloat* presetSwitch = nullptr;
    juce::String stateText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkorAudioProcessor)
};
