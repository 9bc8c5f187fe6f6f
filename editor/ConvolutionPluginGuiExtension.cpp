/*
 * Wires the "Audio File Issues" dialog into the editor. showAudioFileIssuesDialog asks the
 * project's audio pool for an issues component built against the processor's default folder, sizes
 * it to the editor and hands it to the editor's dialog container. The nested listener, registered
 * on that component, makes the editor reload project data when the component broadcasts a change.
 * Both paths do nothing unless the processor, editor and project pointers are all set.
 */
#include "editor/ConvolutionPluginGuiExtension.h"

#include "audiopool/AudioFileIssuesComponent.h"
#include "audiopool/ConvPluginMainFunctionalityAndData.h"
#include "editor/QXAudioProcessorEditor.h"
#include "processor/QXAudioProcessor.h"

namespace QxLib
{
void ConvolutionPluginGuiExtension::MyChangeListener::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // All three pointers are checked again here because the dialog can broadcast at any later
    // time, apart from the check made when it was opened.
    if (owner != nullptr && owner->extensionProcessor != nullptr && owner->extensionEditor != nullptr
        && owner->extensionProject != nullptr)
        owner->extensionEditor->projectDataChanged();
}

ConvolutionPluginGuiExtension::ConvolutionPluginGuiExtension() : extension (this)
{
    changeListener.owner = this;
}

void ConvolutionPluginGuiExtension::showAudioFileIssuesDialog()
{
    if (extensionProcessor == nullptr || extensionEditor == nullptr || extensionProject == nullptr)
        return;

    auto issues = extensionProject->getAudioPool().createIssuesComponent (extensionProcessor->getDefaultFolder());

    if (issues == nullptr)
        return;

    issues->addChangeListener (&changeListener);
    // The dialog is 60 pixels narrower than the editor and half its height; e.g. an 800 x 600
    // editor gives a 740 x 300 component.
    issues->setSize (extensionEditor->getWidth() - 60, extensionEditor->getHeight() / 2);

    ButtonDefinition invisible; // result 10000, width 100, no button
    // release() gives up the unique pointer's ownership, so the component is not deleted here when
    // issues goes out of scope.
    extensionEditor->getDialogContainer().showDialog (issues.release(), true, extensionEditor, ButtonDefinition ("Close", 1, 100),
                                                 invisible, juce::Colour (0xFFD3D3D3), "Audio File Issues",
                                                 extensionEditor, true);
}
} // namespace QxLib
