// The base component of every two-dimensional diagram of the library: a value range on each axis,
// a list of coordinate lines (grid lines and draggable marker lines), a mouse read-out shown as a
// cross-hair with two texts, an outline, and a pure virtual paintDiagram in which the subclass
// draws its curve. The filter kernel display, the spectrum analyser's diagram, the oscilloscope,
// the transfer-curve display and the equalizer's curve display derive from it; DiagramWithAxes
// frames one with labelled bands and drags its markers. Message thread only.
//
// A subclass typically:
//   - sets the ranges (setRanges, or setXRange / setYRange for a zoomed window in a total range),
//   - adds its grid (setupGrid, setupLinearGrid or the single builders) and, if it wants
//     draggable markers, adds lines and gives them a key of 0 or more,
//   - implements paintDiagram, mapping values with x.valueToPixel / y.valueToPixel,
//   - answers wantsReadout = true where the mouse read-out should appear and, optionally,
//     overrides xValueToText / yValueToText.
// Listeners of changeBroadcaster hear about range and line changes, listeners of
// readoutBroadcaster about read-out changes (both asynchronous).
#pragma once

#include "gui/SkinColourReference.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>

namespace QxLib
{
class DiagramDisplay : public juce::Component
{
public:
    /** One axis: the visible window inside a total range, and the last read-out on it.
        Pixel 0 is the left edge (x) or the top edge (y), so visibleMin is the value shown there;
        a decibel y axis is set up with its maximum as visibleMin. */
    struct Axis
    {
        double visibleMin = 0.0, visibleMax = 1.0;
        double totalMin = 0.0, totalMax = 1.0;

        /** Derived by updateProportions: the visible ends as proportions of the total range. */
        double visibleStart = 0.0, visibleEnd = 1.0;
        /** Derived by updateProportions: visibleMin > visibleMax. */
        bool inverted = false;

        double readoutValue = -1.0;
        juce::String readoutText;

        /** Length of the axis in pixels; the display installs its width for x and its height for y. */
        std::function<int()> pixelExtent;

        /** Stores the four ends only; the display's range setters also update and notify. */
        void setRange (double newVisibleMin, double newVisibleMax, double newTotalMin, double newTotalMax);

        /** Recomputes visibleStart, visibleEnd and inverted; returns inverted. */
        bool updateProportions();

        /** The ends that a line value is measured against: the visible proportions for a
            proportional value, else the visible values. */
        std::pair<double, double> ends (bool proportional) const;

        /** Pixel of a value (not truncated; callers that draw truncate toward zero). */
        double valueToPixel (double value, bool proportional) const;

        /** Axis value at a pixel. */
        double pixelToValue (double pixel) const;
    };

    /** A grid line (key -1) or a marker line (key 0 or more) at a value of one axis. Its value is
        a juce::Value: refer it to another Value and the line follows it, repainting its display. */
    class CoordinateLine : public juce::Value::Listener
    {
    public:
        explicit CoordinateLine (DiagramDisplay& owner);
        ~CoordinateLine() override;

        void valueChanged (juce::Value&) override;

        /** false: a vertical line at an x value; true: a horizontal line at a y value. */
        bool yAxis = false;
        /** The value is a proportion 0..1 of the axis' total range rather than an axis value. */
        bool proportional = false;
        juce::String label;
        /** DiagramWithAxes draws the label (in the first and/or the second band of the axis). */
        bool showLabel = false;
        juce::Colour colour;
        /** Label in the top band (x lines) or the left band (y lines). */
        bool labelAtStart = false;
        /** Label in the bottom band (x lines) or the right band (y lines). */
        bool labelAtEnd = false;
        /** -1 for grid lines; 0 or more for markers that are found, moved and dragged by key. */
        int key = -1;
        /** Triangle form of the marker drawn by DiagramWithAxes (-1, 0 or 1). */
        int markerShape = 0;
        /** The position (a double). */
        juce::Value value;
        DiagramDisplay& owner;

    private:
        JUCE_DECLARE_NON_COPYABLE (CoordinateLine)
    };

    DiagramDisplay();
    ~DiagramDisplay() override;

    //==============================================================================
    // Ranges. Each setter recomputes the proportions, sends changeBroadcaster and repaints.
    // The ends are not checked: give every axis two different ends and a total range of
    // non-zero length.

    /** Sets visible and total range of both axes to the same pairs. */
    void setRanges (double xMin, double xMax, double yMin, double yMax);
    void setXRange (double visibleMin, double visibleMax, double totalMin, double totalMax);
    void setYRange (double visibleMin, double visibleMax, double totalMin, double totalMax);

    /** Recomputes visibleStart, visibleEnd and inverted of both axes. */
    void updateAxes();

    //==============================================================================
    // Coordinate lines.

    /** Appends a grid line (key -1, marker shape 0) and returns it; a caller that wants a marker
        sets its key afterwards. Every add then moves all lines with a key below 0 before the others
        (keeping their order otherwise), so markers paint last; a key given after the last add
        takes effect with the next one. Sends changeBroadcaster and repaints. */
    CoordinateLine& addCoordinateLine (bool yAxis, double value, const juce::String& label, bool showLabel,
                                       juce::Colour colour, bool labelAtStart, bool labelAtEnd, bool proportional);

    /** Deletes every line with key -1; sends changeBroadcaster and repaints. */
    void removeUngroupedLines();

    /** Int pixel of the first line with the key on its axis; 0 when no line has the key. */
    int getMarkerPixel (int key) const;

    /** (key, pixel) of every line with a key of 0 or more on that axis, in list order. */
    juce::Array<std::pair<int, int>> getMarkerPixels (bool yAxis) const;

