/*
 * Gives the identity scale over 0..1 and the shared mark machinery. updateMarks clears every cache
 * and calls the virtual createMarks. It then appends the majors and then the minors to allMarks,
 * and maps each mark through the virtual valueToPosition into parallel position arrays. As a
 * result allPositions[i] is always the position of allMarks[i].
 */
#include "gui/FaderScale.h"

namespace QxLib
{
double FaderScale::valueToPosition (ScaleValue v) const
{
    return v.value;
}

void FaderScale::createMarks (juce::Array<ScaleValue>& major, juce::StringArray& markLabels, juce::Array<ScaleValue>& minor)
{
    // The minor offsets are single-precision constants.
    const double offsets[] = { (double) 0.05f, (double) 0.1f, (double) 0.15f };

    // Majors go at 0, 0.2, ..., 0.8, each with minors 0.05, 0.1 and 0.15 above it. That gives 15
    // minors, the last at 0.95, and the 1.0 major is added after the loop.
    for (int i = 0; i < 5; ++i)
    {
        const double x = 0.2 * i;
        major.add (ScaleValue::fromDouble (x));
        markLabels.add (juce::String (x));

        for (auto offset : offsets)
            minor.add (ScaleValue::fromDouble (x + offset));
    }

    major.add (ScaleValue::fromDouble (1.0));
    markLabels.add ("1.0");
}

ScaleValue FaderScale::positionToValue (double position) const
{
    return ScaleValue::fromDouble (position);
}

juce::String FaderScale::getText (ScaleValue v, bool withUnit) const
{
    auto text = juce::String (v.value);
    return withUnit ? text + getUnit() : text;
}

void FaderScale::updateMarks()
{
    majorMarks.clearQuick();
    minorMarks.clearQuick();
    allMarks.clearQuick();
    majorPositions.clearQuick();
    minorPositions.clearQuick();
    allPositions.clearQuick();
    labels.clearQuick();

    // The flag is set before createMarks runs, so it is true even when a scale adds no marks.
    marksBuilt = true;
    createMarks (majorMarks, labels, minorMarks);

    allMarks.addArray (majorMarks);
    allMarks.addArray (minorMarks);

    // Positions are cached here. Anything valueToPosition reads, such as an exponent, must be set
    // before updateMarks, or the cached positions go stale.
    for (auto& mark : majorMarks)
        majorPositions.add (valueToPosition (mark));

    for (auto& mark : minorMarks)
        minorPositions.add (valueToPosition (mark));

    allPositions.addArray (majorPositions);
    allPositions.addArray (minorPositions);
}

juce::String FaderScale::getPositionText (double position) const
{
    return getText (positionToValue (position), true);
}

void FaderScale::createPanMarks (juce::Array<ScaleValue>& major, juce::StringArray& markLabels, juce::Array<ScaleValue>& minor)
{
    // This builds three labelled majors at -1, 0 and +1, with three quarter-step minors between
    // each pair.
    major.add (ScaleValue::fromDouble (-1.0));
    markLabels.add ("L");

    for (auto v : { -0.75, -0.5, -0.25 })
        minor.add (ScaleValue::fromDouble (v));

    major.add (ScaleValue::fromDouble (0.0));
    markLabels.add ("C");

    for (auto v : { 0.25, 0.5, 0.75 })
        minor.add (ScaleValue::fromDouble (v));

    major.add (ScaleValue::fromDouble (1.0));
    markLabels.add ("R");
}
} // namespace QxLib
