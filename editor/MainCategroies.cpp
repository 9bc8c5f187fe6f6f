/*
 * The editor's left category panel: eight categories of items, seven shown from the start, with
 * "Audio Files" added by its button. The constructor builds the views, registers them as items and
 * subscribes to their changes. Whenever an item becomes visible, itemBecameVisible loads it from
 * the project or processor, so each view shows the current state. changeListenerCallback writes
 * edits back and asks the engine to rebuild after routing or mapping changes. Commands store a new
 * maximum impulse-channel count that takes effect after a host restart. The preset-switch table
 * picks a preset file per slot through an asynchronous chooser.
 */
#include "editor/MainCategroies.h"

#include "audiopool/AudioPoolFileListComponent.h"
#include "audiopool/ConvPluginMainFunctionalityAndData.h"
#include "audiopool/TriggerActionParameterTable.h"
#include "editor/FilesAndPresets.h"
#include "editor/ImpulseChannelContainingComponent.h"
#include "editor/VelkorAudioProcessorEditor.h"
#include "gui/FaderDBScale.h"
#include "gui/StyleFader.h"
#include "platform/StoredPaths.h"
#include "processor/PluginProperties.h"
#include "processor/SettingsFileCheck.h"
#include "processor/SkinColourIdentifiers.h"
#include "processor/VelkorAudioProcessor.h"

namespace
{
// Property key in the application settings file for the impulse-channel maximum.
const juce::Identifier maxIrChannelsKey ("max_ir_channels");
const juce::Colour cellTextColour (0xFF000000);
// Zero alpha: table cells have no background of their own.
const juce::Colour cellBackgroundColour (0x00FFFFFF);
const juce::Colour restartNoticeColour (0xFFF5F5DC);
// Preset table columns: 0 is the slot number, 1 the preset name, 2 the select button.
constexpr int presetColumn = 1;
constexpr int selectColumn = 2;

std::unique_ptr<QxLib::StyleFader> makeGainFader()
{
    // Both gain faders share the same dB scale type and line style; the scale's marks are computed
    // before the fader takes it over.
    auto scale = QxLib::FaderDBScale_00_minus64dB_plus24dB::create();
    scale->updateMarks();
    return std::make_unique<QxLib::StyleFader> (QxLib::FaderStyle::makeLineStyle (true, 35, juce::Colour (0xFF000000)),
                                                std::move (scale));
}

void launchAsyncFileChooser (std::unique_ptr<juce::FileChooser>& chooser, const juce::String& title, const juce::File& folder,
                             const juce::String& pattern, std::function<void (const juce::File&)> done)
{
    // The chooser is held in the caller's pointer so it outlives the asynchronous dialog. A new
    // launch deletes any previous chooser.
    chooser = std::make_unique<juce::FileChooser> (title, folder, pattern);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [done = std::move (done)] (const juce::FileChooser& fc) { done (fc.getResult()); });
}
} // namespace

