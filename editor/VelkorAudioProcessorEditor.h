// The plug-in's editor window (850 x 800, hosted and zoomed by GUIWrapper): the logo and the
// engine status strip on top, the left and right category panels side by side with a draggable
// bar between them, and the input and output meter rows at the bottom. A 50 ms timer feeds the
// meters and the status field; a change message of the processor makes the left panel reload.
#pragma once

#include "editor/ConvolutionPluginGuiExtension.h"
#include "editor/QXAudioProcessorEditor.h"
#include "engine/ZConvContainer.h"
#include "gui/ComponentContainer.h"
#include "gui/NonModalDialogContainer.h"
#include "gui/SkinStoreInternal.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

class VelkorAudioProcessor;
class FilesAndPresets;
class MainCategroies;
class TopLogoInfo;
class BusyStat;

namespace QxLib
{
class VuMeterArrayComponent;
}

class VelkorAudioProcessorEditor : public QxLib::QXAudioProcessorEditor,
                                   public juce::Timer,
                                   public juce::DragAndDropContainer,
                                   public juce::ChangeListener,
                                   public QxLib::ConvolutionPluginGuiExtension
{
public:
    static constexpr int defaultWidth = 850;
    static constexpr int defaultHeight = 800;
    static constexpr int topStripHeight = 30;
    static constexpr int statusWidth = 300;

    explicit VelkorAudioProcessorEditor (juce::AudioProcessor& processorToEdit);
    ~VelkorAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void handleCommandMessage (int commandId) override;

    juce::Component* getFileTreeComponent() override;
    void projectDataChanged() override;
    juce::ComponentBoundsConstrainer* getConstrainer() override { return nullptr; }
    void layoutComponents() override;

    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Shows an engine status in the status field, unless all its values equal the last one shown.
        The texts are read only when the status changed. Returns whether the status was taken. */
    bool showEngineStatus (const QxLib::ZConvContainer::BuildStatus& status, const std::function<juce::String()>& errorText,
                           const std::function<juce::String()>& warningText);

    /** The status field's text for a status without error or warning, e.g. "Calc On BS:512C:3". */
    static juce::String makeStatusText (const QxLib::ZConvContainer::BuildStatus& status);

    /** A copy of the engine's configuration text (its routing as XML). */
    juce::String getEngineConfigurationText() const;

    /** Makes the folder the processor's default folder; an existing absolute folder also becomes
        the file browser's root. */
    void setDefaultFolder (const juce::File& folder);

    MainCategroies* getMainCategories() const noexcept;
    FilesAndPresets* getFilesAndPresets() const noexcept;
    BusyStat* getBusyStat() const noexcept;
    TopLogoInfo* getLogo() const noexcept;
    QxLib::ComponentContainer* getInputMetersFrame() const noexcept { return inputMetersFrame.get(); }
    QxLib::ComponentContainer* getOutputMetersFrame() const noexcept { return outputMetersFrame.get(); }
    QxLib::ComponentContainer* getMainCategoriesFrame() const noexcept { return mainCategoriesFrame.get(); }
    QxLib::ComponentContainer* getFilesAndPresetsFrame() const noexcept { return filesAndPresetsFrame.get(); }
    QxLib::ComponentContainer* getLogoFrame() const noexcept { return logoFrame.get(); }
    QxLib::ComponentContainer* getBusyFrame() const noexcept { return busyFrame.get(); }
    juce::StretchableLayoutResizerBar* getResizerBar() const noexcept { return resizerBar.get(); }

    /** The slot for one text dialog (the left panel's notices). */
    QxLib::NonModalDialogContainer<juce::Label> messageDialog;

private:
    /** The engine status values compared tick by tick. */
    struct StatusRecord
    {
        bool building, engineActive, hasError, hasWarning;
        juce::int32 blockSize, rebuildCount;
        std::array<juce::int32, 4> blockSizes;

        bool operator== (const StatusRecord& other) const noexcept;
    };

    QxLib::ConvPluginMainFunctionalityAndData* project = nullptr;
    std::unique_ptr<QxLib::ComponentContainerTemplateOwned<FilesAndPresets>> filesAndPresetsFrame;
    std::unique_ptr<QxLib::ComponentContainerTemplateOwned<MainCategroies>> mainCategoriesFrame;
    VelkorAudioProcessor* processor = nullptr;
    std::unique_ptr<QxLib::ComponentContainerTemplateOwned<QxLib::VuMeterArrayComponent>> inputMetersFrame;
    std::unique_ptr<QxLib::ComponentContainerTemplateOwned<QxLib::VuMeterArrayComponent>> outputMetersFrame;
    std::unique_ptr<QxLib::ComponentContainerTemplateOwned<TopLogoInfo>> logoFrame;
    std::unique_ptr<QxLib::ComponentContainerTemplateOwned<BusyStat>> busyFrame;
    std::optional<StatusRecord> lastStatus;
    std::unique_ptr<juce::StretchableLayoutManager> layout;
    std::unique_ptr<juce::StretchableLayoutResizerBar> resizerBar;
    std::unique_ptr<juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal>> skinStore;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkorAudioProcessorEditor)
};
