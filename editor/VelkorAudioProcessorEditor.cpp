/*
 * Builds and runs the plug-in's main editor. The constructor wraps six content components in
 * owning frames and sets up a three-item horizontal layout for the two category panels and their
 * resizer bar. The frames are added to the editor only when the processor is a
 * VelkorAudioProcessor with a project. layoutComponents places the top strip, the panels and the
 * meter rows. A timer reads meter levels and the engine status, and showEngineStatus skips ticks
 * whose status is unchanged. Command 0, posted at construction and on each change message of the
 * processor, opens the audio-file issues dialog. The destructor stops the timer and the listener
 * before releasing the frames.
 */
#include "editor/VelkorAudioProcessorEditor.h"

#include "audiopool/ConvPluginMainFunctionalityAndData.h"
#include "editor/BusyStat.h"
#include "editor/FilesAndPresets.h"
#include "editor/GUIWrapper.h"
#include "editor/MainCategroies.h"
#include "editor/TopLogoInfo.h"
#include "gui/VuMeterArrayComponent.h"
#include "processor/SkinColourIdentifiers.h"
#include "processor/VelkorAudioProcessor.h"

namespace
{
// Period of timerCallback, which feeds the meters and the status field.
constexpr int tickPeriodMs = 50;
// Period of the status field's own timer while the engine builds.
constexpr int busyAnimationPeriodMs = 100;
constexpr juce::uint32 meterTextFallback = 0xFFFFFFFF;

// Wraps content in a frame that owns it, with a 1-pixel inner border, the given outer border, skin
// colour, style value and centred title; every frame here is made through it.
template <class Content>
std::unique_ptr<QxLib::ComponentContainerTemplateOwned<Content>> makeFrame (Content* content, juce::BorderSize<int> outer,
                                                                            const juce::Identifier& colourId, float styleValue,
                                                                            const juce::String& title, float titleHeight)
{
    return std::make_unique<QxLib::ComponentContainerTemplateOwned<Content>> (
        content, 1.0, juce::BorderSize<int> (1), outer, QxLib::SkinColourReference (colourId), styleValue, title,
        titleHeight, juce::Justification::centred);
}
} // namespace

// Every field counts, the four block sizes included, so a change in any of them is a new status.
bool VelkorAudioProcessorEditor::StatusRecord::operator== (const StatusRecord& other) const noexcept
{
    return building == other.building && engineActive == other.engineActive && hasError == other.hasError
        && hasWarning == other.hasWarning && blockSize == other.blockSize && rebuildCount == other.rebuildCount
        && blockSizes == other.blockSizes;
}

VelkorAudioProcessorEditor::VelkorAudioProcessorEditor (juce::AudioProcessor& processorToEdit)
    : QxLib::QXAudioProcessorEditor (processorToEdit)
{
    using namespace QxLib::SkinColourIds;

    // For another processor type the cast gives null: project stays null, the frames are built but
    // never added, and the timer does nothing.
    processor = dynamic_cast<VelkorAudioProcessor*> (&processorToEdit);
    project = processor != nullptr ? &processor->getProject() : nullptr;

    layout = std::make_unique<juce::StretchableLayoutManager>();
    resizerBar = std::make_unique<juce::StretchableLayoutResizerBar> (layout.get(), 1, true);
    // Held in a pointer so the destructor can release it at a chosen point.
    skinStore = std::make_unique<juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal>>();

    // Points the GUI extension's fields at this editor's processor, project and the editor itself.
    extensionProcessor = processor;
    extensionEditor = this;
    extensionProject = project;

    const juce::BorderSize<int> meterBorder (3, 6, 1, 6);
    const juce::BorderSize<int> panelBorder (3, 0, 0, 0);
    const juce::BorderSize<int> topBorder (3);

    inputMetersFrame = makeFrame (new QxLib::VuMeterArrayComponent (juce::Colour (meterTextFallback), false), meterBorder,
                                  VU_Background_Colour, 100.0f, "Input", 20.0f);
    outputMetersFrame = makeFrame (new QxLib::VuMeterArrayComponent (juce::Colour (meterTextFallback), true), meterBorder,
                                   VU_Background_Colour, 100.0f, "Output", 20.0f);
    mainCategoriesFrame = makeFrame (new MainCategroies (project, this), panelBorder, Top_Background_Colour, 100.0f, {}, 0.0f);
    filesAndPresetsFrame = makeFrame (new FilesAndPresets (project, this), panelBorder, Top_Background_Colour, 100.0f, {}, 0.0f);
    logoFrame = makeFrame (new TopLogoInfo(), topBorder, Top_Background_Colour, 30.0f, {}, 0.0f);
    busyFrame = makeFrame (new BusyStat(), topBorder, Top_Background_Colour, 30.0f, {}, 0.0f);

    // Item 0 is the left panel (10 to 90 % of the width, preferring 66 %), item 1 the fixed
    // 6-pixel bar, item 2 the right panel (preferring 34 %); negative values are proportions.
    layout->setItemLayout (0, -0.1, -0.9, -0.66);
    layout->setItemLayout (1, 6, 6, 6);
    layout->setItemLayout (2, -0.1, -0.9, -0.34);

    if (project != nullptr)
    {
        // A relative default folder becomes an empty path, which is no directory, so the browser
        // keeps its root.
        const juce::File folder (juce::File::isAbsolutePath (processor->getDefaultFolder()) ? processor->getDefaultFolder()
                                                                                           : juce::String());
        if (folder.isDirectory())
            getFilesAndPresets()->setBrowserRoot (folder);

        // Everything is added only with a project, so without one the editor shows just its
        // painted background.
        for (juce::Component* c : { (juce::Component*) inputMetersFrame.get(), (juce::Component*) outputMetersFrame.get(),
                                    (juce::Component*) mainCategoriesFrame.get(), (juce::Component*) filesAndPresetsFrame.get(),
                                    (juce::Component*) logoFrame.get(), (juce::Component*) busyFrame.get() })
            addAndMakeVisible (c);

        addAndMakeVisible (resizerBar.get());
    }

    setSize (defaultWidth, defaultHeight);
    startTimer (tickPeriodMs);
    // handleCommandMessage runs later on the message thread, so the audio-file issues dialog opens
    // after construction has finished.
    postCommandMessage (0);

    if (processor != nullptr)
        processor->addChangeListener (this);

    disableKeyboardFocus (this);
}

