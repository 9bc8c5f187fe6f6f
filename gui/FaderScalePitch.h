// A linear pitch-ratio scale (1.0 = unchanged pitch) with semitone marks: sharps above 1, flats
// below, labelled every second or third semitone. A library scale for pitch faders.
#pragma once

#include "gui/FaderScale.h"

namespace QxLib
{
class FaderScalePitch : public FaderScale
{
public:
    FaderScalePitch (double minRatio, double maxRatio);

    double valueToPosition (ScaleValue v) const override;
    void createMarks (juce::Array<ScaleValue>& major, juce::StringArray& labels, juce::Array<ScaleValue>& minor) override;
    ScaleValue positionToValue (double position) const override;

    /** Two decimals, prefixed by "x" when withUnit ("x1.50"). */
    juce::String getText (ScaleValue v, bool withUnit) const override;
    ScaleValue getDefaultValue() const override { return ScaleValue::fromDouble (1.0); }

private:
    double minRatio, maxRatio, span;
};
} // namespace QxLib
