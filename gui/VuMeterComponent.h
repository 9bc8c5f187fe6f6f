// One vertical bar meter: the peak bar in green, yellow (from -12 dB) and red (from 0 dB) zones
// rising from the bottom, a peak-hold line, an RMS marker and an optional clip band. The meter
// rows (VuMeterArrayComponent) create one per channel and feed them from a VuMeterLevels record.
// Message thread only.
#pragma once

#include "gui/SkinColourReference.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class VuMeterComponent : public juce::Component
{
public:
    /** A meter over minDb..maxDb. Flat meters paint the skin's meter background and no shading.
        With clipIndicator a hold level above full scale shows a red band at the top; with
        deviationBar the bar runs between the 0 dB line and the peak. */
    VuMeterComponent (const juce::String& name, bool flat, float minDb, float maxDb, bool clipIndicator, bool deviationBar);

    /** Peak and hold as linear gains (1.0 = full scale); a call with both values unchanged does
        nothing. A gain of 0 lies far below the meter; NaN or infinite gains draw no bar or a full
        one, never garbage. */
    void setLevels (float peakGain, float holdGain);

    /** The RMS level in dB and whether it is sine-weighted (round marker) or not (diamond). */
    void setRmsLevel (float rmsDb, bool sineWeighted);

    /** Where a level in dB sits: 0 at minDb, 1 at maxDb, not clamped. */
    float getProportion (float db) const noexcept { return (db - maxDb) / range + 1.0f; }

    float getMinDb() const noexcept { return minDb; }
    float getMaxDb() const noexcept { return maxDb; }
    float getPeakProportion() const noexcept { return peakProportion; }
    float getHoldProportion() const noexcept { return holdProportion; }
    float getRmsProportion() const noexcept { return rmsProportion; }
    bool isClipped() const noexcept { return clip; }
    bool isFlat() const noexcept { return flat; }
    bool hasClipIndicator() const noexcept { return clipIndicator; }
    bool hasDeviationBar() const noexcept { return deviationBar; }
    bool isSineWeighted() const noexcept { return sineWeighted; }

    void paint (juce::Graphics&) override;

    /** The level that a gain of 0 stands for. */
    static constexpr float silenceDb = -99999997952.0f;

private:
    void paintBackground (juce::Graphics& g, int w, int h) const;
    void paintBar (juce::Graphics& g, int w, int h) const;
    void paintHoldLine (juce::Graphics& g, int w, int h) const;
    void paintRmsMarker (juce::Graphics& g, int w, int h) const;
    void paintShading (juce::Graphics& g, int w, int h) const;

    SkinColourReference backgroundColour, greenColour, yellowColour, redColour, outlineColour;
    float range, maxDb, minDb;
    float peakProportion = 0.0f;
    float lastPeakGain = -1.0f;
    float holdProportion = 0.0f;
    float lastHoldGain = -1.0f;
    float rmsProportion = 0.0f;
    float redThreshold, yellowThreshold;
    bool clip = false;
    bool flat, clipIndicator, deviationBar;
    bool sineWeighted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VuMeterComponent)
};
} // namespace QxLib
