/*
 * Maps pitch ratios linearly to positions. Marks run from maxRatio downwards: sharps 11..1
 * semitones, then 1.0 when it lies strictly inside the range, then flats 1..12 semitones, then
 * 0.25 and minRatio. Labels are added in step with the majors. Semitone marks are added whether or
 * not they fall inside the range.
 */
#include "gui/FaderScalePitch.h"

#include <cmath>

namespace QxLib
{
FaderScalePitch::FaderScalePitch (double minimumRatio, double maximumRatio)
    : minRatio (minimumRatio)
    , maxRatio (maximumRatio)
    , span (maximumRatio - minimumRatio)
{
}

double FaderScalePitch::valueToPosition (ScaleValue v) const
{
    return (v.value - minRatio) / span;
}

ScaleValue FaderScalePitch::positionToValue (double p) const
{
    return ScaleValue::fromDouble (p * span + minRatio);
}

juce::String FaderScalePitch::getText (ScaleValue v, bool withUnit) const
{
    auto text = juce::String (v.value, 2);
    return withUnit ? "x" + text : text;
}

void FaderScalePitch::createMarks (juce::Array<ScaleValue>& major, juce::StringArray& markLabels, juce::Array<ScaleValue>& minor)
{
    auto addMajor = [&] (double v, const juce::String& label)
    {
        major.add (ScaleValue::fromDouble (v));
        markLabels.add (label);
    };

    addMajor (maxRatio, getText (ScaleValue::fromDouble (maxRatio), true));

    for (int n = 11; n >= 1; --n)
    {
        // Example: n = 7 gives 2^(7/12), about 1.498, labelled "#7". The odd n other than 1 (11,
        // 9, 7, 5, 3) are labelled; the rest become minors.
        const double ratio = std::pow (2.0, n / 12.0);

        if (n % 2 == 1 && n != 1)
            addMajor (ratio, "#" + juce::String (n));
        else
            minor.add (ScaleValue::fromDouble (ratio));
    }

    if (minRatio < 1.0 && 1.0 < maxRatio)
        addMajor (1.0, "x1.00");

    for (int i = 1; i <= 12; ++i)
    {
        // Example: i = 12 gives 0.5, labelled "b12". Only multiples of 3 get labels.
        const double ratio = 1.0 / std::pow (2.0, i / 12.0);

        if (i % 3 == 0)
            addMajor (ratio, "b" + juce::String (i));
        else
            minor.add (ScaleValue::fromDouble (ratio));
    }

    // Two octaves down, labelled as 24 semitones flat.
    addMajor (0.25, "b24");
    addMajor (minRatio, getText (ScaleValue::fromDouble (minRatio), true));
}
} // namespace QxLib
