/*
 * Checks the built-in parameter descriptions and how filter designs use them. For each id it tests
 * the names, range and default, the mapping between native values and the 0..1 control scale, the
 * value texts and clamping. It also tests the parameter index table, the default parameters and
 * the per-index descriptions a design derives from those built-ins. Two one-channel Butterworth
 * designs of order up to 50 serve as subjects. The low-pass holds sample rate, order and
 * frequency; the band shelf adds bandwidth in Hz and gain.
 */
#include <gtest/gtest.h>

#include "filterdesign/ButterworthDesign.h"
#include "filterdesign/FilterDesign.h"

#include <cmath>
#include <stdexcept>

namespace
{
using LowPassFilter = Dsp::FilterDesign<Dsp::Butterworth::Design::LowPass<50>, 1>;
using BandShelfFilter = Dsp::FilterDesign<Dsp::Butterworth::Design::BandShelf<50>, 1>;

// Used for the pole and zero angle ranges, whose maximum is π and whose default is π/2.
constexpr double pi = 3.141592653589793;
} // namespace

TEST (ParamInfo, BuiltInDescriptionsHoldTheirRangesAndNames)
{
    struct Case { int id; const char* shortName; const char* name; double lo, hi, def; };
    const Case cases[] = {
        { Dsp::sampleRate, "Fs", "Sample Rate", 11025, 192000, 44100 },
        { Dsp::frequency, "Fc", "Cutoff Frequency", 10, 22040, 2000 },
        { Dsp::q, "Q", "Resonance", -4, 4, 1 },
        { Dsp::bandwidthOctaves, "BW", "Bandwidth (Octaves)", -4, 4, 1 },
        { Dsp::bandwidthHz, "BW", "Bandwidth (Hz)", 10, 22040, 1720 },
        { Dsp::gain, "Gain", "Gain", -48, 48, -6 },
        { Dsp::slope, "Slope", "Slope", -2, 2, 1 },
        { Dsp::order, "Order", "Order", 1, 50, 2 },
        { Dsp::rippleDb, "Ripple", "Ripple dB", 0.001, 12, 0.01 },
        { Dsp::stopbandDb, "Stop", "Stopband dB", 3, 60, 48 },
        { Dsp::transitionWidth, "W", "Transition Width", -16, 4, 0 },
        { Dsp::poleDistance, "Pd", "Pole Distance", 0, 1, 0.5 },
        { Dsp::poleAngle, "Pa", "Pole Angle", 0, pi, pi / 2 },
        { Dsp::zeroDistance, "Pd", "Zero Distance", 0, 1, 0.5 },
        { Dsp::zeroAngle, "Pa", "Zero Angle", 0, pi, pi / 2 },
        { Dsp::poleReal, "A1", "Pole Real", -1, 1, 0.25 },
        { Dsp::zeroReal, "B1", "Zero Real", -1, 1, -0.25 },
    };

    // Each description must match the table field by field. Ranges and defaults are compared
    // exactly.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto info = Dsp::ParamInfo::getBuiltIn (c.id);
        EXPECT_EQ (info.id, c.id);
        EXPECT_STREQ (info.shortName, c.shortName);
        EXPECT_STREQ (info.name, c.name);
        EXPECT_EQ (info.minValue, c.lo);
        EXPECT_EQ (info.maxValue, c.hi);
        EXPECT_EQ (info.defaultValue, c.def);
    }

    // An id of 17 has no built-in description and throws std::logic_error.
    EXPECT_THROW (Dsp::ParamInfo::getBuiltIn (17), std::logic_error);
}

