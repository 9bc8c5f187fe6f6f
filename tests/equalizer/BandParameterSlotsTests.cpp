/*
 * Tests how each band parameter slot converts between its plain value and the host's normalised
 * 0..1 value. It covers the slot names, the gain text, documented edge cases, round trips, NaN and
 * impossible inputs, and reading plain values from a band. The double-valued slots share one
 * table, so each generic check runs over all eight of them. Order, channel mode, bypass and filter
 * type have their own checks because their values are integers or booleans.
 */
#include "equalizer/BandParameterSlots.h"
#include "equalizer/EqualizerFilterTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace QxLib::Equalizer;
using FilterParameter = QxLib::Equalizer::Core::Filter::FilterParameter;

namespace
{
// Each conversion must turn NaN into an ordinary value, and the tests expect the same result as
// from 0.
const float notANumber = std::numeric_limits<float>::quiet_NaN();

/** The conversion pair of a slot whose band value is a double. */
struct ValuedSlot
{
    int slot;
    std::function<double (float)> fromNormalised;
    std::function<float (double)> toNormalised;
    // The range ends build the test values and the out-of-range inputs; a logarithmic slot spaces
    // values geometrically, so t = 0.5 lands on the geometric mean of the ends.
    double lowest;
    double highest;
    bool logarithmic;
};

// Covers only the slots whose band value is a double; order, channel mode, bypass and filter type
// are left out.
std::vector<ValuedSlot> valuedSlots()
{
    return {
        { slotFrequency, frequencyFromNormalised, frequencyToNormalised, 10.0, 48000.0, true },
        { slotQ, qFromNormalised, qToNormalised, 1.0 / 16.0, 16.0, true },
        { slotGain, gainFromNormalised, gainToNormalised, -48.0, 48.0, false },
        { slotBandwidth, bandwidthFromNormalised, bandwidthToNormalised, 1.0 / 16.0, 16.0, true },
        { slotSlope, slopeFromNormalised, slopeToNormalised, 0.25, 4.0, true },
        { slotRippleDb, rippleDbFromNormalised, rippleDbToNormalised, 0.001, 12.0, false },
        { slotStopBandDb, stopBandDbFromNormalised, stopBandDbToNormalised, 3.0, 60.0, false },
        { slotTransitionWidth, transitionWidthFromNormalised, transitionWidthToNormalised, -16.0, 4.0, false },
    };
}
} // namespace

TEST (BandParameterSlots, SlotNames)
{
    // Indexed by slot number; slots 5, 11, 12 and 13 are unused and named "-".
    const char* names[] = { "Filter Type", "Frequency", "Q", "Gain", "Bandwidth", "-", "Slope", "Order",
                            "Ripple dB", "Stop-band dB", "Transition Width", "-", "-", "-", "M/S Mode", "Bypass" };

    for (int slot = 0; slot < numBandParameterSlots; ++slot)
        EXPECT_EQ (getBandParameterName (slot), juce::String (names[slot])) << slot;

    // Slot numbers outside 0..15 are also named "-".
    EXPECT_EQ (getBandParameterName (-1), "-");
    EXPECT_EQ (getBandParameterName (16), "-");
}

TEST (BandParameterSlots, GainText)
{
    struct Case { double gain; const char* text; };
    // The cases expect one decimal at a magnitude of 10 or more and two below it, e.g. 9.5 gives
    // "9.50dB" and -12.3 gives "-12.30dB".
    const Case cases[] = { { 12.34, "12.3dB" }, { 9.5, "9.50dB" }, { -12.3, "-12.30dB" },
                           { 10.0, "10.0dB" }, { 0.0, "0.00dB" }, { 48.0, "48.0dB" } };

    for (const auto& c : cases)
        EXPECT_EQ (gainToText (c.gain), juce::String (c.text)) << c.gain;
}

