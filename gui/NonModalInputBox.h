// A text prompt that does not block: a text editor framed on a shaded panel titled "New Value:" (a
// ComponentContainerTemplateOwned, 300 x 105), shown as
// a dialog with "Cancel" (posts -1) and "Done" (posts the caller's result id) to a target
// component. The target reads the entered text from getEditor() when the command arrives. The skin
// editor uses it for "Enter Preset Name". Message thread only.
#pragma once

#include "gui/ComponentContainer.h"
#include "gui/NonModalDialogContainer.h"

namespace QxLib
{
class NonModalInputBox : public juce::TextEditor::Listener,
                         private juce::Timer
{
public:
    NonModalInputBox();
    ~NonModalInputBox() override;

    /** Puts the initial text into the editor (selected) and shows the dialog centred on the
        anchor, on the desktop, with the title. */
    void show (const juce::String& title, const juce::String& initialText, juce::Component* anchor,
               juce::Component* target, int resultId);

    juce::TextEditor& getEditor() noexcept { return *editor; }

    /** The framed panel around the editor: the content of every dialog this box shows. */
    ComponentContainerTemplateOwned<juce::TextEditor>& getContainer() noexcept { return container; }

    /** The dialog shown last, if any. */
    NonModalDialogContainer<juce::Component>::Dialog* getDialog() const noexcept { return dialogs.getDialog(); }

    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

private:
    void timerCallback() override;

    ComponentContainerTemplateOwned<juce::TextEditor> container;
    juce::TextEditor* editor = nullptr;
    NonModalDialogContainer<juce::Component> dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NonModalInputBox)
};
} // namespace QxLib
