#include "gui/NonModalInputBox.h"

#include "gui/QXLookAndFeel.h"

namespace QxLib
{
/** The shaded panel around the text editor, with its title above the editor. */
class NonModalInputBox::Panel : public juce::Component
{
public:
    static constexpr int panelInset = 20, contentInset = 10, panelTitleHeight = 20;

    Panel()
    {
        addAndMakeVisible (editor);
        setSize (300, 105);
    }

    void resized() override
    {
        editor.setBounds (getLocalBounds().reduced (panelInset + contentInset).withTrimmedTop (panelTitleHeight / 2));
    }

    void paint (juce::Graphics& g) override
    {
        const auto area = getLocalBounds().reduced (panelInset);
        QXLookAndFeel::drawShadedLozenge (g, (float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                                          (float) area.getHeight(), juce::Colour (0xffd3d3d3), false, 4.0f,
                                          false, false, false, false, false);
        g.setColour (getContrastingTextColour (juce::Colour (0xffd3d3d3)));
        g.drawFittedText ("New Value:", area.getX(), area.getY(), area.getWidth(), panelTitleHeight,
                          juce::Justification::centred, 1);
    }

    juce::TextEditor editor;
};

NonModalInputBox::NonModalInputBox()
    : panel (std::make_unique<Panel>())
{
    editor = &panel->editor;
    editor->addListener (this);
}

NonModalInputBox::~NonModalInputBox()
{
    editor->removeListener (this);
    stopTimer(); // the dialog holder goes first (declared last), then the panel with the editor
}

void NonModalInputBox::show (const juce::String& title, const juce::String& initialText, juce::Component* anchor,
                             juce::Component* target, int resultId)
{
    editor->clear();
    editor->setText (initialText, true);
    editor->selectAll();

    dialogs.showDialog (panel.get(), false, target, ButtonDefinition ("Cancel", -1, 80), ButtonDefinition ("Done", resultId, 80),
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
    stopTimer();
    editor->selectAll();
}
} // namespace QxLib
