// A multi-channel waveform view whose shapes are prepared elsewhere, one rectangle list per channel
// in component coordinates. It paints them in the skin colours of "ScrollingWaveform_DisplayGroup"
// (channels 1 to 4 each in a colour of their own, the rest in the general waveform colour) with a
// zero line (two when split into halves) and an outline, and on demand an overlay with its paint
// rate. A timer can repaint it at a fixed rate. Message thread only.
#pragma once

#include "gui/SkinColourReference.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class ScrollingWaveformDisplay : public juce::Component,
                                 private juce::Timer
{
public:
    explicit ScrollingWaveformDisplay (int numChannels = 1);
    ~ScrollingWaveformDisplay() override;

    /** Channels to paint; the shapes and data flags grow to match (new channels have no data). */
    void setNumChannels (int channels);
    int getNumChannels() const noexcept { return numChannels; }

    /** The waveform of a channel (ignored for a negative index). */
    void setShape (int channel, const juce::RectangleList<float>& shape);

    /** Whether a channel has data to paint; a channel without is skipped. */
    void setHasData (int channel, bool channelHasData);

    /** Splits the view into an upper and a lower half. */
    void setSplit (bool shouldSplit);

    /** The number shown under the paint rate in the diagnostic overlay. */
    void setCounter (int newCounter);

    /** The overlay is drawn when the level is greater than 5. */
    void setDiagnosticLevel (int level);

    /** Repaints this often per second; 0 or less stops repainting. */
    void setRefreshRate (int timesPerSecond);

    /** The smoothed time between paints (an average over about ten paints, gaps counting at most 1 s). */
    float getFramePeriodMs() const noexcept { return framePeriodMs; }

    void paint (juce::Graphics& g) override;

protected:
    /** Wall-clock milliseconds; tests replace it. */
    virtual juce::int64 getCurrentTimeMs() const;

private:
    void timerCallback() override;

    juce::int64 lastPaintMs = 0;
    float framePeriodMs = 0.0f;
    int counter = 0;
    int diagnosticLevel = 0;
    int numChannels = 0;
    SkinColourReference backgroundColour;
    SkinColourReference waveformColour;
    SkinColourReference waveformColour1;
    SkinColourReference waveformColour2;
    SkinColourReference waveformColour3;
    SkinColourReference waveformColour4;
    SkinColourReference outlineColour;
    juce::Array<bool> hasData;
    bool split = false;
    juce::Array<juce::RectangleList<float>> shapes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollingWaveformDisplay)
};
} // namespace QxLib
