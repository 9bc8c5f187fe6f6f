// Limits for numbers that play plans, metronomes and the output levels read from stored state (host chunk, preset
// files, clipboard text). Out-of-range or non-finite values are replaced by safe ones so that the
// offline renderer never sees them; values inside the limits pass through unchanged, bit for bit.
#pragma once

#include "gui/ScaleValue.h"

namespace QxLib::StoredValueLimits
{
/** Upper limit of stored times (pre-delay, attack, release, cross-fade) in seconds. */
constexpr double maxTimeSeconds = 60.0;

/** Metronome tempo range in beats per minute. */
constexpr double minBpm = 1.0;
constexpr double maxBpm = 999.0;

/** Largest note value of a metronome beat (a 256th note). */
constexpr int maxBeat = 256;

/** A time in seconds: 0 when not finite, else limited to 0 ... maxTimeSeconds. */
double time (double seconds) noexcept;

/** The value when it is finite, else the fallback. */
double finiteOr (double value, double fallback) noexcept;

/** A fraction of a length: the fallback when not finite, else limited to 0 ... 1. */
double fraction (double value, double fallback) noexcept;

/** A pan (balance): 0 when not finite, else limited to -1 ... 1. */
double balance (double value) noexcept;

/** The top of the editor's level faders (dry, wet, an action's volume), the highest level a
    state may set. */
constexpr double maxOutputLevelDb = 24.0;

/** A stored dry, wet or action level text ("-oo" or a number of dB). A number that is not finite reads as
    0 dB, as text that is no number does; above maxOutputLevelDb it is limited to that, below the
    lowest finite single-precision value to that value; any other number reads as
    ScaleValue::fromText reads it, unchanged. */
ScaleValue outputLevel (const juce::String& text);

/** A stored level text ("-oo" or a number of dB). A number that is not finite in single precision
    reads as off; anything else as ScaleValue::fromText reads it. */
ScaleValue level (const juce::String& text);
} // namespace QxLib::StoredValueLimits
