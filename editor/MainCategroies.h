// The left category panel of the plug-in's editor window: the project's views and settings (dry and
// wet faders, routing patch bay and grid, the impulse-channel table, the impulse overview, options,
// the ten preset-switch slots and, on request, the pool's file list). Every edit goes into the
// project; routing and mapping edits also ask the engine container to rebuild, the faders write
// the gains the audio thread reads at its next block. A view reloads from the project each time it
// becomes visible. The editor and the right panel ask it to refresh after the project changed
// elsewhere. Message thread only.
#pragma once

#include "audiopool/ChannelMixerArrayComponent.h"
#include "audiopool/ConvArrayPatchbay.h"
#include "editor/CategoryArrangerComponent.h"
#include "editor/ImpulseWorkSpace.h"
#include "gui/TextTable.h"

#include <functional>
#include <memory>
#include <utility>

namespace QxLib
{
class AudioPoolFileListComponent;
class ConvPluginMainFunctionalityAndData;
class StyleFader;
class TriggerActionParameterTable;
}
class VelkorAudioProcessor;
class VelkorAudioProcessorEditor;

class MainCategroies : public QxLib::CategoryArrangerComponent,
                       public juce::FilenameComponentListener,
                       public juce::ChangeListener,
                       public juce::Button::Listener,
                       public QxLib::TextTable::Listener
{
public:
    enum CategoryId
    {
        impulseCategory = 1,
        optionsCategory = 2,
        gridCategory = 3,
        patchBayCategory = 4,
        audioFilesCategory = 5,
        mixerCategory = 8,
        parameterCategory = 9,
        presetSwitchCategory = 10
    };

    enum Command
    {
        increaseImpulsesCommand = 1,
        decreaseImpulsesCommand = 2
    };

    /** Above this many impulse channels the grid and the patch bay get a fixed scrolling length. */
    static constexpr int maxChannelsFillingTheView = 30;
    static constexpr int scrollingViewLength = 4000;

    static constexpr const char* manualAddress = "https://www.orvane.com/pelmora/manual.html";

    /** Opens a chooser for one existing file and reports the pick (an empty file when cancelled). */
    using FileChooserLauncher = std::function<void (const juce::String& title, const juce::File& folder,
                                                    const juce::String& pattern, std::function<void (const juce::File&)> done)>;

    MainCategroies (QxLib::ConvPluginMainFunctionalityAndData* projectToEdit, VelkorAudioProcessorEditor* owningEditor);
    ~MainCategroies() override;

    /** Asks the engine container's thread to rebuild, when the project knows its input and output
        channel counts and the container is not stopped. */
    void requestEngineRebuild();

    /** Reloads the view from the project. */
    void itemBecameVisible (juce::Component* component) override;

    /** Commands 1 and 2 of the options tab: "max_ir_channels" 200 or 25 for processors created
        later, and the "Restart" notice. */
    void handleCommandMessage (int commandId) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}
    void filenameComponentChanged (juce::FilenameComponent* chooser) override;
    void tableChanged (QxLib::TextTable* table) override;

    /** A cell of the preset-switch table was operated: the "select" buttons (column 2) choose the
        preset of slot row. */
    void cellChanged (QxLib::TextTable* table, int column, int row);

    /** Makes the text the processor's default folder; only an existing absolute folder moves the
        file browser there. */
    void applyDefaultFolder (const juce::String& path);

    /** The name a preset-switch slot shows for a stored path (made here or on Windows). */
    static juce::String getPresetSlotName (const juce::String& storedPath);

    /** The text and command of the options tab's button for a number of impulse channels. */
    static std::pair<juce::String, int> getOptionsCommand (int numImpulseChannels);

    /** Replaced by tests; by default an asynchronous juce::FileChooser. */
    FileChooserLauncher launchFileChooser;

    //==============================================================================
    QxLib::ConvPluginMainFunctionalityAndData* getProject() const noexcept { return project; }
    VelkorAudioProcessorEditor* getEditor() const noexcept { return editor; }
    int getNumImpulseChannels() const noexcept { return numImpulseChannels; }
    ImpulseWorkSpace& getImpulseWorkSpace() noexcept { return impulseWorkSpace; }
    QxLib::ChannelMixerArrayComponent<int>& getRoutingGrid() noexcept { return routingGrid; }
    QxLib::ConvArrayPatchbay& getPatchBay() noexcept { return *patchBay; }
    QxLib::StyleFader& getDryFader() noexcept { return *dryFader; }
    QxLib::StyleFader& getWetFader() noexcept { return *wetFader; }
    QxLib::AudioPoolFileListComponent& getAudioFileList() noexcept { return *audioFileList; }
    juce::FilenameComponent& getDefaultFolderChooser() noexcept { return defaultFolderChooser; }
    juce::TextButton& getSkinButton() noexcept { return skinButton; }
    juce::TextButton& getAudioFilesButton() noexcept { return audioFilesButton; }
    juce::TextButton* getOptionsButton() const noexcept { return optionsButton; }
    QxLib::TriggerActionParameterTable& getParameterTable() noexcept { return *parameterTable; }
    juce::HyperlinkButton& getManualLink() noexcept { return manualLink; }
    QxLib::TextTable& getPresetSwitchTable() noexcept { return presetSwitchTable; }

private:
    VelkorAudioProcessor* getProcessor() const;
    void choosePresetForSlot (int slot);

    QxLib::ConvPluginMainFunctionalityAndData* project;
    VelkorAudioProcessorEditor* editor;
    const int numImpulseChannels;
    ImpulseWorkSpace impulseWorkSpace;
    QxLib::ChannelMixerArrayComponent<int> routingGrid;
    std::unique_ptr<QxLib::ConvArrayPatchbay> patchBay;
    std::unique_ptr<QxLib::StyleFader> dryFader, wetFader;
    std::unique_ptr<QxLib::AudioPoolFileListComponent> audioFileList;
    juce::FilenameComponent defaultFolderChooser;
    juce::TextButton skinButton { "Change GUI Appearance" };
    juce::TextButton audioFilesButton { "Show Audio File References" };
    std::unique_ptr<QxLib::TriggerActionParameterTable> parameterTable;
    juce::HyperlinkButton manualLink;
    QxLib::TextTable presetSwitchTable;

    juce::TextButton* optionsButton = nullptr;
    juce::Point<int> clickedCell { -1, -1 };
    std::unique_ptr<juce::FileChooser> presetChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainCategroies)
};
