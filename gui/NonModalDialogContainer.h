// Shows one QXDialogContentComponent without blocking: on the desktop, centred on an anchor and
// kept inside the anchor's display, brought to the front every 100 ms while shown; or inside the
// anchor component. A new dialog replaces (deletes) the previous one; a pressed button only hides
// it. The juce::Label holder also has a message form that owns its label; createNoticeLabel makes
// the label of a one-line notice. Message thread only.
#pragma once

#include "gui/QXDialogContentComponent.h"

#include <type_traits>

namespace QxLib
{
/** A notice's text for a dialog: one centred line in black, as wide as the text with a margin and
    at least minimumWidth, 50 pixels high. The caller hands it to a dialog that owns it. */
inline juce::Label* createNoticeLabel (const juce::String& text, int minimumWidth)
{
    auto* label = new juce::Label ({}, text);
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colours::black);
    label->setSize (juce::jmax (minimumWidth, label->getFont().getStringWidth (text) + 40), 50);
    return label;
}

template <class ContentType>
class NonModalDialogContainer : private juce::Timer
{
public:
    using Dialog = QXDialogContentComponent<ContentType>;

    NonModalDialogContainer() = default;
    ~NonModalDialogContainer() override
    {
        stopTimer();
        dialog.reset();
    }

    /** Builds and shows a dialog that posts its result to the target and hides on a press. */
    void showDialog (ContentType* content, bool ownsContent, juce::Component* target,
                     const ButtonDefinition& button1, const ButtonDefinition& button2,
                     juce::Colour background, const juce::String& title, juce::Component* anchor, bool onDesktop)
    {
        dialog = std::make_unique<Dialog> (content, ownsContent, target, button1, button2, false, true, background, title);
        dialog->setAlwaysOnTop (true);
        dialog->setWantsKeyboardFocus (true);
        dialog->setVisible (true);

        if (onDesktop)
        {
            jassert (anchor != nullptr);
            const auto a = anchor->getScreenBounds();
            auto bounds = juce::Rectangle<int> (a.getCentreX() - dialog->getWidth() / 2, a.getCentreY() - dialog->getHeight() / 2,
                                                dialog->getWidth(), dialog->getHeight());
            if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (a))
                bounds = keepInside (bounds, display->userArea);

            dialog->setBounds (bounds);
            dialog->addToDesktop (0);
            startTimer (100);
        }
        else if (anchor != nullptr)
        {
            dialog->setTopLeftPosition (juce::jmax (0, anchor->getWidth() / 2 - dialog->getWidth() / 2),
                                        juce::jmax (0, anchor->getHeight() / 2 - dialog->getHeight() / 2));
            if (! anchor->isParentOf (dialog.get()))
                anchor->addChildComponent (*dialog);
        }
    }

    /** The message form: shows an owned label on the desktop, centred on the anchor (not null). */
    void showDialog (ContentType* messageLabel, juce::Component* target, const ButtonDefinition& button1,
                     const ButtonDefinition& button2, juce::Colour background, const juce::String& title,
                     juce::Component* anchor)
    {
        static_assert (std::is_same_v<ContentType, juce::Label>, "the message form shows a juce::Label");
        showDialog (messageLabel, true, target, button1, button2, background, title, anchor, true);
    }

    Dialog* getDialog() const noexcept { return dialog.get(); }

    /** Moves the rectangle inside the area; one wider than the area ends at its right edge. */
    static juce::Rectangle<int> keepInside (juce::Rectangle<int> r, juce::Rectangle<int> area)
    {
        if (r.getX() < area.getX())
            r.setX (area.getX());
        if (r.getRight() > area.getRight())
            r.setX (area.getRight() - r.getWidth());
        if (r.getY() < area.getY())
            r.setY (area.getY());
        if (r.getBottom() > area.getBottom())
            r.setY (area.getBottom() - r.getHeight());
        return r;
    }

private:
    void timerCallback() override
    {
        if (dialog != nullptr && dialog->isOnDesktop() && dialog->isVisible())
            dialog->toFront (true);
        else
            stopTimer();
    }

    std::unique_ptr<Dialog> dialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NonModalDialogContainer)
};
} // namespace QxLib
