// The equalizer's response view: one magnitude curve per channel group (all channels, mid, side,
// each single channel), the summed phase when the Core's settings ask for it, the highlighted
// band's own response as a filled area, a frequency and gain read-out under the mouse, and one
// drag knob per band. It lies over an optional spectrum display (the context's spectrumDisplay),
// to which it passes the mouse, and then draws that display's level-range control too.
// The x axis runs 0..1 in logarithmic frequency from 20 Hz to 22050 Hz, the y axis from
// +decibelRange at the top to -decibelRange at the bottom. It does not own the Core or the context.
// Message thread only.
#pragma once

#include "gui/DiagramDisplay.h"
#include "gui/SkinColourReference.h"
#include "processor/ScopedChangeListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QxLib
{
class SpectrumDisplayComponent;
}

namespace QxLib::Equalizer
{
class Core;
}

namespace QxLib::Equalizer::GUI
{
class EqualizerGuiContext;

class CurveDisplay : public DiagramDisplay,
                     public juce::ChangeListener
{
public:
    class FilterCurveDragKnob;

    static constexpr int numCurves = 19;
    static constexpr double initialDecibelRange = 24.0;

    /** A display of the Core's bands. A change message of watchedBroadcaster (may be null; it must
        outlive the display) sets the grid up again. The overlay (may be null) is made a child and
        placed over the top or bottom edge while its band is highlighted; its visibility stays the
        owner's. */
    CurveDisplay (Core& core, EqualizerGuiContext& context, juce::ChangeBroadcaster* watchedBroadcaster = nullptr,
                  std::unique_ptr<juce::Component> overlay = nullptr);
    ~CurveDisplay() override;

    //==============================================================================================
    /** Recomputes the curves, places, creates or deletes the knobs, places the overlay and
        repaints. */
    void updateCurvesAndKnobs();

    /** Stores the read-out (dB, Hz) in the context and repaints when either differs. */
    void setReadout (float gainDb, float frequencyHz);
    /** No read-out: frequency -1, gain -10000. */
    void clearReadout();

    /** The band of the knob whose centre is nearest to (x, y), -1 without knobs. */
    int findNearestKnob (float x, float y) const;

    /** Half the displayed gain range. A range that is not a positive finite number is ignored. */
    void setDecibelRange (double newRange);
    double getDecibelRange() const noexcept { return decibelRange; }

    /** The grid for 20..22050 Hz and -decibelRange..+decibelRange in the curve colour. */
    void updateGrid();

    /** The knob of a band, null when the band has none. */
    FilterCurveDragKnob* getKnob (int band) const noexcept { return knobs[band]; }
    juce::Component* getOverlayComponent() const noexcept { return overlayComponent.get(); }
    bool isReadoutAtTop() const noexcept { return readoutAtTop; }

    Core& getCore() const noexcept { return *core; }
    EqualizerGuiContext& getContext() const noexcept { return *context; }

    //==============================================================================================
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void resized() override;

    /** A vertical gradient from the background top to the bottom colour while opaque; nothing
        when transparent (the spectrum display shows through). */
    void paintBackground (juce::Graphics& g) override;
    void paintDiagram (juce::Graphics& g) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    //==============================================================================================
    /** Asks the owner for a context menu (right or ctrl click off a peak label). */
    juce::ChangeBroadcaster menuRequestBroadcaster;
    /** A double-click off the spectrum display's corner buttons. */
    juce::ChangeBroadcaster doubleClickBroadcaster;
    /** Asks the owner for the channel-options dialog (the knobs' band menu). */
    juce::ChangeBroadcaster channelOptionsBroadcaster;

    /** 0 all channels, 1 mid, 2 side, 3 + k channel k. */
    juce::Array<juce::Path> curves;
    juce::Path phaseCurve, highlightArea;

private:
    /** The spectrum display under this one, when the context has one. */
    SpectrumDisplayComponent* getSpectrumDisplay() const noexcept;
    juce::MouseEvent forSpectrumDisplay (const juce::MouseEvent& e) const;
    void placeOverlay (bool hasGain, double heightProportion);
    void paintReadout (juce::Graphics& g);

    juce::OwnedArray<FilterCurveDragKnob> knobs;
    std::unique_ptr<juce::Component> overlayComponent;

    Core* core = nullptr;
    EqualizerGuiContext* context = nullptr;
    double decibelRange = initialDecibelRange;

    juce::ChangeBroadcaster* watchedBroadcaster = nullptr;
    /** Follows the skin store, so that the grid takes a new curve colour. */
    ScopedChangeListener skinListener;
    SkinColourReference curveColour, backgroundTopColour, backgroundBottomColour;
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> skinStore;

    bool readoutAtTop = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveDisplay)
};
} // namespace QxLib::Equalizer::GUI