MainCategroies::MainCategroies (QxLib::ConvPluginMainFunctionalityAndData* projectToEdit, VelkorAudioProcessorEditor* owningEditor)
    : QxLib::CategoryArrangerComponent (3, QxLib::SkinColourReference (QxLib::SkinColourIds::Tabs_Left_Background_Colour), juce::String()),
      project (projectToEdit),
      editor (owningEditor),
      numImpulseChannels (projectToEdit != nullptr ? projectToEdit->getMaxImpulseChannels() : 0),
      impulseWorkSpace (projectToEdit),
      routingGrid (numImpulseChannels, "Inputs", "Impulse Response", juce::Colour (0xFF000000)),
      defaultFolderChooser ("defaultFolder", juce::File(), true, true, false, "*", juce::String(), "<select>"),
      manualLink ("Manual (Web-Link)", juce::URL (manualAddress)),
      presetSwitchTable ({ "No.", "Preset", "-" })
{
    auto* pool = project != nullptr ? &project->getAudioPool() : nullptr;
    auto* mapping = project != nullptr ? &project->getTriggerMapping() : nullptr;

    // One patch-bay row per impulse channel, labelled by an ImpulseChannelContainingComponent for
    // the same channel.
    patchBay = std::make_unique<QxLib::ConvArrayPatchbay> (
        numImpulseChannels, QxLib::ImpulseChannelContainingComponent::createImpulseChannelComponents (numImpulseChannels, project, editor));
    dryFader = makeGainFader();
    wetFader = makeGainFader();
    audioFileList = std::make_unique<QxLib::AudioPoolFileListComponent> (pool, mapping);
    parameterTable = std::make_unique<QxLib::TriggerActionParameterTable> (pool, mapping);

    // The parameter table lists the same triggers as the rows: codes 0 to numImpulseChannels - 1.
    for (int c = 0; c < numImpulseChannels; ++c)
        parameterTable->addTrigger (QxLib::Trigger (c, QxLib::Trigger::ImpulseChannelTriggerType));

    addCategory (new Category (impulseCategory, "Impulses", false, 100));
    addCategory (new Category (gridCategory, "Matrix", false, 100));
    addCategory (new Category (patchBayCategory, "Patchbay", false, 100));
    addCategory (new Category (optionsCategory, "Options", false, 100));
    addCategory (new Category (audioFilesCategory, "Audio Files", false, 100));
    // The last argument is the label band size; Mixer is the only horizontal category.
    addCategory (new Category (mixerCategory, "Mixer", true, 30));
    addCategory (new Category (parameterCategory, "Parameter", false, 100));
    addCategory (new Category (presetSwitchCategory, "PresetSwitch", false, 100));

    const juce::BorderSize<int> thin (3);
    const juce::BorderSize<int> buttonBorder (10);
    // Up to maxChannelsFillingTheView channels, the grid and the patch bay fill the view; beyond
    // that they take scrollingViewLength and scroll.
    const bool fillsView = numImpulseChannels <= maxChannelsFillingTheView;
    const int wideSize = fillsView ? 1000 : scrollingViewLength;

    addItem (new ItemLayout (&impulseWorkSpace, 1000, 1000, true, thin, {}, impulseCategory));
    addItem (new ItemLayout (&defaultFolderChooser, 30, 1000, false, { 9, 3, 3, 3 }, "default Folder", optionsCategory));
    addItem (new ItemLayout (&skinButton, 30, 200, false, buttonBorder, {}, optionsCategory));
    addItem (new ItemLayout (&audioFilesButton, 30, 200, false, buttonBorder, {}, optionsCategory));
    addItem (new ItemLayout (&manualLink, 30, 300, false, buttonBorder, {}, optionsCategory));
    addItem (new ItemLayout (&routingGrid, wideSize, 1000, fillsView, thin, {}, gridCategory));
    addItem (new ItemLayout (patchBay.get(), wideSize, 1000, fillsView, thin, {}, patchBayCategory));
    addItem (new ItemLayout (audioFileList.get(), 1000, 1000, true, thin, {}, audioFilesCategory));
    addItem (new ItemLayout (dryFader.get(), 70, 1000, false, { 30, 150, 30, 50 }, "Dry", mixerCategory));
    addItem (new ItemLayout (wetFader.get(), 70, 1000, false, { 30, 50, 30, 50 }, "Wet", mixerCategory));
    addItem (new ItemLayout (parameterTable.get(), 1000, 1000, true, thin, {}, parameterCategory));

    // The button offers the change away from the current count: below maxChannelsFillingTheView it
    // offers an increase, otherwise a decrease.
    const auto [optionsText, optionsCommand] = getOptionsCommand (numImpulseChannels);
    optionsButton = addCommandButton (optionsText, {}, optionsCommand, buttonBorder);

    addItem (new ItemLayout (&presetSwitchTable, 1000, 1000, true, thin, {}, presetSwitchCategory));
    presetSwitchTable.addListener (this);
    // The clicked cell is remembered so tableChanged can tell which cell changed.
    presetSwitchTable.onCellClicked = [this] (int column, int row) { clickedCell = { column, row }; };
    presetSwitchTable.setColumnWidths();

    const char* const factoryNames[] = { "Binaural", "Surround", "Test" };

    for (int r = 0; r < VelkorAudioProcessor::numPresetSlots; ++r)
    {
        presetSwitchTable.setCell (0, r, r + 1, cellTextColour, cellBackgroundColour);
        // Rows 0 to 2 start with factory names; itemBecameVisible replaces every name with the
        // slot's stored preset.
        presetSwitchTable.setCell (presetColumn, r, r < 3 ? juce::String (factoryNames[r]) : juce::String(), cellTextColour,
                                   cellBackgroundColour);
        presetSwitchTable.setButtonCell (r, "select");
    }

    presetSwitchTable.setRowCount();

    showCategories (mixerCategory, patchBayCategory, gridCategory, parameterCategory, impulseCategory, optionsCategory,
                    presetSwitchCategory);

    // Grid menu: "Empty" maps to -1, and entries "1" to "16" map to the values 0 to 15.
    juce::Array<QxLib::ChannelMixerArrayComponent<int>::NamedValue> choices { { "Empty", -1 } };

    for (int output = 0; output < 16; ++output)
        choices.add ({ juce::String (output + 1), output });

    routingGrid.setMenuEntries (choices);
    routingGrid.setValueLabels ({ { juce::String(), -1 } });
    routingGrid.setValueOffset (1);

    // Typed text is taken as it stands: the chooser would otherwise resolve a relative or
    // Windows-made path against the host's working directory.
    for (auto* child : defaultFolderChooser.getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            box->onChange = [this, box] {
                const auto text = box->getText().trim();

                // Absolute text goes through setCurrentFile with notification, which reaches
                // filenameComponentChanged; other text is passed on unchanged.
                if (QxLib::StoredPaths::isAbsolute (text))
                    defaultFolderChooser.setCurrentFile (juce::File (text), true);
                else
                    applyDefaultFolder (text);
            };

    audioFilesButton.addListener (this);
    skinButton.addListener (this);
    defaultFolderChooser.addListener (this);
    routingGrid.addChangeListener (this);
    patchBay->addChangeListener (this);
    dryFader->addChangeListener (this);
    wetFader->addChangeListener (this);

    // The mapping is listened to only when a project exists, the same condition the destructor
    // checks.
    if (mapping != nullptr)
        mapping->addChangeListener (this);
}

MainCategroies::~MainCategroies()
{
    // Every listener added in the constructor is removed here.
    audioFilesButton.removeListener (this);
    skinButton.removeListener (this);
    defaultFolderChooser.removeListener (this);
    routingGrid.removeChangeListener (this);
    patchBay->removeChangeListener (this);
    dryFader->removeChangeListener (this);
    wetFader->removeChangeListener (this);
    presetSwitchTable.removeListener (this);

    if (project != nullptr)
        project->getTriggerMapping().removeChangeListener (this);
}

VelkorAudioProcessor* MainCategroies::getProcessor() const
{
    // Null without an editor, or when its processor is not a VelkorAudioProcessor.
    return editor != nullptr ? dynamic_cast<VelkorAudioProcessor*> (editor->getQXProcessor()) : nullptr;
}

void MainCategroies::requestEngineRebuild()
{
    if (project != nullptr)
        project->requestRebuild (false);
}

std::pair<juce::String, int> MainCategroies::getOptionsCommand (int numChannels)
{
    if (numChannels < maxChannelsFillingTheView)
        return { "Increase maximum number of impulses to 200", increaseImpulsesCommand };

    return { "Decrease maximum number of impulses to 25", decreaseImpulsesCommand };
}

juce::String MainCategroies::getPresetSlotName (const juce::String& storedPath)
{
    return QxLib::StoredPaths::getFileNameWithoutExtension (storedPath);
}

//==============================================================================
void MainCategroies::itemBecameVisible (juce::Component* component)
{
    // Views are refreshed on each showing, so changes made elsewhere appear.
    if (project == nullptr || component == nullptr)
        return;

    if (component == &defaultFolderChooser)
    {
        auto* processor = getProcessor();
        const auto folder = processor != nullptr ? processor->getDefaultFolder() : juce::String();
        // A relative stored folder shows an empty chooser. No notification is sent, so loading
        // does not write back through filenameComponentChanged.
        defaultFolderChooser.setCurrentFile (QxLib::StoredPaths::isAbsolute (folder) ? juce::File (folder) : juce::File(), false,
                                             juce::dontSendNotification);
    }
    else if (component == &impulseWorkSpace)
    {
        impulseWorkSpace.repaint();
    }
    else if (component == &routingGrid)
    {
        // The routing is copied under the project lock and used after the lock is released.
        const auto routing = [this] {
            const juce::ScopedLock sl (project->getProjectLock());
            return project->getRoutingParameter();
        }();

        routingGrid.setMatrix (routing.matrix);
        // The shown size never drops below the configured size and grows to fit a larger matrix.
        routingGrid.setShownSize (juce::jmax (routingGrid.getConfiguredRows(), routing.matrix.getNumRows()),
                                  juce::jmax (routingGrid.getConfiguredColumns(), routing.matrix.getLongestRowLength()));
        routingGrid.repaint();
    }
    else if (component == patchBay.get())
    {
        const auto routing = [this] {
            const juce::ScopedLock sl (project->getProjectLock());
            return project->getRoutingParameter();
        }();

        patchBay->getPatchbay().setConnectionsFromParameter (routing);
    }
    else if (component == dryFader.get())
    {
        dryFader->setScaleValue (project->getAutomationParameters().getDryLevel(), false);
    }
    else if (component == wetFader.get())
    {
        wetFader->setScaleValue (project->getAutomationParameters().getWetLevel(), false);
    }
    else if (component == parameterTable.get())
    {
        parameterTable->updateContent();
        parameterTable->repaint();
    }
    else if (component == &presetSwitchTable)
    {
        auto* processor = getProcessor();

        // Each slot shows its stored preset's file name, or nothing without a processor.
        for (int r = 0; r < VelkorAudioProcessor::numPresetSlots; ++r)
            presetSwitchTable.setCell (presetColumn, r,
                                       processor != nullptr ? getPresetSlotName (processor->getPresetSwitchPath (r)) : juce::String(),
                                       cellTextColour, cellBackgroundColour);
    }
}

void MainCategroies::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (project == nullptr)
        return;

    if (source == &routingGrid)
    {
        // Routing edits from the grid or the patch bay both change what the engine renders, so
        // each is followed by a rebuild request.
        project->setRoutingMatrix (routingGrid.getMatrix());
        requestEngineRebuild();
    }
    else if (source == patchBay.get())
    {
        const auto routing = patchBay->getPatchbay().createParameterFromConnections();
        {
            const juce::ScopedLock sl (project->getProjectLock());
            project->getRoutingParameter() = routing;
        }
        requestEngineRebuild();
    }
    else if (source == &project->getTriggerMapping())
    {
        requestEngineRebuild();
    }
    else if (source == dryFader.get())
    {
        // Level changes go straight to the automation parameters without a rebuild.
        project->getAutomationParameters().setDryLevel (dryFader->getScaleValue());
    }
    else if (source == wetFader.get())
    {
        project->getAutomationParameters().setWetLevel (wetFader->getScaleValue());
    }
}

