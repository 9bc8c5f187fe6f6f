// A linear or power-curve scale between two numbers with a unit text and evenly divided marks;
// the trigger table's time popup uses it (0..0.5 "sec.", curve 0.6).
#pragma once

#include "gui/FaderScale.h"

namespace QxLib
{
class FaderScaleMinMax : public FaderScale
{
public:
    /** divisions: major marks between the ends; minorDivisions: minor marks between two majors.
        exponent: position = ((value - min) / span)^exponent. */
    FaderScaleMinMax (double minValue, double maxValue, int divisions, int minorDivisions,
                      const juce::String& unit, ScaleValue defaultValue, double exponent);

    /** Not clamped; the minus-infinity flag is ignored. */
    double valueToPosition (ScaleValue v) const override;
    void createMarks (juce::Array<ScaleValue>& major, juce::StringArray& labels, juce::Array<ScaleValue>& minor) override;
    ScaleValue positionToValue (double position) const override;
    juce::String getUnit() const override { return unit; }
    ScaleValue getDefaultValue() const override { return defaultValue; }

private:
    double minValue, maxValue, span;
    int divisions, minorDivisions;
    juce::String unit;
    ScaleValue defaultValue;
    double exponent;
};
} // namespace QxLib
