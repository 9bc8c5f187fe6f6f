// What a fader position means: a fader moves over 0..1 and its scale translates that position
// into a ScaleValue and back, writes values as text and supplies the labelled (major) and plain
// (minor) marks drawn beside the track. This base is the identity scale over 0..1; the level,
// min/max, frequency and pitch scales derive from it. The owner builds the marks once with
// updateMarks before handing the scale to a Fader, which then owns it.
#pragma once

#include "gui/ScaleValue.h"

namespace QxLib
{
class FaderScale
{
public:
    FaderScale() = default;
    virtual ~FaderScale() = default;

    /** Base: the value itself, not clamped. */
    virtual double valueToPosition (ScaleValue v) const;

    /** Appends this scale's marks; major marks get one label each, in the same order. */
    virtual void createMarks (juce::Array<ScaleValue>& major, juce::StringArray& labels, juce::Array<ScaleValue>& minor);

    /** Base: {position, not minus infinity}. */
    virtual ScaleValue positionToValue (double position) const;

    /** Base: the number in the framework's default format, the unit appended directly when asked. */
    virtual juce::String getText (ScaleValue v, bool withUnit) const;

    virtual juce::String getUnit() const { return {}; }
    virtual ScaleValue getDefaultValue() const { return {}; }

    /** Used by the fader when valueStep > 0; every scale of the system keeps the argument. */
    virtual ScaleValue constrainValue (ScaleValue v) const { return v; }

    /** Rebuilds the mark and position arrays from createMarks. */
    void updateMarks();

    /** The text with unit of the value at a position. */
    juce::String getPositionText (double position) const;

    /** A ready-made mark set for a pan range -1..+1: "L", "C", "R" and quarter steps between. */
    static void createPanMarks (juce::Array<ScaleValue>& major, juce::StringArray& labels, juce::Array<ScaleValue>& minor);

    const juce::Array<ScaleValue>& getMajorMarks() const noexcept { return majorMarks; }
    const juce::Array<ScaleValue>& getMinorMarks() const noexcept { return minorMarks; }
    const juce::Array<ScaleValue>& getAllMarks() const noexcept { return allMarks; }
    const juce::Array<double>& getMajorPositions() const noexcept { return majorPositions; }
    const juce::Array<double>& getMinorPositions() const noexcept { return minorPositions; }
    const juce::Array<double>& getAllPositions() const noexcept { return allPositions; }
    const juce::StringArray& getLabels() const noexcept { return labels; }
    bool areMarksBuilt() const noexcept { return marksBuilt; }
    double getValueStep() const noexcept { return valueStep; }

protected:
    juce::Array<ScaleValue> majorMarks, minorMarks, allMarks;
    juce::Array<double> majorPositions, minorPositions, allPositions;
    juce::StringArray labels;
    bool marksBuilt = false;
    double valueStep = 0.0;

private:
    JUCE_DECLARE_NON_COPYABLE (FaderScale)
};
} // namespace QxLib
