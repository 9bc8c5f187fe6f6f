// The processor that the host creates for each instance of Pelmora, built on the library's
// processor base. It owns the project model with the convolution engine, meters its input and
// output, keeps the shared application properties and the product's skin colours, and exposes the
// one host parameter, "Preset Switch", which loads one of ten preset files named in its
// "PluginData" tree. The editor listens to its change messages (one after every state restore).
#pragma once

#include "audiopool/ConvPluginMainFunctionalityAndData.h"
#include "gui/SkinGroupSet.h"
#include "gui/SkinStoreInternal.h"
#include "gui/VuMeterLevels.h"
#include "processor/QXAudioProcessor.h"
#include "processor/Settings.h"

#include <atomic>
#include <memory>

class VelkorAudioProcessor : public QxLib::QXAudioProcessor,
                             public juce::ChangeBroadcaster
{
public:
    static constexpr int maxChannels = 16;
    static constexpr int numPresetSlots = 10;
    static constexpr int defaultImpulseChannels = 25;
    static constexpr int maxImpulseChannels = 200;

    class SharedResources;
    class PelmoraAppProperties;

    /** The settings that survive preset changes. */
    class PresetIndepenent : public QxLib::PresetIndepenentState
    {
    };

    /** "Preset Switch": the legacy index-0 parameter (no ID). Setting it only records the value
        and the slot; the preset file is loaded by the processor's loader thread. */
    class PresetSwitchParameter;

    VelkorAudioProcessor();
    ~VelkorAudioProcessor() override;

    const juce::String getName() const override { return "Pelmora"; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    /** The editor window inside its scaling wrapper; message thread. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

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
    void writeStateHook (juce::MemoryBlock& destination) override;
    bool readStateHook (const void* data, int size) override;
    void processFloatHook (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void prepareHook (double sampleRate, int samplesPerBlock) override;
    void releaseHook() override {}
    void resetHook() override {}
    int getNumProcessedChannels() override { return juce::jmin (getTotalNumInputChannels(), getTotalNumOutputChannels()); }
    juce::Identifier getProductIdentifier() override { return "Pelmora"; }
    juce::String getVersion() override { return "1.0.109"; }
    juce::String getAdditionalAboutText() override { return {}; }

    // FileAccessCallback
    juce::String getDefaultFolder() override;
    juce::Identifier getUserFolderKey() override { return "PelmoraUserImpulsesDirectory"; }

    /** Stores the folder of impulse files as "PROP_DEFAULTFOLDER"; the editor's file browser. */
    void setDefaultFolder (const juce::String& path);

    //==============================================================================
    // Preset switch.

    /** The full path stored for slot index + 1 ("" when none). */
    juce::String getPresetSwitchPath (int index) const;
    void setPresetSwitchPath (int index, const juce::String& path);

    /** The slot a parameter value selects: trunc (value x 10 + 0.5), 0 = none, 1 to 10. */
    static int getSlotForValue (float value) noexcept;

    /** "3: Hall" for slot 3 with ".../Hall.PelmoraPreset" (either slash), "" for slot 0. */
    juce::String getPresetSwitchText (int slot) const;

    /** Any thread, the audio thread included: records the value and the slot and, when the slot
        changed to one above 0, asks the loader thread to load it. Never waits or reads files. A
        value outside 0 ... 1, or not finite, selects no slot and is kept as 0. */
    void setPresetSwitchValue (float value) noexcept;

    float getPresetSwitchValue() const noexcept { return presetSwitchValue.load(); }
    int getPresetSlot() const noexcept { return presetSlot.load(); }
    juce::AudioProcessorParameter* getPresetSwitchParameter() const noexcept { return presetSwitch; }

    /** Finished preset loads (whether or not the slot named a readable file). */
    int getPresetLoadCount() const noexcept { return presetLoads.load(); }
    bool isPresetLoadPending() const noexcept { return pendingSlot.load() > 0 || loading.load(); }

    //==============================================================================
    QxLib::ConvPluginMainFunctionalityAndData& getProject() noexcept { return *project; }
    QxLib::VuMeterLevels& getInputMeter() noexcept { return inputMeter; }
    QxLib::VuMeterLevels& getOutputMeter() noexcept { return outputMeter; }

    /** The application properties file shared by every instance in the process. */
    PelmoraAppProperties& getAppProperties() noexcept { return *appProperties; }

    /** The product's skin: identifier "PelmoraGUI", one group "PelmoraSkinColourGroup". */
    static const QxLib::SkinGroupSet& getSkinGroupSet();

    /** Message thread: opens the skin editor window "Change GUI appearance" for a copy of the
        set, replacing the one open in the process; the window is deleted by its close button
        or at shut-down. */
    void showSkinEditorWindow (const QxLib::SkinGroupSet& groupSet);

    /** showSkinEditorWindow with the product's set. */
    void openSkinEditor() { showSkinEditorWindow (getSkinGroupSet()); }

    /** Stores the product's skin state (SkinDb::getState) as the saved skin "GUIAPPEARANCE" when
        the settings file then stays within its limits; otherwise the stored skin stays as it was.
        The destructor calls it. Returns whether it stored the skin. */
    bool saveSkin();

    /** Whether saveSkin would store this skin state ("CurrentState" tree) now. A skin grown by
        an added preset must leave SettingsFileCheck::roomForSystemValues to spare as well, so
        that the system's own small values can still be stored beside it. */
    bool canSaveSkin (const juce::ValueTree& skinState, bool addsPreset = false);

    /** Under the project's lock: asks the container's thread for a rebuild when the project knows
        its channels and the container is not stopped. */
    void requestRebuildLater();

    /** A copy of the plug-in data tree (preset-switch paths). */
    juce::ValueTree getPluginData() const;

private:
    class PresetLoader;

    void loadPendingPreset (int slot);
    void registerSkinColours();
    void restoreSkin();
    int readMaxImpulseChannels();
    /** Under pluginLock: defaultFolder = the full path of "PROP_DEFAULTFOLDER" (stored text that
        is not an absolute path is kept as it is). */
    juce::String refreshDefaultFolder();

    std::unique_ptr<QxLib::ConvPluginMainFunctionalityAndData> project;
    QxLib::VuMeterLevels inputMeter, outputMeter;
    juce::SharedResourcePointer<PelmoraAppProperties> appProperties;
    PresetIndepenent presetIndependentSettings;
    juce::CriticalSection pluginLock;
    juce::String defaultFolder;
    juce::ValueTree pluginData { "PluginData" };
    std::atomic<int> presetSlot { 0 };
    std::atomic<float> presetSwitchValue { 0.0f };
    bool switchPathsUnset = true;
    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> skinStore;

    juce::AudioProcessorParameter* presetSwitch = nullptr;
    std::atomic<int> pendingSlot { 0 };
    std::atomic<bool> loading { false };
    std::atomic<int> presetLoads { 0 };
    std::unique_ptr<PresetLoader> presetLoader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkorAudioProcessor)
};
