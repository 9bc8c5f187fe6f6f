// A coloured, labelled box that the user can drag onto a framework drag-and-drop target. The
// routing patch bay shows one per impulse channel and uses a default one (text "error", drag
// description "Nothing", light grey) where the editor supplies none. Every press and every drag
// movement is also announced to change listeners. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
/** The box fills itself with a label showing its text, in black on a light box colour and in white
    on a dark one. A press followed by a movement of at least 5 pixels (left button) starts one drag
    from the nearest juce::DragAndDropContainer above the box, with the drag description as the
    description and a 60 % transparent snapshot of the box as the image, held where it was grabbed.
    A disabled box, or one in a disabled parent, never starts a drag. */
class DragableBox : public juce::Component,
                    public juce::ChangeBroadcaster
{
public:
    DragableBox (const juce::String& text, const juce::String& dragDescription, juce::Colour colour);
    ~DragableBox() override;

    /** Whether presses may start drags (true at construction). While false, mouse drags do
        nothing at all; presses still send change messages. */
    void setDraggable (bool shouldBeDraggable) noexcept { draggable = shouldBeDraggable; }
    bool isDraggable() const noexcept { return draggable; }

    /** True from the moment a press passed the drag threshold until the next press (so one press
        starts at most one drag), also when no drag-and-drop container was found. */
    bool hasDragStarted() const noexcept { return dragStarted; }

    /** Paints a shaded lozenge in the box colour behind a transparent label (off at construction)
        instead of filling the label with the colour. */
    void setDrawLozenge (bool shouldDrawLozenge);
    bool getDrawLozenge() const noexcept { return drawLozenge; }

    const juce::String& getText() const noexcept { return text; }
    const juce::String& getDragDescription() const noexcept { return dragDescription; }
    juce::Colour getColour() const noexcept { return colour; }
    juce::Label& getLabel() noexcept { return *label; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void updateLabelColours();

    bool draggable = true;
    bool dragStarted = false;
    juce::String dragDescription;
    juce::String text;
    std::unique_ptr<juce::Label> label;
    bool drawLozenge = false;
    juce::Colour colour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragableBox)
};
} // namespace QxLib