void MainCategroies::handleCommandMessage (int commandId)
{
    // Only the two impulse-count commands are handled; any other id is ignored.
    int channels = 0;

    if (commandId == increaseImpulsesCommand)
        channels = VelkorAudioProcessor::maxImpulseChannels;
    else if (commandId == decreaseImpulsesCommand)
        channels = VelkorAudioProcessor::defaultImpulseChannels;
    else
        return;

    bool stored = false;

    // stored stays false without a processor or settings, or when setValueWithinLimits refuses the
    // value.
    if (auto* processor = editor != nullptr ? editor->getQXProcessor() : nullptr)
        if (auto* appProperties = processor->getApplicationProperties())
            stored = QxLib::SettingsFileCheck::setValueWithinLimits (appProperties->getPropertiesFile(), maxIrChannelsKey.toString(), channels);

    // Without an editor there is nowhere to show the notice.
    if (editor == nullptr)
        return;

    auto* notice = new juce::Label ({}, stored ? "Please restart your host to apply these changes"
                                               : "The number of impulse channels could not be stored: the settings file is full");
    notice->setSize (400, 300);
    editor->messageDialog.showDialog (notice, nullptr, QxLib::ButtonDefinition ("Close", 1, 100), QxLib::ButtonDefinition(),
                                      restartNoticeColour, stored ? "Restart" : "Settings file full", this);
}

