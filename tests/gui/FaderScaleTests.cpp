// The fader scales: positions of values and marks, texts, and the mark sets of each scale.
#include <gtest/gtest.h>

#include "gui/FaderDBScale.h"
#include "gui/FaderScaleLogFrequency.h"
#include "gui/FaderScaleMinMax.h"
#include "gui/FaderScalePitch.h"

#include <cmath>

using namespace QxLib;

namespace
{
ScaleValue dB (double v)
{
    return ScaleValue::fromDouble (v);
}

template <typename Scale, typename... Args>
std::unique_ptr<Scale> built (Args... args)
{
    auto scale = std::make_unique<Scale> (args...);
    scale->updateMarks();
    return scale;
}

juce::StringArray labelsOf (const FaderScale& s)
{
    return s.getLabels();
}
} // namespace

//==============================================================================
TEST (FaderDBScale, Minus64Plus24Positions)
{
    auto scale = FaderDBScale_00_minus64dB_plus24dB::create();
    scale->updateMarks();

    EXPECT_EQ (scale->getSpan(), 88.0);
    EXPECT_EQ (scale->valueToPosition (dB (0.0)), 64.0 / 88.0 * 0.8999999761581421 + 0.10000000149011612);
    EXPECT_NEAR (scale->valueToPosition (dB (0.0)), 0.754545, 1e-6);
    EXPECT_EQ (scale->valueToPosition (dB (24.0)), 0.8999999761581421 + 0.10000000149011612); // 1 - 2.2e-8
    EXPECT_NEAR (scale->valueToPosition (dB (24.0)), 1.0, 1e-7);
    EXPECT_EQ (scale->valueToPosition (dB (-64.0)), 0.10000000149011612);
    EXPECT_NEAR (scale->valueToPosition (dB (-76.0)), 0.1 * std::pow (10.0, -12.0 / 20.0), 1e-15);
    EXPECT_NEAR (scale->valueToPosition (dB (-76.0)), 0.0251, 1e-4);
    EXPECT_EQ (scale->valueToPosition (ScaleValue::minusInfinityValue()), 0.0);
    EXPECT_EQ (scale->valueToPosition (dB (40.0)), 1.0); // clamped
}

TEST (FaderDBScale, PositionsReadBackAsValues)
{
    auto scale = FaderDBScale_00_minus64dB_plus24dB::create();
    scale->updateMarks();

    EXPECT_TRUE (scale->positionToValue (0.0).isMinusInfinity());
    EXPECT_TRUE (scale->positionToValue (-0.5).isMinusInfinity());
    EXPECT_EQ (scale->getText (scale->positionToValue (0.0), false), "-oo");
    EXPECT_EQ (scale->getText (scale->positionToValue (0.0), true), "-oodB");
    EXPECT_NEAR (scale->positionToValue (1.5).value, 24.0, 1e-5);

    // Off the marks: linear above 0.1, exponential tail below.
    EXPECT_NEAR (scale->positionToValue (0.55).value, -20.0, 1e-5);
    EXPECT_NEAR (scale->positionToValue (0.05).value, -64.0 + 20.0 * std::log10 (0.05 / 0.10000000149011612), 1e-12);

    // Every mark's stored position gives back the mark exactly, minor marks and -oo included.
    auto& marks = scale->getAllMarks();
    auto& positions = scale->getAllPositions();
    ASSERT_EQ (marks.size(), positions.size());

    for (int i = 0; i < marks.size(); ++i)
    {
        const auto v = scale->positionToValue (positions[i]);
        EXPECT_EQ (v.isMinusInfinity(), marks[i].isMinusInfinity()) << i;
        EXPECT_EQ (v.value, marks[i].value) << i;
    }

    // Without the mark lookup 6 dB would read back as 5.999999999999986.
    FaderDBScale bare (-64.0, 24.0);
    EXPECT_NE (bare.positionToValue (bare.valueToPosition (dB (6.0))).value, 6.0);
    EXPECT_EQ (scale->positionToValue (scale->valueToPosition (dB (6.0))).value, 6.0);
}