TEST (BandParameterSlots, DocumentedSlotCases)
{
    // The geometric mean of 10 and 48000 is sqrt(480000), about 692.8.
    EXPECT_NEAR (frequencyFromNormalised (0.5f), std::exp ((std::log (10.0) + std::log (48000.0)) / 2.0), 1.0e-3);
    EXPECT_NEAR (frequencyFromNormalised (0.5f), 692.8, 0.05);
    // Inputs outside either range clamp to the nearest end instead of failing.
    EXPECT_EQ (frequencyToNormalised (5.0), 0.0f);
    EXPECT_EQ (frequencyToNormalised (50000.0), 1.0f);
    EXPECT_EQ (frequencyFromNormalised (-1.0f), 10.0);
    EXPECT_EQ (frequencyFromNormalised (2.0f), 48000.0);

    EXPECT_EQ (orderFromNormalised (1.0f), 50);
    EXPECT_EQ (orderFromNormalised (0.0f), 1);
    // Orders run from 1 to 50, and any result below 1 is raised to 1.
    EXPECT_EQ (orderFromNormalised (-0.5f), 1) << "a negative rounding gives 1";
    EXPECT_EQ (orderFromNormalised (3.0f), 50);
    EXPECT_EQ (orderToNormalised (0.0), 0.0f);
    EXPECT_EQ (orderToNormalised (50.0), 1.0f);
    // 1.9 truncates to order 1, which sits at the bottom of the range.
    EXPECT_EQ (orderToNormalised (1.9), 0.0f) << "int() truncates";

    // One mode step is 2^-14, so 1.0 gives mode 16384, which has no name; three steps give mode 3,
    // "Left".
    EXPECT_EQ (channelModeFromNormalised (1.0f), 16384);
    EXPECT_EQ (getChannelModeName (channelModeFromNormalised (1.0f)), "unknown");
    EXPECT_EQ (channelModeFromNormalised (3.0f * std::ldexp (1.0f, -14)), 3);
    EXPECT_EQ (getChannelModeName (channelModeFromNormalised (3.0f * std::ldexp (1.0f, -14))), "Left");
    EXPECT_EQ (channelModeFromNormalised (-1.0f), 0);
    EXPECT_EQ (channelModeToNormalised (20000), 1.0f);

    // The bypass threshold is 0.5, and 0.5 itself counts as bypassed.
    EXPECT_TRUE (bypassedFromNormalised (0.5f));
    EXPECT_FALSE (bypassedFromNormalised (0.49f));
    EXPECT_EQ (bypassedToNormalised (true), 1.0f);

    // The expectations place filter type 10 at exactly 0.05 in both directions.
    EXPECT_EQ (filterTypeFromNormalised (0.05f), 10);
    EXPECT_EQ (getFilterTypeName (filterTypeFromNormalised (0.05f)), "Standard Bell/Peak");
    EXPECT_EQ (filterTypeToNormalised (10), 0.05f);
}

TEST (BandParameterSlots, ValuesSurviveARoundTripThroughTheHostValue)
{
    for (const auto& s : valuedSlots())
    {
        SCOPED_TRACE (getBandParameterName (s.slot));

        for (double t : { 0.0, 0.1, 0.37, 0.5, 0.93, 1.0 })
        {
            // Builds the value at fraction t of the range, geometrically for logarithmic slots, so
            // converting it should give back t.
            const double value = s.logarithmic ? s.lowest * std::pow (s.highest / s.lowest, t)
                                               : s.lowest + t * (s.highest - s.lowest);
            const float normalised = s.toNormalised (value);
            EXPECT_NEAR (normalised, t, 1.0e-6);
            // The slot-specific conversion must agree exactly with the generic dispatch by slot
            // number.
            EXPECT_EQ (s.toNormalised (value), plainToNormalised (s.slot, value));
            // The tolerance is relative plus a small absolute term, so values at or near zero,
            // such as gain at t = 0.5, still pass.
            EXPECT_NEAR (s.fromNormalised (normalised), value, std::abs (value) * 2.0e-5 + 1.0e-5) << value;
        }

        EXPECT_EQ (s.toNormalised (s.highest * 10.0 + 100.0), 1.0f) << "clamped above";
        EXPECT_EQ (s.toNormalised (s.logarithmic ? s.lowest / 10.0 : s.lowest - 100.0), 0.0f) << "clamped below";
    }

    for (int order = 1; order <= 50; ++order)
        EXPECT_EQ (orderFromNormalised (orderToNormalised (order)), order);

    // A stride of 97 samples modes 0 to 16296 rather than every mode.
    for (int mode = 0; mode <= 16384; mode += 97)
        EXPECT_EQ (channelModeFromNormalised (channelModeToNormalised (mode)), mode);

    for (int id = 0; id <= maximumFilterTypeId; ++id)
        EXPECT_EQ (filterTypeFromNormalised (filterTypeToNormalised (id)), id);
}

