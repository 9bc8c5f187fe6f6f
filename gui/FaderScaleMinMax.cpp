/*
 * Maps values linearly between minValue and maxValue, then raises the result to the power
 * exponent. positionToValue inverts this. Marks split the range into divisions + 1 equal segments,
 * each cut into minorDivisions + 1 minor steps. A zero mark is added when zero lies strictly
 * inside the range.
 */
#include "gui/FaderScaleMinMax.h"

#include <cmath>

namespace QxLib
{
FaderScaleMinMax::FaderScaleMinMax (double minimum, double maximum, int numDivisions, int numMinorDivisions,
                                    const juce::String& unitText, ScaleValue defaultVal, double curve)
    : minValue (minimum)
    , maxValue (maximum)
    , span (maximum - minimum)
    , divisions (numDivisions)
    , minorDivisions (numMinorDivisions)
    , unit (unitText)
    , defaultValue (defaultVal)
    , exponent (curve)
{
    // A default value never carries the minus-infinity flag, whatever the caller passed.
    defaultValue.minusInfinity = false;
}

double FaderScaleMinMax::valueToPosition (ScaleValue v) const
{
    const double p = (v.value - minValue) / span;
    return exponent != 1.0 ? std::pow (p, exponent) : p;
}

ScaleValue FaderScaleMinMax::positionToValue (double p) const
{
    if (exponent != 1.0 && p > 0.0)
        p = std::exp (std::log (p) / exponent);

    return ScaleValue::fromDouble (p * span + minValue);
}

void FaderScaleMinMax::createMarks (juce::Array<ScaleValue>& major, juce::StringArray& markLabels, juce::Array<ScaleValue>& minor)
{
    auto addMajor = [&] (double v)
    {
        major.add (ScaleValue::fromDouble (v));
        markLabels.add (getText (ScaleValue::fromDouble (v), false));
    };

    const double segment = span / (divisions + 1);
    // Example: 0..10 with 4 divisions and 1 minor division gives segment 2 and minorStep 1. Majors
    // fall at 0, 2, 4, 6, 8 and 10, and minors at 1, 3, 5, 7 and 9. With 0 divisions the loop
    // never runs and there are no minors.
    const double minorStep = span / ((divisions + 1) * (minorDivisions + 1));

    auto addMinorsOfSegment = [&] (int k)
    {
        for (int j = 1; j <= minorDivisions; ++j)
            minor.add (ScaleValue::fromDouble (minValue + k * segment + j * minorStep));
    };

    addMajor (minValue);

    if (minValue < 0.0 && 0.0 < maxValue)
        addMajor (0.0);

    for (int i = 1; i <= divisions; ++i)
    {
        if (i == 1)
            addMinorsOfSegment (0);

        addMajor (minValue + i * segment);
        addMinorsOfSegment (i);
    }

    addMajor (maxValue);
}
} // namespace QxLib
