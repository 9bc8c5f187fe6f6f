// A transparent layer over a zoomable waveform view: it holds draggable cue points and draws
// fades between pairs of them as level curves, once in every lane (channel) of the waveform. It
// follows the visible range of its WaveformViewContainer, so cues and fades stay on the audio while
// the view zooms. Only presses on cue handles and cue lines are caught; all others fall through to
// what lies below. Message thread only.
#pragma once

#include "extras/CuePoint.h"
#include "gui/ZoomableWaveformViewModel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace QxLib
{
/** A fade between two cues of the container, drawn in every lane. */
struct CueFade
{
    int startCueIndex = 0;
    /** Level 0..1 at the start cue. */
    double startLevel = 0.0;
    int endCueIndex = 1;
    /** Level 0..1 at the end cue. */
    double endLevel = 1.0;
    /** 2: equal-power shape; 3: the complementary equal-power shape; others: straight. */
    int curve = 0;
    /** Number of lanes (channels) of the waveform. */
    int laneCount = 1;
    juce::Colour fillColour;
    juce::Colour outlineColour;
};

class CuePointsAndFadesContainer : public juce::Component,
                                   public ZoomableWaveformViewModel
{
public:
    CuePointsAndFadesContainer();
    ~CuePointsAndFadesContainer() override;

    /** Takes the cue, shows it (it lets presses through to this layer) and lays it out; returns its index. */
    int addCuePoint (std::unique_ptr<CuePoint> cue);
    int getNumCuePoints() const noexcept { return cuePoints.size(); }
    CuePoint* getCuePoint (int index) const noexcept { return cuePoints[index]; }

    /** Appends a fade (drawn after the ones before it). */
    void addFade (const CueFade& fade);
    const juce::Array<CueFade>& getFades() const noexcept { return fades; }

    /** Whether the point (this layer's coordinates) grabs the handle or line of the cue. */
    bool hitTestCue (int cueIndex, int x, int y) const;

    /** The cue being dragged, or null. */
    CuePoint* getDraggedCue() const noexcept;

    /** 1 / sqrt (a^2 + b^2) with a = sqrt (v) / (sqrt (v) + sqrt (1 - v)) and b = 1 - a, in single
        precision: lifts the equal-power fade shapes so that they pass through sqrt (2) / 2 at 0.5. */
    static float fadeCurveNormalisation (float v);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage (int commandId) override;
    void visibleRangeChanged() override;

private:
    void paintFade (juce::Graphics& g, const CueFade& fade);

    juce::Component::SafePointer<juce::Component> draggedCue;
    juce::OwnedArray<CuePoint> cuePoints;
    int dragOffset = 0;
    juce::Array<CueFade> fades;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CuePointsAndFadesContainer)
};
} // namespace QxLib
