/*
 * Converts each band slot between its plain value and the host's 0..1 range, names the slots, and
 * reads a slot's plain value from a band. Gain, ripple, stop band and transition width map
 * linearly. Q, bandwidth and slope map by powers of two, and frequency maps exponentially. Order,
 * filter type and channel mode round to integers, and bypass uses a threshold. Every *ToNormalised
 * function clamps to 0..1 and turns NaN into 0.
 */
#include "BandParameterSlots.h"

#include "processor/GuiIdentifiers.h"

#include <cmath>
#include <limits>

namespace QxLib::Equalizer
{
namespace
{
constexpr int maximumOrderSlotValue = 50;
constexpr int maximumChannelModeValue = 16384;

/** A host value that is NaN counts as 0. */
float sanitised (float x) noexcept { return std::isnan (x) ? 0.0f : x; }

/** Limits to 0..1; NaN gives 0. */
float clampToUnit (double x) noexcept
{
    if (std::isnan (x))
        return 0.0f;

    return juce::jlimit (0.0f, 1.0f, (float) x);
}

/** int() truncation that stays defined: NaN gives 0, values beyond int are limited first. */
int truncated (double x) noexcept
{
    if (std::isnan (x))
        return 0;

    // Limited first, because converting a double outside int's range is undefined.
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                               (double) std::numeric_limits<int>::max(), x);
}

/** (log2 v + offset) / span, clamped; 0 for values that are not positive. */
float logarithmicToNormalised (double v, double offset, double span) noexcept
{
    // Written as !(v > 0) so that NaN also gives 0.
    if (! (v > 0.0))
        return 0.0f;

    return clampToUnit ((std::log2 (v) + offset) / span);
}

double linearFromNormalised (float x, double span, double lowest) noexcept
{
    return span * (double) sanitised (x) + lowest;
}

float linearToNormalised (double v, double span, double lowest) noexcept
{
    return clampToUnit ((v - lowest) / span);
}
} // namespace

juce::String getBandParameterName (int slot)
{
    switch (slot)
    {
        case slotFilterType: return "Filter Type";
        case slotFrequency: return "Frequency";
        case slotQ: return "Q";
        case slotGain: return "Gain";
        case slotBandwidth: return "Bandwidth";
        case slotSlope: return "Slope";
        case slotOrder: return "Order";
        case slotRippleDb: return "Ripple dB";
        case slotStopBandDb: return "Stop-band dB";
        case slotTransitionWidth: return "Transition Width";
        case slotChannelMode: return "M/S Mode";
        case slotBypass: return "Bypass";
        default: return "-";
    }
}

juce::String gainToText (double gainDb)
{
    // Ten dB and above show one decimal, anything below shows two: 12.34 gives "12.3dB", 3.2 gives
    // "3.20dB" and -12 gives "-12.00dB".
    return juce::String (gainDb, gainDb >= 10.0 ? 1 : 2) + "dB";
}

// 200 steps, rounded to nearest: 0.5 gives 100.5, which becomes type 100.
int filterTypeFromNormalised (float x) noexcept { return truncated (200.0f * sanitised (x) + 0.5f); }

float filterTypeToNormalised (int filterType) noexcept { return (float) filterType / 200.0f; }

double frequencyFromNormalised (float x) noexcept
{
    using namespace GuiConstants;
    // Exponential in x, so equal steps of x multiply the frequency by the same factor; results are
    // held within 10 Hz to 48 kHz.
    return juce::jlimit (10.0, 48000.0, std::exp (ln10 + (double) sanitised (x) * (ln48000 - ln10)));
}

float frequencyToNormalised (double hz) noexcept
{
    using namespace GuiConstants;

    // NaN is tested explicitly, since it fails both range checks and would reach the logarithm.
    if (std::isnan (hz) || hz <= 10.0)
        return 0.0f;

    if (hz >= 48000.0)
        return 1.0f;

    return clampToUnit ((float) ((std::log (hz) - ln10) / (ln48000 - ln10)));
}

// 2^(8x - 4) runs from 1/16 to 16, with 1 at x = 0.5; qToNormalised inverts it as (log2 q + 4) /
// 8.
double qFromNormalised (float x) noexcept { return std::exp2 (8.0 * (double) sanitised (x) - 4.0); }

float qToNormalised (double q) noexcept { return logarithmicToNormalised (q, 4.0, 8.0); }

// -48 dB at 0, 0 dB at 0.5 and +48 dB at 1.
double gainFromNormalised (float x) noexcept { return linearFromNormalised (x, 96.0, -48.0); }

