// The left category panel of the plug-in's editor window: the project's views and settings. It
// turns edits of the project into engine rebuild requests; the editor and the right panel ask it
// to refresh what it shows after the project changed elsewhere.
#pragma once

#include "editor/CategoryArrangerComponent.h"

namespace QxLib
{
class ConvPluginMainFunctionalityAndData;
}
class VelkorAudioProcessorEditor;

class MainCategroies : public QxLib::CategoryArrangerComponent
{
public:
    MainCategroies (QxLib::ConvPluginMainFunctionalityAndData* projectToEdit, VelkorAudioProcessorEditor* owningEditor);
    ~MainCategroies() override;

    /** Asks the engine container's thread to rebuild, when the project knows its input and output
        channel counts and the container is not stopped. */
    void requestEngineRebuild();

    void itemBecameVisible (juce::Component*) override {}

    QxLib::ConvPluginMainFunctionalityAndData* getProject() const noexcept { return project; }
    VelkorAudioProcessorEditor* getEditor() const noexcept { return editor; }

private:
    QxLib::ConvPluginMainFunctionalityAndData* project;
    VelkorAudioProcessorEditor* editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainCategroies)
};