TEST (FaderDBScale, MarksInOrder)
{
    auto scale = FaderDBScale_00_minus64dB_plus24dB::create();
    scale->updateMarks();

    EXPECT_EQ (labelsOf (*scale), juce::StringArray ({ "24", "12", "6", "0", "-6", "-12", "-24", "-48", "-64", "-oo" }));

    juce::Array<double> minorValues;
    for (auto& m : scale->getMinorMarks())
        minorValues.add (m.value);
    EXPECT_EQ (minorValues, juce::Array<double> ({ 10, 8, 4, 2, -2, -4, -8, -10, -76 }));

    auto& major = scale->getMajorMarks();
    ASSERT_EQ (major.size(), 10);
    EXPECT_TRUE (major.getLast().isMinusInfinity());
    EXPECT_EQ (scale->getAllMarks().size(), 19);
    EXPECT_NEAR (scale->getAllPositions()[0], 1.0, 1e-7);
    EXPECT_EQ (scale->getMajorPositions()[8], 0.10000000149011612);
    EXPECT_EQ (scale->getAllPositions()[9], 0.0);
    EXPECT_TRUE (scale->areMarksBuilt());

    // A second build gives the same arrays, not doubled ones.
    scale->updateMarks();
    EXPECT_EQ (scale->getAllMarks().size(), 19);
}

TEST (FaderDBScale, Texts)
{
    FaderDBScale scale (-64.0, 24.0);

    const struct
    {
        ScaleValue v;
        const char* plain;
        const char* withUnit;
    } cases[] = {
        { dB (6.0), "6", "6dB" },
        { dB (6.25), "6.25", "6.25dB" },
        { dB (-0.5), "-0.50", "-0.50dB" },
        { dB (-6.0), "-6", "-6dB" },
        { dB (0.0), "0", "0dB" },
        { dB (-0.0), "0", "0dB" },
        { dB (-6.123), "-6.12", "-6.12dB" },
        { ScaleValue::minusInfinityValue(), "-oo", "-oodB" },
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (scale.getText (c.v, false), c.plain);
        EXPECT_EQ (scale.getText (c.v, true), c.withUnit);
    }

    EXPECT_EQ (scale.getUnit(), "dB");
    EXPECT_EQ (scale.getDefaultValue().value, 0.0);
    EXPECT_FALSE (scale.getDefaultValue().isMinusInfinity());
    EXPECT_EQ (scale.getPositionText (0.0), "-oodB");
}

TEST (FaderDBScale, EmptyRangeGetsSinglePrecisionTenth)
{
    FaderDBScale flat (-10.0, -10.0);
    EXPECT_EQ (flat.getSpan(), 0.10000000149011612);

    FaderDBScale inverted (0.0, -10.0);
    EXPECT_EQ (inverted.getSpan(), 0.10000000149011612);

    // The base dB scale has no marks.
    flat.updateMarks();
    EXPECT_TRUE (flat.getAllMarks().isEmpty());
}

//==============================================================================
TEST (FaderScale, IdentityScaleAndItsMarks)
{
    FaderScale scale;
    EXPECT_FALSE (scale.areMarksBuilt());
    EXPECT_EQ (scale.getValueStep(), 0.0);
    scale.updateMarks();

    EXPECT_EQ (labelsOf (scale), juce::StringArray ({ "0", "0.2", "0.4", "0.6", "0.8", "1.0" }));
    ASSERT_EQ (scale.getMinorMarks().size(), 15);
    EXPECT_EQ (scale.getMinorMarks()[0].value, 0.05000000074505806);
    EXPECT_EQ (scale.getMinorMarks()[1].value, 0.10000000149011612);
    EXPECT_EQ (scale.getMinorMarks()[2].value, 0.15000000596046448);
    EXPECT_EQ (scale.getMinorMarks()[3].value, 0.2 + 0.05000000074505806);

    EXPECT_EQ (scale.valueToPosition (dB (1.7)), 1.7); // not clamped
    EXPECT_EQ (scale.positionToValue (0.3).value, 0.3);
    EXPECT_EQ (scale.getText (dB (0.0), true), "0");
    EXPECT_EQ (scale.getText (dB (0.25), false), "0.25");
}

