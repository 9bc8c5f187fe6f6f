// A draggable cue marker over a waveform: a vertical line with a handle and a label, placed at a
// position 0..1 of the whole audio. CuePointsAndFadesContainer owns the cues, lays them out and
// drags them; a cue tells its listeners (change message) and its container (command message)
// when it moves. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
/** The look and behaviour of a cue, fixed when it is made. */
struct CuePointStyle
{
    /** Handle drawn as a downward triangle at the top instead of a rectangle. */
    bool flagStyle = false;
    /** Two half-transparent contrasting lines beside the cue line. */
    bool outlineLine = false;
    /** 1, 2 or 3: the line stands in the middle of the cue (2 puts the rectangular handle right of
        it, 1 and 3 left of it); any other value: line at the left edge, never laid out. */
    int kind = 1;
    bool draggable = true;
    int handleWidth = 20;
    int handleHeight = 16;
    /** A move asks the container to repaint as well as to relayout. */
    bool repaintParentOnMove = true;
    /** Rectangular handle at the top edge; otherwise at the bottom edge. */
    bool handleAtTop = true;
    /** Draw the line; it also widens the grab zone to 7 pixels either side of the line. */
    bool showLine = true;
};

class CuePoint : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    /** Commands a moved cue posts to its parent. */
    enum ParentCommand
    {
        relayoutCommand = 1,
        relayoutAndRepaintCommand = 2
    };

    CuePoint (const juce::String& label, double position, juce::Colour colour, const CuePointStyle& style = {});
    ~CuePoint() override;

    double getPosition() const noexcept { return position; }

    /** Moves the cue to the position limited to 0..1. An effective move sends a change message and
        posts a relayout (or relayout and repaint) command to the parent. */
    void setPosition (double newPosition);

    bool isDraggable() const noexcept { return draggable; }
    int getKind() const noexcept { return kind; }
    int getHandleWidth() const noexcept { return handleWidth; }

    /** The x of the cue line in the cue's own coordinates. */
    int getLineX() const noexcept;

    /** Puts the cue line at pixel x of the parent, over the parent's full height (kinds 1 to 3). */
    void placeAt (juce::Component& parent, int x);

    /** The handle in the cue's own coordinates. */
    juce::Rectangle<int> getHandleBounds() const;

    /** Whether a point (own coordinates) grabs the cue: inside the handle or, with a visible line,
        less than 7 pixels from the line. */
    bool hitTestHandle (int x, int y) const;

    void paint (juce::Graphics& g) override;

private:
    juce::String label;
    double position;
    juce::Colour colour;
    bool flagStyle;
    bool outlineLine;
    int kind;
    bool draggable;
    int handleWidth;
    int handleHeight;
    bool repaintParentOnMove;
    bool handleAtTop;
    bool showLine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CuePoint)
};
} // namespace QxLib
