// A text prompt that does not block: a text editor on a shaded panel titled "New Value:", shown as
// a dialog with "Cancel" (posts -1) and "Done" (posts the caller's result id) to a target
// component. The target reads the entered text from getEditor() when the command arrives. The skin
// editor uses it for "Enter Preset Name". Message thread only.
#pragma once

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

    /** The dialog shown last, if any. */
    NonModalDialogContainer<juce::Component>::Dialog* getDialog() const noexcept { return dialogs.getDialog(); }

    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

private:
    class Panel;

    void timerCallback() override;

    std::unique_ptr<Panel> panel;
    juce::TextEditor* editor = nullptr;
    NonModalDialogContainer<juce::Component> dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NonModalInputBox)
};
} // namespace QxLib