TEST (FaderScale, PanMarks)
{
    juce::Array<ScaleValue> major, minor;
    juce::StringArray labels;
    FaderScale::createPanMarks (major, labels, minor);

    EXPECT_EQ (labels, juce::StringArray ({ "L", "C", "R" }));
    EXPECT_EQ (major[0].value, -1.0);
    EXPECT_EQ (major[2].value, 1.0);

    juce::Array<double> minorValues;
    for (auto& m : minor)
        minorValues.add (m.value);
    EXPECT_EQ (minorValues, juce::Array<double> ({ -0.75, -0.5, -0.25, 0.25, 0.5, 0.75 }));
}

//==============================================================================
TEST (FaderScaleMinMax, TimePopupScale)
{
    auto scale = built<FaderScaleMinMax> (0.0, 0.5, 4, 3, juce::String ("sec."), ScaleValue (0.0f, false), 0.6);

    EXPECT_EQ (labelsOf (*scale), juce::StringArray ({ "0", "0.1", "0.2", "0.3", "0.4", "0.5" }));

    auto& minor = scale->getMinorMarks();
    ASSERT_EQ (minor.size(), 15);

    for (int i = 0; i < minor.size(); ++i)
    {
        const int step = i + 1 + i / 3; // every 0.025 except where a major mark lies
        EXPECT_NEAR (minor[i].value, 0.025 * step, 1e-12) << i;
    }

    // The curve: position = (value / span)^0.6, and back.
    EXPECT_DOUBLE_EQ (scale->valueToPosition (dB (0.125)), std::pow (0.25, 0.6));
    EXPECT_DOUBLE_EQ (scale->positionToValue (std::pow (0.25, 0.6)).value, 0.125);
    EXPECT_EQ (scale->positionToValue (0.0).value, 0.0);
    EXPECT_EQ (scale->positionToValue (1.0).value, 0.5);

    EXPECT_EQ (scale->getText (dB (0.25), true), "0.25sec.");
    EXPECT_EQ (scale->getUnit(), "sec.");
    EXPECT_EQ (scale->getDefaultValue().value, 0.0);
}

TEST (FaderScaleMinMax, ZeroMarkInsideARangeAcrossZeroAndLinearCurve)
{
    auto scale = built<FaderScaleMinMax> (-1.0, 2.0, 2, 0, juce::String ("x"), ScaleValue (3.0f, true), 1.0);

    EXPECT_EQ (labelsOf (*scale), juce::StringArray ({ "-1", "0", "0", "1", "2" }));
    EXPECT_TRUE (scale->getMinorMarks().isEmpty());
    EXPECT_FALSE (scale->getDefaultValue().isMinusInfinity());

    EXPECT_EQ (scale->valueToPosition (dB (0.5)), 0.5);
    EXPECT_EQ (scale->valueToPosition (dB (3.5)), 1.5); // not clamped
    EXPECT_EQ (scale->positionToValue (0.5).value, 0.5);

    auto noDivisions = built<FaderScaleMinMax> (0.0, 1.0, 0, 3, juce::String(), ScaleValue(), 1.0);
    EXPECT_EQ (labelsOf (*noDivisions), juce::StringArray ({ "0", "1" }));
    EXPECT_TRUE (noDivisions->getMinorMarks().isEmpty());
}

//==============================================================================
namespace
{
const double popupMin = std::log (25.991666666666667) / std::log (192000.99166666667);
const double popupMax = std::log (32000.991666666665) / std::log (192000.99166666667);
} // namespace

TEST (FaderScaleLogFrequency, EndsAndFrequencies)
{
    EXPECT_NEAR (FaderScaleLogFrequency::valueToFrequency (0.0), 1.0 / 120.0, 1e-12);
    EXPECT_NEAR (FaderScaleLogFrequency::valueToFrequency (1.0), 192000.0, 1e-6);
    EXPECT_NEAR (FaderScaleLogFrequency::valueToFrequency (popupMin), 25.0, 1e-9);
    EXPECT_NEAR (FaderScaleLogFrequency::valueToFrequency (popupMax), 32000.0, 1e-6);
    EXPECT_NEAR (FaderScaleLogFrequency::valueToFrequency (FaderScaleLogFrequency::frequencyToValue (440.0)), 440.0, 1e-9);
}