void MainCategroies::buttonClicked (juce::Button* button)
{
    if (button == &skinButton)
    {
        if (auto* processor = getProcessor())
            processor->openSkinEditor();
    }
    else if (button == &audioFilesButton)
    {
        // The Audio Files category appears only once this button asks for it.
        addShownCategory (audioFilesCategory);
        selectCategory (audioFilesCategory);
    }
}

void MainCategroies::filenameComponentChanged (juce::FilenameComponent* chooser)
{
    if (chooser == &defaultFolderChooser && project != nullptr)
        applyDefaultFolder (chooser->getCurrentFileText());
}

void MainCategroies::applyDefaultFolder (const juce::String& path)
{
    // Absolute paths go to the editor as a File; relative text, or any path without an editor, is
    // stored on the processor as it stands.
    if (editor != nullptr && QxLib::StoredPaths::isAbsolute (path))
        editor->setDefaultFolder (juce::File (path));
    else if (auto* processor = getProcessor())
        processor->setDefaultFolder (path);
}

void MainCategroies::tableChanged (QxLib::TextTable* table)
{
    // Resetting clickedCell means a change not preceded by a click arrives as column -1 and is
    // ignored by cellChanged.
    const auto cell = std::exchange (clickedCell, { -1, -1 });
    cellChanged (table, cell.x, cell.y);
}

