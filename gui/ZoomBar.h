// A thin bar with two handles that selects a window [start, end] inside 0..1, used to zoom a view
// along one axis (the oscilloscope holds a horizontal one for time and a vertical one for
// amplitude). The window lives in juce::Values, so the owner can refer them to its own values and
// keep the window in a Settings object under "ZoomStartPosition" and "ZoomEndPosition";
// readZoomRange reads it back from there in a safe form. A right-click menu switches between a
// flexible window and one centred on 0.5. Message thread only.
#pragma once

#include "gui/SkinColourReference.h"
#include "gui/ScopedValueListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class Settings;

class ZoomBar : public juce::Component
{
public:
    /** A bar running left to right (horizontal) or top to bottom, with handles of handleWidth
        pixels along the bar filled in the skin colour of handleColourId. The window starts as
        0..1 in flexible mode; refer start, end and centred to the owner's values to bind it. */
    ZoomBar (bool horizontal, int handleWidth, const juce::Identifier& handleColourId);
    ~ZoomBar() override;

    /** The window read from settings: each end clamped to 0..1 (a missing or non-finite value
        counts as 0 for the start and 1 for the end), at least 0.001 wide and within 0..1. */
    struct ZoomRange
    {
        double start, end, width;
    };

    static ZoomRange readZoomRange (const Settings& settings);

    /** The settings keys of the window: "ZoomStartPosition" and "ZoomEndPosition". */
    static const juce::Identifier& zoomStartPositionId();
    static const juce::Identifier& zoomEndPositionId();

    /** First pixel of the start handle: (int) (usable x start), usable = extent - 2 x handleWidth. */
    int getStartPixel() const;

    /** First pixel of the end handle: handleWidth + (int) (usable x end). */
    int getEndPixel() const;

    /** Forces end >= start; in centred mode also start <= 0.5 and end = 1 - start. */
    void normaliseRange();

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Right button: the mode menu. Otherwise chooses what the drag moves by the press position:
        the start handle (1), the end handle (2) or the whole window (3). */
    void mouseDown (const juce::MouseEvent& e) override;

    /** Moves the chosen handle(s) by the distance since the press over the usable length; a bar
        too short for its two handles ignores drags. */
    void mouseDrag (const juce::MouseEvent& e) override;

    /** Start of the window, 0..1 (double). */
    juce::Value start;
    /** End of the window, 0..1 (double). */
    juce::Value end;
    /** true: the window stays centred on 0.5; false: both ends move freely (bool). */
    juce::Value centred;

    SkinColourReference handleColour;

private:
    int getExtent() const;
    int getUsable() const;
    float positionAlongBar (juce::Point<float> position) const;

    double startAtMouseDown = 0.0, endAtMouseDown = 1.0;
    int dragMode = 0;
    int handleWidth;
    bool horizontal;
    ScopedValueListener valueListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoomBar)
};
} // namespace QxLib
