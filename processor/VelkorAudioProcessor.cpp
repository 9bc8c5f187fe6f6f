#include "processor/VelkorAudioProcessor.h"

#include "editor/GUIWrapper.h"
#include "editor/SkinnerWindow.h"
#include "gui/SkinStoreInternal.h"
#include "platform/PlatformFiles.h"
#include "platform/StoredPaths.h"
#include "processor/NumberText.h"
#include "processor/PelmoraAppProperties.h"
#include "processor/SettingsFileCheck.h"
#include "processor/SkinColourIdentifiers.h"

#include <cmath>
#include <new>

// The preset-switch paths, put back into the plug-in data after every restore, are among what the
// project counts on writing beside the plug-in data it keeps.
static_assert ((std::uint64_t) VelkorAudioProcessor::numPresetSlots <= QxLib::ConvPluginMainFunctionalityAndData::processorPluginDataValues);

namespace
{
const juce::Identifier maxIrChannelsKey ("max_ir_channels");
const juce::Identifier& guiAppearanceKey = QxLib::SettingsFileCheck::skinKey;
const juce::Identifier defaultFolderKey ("PROP_DEFAULTFOLDER");
const juce::String presetSwitchPrefix ("PresetSwitchAbs");

constexpr int loaderPollMs = 20;
constexpr float presetFadeSeconds = 0.1f;

/** The text after the last "/" or "\" (states made on Windows keep their names). */
juce::String getFileNamePart (const juce::String& path)
{
    const auto slash = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return path.substring (slash + 1);
}

/** The saved skin's text: the skin state as XML in the framework's default format. */
juce::String savedSkinText (const juce::ValueTree& skinState)
{
    if (skinState.isValid())
        if (auto xml = skinState.createXml())
            return xml->toString();

    return {};
}
} // namespace

//==============================================================================
class VelkorAudioProcessor::PresetSwitchParameter : public juce::AudioProcessorParameter
{
public:
    explicit PresetSwitchParameter (VelkorAudioProcessor& owner) : processor (owner) {}

    float getValue() const override { return processor.getPresetSwitchValue(); }
    void setValue (float newValue) override { processor.setPresetSwitchValue (newValue); }
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int maximumLength) const override { return juce::String ("Preset Switch").substring (0, maximumLength); }
    juce::String getLabel() const override { return {}; }
    juce::String getText (float value, int maximumLength) const override
    {
        // The name comes from a state, so it may be of any length: cut after whole characters.
        return processor.getPresetSwitchText (getSlotForValue (value)).substring (0, maximumLength);
    }
    float getValueForText (const juce::String& text) const override
    {
        // A text that is no finite number ("nan", "inf") selects no slot.
        const auto slot = QxLib::NumberText::toDouble (text);
        return std::isfinite (slot) ? (float) juce::jlimit (0.0, 1.0, slot / 10.0) : 0.0f;
    }
    int getNumSteps() const override { return numPresetSlots + 1; }
    bool isAutomatable() const override { return true; }

private:
    VelkorAudioProcessor& processor;
};

/** Loads the slot the preset switch asked for, off the audio thread, with short fades around the
    restore. The audio thread only stores the slot; this thread looks for it every 20 ms. */
class VelkorAudioProcessor::PresetLoader : public juce::Thread
{
public:
    explicit PresetLoader (VelkorAudioProcessor& owner) : juce::Thread ("PresetSwitchLoader"), processor (owner) {}

    void run() override
    {
        while (! threadShouldExit())
        {
            processor.loading = true;
            const auto slot = processor.pendingSlot.exchange (0);

            if (slot > 0)
                processor.loadPendingPreset (slot);

            processor.loading = false;
            wait (loaderPollMs);
        }
    }

private:
    VelkorAudioProcessor& processor;
};

//==============================================================================
VelkorAudioProcessor::VelkorAudioProcessor()
    : QxLib::QXAudioProcessor (BusesProperties()
                                   .withInput ("Input", juce::AudioChannelSet::discreteChannels (maxChannels), true)
                                   .withOutput ("Output", juce::AudioChannelSet::discreteChannels (maxChannels), true),
                               1.0)
{
    presetSwitch = new PresetSwitchParameter (*this);
    addParameter (presetSwitch);

    // The presets lie beside the settings; without a settings file there is no preset folder.
    const auto& settingsFile = appProperties->getSettingsFile();
    setupPresetFolder (settingsFile != juce::File() ? settingsFile.getParentDirectory().getChildFile ("Presets") : juce::File(),
                       "PelmoraPreset");

    project = std::make_unique<QxLib::ConvPluginMainFunctionalityAndData> (readMaxImpulseChannels());

    registerSkinColours();
    restoreSkin();

    refreshDefaultFolder();

    presetLoader = std::make_unique<PresetLoader> (*this);
    presetLoader->startThread();

    storeComparisonState();
    captureInitialState();
}