TEST (ParamInfo, MappingsConvertBetweenNativeAndControlValues)
{
    struct Case { int id; double native, control; };
    // For Q, slope and octave bandwidth the stored range is a base-2 exponent, native = 2^(lo +
    // control × (hi − lo)). Q control 0.5 gives 2^0 = 1, and 2 octaves = 2^1 sits at (1 + 4) / 8 =
    // 0.625. Gain and sample rate are linear, so 0 dB is the middle of −48..48. Frequency is
    // logarithmic.
    const Case cases[] = {
        { Dsp::sampleRate, 11025, 0.0 },
        { Dsp::sampleRate, 192000, 1.0 },
        { Dsp::gain, 0.0, 0.5 },
        { Dsp::gain, -48.0, 0.0 },
        { Dsp::frequency, 10.0, 0.0 },
        { Dsp::frequency, 22040.0, 1.0 },
        { Dsp::frequency, std::sqrt (10.0 * 22040.0), 0.5 },   // the geometric middle on a log scale
        { Dsp::q, 1.0 / 16.0, 0.0 },
        { Dsp::q, 1.0, 0.5 },
        { Dsp::q, 16.0, 1.0 },
        { Dsp::slope, 0.25, 0.0 },
        { Dsp::slope, 4.0, 1.0 },
        { Dsp::bandwidthOctaves, 2.0, 0.625 },
        { Dsp::order, 1.0, 0.0 },
        { Dsp::order, 50.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "id " << c.id << " native " << c.native);
        const auto info = Dsp::ParamInfo::getBuiltIn (c.id);
        EXPECT_NEAR (info.toControlValue (info, c.native), c.control, 1e-12);
        // The inverse mapping is checked with a tolerance relative to the native value, because
        // values such as 22040 or 192000 lose precision on the round trip.
        EXPECT_NEAR (info.toNativeValue (info, c.control), c.native, 1e-9 * std::abs (c.native) + 1e-12);
    }

    // Order maps linearly onto 1..50 and rounds half up. Control 0.5 gives 1 + 49 × 0.5 = 25.5,
    // which becomes 26. Control 0.51 gives 25.99, which becomes 26, and 0.49 gives 25.01, which
    // becomes 25.
    const auto orderInfo = Dsp::ParamInfo::getBuiltIn (Dsp::order);
    EXPECT_EQ (orderInfo.toNativeValue (orderInfo, 0.5), 26.0);        // floor (25.5 + 0.5)
    EXPECT_EQ (orderInfo.toNativeValue (orderInfo, 0.51), 26.0);
    EXPECT_EQ (orderInfo.toNativeValue (orderInfo, 0.49), 25.0);
}

TEST (ParamInfo, ValueTextsFollowTheUnitOfEachParameter)
{
    struct Case { int id; double value; const char* text; };
    // Hz values are truncated toward zero and orders truncated to an integer. Gain decimals follow
    // the magnitude before rounding: 3 below 1, 2 below 10, otherwise 1. So 9.999 prints with 2
    // decimals as 10.00. Ripple, Q and transition width print with 3 decimals.
    const Case cases[] = {
        { Dsp::frequency, 1999.9, "1999 Hz" },
        { Dsp::sampleRate, 44100.0, "44100 Hz" },
        { Dsp::bandwidthHz, -12.7, "-12 Hz" },              // truncation toward zero
        { Dsp::gain, -6.0, "-6.00 dB" },
        { Dsp::gain, 0.5, "0.500 dB" },
        { Dsp::gain, 12.0, "12.0 dB" },
        { Dsp::gain, -0.25, "-0.250 dB" },
        { Dsp::gain, 9.999, "10.00 dB" },
        { Dsp::rippleDb, 0.01, "0.010 dB" },
        { Dsp::q, 0.7071, "0.707" },
        { Dsp::transitionWidth, -16.0, "-16.000" },
        { Dsp::order, 3.9, "3" },
    };

    for (const auto& c : cases)
    {
        const auto info = Dsp::ParamInfo::getBuiltIn (c.id);
        EXPECT_EQ (info.toString (info, c.value), juce::String (c.text)) << "id " << c.id << " value " << c.value;
    }
}