TEST (FaderScaleLogFrequency, LowCutWithOffAtTheBottom)
{
    auto scale = built<FaderScaleLogFrequency> (popupMin, popupMax, true, false);

    EXPECT_EQ (scale->positionToValue (0.0).value, 0.0);
    EXPECT_EQ (scale->positionToValue (-0.1).value, 0.0);
    EXPECT_EQ (scale->getText (scale->positionToValue (0.0), true), "Off");
    EXPECT_EQ (scale->valueToPosition (dB (0.0)), 0.0);
    EXPECT_EQ (scale->valueToPosition (dB (popupMin)), 0.0);
    EXPECT_DOUBLE_EQ (scale->valueToPosition (dB (popupMax)), 1.0);
    EXPECT_DOUBLE_EQ (scale->positionToValue (1.0).value, popupMax);
    EXPECT_EQ (scale->getDefaultValue().value, popupMin);

    const auto a440 = dB (FaderScaleLogFrequency::frequencyToValue (440.0));
    EXPECT_EQ (scale->getText (a440, false), "440");
    EXPECT_EQ (scale->getText (a440, true), "0.4kHz");
    EXPECT_EQ (scale->getText (dB (FaderScaleLogFrequency::frequencyToValue (1000.0)), false), "1.0k");
    EXPECT_EQ (scale->getText (dB (FaderScaleLogFrequency::frequencyToValue (12500.0)), true), "12.5kHz");
    EXPECT_EQ (scale->getUnit(), "Hz");

    EXPECT_EQ (labelsOf (*scale), juce::StringArray ({ "Off", "63", "125", "250", "500", "1k", "2k", "4k", "8k", "16k", "32.0k" }));
    EXPECT_TRUE (scale->getMinorMarks().isEmpty());
    EXPECT_EQ (scale->getMajorPositions()[0], 0.0);
}

TEST (FaderScaleLogFrequency, HighCutWithOffAtTheTop)
{
    auto scale = built<FaderScaleLogFrequency> (popupMin, popupMax, false, true);

    EXPECT_EQ (scale->positionToValue (1.0).value, 1.0);
    EXPECT_EQ (scale->getText (scale->positionToValue (1.0), false), "Off");
    EXPECT_EQ (scale->valueToPosition (dB (1.0)), 1.0);
    EXPECT_EQ (scale->positionToValue (0.0).value, popupMin);
    EXPECT_EQ (scale->getDefaultValue().value, popupMax);
    EXPECT_EQ (labelsOf (*scale), juce::StringArray ({ "25", "63", "125", "250", "500", "1k", "2k", "4k", "8k", "16k", "Off" }));

    // The octave marks use their own value formula whether or not they lie inside the range.
    EXPECT_EQ (scale->getMajorMarks()[5].value, std::log (1000.0 + 0.99166666666667) / std::log (192000.99166666667));

    FaderScaleLogFrequency plain (0.0, 1.0, false, false);
    EXPECT_EQ (plain.getDefaultValue().value, 0.5);
    EXPECT_EQ (plain.getText (dB (0.0), true), "0.0kHz");
}

//==============================================================================
TEST (FaderScalePitch, SemitoneMarksAndTexts)
{
    auto scale = built<FaderScalePitch> (0.5, 2.0);

    EXPECT_EQ (labelsOf (*scale), juce::StringArray ({ "x2.00", "#11", "#9", "#7", "#5", "#3", "x1.00",
                                                       "b3", "b6", "b9", "b12", "b24", "x0.50" }));
    EXPECT_EQ (scale->getMinorMarks().size(), 6 + 8);
    EXPECT_DOUBLE_EQ (scale->getMajorMarks()[1].value, std::pow (2.0, 11.0 / 12.0));
    EXPECT_DOUBLE_EQ (scale->getMinorMarks()[0].value, std::pow (2.0, 10.0 / 12.0));

    EXPECT_EQ (scale->getText (dB (1.5), true), "x1.50");
    EXPECT_EQ (scale->getText (dB (1.5), false), "1.50");
    EXPECT_EQ (scale->getUnit(), "");
    EXPECT_EQ (scale->getDefaultValue().value, 1.0);
    EXPECT_DOUBLE_EQ (scale->valueToPosition (dB (1.25)), 0.5);
    EXPECT_DOUBLE_EQ (scale->positionToValue (0.5).value, 1.25);
}