VelkorAudioProcessor::~VelkorAudioProcessor()
{
    waitForBackgroundStateLoads();
    presetLoader->stopThread (30000);
    saveSkin();
    project.reset();
}

int VelkorAudioProcessor::readMaxImpulseChannels()
{
    auto& properties = appProperties->getPropertiesFile();
    const auto stored = QxLib::NumberText::toInt (properties.getValue (maxIrChannelsKey.toString(), "-1"));

    // Absent, or a value the editor and the engine cannot handle: the default is written back.
    if (stored < 1 || stored > maxImpulseChannels)
    {
        QxLib::SettingsFileCheck::setValueWithinLimits (properties, maxIrChannelsKey.toString(), defaultImpulseChannels);
        return defaultImpulseChannels;
    }

    return stored;
}

QxLib::PluginProperties* VelkorAudioProcessor::getApplicationProperties()
{
    return &appProperties.get();
}

//==============================================================================
const QxLib::SkinGroupSet& VelkorAudioProcessor::getSkinGroupSet()
{
    static const QxLib::SkinGroupSet set { "PelmoraGUI", {}, { QxLib::SkinColourIds::PelmoraSkinColourGroup } };
    return set;
}

void VelkorAudioProcessor::showSkinEditorWindow (const QxLib::SkinGroupSet& groupSet)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The window may outlive this instance; without it, no check is made there (the instances
    // left check their own saves).
    auto opener = std::make_shared<QxLib::DeletionSafePointer<VelkorAudioProcessor>> (this);
    QxLib::SkinnerWindow::show (groupSet, [opener] (const juce::ValueTree& skinState, bool addsPreset)
    {
        auto* processor = opener->get();
        return processor == nullptr || processor->canSaveSkin (skinState, addsPreset);
    });
}

void VelkorAudioProcessor::registerSkinColours()
{
    using namespace QxLib::SkinColourIds;
    const auto group = PelmoraSkinColourGroup;

    skinStore->registerColour (Top_Background_Colour, group, juce::Colour (0xffe9e9e9));
    skinStore->registerColour (VU_Background_Colour, group, juce::Colour (0xffa1afba));
    skinStore->registerColour (Tabs_Left_Background_Colour, group, juce::Colour (0xffe9e9e9));
    skinStore->registerColour (Tabs_Right_Background_Colour, group, juce::Colour (0xffe9e9e9));
    skinStore->registerColour (Button_Colour, group, juce::Colour (0xffd3d3d3));

    skinStore->addColourBinding (juce::TextButton::buttonColourId, Button_Colour);
    skinStore->addColourBinding (juce::ComboBox::buttonColourId, Button_Colour);
}

void VelkorAudioProcessor::restoreSkin()
{
    const auto text = appProperties->getPropertiesFile().getValue (guiAppearanceKey.toString(), {});

    if (auto xml = QxLib::SettingsFileCheck::parseSkinText (text))
        QxLib::SkinDb::setState (getSkinGroupSet(), juce::ValueTree::fromXml (*xml));
}

bool VelkorAudioProcessor::saveSkin()
{
    return QxLib::SettingsFileCheck::setValueWithinLimits (appProperties->getPropertiesFile(), guiAppearanceKey.toString(),
                                                           savedSkinText (QxLib::SkinDb::getState (getSkinGroupSet())));
}

bool VelkorAudioProcessor::canSaveSkin (const juce::ValueTree& skinState, bool addsPreset)
{
    return QxLib::SettingsFileCheck::canStore (appProperties->getPropertiesFile(), guiAppearanceKey.toString(),
                                               savedSkinText (skinState),
                                               addsPreset ? QxLib::SettingsFileCheck::roomForSystemValues : 0);
}

//==============================================================================
juce::String VelkorAudioProcessor::getDefaultFolder()
{
    return refreshDefaultFolder();
}

juce::String VelkorAudioProcessor::refreshDefaultFolder()
{
    const juce::ScopedLock sl (pluginLock);
    const auto stored = appProperties->getPropertiesFile().getValue (defaultFolderKey.toString(), {});
    defaultFolder = QxLib::StoredPaths::getFullPath (stored);
    return defaultFolder;
}

void VelkorAudioProcessor::setDefaultFolder (const juce::String& path)
{
    const juce::ScopedLock sl (pluginLock);
    QxLib::SettingsFileCheck::setValueWithinLimits (appProperties->getPropertiesFile(), defaultFolderKey.toString(), path);
    defaultFolder = path;
}

juce::ValueTree VelkorAudioProcessor::getPluginData() const
{
    const juce::ScopedLock sl (pluginLock);
    return pluginData.createCopy();
}

