// What a convolution product's editor adds to the library's editor base: the processor, the
// editor and the project it edits, the "Audio File Issues" window over the editor, and a change
// listener that makes the editor reload the project data when that window relocated files.
// The product editor derives from it and fills processor, editor and project at construction.
#pragma once

#include <juce_events/juce_events.h>

namespace QxLib
{
class QXAudioProcessor;
class QXAudioProcessorEditor;
class ConvPluginMainFunctionalityAndData;

class ConvolutionPluginGuiExtension
{
public:
    /** Calls the editor's projectDataChanged when processor, editor and project are all set. */
    class MyChangeListener : public juce::ChangeListener
    {
    public:
        void changeListenerCallback (juce::ChangeBroadcaster*) override;
        ConvolutionPluginGuiExtension* owner = nullptr;
    };

    ConvolutionPluginGuiExtension();

    /** Opens "Audio File Issues" over the editor, listing the pool items that could not be opened,
        with a "Relocate..." button per row; nothing happens when every item is fine. */
    void showAudioFileIssuesDialog();

    MyChangeListener changeListener;
    ConvolutionPluginGuiExtension* extension = nullptr;
    QXAudioProcessor* extensionProcessor = nullptr;
    QXAudioProcessorEditor* extensionEditor = nullptr;
    ConvPluginMainFunctionalityAndData* extensionProject = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ConvolutionPluginGuiExtension)
};
} // namespace QxLib
