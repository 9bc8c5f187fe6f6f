/*
 * Wraps a text editor in a container that a non-modal desktop dialog shows with Cancel (-1) and
 * Done (resultId) buttons. Return and Escape in the editor press those buttons, and a one-shot
 * timer reselects the text shortly after the dialog is shown.
 */
#include "gui/NonModalInputBox.h"

namespace QxLib
{
NonModalInputBox::NonModalInputBox()
    : container (new juce::TextEditor(), 1.0, juce::BorderSize<int> (10), juce::BorderSize<int> (20),
                 SkinColourReference ("test", juce::Colour (0xffd3d3d3)), 20.0f, "New Value:", 20.0f,
                 juce::Justification::centred),
      editor (container.getContent())
{
    container.setDefaultSize();
    // Listening here is what routes Return and Escape to the dialog's buttons.
    editor->addListener (this);
}

NonModalInputBox::~NonModalInputBox()
{
    editor->removeListener (this);
    stopTimer(); // the dialog holder goes first (declared last), then the container with the editor
}

void NonModalInputBox::show (const juce::String& title, const juce::String& initialText, juce::Component* anchor,
                             juce::Component* target, int resultId)
{
    editor->clear();
    editor->setText (initialText, true);
    editor->selectAll();

    // The container is a member, so the dialog is told not to own it; replacing the dialog leaves
    // the editor alive.
    dialogs.showDialog (&container, false, target, ButtonDefinition ("Cancel", -1, 80), ButtonDefinition ("Done", resultId, 80),
                        juce::Colour (0xffd3d3d3), title, anchor, true);

    if (editor->isShowing())
        editor->grabKeyboardFocus();
    startTimer (100);
}

void NonModalInputBox::textEditorReturnKeyPressed (juce::TextEditor& e)
{
    if (&e == editor && getDialog() != nullptr)
        getDialog()->buttonClicked (&getDialog()->getButton2());
}

void NonModalInputBox::textEditorEscapeKeyPressed (juce::TextEditor& e)
{
    if (&e == editor && getDialog() != nullptr)
        getDialog()->buttonClicked (&getDialog()->getButton1());
}

void NonModalInputBox::timerCallback()
{
    // Stopping first makes this run only once per show.
    stopTimer();
    editor->selectAll();
}
} // namespace QxLib