TEST (BandParameterSlots, NaNAndImpossibleValuesNeverGiveNaN)
{
    for (const auto& s : valuedSlots())
    {
        SCOPED_TRACE (getBandParameterName (s.slot));
        EXPECT_FALSE (std::isnan (s.fromNormalised (notANumber)));
        EXPECT_EQ (s.fromNormalised (notANumber), s.fromNormalised (0.0f));
        EXPECT_EQ (s.toNormalised ((double) notANumber), 0.0f);
        EXPECT_EQ (plainToNormalised (s.slot, (double) notANumber), 0.0f);

        if (s.logarithmic)
        {
            // A logarithmic mapping cannot take a value that is not positive, so such typed values
            // must give the bottom of the range.
            for (double v : { 0.0, -1.0, -std::numeric_limits<double>::infinity() })
                EXPECT_EQ (s.toNormalised (v), 0.0f) << v << ": a typed value that is not positive";
        }
    }

    EXPECT_EQ (filterTypeFromNormalised (notANumber), 0);
    EXPECT_EQ (orderFromNormalised (notANumber), 1);
    EXPECT_EQ (orderToNormalised ((double) notANumber), 0.0f);
    // A huge order clamps to the top rather than overflowing the integer conversion.
    EXPECT_EQ (orderToNormalised (1.0e300), 1.0f);
    EXPECT_EQ (channelModeFromNormalised (notANumber), 0);
    EXPECT_EQ (channelModeFromNormalised (1.0e30f), 16384);
    EXPECT_FALSE (bypassedFromNormalised (notANumber));
}

TEST (BandParameterSlots, PlainValuesOfABand)
{
    FilterParameter band;
    band.filterType = 10;
    band.frequency = 1234.5;
    band.q = 0.7;
    band.gainDb = -6.0;
    band.bandwidthOctaves = 2.0;
    band.slope = 1.5;
    band.order = 4;
    band.rippleDb = 0.5;
    band.stopBandDb = 40.0;
    band.transitionWidth = -3.0;

    struct Case { int slot; float plain; };
    // The third argument to getPlainValue supplies the channel mode, so slot 14 reads 3; bypass
    // reads 1 while the band is not bypassed. Unused and out-of-range slots, and slot 0, read 0.
    const Case cases[] = { { 0, 0.0f }, { 1, 1234.5f }, { 2, 0.7f }, { 3, -6.0f }, { 4, 2.0f }, { 5, 0.0f },
                           { 6, 1.5f }, { 7, 4.0f }, { 8, 0.5f }, { 9, 40.0f }, { 10, -3.0f }, { 11, 0.0f },
                           { 13, 0.0f }, { 14, 3.0f }, { 15, 1.0f }, { 16, 0.0f }, { -1, 0.0f } };

    for (const auto& c : cases)
        EXPECT_EQ (getPlainValue (c.slot, band, 3), c.plain) << c.slot;

    band.bypassed = true;
    EXPECT_EQ (getPlainValue (slotBypass, band, 3), 0.0f) << "the plain value is the opposite of the host value";

    // Only double-valued slots convert a plain value here; filter type, unused, channel mode,
    // bypass and out-of-range slots all give 0.
    for (int slot : { 0, 5, 11, 12, 13, 14, 15, -1, 16 })
        EXPECT_EQ (plainToNormalised (slot, 3.0), 0.0f) << slot;
}