float gainToNormalised (double gainDb) noexcept { return linearToNormalised (gainDb, 96.0, -48.0); }

double bandwidthFromNormalised (float x) noexcept { return std::exp2 (8.0 * (double) sanitised (x) - 4.0); }

float bandwidthToNormalised (double octaves) noexcept { return logarithmicToNormalised (octaves, 4.0, 8.0); }

// 0.25 at 0, 1 at 0.5 and 4 at 1.
double slopeFromNormalised (float x) noexcept { return std::exp2 (4.0 * (double) sanitised (x) - 2.0); }

float slopeToNormalised (double slope) noexcept { return logarithmicToNormalised (slope, 2.0, 4.0); }

int orderFromNormalised (float x) noexcept
{
    // Rounds 49x to 0..49 and shifts it to orders 1..50: x = 0.5 gives 25 and so order 26, and x =
    // 1 gives 50. Larger results stop at 50 and negative ones give 1.
    const int rounded = truncated (49.0f * sanitised (x) + 0.5f);

    if (rounded < 0)
        return 1;

    return rounded >= maximumOrderSlotValue ? maximumOrderSlotValue : rounded + 1;
}

float orderToNormalised (double order) noexcept
{
    if (! (order > 0.0))
        return 0.0f;

    // Order 26 gives 25 / 49 ≈ 0.51, which orderFromNormalised maps back to 26.
    return clampToUnit (((double) truncated (order) - 1.0) / 49.0);
}

// 0.001 dB at 0 up to 12 dB at 1.
double rippleDbFromNormalised (float x) noexcept { return linearFromNormalised (x, 11.999, 0.001); }

float rippleDbToNormalised (double rippleDb) noexcept { return linearToNormalised (rippleDb, 11.999, 0.001); }

// 3 dB at 0 up to 60 dB at 1.
double stopBandDbFromNormalised (float x) noexcept { return linearFromNormalised (x, 57.0, 3.0); }

float stopBandDbToNormalised (double stopBandDb) noexcept { return linearToNormalised (stopBandDb, 57.0, 3.0); }

// -16 at 0 up to +4 at 1.
double transitionWidthFromNormalised (float x) noexcept { return linearFromNormalised (x, 20.0, -16.0); }

float transitionWidthToNormalised (double width) noexcept { return linearToNormalised (width, 20.0, -16.0); }

int channelModeFromNormalised (float x) noexcept
{
    // 16384 steps, rounded and limited to 0..16384 even for x outside 0..1.
    return juce::jlimit (0, maximumChannelModeValue, truncated (16384.0f * sanitised (x) + 0.5f));
}

float channelModeToNormalised (int mode) noexcept { return clampToUnit ((double) mode / 16384.0); }

// Half or more counts as bypassed; NaN does not.
bool bypassedFromNormalised (float x) noexcept { return x >= 0.5f; }

float bypassedToNormalised (bool bypassed) noexcept { return bypassed ? 1.0f : 0.0f; }

float plainToNormalised (int slot, double plainValue) noexcept
{
    switch (slot)
    {
        case slotFrequency: return frequencyToNormalised (plainValue);
        case slotQ: return qToNormalised (plainValue);
        case slotGain: return gainToNormalised (plainValue);
        case slotBandwidth: return bandwidthToNormalised (plainValue);
        case slotSlope: return slopeToNormalised (plainValue);
        case slotOrder: return orderToNormalised (plainValue);
        case slotRippleDb: return rippleDbToNormalised (plainValue);
        case slotStopBandDb: return stopBandDbToNormalised (plainValue);
        case slotTransitionWidth: return transitionWidthToNormalised (plainValue);
        // Filter type, channel mode and bypass are not converted here and give 0.
        default: return 0.0f;
    }
}

float getPlainValue (int slot, const Core::Filter::FilterParameter& band, int channelMode) noexcept
{
    switch (slot)
    {
        case slotFrequency: return (float) band.frequency;
        case slotQ: return (float) band.q;
        case slotGain: return (float) band.gainDb;
        case slotBandwidth: return (float) band.bandwidthOctaves;
        case slotSlope: return (float) band.slope;
        case slotOrder: return (float) band.order;
        case slotRippleDb: return (float) band.rippleDb;
        case slotStopBandDb: return (float) band.stopBandDb;
        case slotTransitionWidth: return (float) band.transitionWidth;
        case slotChannelMode: return (float) channelMode;
        // Gives 1.0 for a band that is not bypassed and 0.0 for a bypassed one.
        case slotBypass: return band.bypassed ? 0.0f : 1.0f;
        default: return 0.0f;
    }
}
} // namespace QxLib::Equalizer