    /** Key of the marker on that axis whose int pixel is nearest; the earlier line wins a tie;
        -1 when the axis has no marker. */
    int findNearestMarker (bool yAxis, int pixel) const;

    /** Moves every line with the key to the value at the pixel, clamped between the ends of its
        axis (a zero-length axis leaves the lines alone). */
    void setMarkerFromPixel (int key, int pixel);

    /** Whether the value lies between the two ends of the axis (either order, ends included). */
    bool isValueVisible (bool yAxis, double value, bool proportional) const;

    //==============================================================================
    // Grid builders. Each appends grid lines in the given colour with its own alpha byte; the
    // labels are drawn only by a DiagramWithAxes around the display.

    /** Horizontal decibel lines strictly above lo and below hi, every 12, 6, 3 or 1 dB depending on
        the height; the 0 dB line is stronger. */
    void addDecibelGridLines (juce::Colour colour, double lo, double hi);

    /** Vertical lines at lo, at hi and at the multiples of a step chosen from the width, the
        multiples of the step's major step stronger; only inner lines are labelled. */
    void addLinearGridLines (juce::Colour colour, double lo, double hi);

    /** Vertical lines at 1..9 x 10, 100, 1000, 10000 Hz between fMin and fMax on an x axis that runs
        0..1 in logarithmic frequency; labels only where they keep 27 px from their neighbours. */
    void addLogFrequencyGridLines (juce::Colour colour, double fMin, double fMax);

    /** 2^k + 1 evenly spaced vertical lines from lo to hi, about one per 30 px. */
    void addUniformGridLines (juce::Colour colour, double lo, double hi);

    /** Horizontal lines over the current y range at a 1-2-5-like step chosen from the height;
        nothing when visibleMax is not above visibleMin. */
    void addAutoLinearGridLines (juce::Colour colour);

    /** Replaces the grid by a logarithmic frequency axis (fMin..fMax) and a decibel axis with
        dbMax at the top. */
    void setupGrid (double fMin, double fMax, double dbMin, double dbMax, juce::Colour colour);

    /** Replaces the grid by a uniform linear x axis and a decibel axis with dbMax at the top. */
    void setupLinearGrid (double xMin, double xMax, double dbMin, double dbMax, juce::Colour colour);

    /** Axis number text: "0" near zero, else 3 decimals below 1, 2 below 10, 1 above, with
        trailing zeros and a trailing separator removed (60, 2.5, 0.005, -12). */
    static juce::String formatAxisValue (double value);

    //==============================================================================
    // Painting.

    /** Draws every line as paint does. */
    void paintCoordinateLines (juce::Graphics& g);

    /** A one-pixel line across the component at the truncated pixel of the value; pixel 0 included. */
    void drawCoordinateLine (juce::Graphics& g, bool yAxis, double value, juce::Colour colour, bool proportional);

    /** Background and under-lines slot, coordinate lines, paintDiagram (colour Diagram_Lines set),
        the read-out cross-hair with its texts while active, the outline. */
    void paint (juce::Graphics& g) override;

    //==============================================================================
    // Read-out: shown while the pointer moves or drags over a position where wantsReadout is true.

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    bool isReadoutActive() const noexcept { return readoutActive; }

    /** The 15 x 15 image of the read-out cursor (hot spot 7, 7): a faint dot that leaves the
        cross-hair visible. */
    static juce::Image createReadoutCursorImage();

    //==============================================================================
    // Slots for subclasses.

    /** Whether the position shows the read-out; default false (a plain display has none). */
    virtual bool wantsReadout (const juce::MouseEvent& e);

    /** Read-out text of an x value; default: general notation, up to six significant digits. */
    virtual juce::String xValueToText (double value);

    /** Read-out text of a y value; default as xValueToText. */
    virtual juce::String yValueToText (double value);

    /** Default: fills the whole component with Diagram_Background. */
    virtual void paintBackground (juce::Graphics& g);

    /** Painted after the background, before the coordinate lines; default nothing. */
    virtual void paintUnderLines (juce::Graphics& g);

    /** The subclass's curve, painted over the lines with the colour Diagram_Lines set. */
    virtual void paintDiagram (juce::Graphics& g) = 0;

    /** Text of a value for the marker bubble of DiagramWithAxes: labelFormatter's result when set,
        else the value as the framework's var writes it, left-justified. */
    virtual juce::AttributedString valueToLabel (double value);

    //==============================================================================
    /** Used by valueToLabel when set. */
    std::function<juce::AttributedString (double)> labelFormatter;

    /** Sent whenever a range or the set of coordinate lines changes. */
    juce::ChangeBroadcaster changeBroadcaster;

    /** Sent whenever the read-out value changes or the read-out ends; listeners read readoutValue
        and readoutText of x and y. */
    juce::ChangeBroadcaster readoutBroadcaster;

    /** Grid lines first, then markers. */
    juce::OwnedArray<CoordinateLine> lines;

private:
    bool readoutActive = false;
    std::unique_ptr<juce::MouseCursor> readoutCursor;

    void updateReadout (const juce::MouseEvent& e);
    void endReadout();
    void paintReadout (juce::Graphics& g);

public:
    Axis x, y;

    /** The base paints with background, lines and outline; the others serve subclasses and
        DiagramWithAxes (which writes labels in labelsColour). */
    SkinColourReference backgroundColour, linesColour, negativeLinesColour, thresholdColour, outlineColour,
        labelsColour, markerColour;

private:
    void linesChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DiagramDisplay)
};
} // namespace QxLib
