// The sixteen host-parameter slots through which each equalizer band is exposed, and the exact
// conversions between a slot's normalised host value (0 to 1, single precision) and the band value
// (double precision). Band b of an equalizer whose first host parameter is B owns the host
// parameters B + 16 b + slot. The core and the bands apply these rules; the GUI shows the names.
#pragma once

#include "equalizer/EqualizerCoreFilter.h"

namespace QxLib::Equalizer
{
/** Slot of a band's host parameter; slots 5 and 11 to 13 carry no value. */
enum BandParameterSlot
{
    slotFilterType = 0,
    slotFrequency = 1,
    slotQ = 2,
    slotGain = 3,
    slotBandwidth = 4,
    slotSlope = 6,
    slotOrder = 7,
    slotRippleDb = 8,
    slotStopBandDb = 9,
    slotTransitionWidth = 10,
    slotChannelMode = 14,
    slotBypass = 15,
    numBandParameterSlots = 16
};

/** The slot's host parameter name; "-" for slots without a value and outside 0 to 15. */
juce::String getBandParameterName (int slot);

/** One decimal from 10 dB up, otherwise two, directly followed by "dB": "12.3dB", "-12.30dB". */
juce::String gainToText (double gainDb);

// One pair per slot. NaN never comes out: a NaN normalised value counts as 0, and a NaN band
// value (or a value that is not positive on the logarithmic slots) normalises to 0.

/** int (200 x + 0.5). */
int filterTypeFromNormalised (float x) noexcept;
/** identifier / 200. */
float filterTypeToNormalised (int filterType) noexcept;

/** 10 Hz to 48 kHz on a logarithmic scale. */
double frequencyFromNormalised (float x) noexcept;
float frequencyToNormalised (double hz) noexcept;

/** 2^(8 x - 4): 1/16 to 16. */
double qFromNormalised (float x) noexcept;
float qToNormalised (double q) noexcept;

/** -48 dB to +48 dB. */
double gainFromNormalised (float x) noexcept;
float gainToNormalised (double gainDb) noexcept;

/** 2^(8 x - 4) octaves: 1/16 to 16. */
double bandwidthFromNormalised (float x) noexcept;
float bandwidthToNormalised (double octaves) noexcept;

/** 2^(4 x - 2): 1/4 to 4. */
double slopeFromNormalised (float x) noexcept;
float slopeToNormalised (double slope) noexcept;

/** 1 to 50 (designs use at most getMaximumFilterOrder). */
int orderFromNormalised (float x) noexcept;
float orderToNormalised (double order) noexcept;

/** 0.001 dB to 12 dB. */
double rippleDbFromNormalised (float x) noexcept;
float rippleDbToNormalised (double rippleDb) noexcept;

/** 3 dB to 60 dB. */
double stopBandDbFromNormalised (float x) noexcept;
float stopBandDbToNormalised (double stopBandDb) noexcept;

/** -16 to 4, in the design library's unit. */
double transitionWidthFromNormalised (float x) noexcept;
float transitionWidthToNormalised (double width) noexcept;

/** The channel mode itself, stored as mode / 16384: 0 to 16384. */
int channelModeFromNormalised (float x) noexcept;
float channelModeToNormalised (int mode) noexcept;

/** Bypassed from 0.5 up; a bypassed band reads 1. */
bool bypassedFromNormalised (float x) noexcept;
float bypassedToNormalised (bool bypassed) noexcept;

/** A plain value (band units) as the slot's normalised value. 0 for the slots that have no value
    and for the filter type, channel mode and bypass slots, whose host values are set directly. */
float plainToNormalised (int slot, double plainValue) noexcept;

/** The slot's plain value of a band: the band value in the slot's units; the channel mode for
    slot 14, 1 for an active and 0 for a bypassed band on slot 15, 0 for the other slots. */
float getPlainValue (int slot, const Core::Filter::FilterParameter& band, int channelMode) noexcept;
} // namespace QxLib::Equalizer