// Q is held to 2^−4 = 0.0625 up to 2^4 = 16, and frequency to 10..22040 Hz. Values already inside
// the range pass unchanged.
TEST (ParamInfo, ClampNativeValueKeepsValuesInsideTheMappedRange)
{
    const auto qInfo = Dsp::ParamInfo::getBuiltIn (Dsp::q);
    EXPECT_DOUBLE_EQ (qInfo.clampNativeValue (0.01), 0.0625);
    EXPECT_DOUBLE_EQ (qInfo.clampNativeValue (100.0), 16.0);
    EXPECT_DOUBLE_EQ (qInfo.clampNativeValue (0.7), 0.7);

    const auto fInfo = Dsp::ParamInfo::getBuiltIn (Dsp::frequency);
    EXPECT_NEAR (fInfo.clampNativeValue (1.0), 10.0, 1e-9);
    EXPECT_NEAR (fInfo.clampNativeValue (30000.0), 22040.0, 1e-9);
}

// The low-pass has sample rate, order and frequency at indices 0, 1 and 2. Every other id maps to
// −1 through both getParameterIndex and findParameterIndex.
TEST (Filter, ParameterIndexTableMapsIdsToTheDesignsIndices)
{
    LowPassFilter f;
    f.buildParameterIndexTable();

    for (int id = 0; id < Dsp::numParamIds; ++id)
    {
        const int expected = id == Dsp::sampleRate ? 0 : id == Dsp::order ? 1 : id == Dsp::frequency ? 2 : -1;
        EXPECT_EQ (f.getParameterIndex (id), expected) << "id " << id;
        EXPECT_EQ (f.findParameterIndex (id), expected) << "id " << id;
    }

    // Building the table a second time gives the same answers.
    f.buildParameterIndexTable();
    EXPECT_EQ (f.getParameterIndex (Dsp::frequency), 2);
    EXPECT_EQ (f.getParameterIndex (Dsp::gain), -1);

    BandShelfFilter shelf;
    shelf.buildParameterIndexTable();
    // The band shelf adds bandwidth in Hz and gain after the three low-pass parameters.
    EXPECT_EQ (shelf.getParameterIndex (Dsp::bandwidthHz), 3);
    EXPECT_EQ (shelf.getParameterIndex (Dsp::gain), 4);
}

// The five parameters take their built-in defaults in design order: sample rate, order, frequency,
// bandwidth in Hz, gain. The remaining slots up to maxFilterParams are zero.
TEST (Filter, DefaultParamsFollowTheDescriptionsAndZeroTheRest)
{
    BandShelfFilter f;
    const auto p = f.getDefaultParams();
    const double expected[] = { 44100, 2, 2000, 1720, -6, 0, 0, 0 };

    for (int i = 0; i < Dsp::maxFilterParams; ++i)
        EXPECT_EQ (p[i], expected[i]) << "index " << i;
}

// The low-pass has three parameters, so indices 3, 7, 8 and −1 must each throw with the same
// message. Returning normally counts as a failure.
TEST (Filter, InvalidParameterIndexThrowsALogicError)
{
    LowPassFilter f;

    for (int index : { 3, 7, 8, -1 })
    {
        try
        {
            f.getParameterInfo (index);
            ADD_FAILURE() << "no exception for index " << index;
        }
        catch (const std::logic_error& e)
        {
            EXPECT_STREQ (e.what(), "invalid usage of ParamInfo");
        }
    }
}

// The frequency description depends on the design kind: a low-pass names a cutoff, a band shelf a
// centre. The order's range and default are compared exactly.
TEST (Filter, DesignsDescribeOrderAndFrequencyByKind)
{
    LowPassFilter lowPass;
    BandShelfFilter bandShelf;

    EXPECT_STREQ (lowPass.getParameterInfo (2).name, "Cutoff Frequency");
    EXPECT_STREQ (bandShelf.getParameterInfo (2).name, "Center Frequency");
    EXPECT_EQ (lowPass.getParameterInfo (1).maxValue, 50.0);
    EXPECT_EQ (lowPass.getParameterInfo (1).minValue, 1.0);
    EXPECT_EQ (lowPass.getParameterInfo (1).defaultValue, 2.0);
    EXPECT_EQ (bandShelf.getParameterInfo (4).id, Dsp::gain);
}