VelkorAudioProcessorEditor::~VelkorAudioProcessorEditor()
{
    // The timer and the listener stop first, so no callback reaches a frame while it is deleted.
    stopTimer();

    if (processor != nullptr)
        processor->removeChangeListener (this);

    detachOpenGL();
    // Members are released here in this order, before the base classes are destroyed.
    skinStore.reset();
    resizerBar.reset();
    layout.reset();
    busyFrame.reset();
    logoFrame.reset();
    outputMetersFrame.reset();
    inputMetersFrame.reset();
    mainCategoriesFrame.reset();
    filesAndPresetsFrame.reset();
}

void VelkorAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF000000));
}

void VelkorAudioProcessorEditor::handleCommandMessage (int commandId)
{
    // Command 0 is posted by the constructor and by each change message of the processor.
    if (commandId == 0)
        showAudioFileIssuesDialog();
}

juce::Component* VelkorAudioProcessorEditor::getFileTreeComponent()
{
    auto* panel = getFilesAndPresets();
    return panel != nullptr ? panel->getFileTreeComponent() : nullptr;
}

void VelkorAudioProcessorEditor::projectDataChanged()
{
    if (auto* leftPanel = getMainCategories())
        leftPanel->requestEngineRebuild();
}

void VelkorAudioProcessorEditor::layoutComponents()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (logoFrame == nullptr || layout == nullptr)
        return;

    // The status field takes the right statusWidth pixels of the strip and the logo frame the
    // rest; at 850 wide the logo frame gets 550.
    logoFrame->setBounds (0, 0, w - statusWidth, topStripHeight);
    busyFrame->setBounds (w - statusWidth, 0, statusWidth, topStripHeight);

    // The panels get 75 % of the height below the strip: at 800 high, (800 - 30) * 75 / 100 = 577,
    // leaving 193 for the meters.
    const auto d = (h - topStripHeight) * 75 / 100;
    juce::Component* items[] = { mainCategoriesFrame.get(), resizerBar.get(), filesAndPresetsFrame.get() };
    // false lays the items out side by side, and true resizes the components to their positions.
    layout->layOutComponents (items, 3, 0, topStripHeight, w, d, false, true);

    // The right panel takes whatever width the item limits leave over.
    const auto rightX = layout->getItemCurrentPosition (2);
    items[2]->setBounds (rightX, topStripHeight, juce::jmax (items[2]->getWidth(), w - rightX), d);

    // The meter rows fill the height left below the panels, input in the left half and output in
    // the right.
    inputMetersFrame->setBounds (0, d + topStripHeight, w / 2, h - d - topStripHeight);
    outputMetersFrame->setBounds (w / 2, d + topStripHeight, w / 2, h - d - topStripHeight);
}

