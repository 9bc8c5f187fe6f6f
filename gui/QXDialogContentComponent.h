// The library's lightweight dialog: a content component with up to two buttons and an optional
// title bar. A pressed button reports its result id to a target component as a command message
// (the target's handleCommandMessage), so nobody blocks. NonModalDialogContainer shows one;
// NonModalInputBox builds its name prompt from them. Message thread only.
#pragma once

#include "gui/LabColour.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
/** One dialog button: whether it exists, its text, the id it reports and its width. */
struct ButtonDefinition
{
    // A default definition has used set to false, so the dialog neither shows that button nor
    // listens to it.
    ButtonDefinition() = default;
    // Any definition built with text, id and width counts as used.
    ButtonDefinition (const juce::String& buttonText, int id, int buttonWidth)
        : used (true), text (buttonText), resultId (id), width (buttonWidth) {}
    virtual ~ButtonDefinition() = default;

    bool used = false;
    juce::String text;
    int resultId = 10000;
    int width = 100;
};

template <class ContentType>
class QXDialogContentComponent : public juce::Component,
                                 public juce::Button::Listener,
                                 public juce::ComponentListener
{
public:
    // Height of the title bar, reserved only when the title is not empty.
    static constexpr int titleHeight = 20;

    QXDialogContentComponent (ContentType* contentToShow, bool shouldOwnContent, juce::Component* targetComponent,
                              const ButtonDefinition& button1Def, const ButtonDefinition& button2Def,
                              bool shouldExitParentModal, bool shouldPostToTarget, juce::Colour background,
                              const juce::String& titleText)
        : exitParentModal (shouldExitParentModal), postToTarget (shouldPostToTarget), content (contentToShow),
          ownsContent (shouldOwnContent), button1Definition (button1Def), button2Definition (button2Def),
          button1 (button1Def.text), button2 (button2Def.text), target (targetComponent),
          backgroundColour (background), title (titleText)
    {
        if (content != nullptr)
            addAndMakeVisible (*content);

        if (button1Definition.used)
        {
            button1.addListener (this);
            addAndMakeVisible (button1);
        }

        if (button2Definition.used)
        {
            button2.addListener (this);
            addAndMakeVisible (button2);
        }

        layoutButtons();

        // Listens to the content only after the first layout, so the move done there does not
        // re-enter layoutButtons; later content resizes re-run the layout.
        if (content != nullptr)
            content->addComponentListener (this);
    }

    ~QXDialogContentComponent() override
    {
        // Unowned content that was deleted first has already been set to null by
        // componentBeingDeleted.
        if (content != nullptr)
        {
            content->removeComponentListener (this);
            if (ownsContent)
                delete content;
        }
    }

    /** Places the content below the title and the buttons below the content, and sizes the dialog. */
    void layoutButtons()
    {
        // Size is the content plus the title bar plus a 50-px button strip, which is reserved only
        // when button1 is used. Example: 300x200 content with a title gives a 300x270 dialog and
        // buttons at y 230, 30 high.
        const int t = title.isNotEmpty() ? titleHeight : 0;
        int w = 0, h = 0;

        if (content != nullptr)
        {
            content->setTopLeftPosition (0, t);
            w = content->getWidth();
            h = content->getHeight();
        }

        h += t;
        if (button1Definition.used)
            h += 50;

        setSize (w, h);

        const int w1 = button1Definition.width, w2 = button2Definition.width;
        // A single button is centred: width 100 gives x 100 in that example.
        if (button1Definition.used)
            button1.setBounds (w / 2 - w1 / 2, h - 40, w1, 30);

        if (button2Definition.used)
        {
            // With two buttons, button1 is placed again so that both buttons plus a 100-px gap are
            // centred: widths 100 and 100 give x 0 and x 200.
            button1.setBounds (w / 2 - (w1 + w2 + 100) / 2, h - 40, w1, 30);
            button2.setBounds (w / 2 + 50, h - 40, w2, 30);
        }
    }

    void buttonClicked (juce::Button* button) override
    {
        // A button other than the two reports 0.
        const int result = button == &button1 ? button1Definition.resultId
                         : button == &button2 ? button2Definition.resultId
                                              : 0;
        // The parent's modal state ends before the message is posted, so a modal loop receives the
        // same result id.
        if (exitParentModal)
            if (auto* parent = getParentComponent())
                parent->exitModalState (result);

        if (postToTarget)
        {
            // The command message reaches the target's handleCommandMessage later, not within this
            // call. A deleted target is skipped through the safe pointer, yet the dialog still
            // hides.
            if (auto* t = target.getComponent())
                t->postCommandMessage (result);
            setVisible (false);
        }
    }

    // Remembers the dialog's position rather than the mouse's, so the drag offset moves the dialog
    // from where it started.
    void mouseDown (const juce::MouseEvent&) override { dragStartPosition = getPosition(); }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        // Only a dialog that is its own desktop window moves; as a child it stays where its parent
        // put it.
        if (isOnDesktop())
            setTopLeftPosition (dragStartPosition + e.getOffsetFromDragStart());
    }

    void paint (juce::Graphics& g) override
    {
        // The title bar is filled in the outline's contrasting colour, and the title text takes
        // the colour contrasting with that bar.
        const auto contrast = getContrastingTextColour (backgroundColour);
        g.fillAll (backgroundColour);
        g.setColour (contrast);
        g.drawRect (getLocalBounds(), 1);

        if (title.isNotEmpty())
        {
            g.fillRect (0, 0, getWidth(), titleHeight);
            g.setFont (16.0f);
            g.setColour (getContrastingTextColour (contrast));
            g.drawFittedText (title, 0, 0, getWidth(), titleHeight, juce::Justification::centred, 1);
        }
    }

    void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
    {
        // Moves alone are ignored; only a content resize changes the dialog size and button
        // places.
        if (&c == content && wasResized)
            layoutButtons();
    }

    /** Content that is not owned may be deleted before the dialog; forget it then. */
    void componentBeingDeleted (juce::Component& c) override
    {
        if (&c == content)
            content = nullptr;
    }

    juce::TextButton& getButton1() noexcept { return button1; }
    juce::TextButton& getButton2() noexcept { return button2; }
    ContentType* getContent() const noexcept { return content; }
    const juce::String& getTitle() const noexcept { return title; }

    bool exitParentModal;
    bool postToTarget;

private:
    void buttonStateChanged (juce::Button*) override {}

    // Null when none was given, or after unowned content was deleted.
    ContentType* content;
    bool ownsContent;
    ButtonDefinition button1Definition, button2Definition;
    juce::TextButton button1, button2;
    juce::Component::SafePointer<juce::Component> target;
    juce::Colour backgroundColour;
    juce::String title;
    juce::Point<int> dragStartPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QXDialogContentComponent)
};
} // namespace QxLib
