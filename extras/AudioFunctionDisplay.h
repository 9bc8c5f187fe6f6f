// Draws the transfer curve of a sample-by-sample function (output level over input level), the
// way a clipper or waveshaper shows its characteristic. A click switches between a linear view
// (−1.5 to +1.5 on both axes) and a decibel view; the labels of its lines appear in the strips of
// a DiagramWithAxes around it. The lines are rebuilt on every skin change, since each keeps the
// colour it was added with. Painting runs on the message thread; whoever replaces or retunes the
// function from another thread holds `lock`.
#pragma once

#include "extras/AudioFunction.h"
#include "gui/DiagramDisplay.h"
#include "gui/SkinStoreInternal.h"

#include <memory>

namespace QxLib
{
class AudioFunctionDisplay : public DiagramDisplay,
                             public juce::ChangeListener
{
public:
    /** Linear mode, decibel range −60 to 0 dB with grid lines every 12 dB, scale 1, no threshold,
        no marker, no function. */
    AudioFunctionDisplay();
    ~AudioFunctionDisplay() override;

    /** 0 linear, 1 decibels. A new mode rebuilds the lines, repaints and sends modeBroadcaster. */
    void setDisplayMode (int mode);
    int getDisplayMode() const noexcept { return displayMode; }

    /** Replaces the function shown (null: lines only), under `lock`, and repaints. */
    void setFunction (std::unique_ptr<AudioFunction> newFunction);
    AudioFunction* getFunction() const noexcept { return function.get(); }

    /** Removes the lines and adds those of the current mode, range and threshold. */
    void updateCoordinateLines();

    void mouseDown (const juce::MouseEvent& e) override;
    void paintDiagram (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** A 6 x 6 dot in the current colour on the curve at the input value. */
    void paintMarker (juce::Graphics& g, float inputValue);

    /** Sends a change message whenever the display mode changes. */
    juce::ChangeBroadcaster modeBroadcaster;

    float dbRangeMin = -60.0f;
    float dbRangeMax = 0.0f;
    /** Distance of the decibel grid lines; with 0, a negative or a non-finite step there are none. */
    float dbGridStep = 12.0f;

private:
    int displayMode = 0;
    std::unique_ptr<AudioFunction> function;

public:
    juce::CriticalSection lock;

    float markerValue = 0.0f;
    bool showMarker = false;
    /** Also a dot at −markerValue (linear mode only). */
    bool showMirroredMarker = false;
    /** The level that the function's ±1 stands for: the curve is f (x / scale) × scale. */
    float scale = 1.0f;
    /** When above 0, threshold lines are drawn at ±scale × threshold. */
    float threshold = 0.0f;

private:
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> skinStore;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFunctionDisplay)
};
} // namespace QxLib
