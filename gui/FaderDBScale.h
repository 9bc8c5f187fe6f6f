// Level scales in decibels with a minus-infinity end. minDb..maxDb fill the upper 90 % of the
// travel; below it the level falls exponentially towards minus infinity at position 0. The
// -64..+24 dB variant, with its fixed marks, is the scale of the editor's dry and wet faders and
// of the trigger table's volume popup.
#pragma once

#include "gui/FaderScale.h"

namespace QxLib
{
class FaderDBScale : public FaderScale
{
public:
    /** A span that is not positive becomes 0.1 (in single precision). */
    FaderDBScale (double minDb, double maxDb);

    double valueToPosition (ScaleValue v) const override;

    /** Base: no marks. */
    void createMarks (juce::Array<ScaleValue>& major, juce::StringArray& labels, juce::Array<ScaleValue>& minor) override;

    /** A position equal to a mark's position gives that mark exactly. */
    ScaleValue positionToValue (double position) const override;

    /** "-oo", whole numbers in the default format ("6"), others with two decimals ("-6.50"); 0 and
        -0 read "0"; the unit "dB" follows directly when asked. */
    juce::String getText (ScaleValue v, bool withUnit) const override;

    juce::String getUnit() const override { return "dB"; }
    ScaleValue getDefaultValue() const override { return {}; }

    double getExponent() const noexcept { return exponent; }
    double getMinDb() const noexcept { return minDb; }
    double getMaxDb() const noexcept { return maxDb; }
    double getSpan() const noexcept { return span; }

protected:
    double exponent = 1.0;
    double minDb, maxDb, span;
};

class FaderDBScale_00_minus64dB_plus24dB : public FaderDBScale
{
public:
    FaderDBScale_00_minus64dB_plus24dB();

    /** A new scale owned by the caller (marks not yet built). */
    static std::unique_ptr<FaderDBScale_00_minus64dB_plus24dB> create();

    /** 24, 12, 6, 0, -6, -12, -24, -48, -64 and -oo labelled, minor marks every 2 dB around 0 and
        one at -76 dB. */
    void createMarks (juce::Array<ScaleValue>& major, juce::StringArray& labels, juce::Array<ScaleValue>& minor) override;
};
} // namespace QxLib