void VelkorAudioProcessorEditor::timerCallback()
{
    // With no processor or project there is nothing to feed, so each tick ends here.
    if (processor == nullptr || project == nullptr)
        return;

    if (auto* meters = inputMetersFrame->getContent())
        meters->setLevels (processor->getInputMeter(), processor->getTotalNumInputChannels());

    if (auto* meters = outputMetersFrame->getContent())
        meters->setLevels (processor->getOutputMeter(), processor->getTotalNumOutputChannels());

    auto& container = project->getContainer();
    // The texts are passed as lambdas so the container's messages are read only when the status
    // has changed.
    showEngineStatus (container.getStatus(), [&container] { return container.getErrorMessage(); },
                      [&container] { return container.getWarningMessage(); });
}

bool VelkorAudioProcessorEditor::showEngineStatus (const QxLib::ZConvContainer::BuildStatus& status,
                                                   const std::function<juce::String()>& errorText,
                                                   const std::function<juce::String()>& warningText)
{
    const StatusRecord record { status.building, status.engineActive, status.hasError, status.hasWarning,
                                status.blockSizeUsed, status.rebuildCount, status.blockSizes };

    // An unchanged status returns at once, so the field is not touched on every 50 ms tick.
    if (lastStatus.has_value() && *lastStatus == record)
        return false;

    // Stored before the field check, so a missing field still marks the status as taken.
    lastStatus = record;
    auto* field = getBusyStat();

    if (field == nullptr)
        return true;

    // The field's timer runs only while building: it starts once, and when building ends it stops
    // and the field repaints in its still state.
    if (status.building)
    {
        if (! field->isTimerRunning())
            field->startTimer (busyAnimationPeriodMs);
    }
    else if (field->isTimerRunning())
    {
        field->stopTimer();
        field->repaint();
    }

    juce::String text;

    // An error outranks a warning and a warning outranks normal; only the normal state shows the
    // text built from the status values.
    if (status.hasError)
    {
        text = errorText();
        field->setState (BusyStat::error);
    }
    else if (status.hasWarning)
    {
        text = warningText();
        field->setState (BusyStat::warning);
    }
    else
    {
        field->setState (BusyStat::normal);
        text = makeStatusText (status);
    }

    field->setText (text);
    return true;
}

juce::String VelkorAudioProcessorEditor::makeStatusText (const QxLib::ZConvContainer::BuildStatus& status)
{
    // E.g. while building and active with block size 512 after 3 rebuilds the text is "Calc On
    // BS:512C:3"; idle and inactive it is "Off BS:512C:3".
    return juce::String (status.building ? "Calc " : "") + (status.engineActive ? "On " : "Off ") + "BS:"
         + juce::String (status.blockSizeUsed) + "C:" + juce::String (status.rebuildCount);
}

juce::String VelkorAudioProcessorEditor::getEngineConfigurationText() const
{
    // Empty without a project.
    return project != nullptr ? project->getContainer().getConfigurationText() : juce::String();
}

void VelkorAudioProcessorEditor::setDefaultFolder (const juce::File& folder)
{
    if (processor == nullptr)
        return;

    // The path is stored even when it names no directory; only an existing folder moves the
    // browser's root.
    processor->setDefaultFolder (folder.getFullPathName());

    if (folder.isDirectory())
        if (auto* panel = getFilesAndPresets())
            panel->setBrowserRoot (folder);
}

void VelkorAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Change messages from any other broadcaster are ignored.
    if (processor == nullptr || source != static_cast<juce::ChangeBroadcaster*> (processor))
        return;

    if (auto* leftPanel = getMainCategories())
        leftPanel->notifyVisibleItems();

    // Posts command 0 again, so the audio-file issues dialog opens again after the processor
    // changed.
    postCommandMessage (0);
}

// These getters give null once a frame is gone, which happens only in the destructor.
MainCategroies* VelkorAudioProcessorEditor::getMainCategories() const noexcept
{
    return mainCategoriesFrame != nullptr ? mainCategoriesFrame->getContent() : nullptr;
}

FilesAndPresets* VelkorAudioProcessorEditor::getFilesAndPresets() const noexcept
{
    return filesAndPresetsFrame != nullptr ? filesAndPresetsFrame->getContent() : nullptr;
}

BusyStat* VelkorAudioProcessorEditor::getBusyStat() const noexcept
{
    return busyFrame != nullptr ? busyFrame->getContent() : nullptr;
}

TopLogoInfo* VelkorAudioProcessorEditor::getLogo() const noexcept
{
    return logoFrame != nullptr ? logoFrame->getContent() : nullptr;
}

//==============================================================================
GUIWrapper::GUIWrapper (VelkorAudioProcessor& p) : QxLib::ScaleAbleAudioProcessEditorWrapper<VelkorAudioProcessorEditor> (p)
{
}

GUIWrapper::~GUIWrapper() = default;