void VelkorAudioProcessor::requestRebuildLater()
{
    project->requestRebuild (false);
}

//==============================================================================
void VelkorAudioProcessor::processFloatHook (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (isSuspended())
    {
        buffer.clear();
        return;
    }

    const auto ins = getTotalNumInputChannels();
    const auto outs = getTotalNumOutputChannels();
    const auto rate = getSampleRate();

    inputMeter.process (buffer, rate, ins);

    for (auto ch = ins; ch < outs && ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    project->processBlock (buffer, ins, outs);
    outputMeter.process (buffer, rate, outs);
}

void VelkorAudioProcessor::prepareHook (double sampleRate, int samplesPerBlock)
{
    project->prepare (sampleRate, samplesPerBlock, getTotalNumInputChannels(), getTotalNumOutputChannels());
}

void VelkorAudioProcessor::writeStateHook (juce::MemoryBlock& destination)
{
    const juce::ScopedLock sl (pluginLock);
    project->writeState (destination, pluginData, defaultFolder);
}

bool VelkorAudioProcessor::readStateHook (const void* data, int size)
{
    bool restored = false;

    {
        const juce::ScopedLock sl (pluginLock);

        const auto slot = presetSlot.load();
        const auto value = presetSwitchValue.load();

        juce::StringArray paths;
        bool anySet = false;

        for (int i = 0; i < numPresetSlots; ++i)
        {
            paths.add (getPresetSwitchPath (i));
            anySet = anySet || getFileNamePart (paths[i]).isNotEmpty();
        }

        try
        {
            restored = project->readState (data, size, pluginData, defaultFolder);
        }
        catch (const std::bad_alloc&)
        {
            // The project put itself back where it could; the instance keeps running.
        }

        if (! switchPathsUnset || anySet)
        {
            presetSlot = slot;
            presetSwitchValue = value;

            for (int i = 0; i < numPresetSlots; ++i)
                setPresetSwitchPath (i, paths[i]);

            if (anySet)
                switchPathsUnset = false;
        }
    }

    sendChangeMessage();
    return restored;
}

//==============================================================================
juce::String VelkorAudioProcessor::getPresetSwitchPath (int index) const
{
    const juce::ScopedLock sl (pluginLock);
    return pluginData[juce::Identifier (presetSwitchPrefix + juce::String (index))].toString();
}

void VelkorAudioProcessor::setPresetSwitchPath (int index, const juce::String& path)
{
    const juce::ScopedLock sl (pluginLock);
    pluginData.setProperty (juce::Identifier (presetSwitchPrefix + juce::String (index)), path, nullptr);
}

int VelkorAudioProcessor::getSlotForValue (float value) noexcept
{
    // A value outside the parameter's range, or not finite, selects no slot.
    if (! (value >= 0.0f && value <= 1.0f))
        return 0;

    return (int) (value * 10.0f + 0.5f);
}

juce::String VelkorAudioProcessor::getPresetSwitchText (int slot) const
{
    if (slot <= 0 || slot > numPresetSlots)
        return {};

    const auto path = getPresetSwitchPath (slot - 1);
    const auto nameStart = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\')) + 1;
    const auto dot = path.lastIndexOfChar ('.');
    const auto name = dot > nameStart ? path.substring (nameStart, dot) : path.substring (nameStart);

    return juce::String (slot) + ": " + name;
}

void VelkorAudioProcessor::setPresetSwitchValue (float value) noexcept
{
    // A host value outside the parameter's range selects no slot, and reads back as 0.
    if (! (value >= 0.0f && value <= 1.0f))
        value = 0.0f;

    presetSwitchValue = value;
    const auto slot = getSlotForValue (value);

    if (presetSlot.exchange (slot) == slot)
        return;

    if (slot > 0)
        pendingSlot = slot;
}

void VelkorAudioProcessor::loadPendingPreset (int slot)
{
    const juce::File file (getPresetSwitchPath (slot - 1));

    if (file.getFullPathName().isNotEmpty() && QxLib::PlatformFiles::isOpenableRegularFile (file.getFullPathName()))
    {
        // Fade out, restore with processing suspended, fade back in; the audio thread never waits.
        queueFade (0.0f, presetFadeSeconds, 0.0f);
        juce::Thread::sleep ((int) (presetFadeSeconds * 1000.0f) + 10);
        loadStateFromFile (file, false);
        queueFade (0.0f, presetFadeSeconds, 1.0f);
    }

    ++presetLoads;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelkorAudioProcessor();
}

juce::AudioProcessorEditor* VelkorAudioProcessor::createEditor()
{
    auto* wrapper = new GUIWrapper (*this);
    wrapper->setOpaque (true);
    return wrapper;
}
