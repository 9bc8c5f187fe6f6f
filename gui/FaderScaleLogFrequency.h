// A logarithmic frequency scale. Values are normalised: value v stands for the frequency
// 192000.99166666667^v - 1 + 1/120 Hz (1/120 Hz at 0, 192 kHz at 1). Either end may read "Off";
// the trigger table's low-cut and high-cut popups use 25 Hz..32 kHz with "Off" at one end.
#pragma once

#include "gui/FaderScale.h"

namespace QxLib
{
class FaderScaleLogFrequency : public FaderScale
{
public:
    FaderScaleLogFrequency (double minValue, double maxValue, bool offAtMin, bool offAtMax);

    /** The frequency in Hz that a normalised value stands for. */
    static double valueToFrequency (double value);

    /** The normalised value of a frequency in Hz. */
    static double frequencyToValue (double frequency);

    double valueToPosition (ScaleValue v) const override;
    ScaleValue positionToValue (double position) const override;

    /** "Off" at an off end; below 1 kHz without unit the plain number ("440"); otherwise kHz with
        one decimal followed by "k" and the unit when asked ("0.4kHz", "1.0k"). */
    juce::String getText (ScaleValue v, bool withUnit) const override;

    juce::String getUnit() const override { return "Hz"; }
    ScaleValue getDefaultValue() const override;

    /** The ends, then 63 Hz..16 kHz in octaves, whether or not they lie inside the range. */
    void createMarks (juce::Array<ScaleValue>& major, juce::StringArray& labels, juce::Array<ScaleValue>& minor) override;

    double getMinValue() const noexcept { return minValue; }
    double getMaxValue() const noexcept { return maxValue; }

private:
    double minValue, maxValue, span;
    bool offAtMin, offAtMax;
};
} // namespace QxLib
