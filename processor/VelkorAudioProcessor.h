// The processor that the host creates for each instance of Pelmora, built on the library's
// processor base. It owns the project model and the convolution engine and exposes the one host
// parameter, "Preset Switch".
#pragma once

#include "processor/QXAudioProcessor.h"
#include "processor/Settings.h"

class VelkorAudioProcessor : public QxLib::QXAudioProcessor
{
public:
    static constexpr int maxChannels = 16;

    class SharedResources;
    class PelmoraAppProperties;

    /** The settings that survive preset changes. */
    class PresetIndepenent : public QxLib::PresetIndepenentState
    {
    };

    VelkorAudioProcessor();
    ~VelkorAudioProcessor() override;

    const juce::String getName() const override { return "Pelmora"; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // QXAudioProcessor
    int getMaxInputChannels() const override { return maxChannels; }
    int getMaxOutputChannels() const override { return maxChannels; }
    bool stereoOnlyInHosts() const override { return false; }
    bool allowsMonoToStereo() const override { return true; }
    bool acceptsAnyLayoutWithinLimits() const override { return true; }
    QxLib::PluginProperties* getApplicationProperties() override;
    bool savesEditorSize() override { return false; }
    QxLib::Settings* getPresetIndependentSettings() override { return &presetIndependentSettings; }
    bool usesGenericState() override { return false; }
    void processFloatHook (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void prepareHook (double, int) override {}
    void releaseHook() override {}
    void resetHook() override {}
    juce::Identifier getProductIdentifier() override { return "Pelmora"; }
    juce::String getVersion() override { return "1.0.109"; }
    juce::String getAdditionalAboutText() override { return {}; }

    // FileAccessCallback
    juce::String getDefaultFolder() override { return {}; }
    juce::Identifier getUserFolderKey() override { return "PelmoraUserImpulsesDirectory"; }

    /** The host parameter that selects one of ten preset slots (0 selects none). */
    juce::AudioParameterFloat* getPresetSwitchParameter() const noexcept { return presetSwitch; }

    /** The application properties file shared by every instance in the process. */
    PelmoraAppProperties& getAppProperties() noexcept { return *appProperties; }

private:
    juce::SharedResourcePointer<PelmoraAppProperties> appProperties;
    PresetIndepenent presetIndependentSettings;
    juce::AudioParameterFloat* presetSwitch = nullptr;
    juce::String stateText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkorAudioProcessor)
};