void MainCategroies::cellChanged (QxLib::TextTable* table, int column, int row)
{
    if (table != &presetSwitchTable || column != selectColumn)
        return;

    // Rows outside the slot range choose nothing, but the views are still refreshed.
    if (juce::isPositiveAndBelow (row, VelkorAudioProcessor::numPresetSlots))
        choosePresetForSlot (row);

    notifyVisibleItems();
}

void MainCategroies::choosePresetForSlot (int slot)
{
    auto* processor = getProcessor();

    if (processor == nullptr)
        return;

    // The chooser answers later; the SafePointer drops the answer if the panel has been deleted by
    // then.
    juce::Component::SafePointer<MainCategroies> safeThis (this);
    auto done = [safeThis, slot] (const juce::File& file) {
        if (safeThis == nullptr)
            return;

        // A cancelled or non-file choice leaves the slot unchanged; the refresh below still runs.
        if (file.existsAsFile())
            if (auto* p = safeThis->getProcessor())
                p->setPresetSwitchPath (slot, file.getFullPathName());

        safeThis->notifyVisibleItems();
    };

    const auto pattern = "*." + processor->getPresetFileExtension();

    // When launchFileChooser is set, it replaces the asynchronous dialog.
    if (launchFileChooser)
        launchFileChooser ("Choose Preset", processor->getPresetFolder(), pattern, std::move (done));
    else
        launchAsyncFileChooser (presetChooser, "Choose Preset", processor->getPresetFolder(), pattern, std::move (done));
}
