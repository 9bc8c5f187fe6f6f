// Conversions of the offline renderer from seconds and relative positions to sample counts, safe
// for any double: values outside the int range saturate and NaN gives 0 (a plain int cast of such
// values is undefined).
#pragma once

#include <juce_core/juce_core.h>

#include <limits>

namespace QxLib::SampleCounts
{
/** (int) value, saturating at the int range; NaN gives 0. */
inline int toIntSaturated (double value) noexcept
{
    if (! (value == value))
        return 0;

    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                               (double) std::numeric_limits<int>::max(), value);
}

/** (int) (sampleRate x seconds), saturating. */
inline int secondsToSamples (double sampleRate, double seconds) noexcept
{
    return toIntSaturated (sampleRate * seconds);
}
} // namespace QxLib::SampleCounts
