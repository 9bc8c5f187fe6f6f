/*
 * Implements the limits that restored values pass through. Each first tests finiteness, since
 * every comparison with NaN is false and the range checks alone would let NaN through.
 */
#include "audiopool/StoredValueLimits.h"
#include "processor/NumberText.h"

#include <cmath>
#include <limits>

namespace QxLib::StoredValueLimits
{
double time (double seconds) noexcept
{
    if (! std::isfinite (seconds))
        return 0.0;

    // Example: 75 s reads 60, -2 s reads 0, and 3.5 s stays 3.5.
    return seconds < 0.0 ? 0.0 : (seconds > maxTimeSeconds ? maxTimeSeconds : seconds);
}

double finiteOr (double value, double fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

double fraction (double value, double fallback) noexcept
{
    if (! std::isfinite (value))
        return fallback;

    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

double balance (double value) noexcept
{
    if (! std::isfinite (value))
        return 0.0;

    return value < -1.0 ? -1.0 : (value > 1.0 ? 1.0 : value);
}

ScaleValue level (const juce::String& text)
{
    const auto number = NumberText::toDouble (text);

    // Numbers beyond the single-precision range count as off, like NaN and infinities.
    if (! std::isfinite (number) || std::abs (number) > (double) std::numeric_limits<float>::max())
        return ScaleValue::minusInfinityValue();

    return ScaleValue::fromText (text);
}

ScaleValue outputLevel (const juce::String& text)
{
    const auto level = ScaleValue::fromText (text);

    // An off level is returned as it is, before the numeric checks.
    if (level.isMinusInfinity())
        return level;

    const auto number = NumberText::toDouble (text);

    if (! std::isfinite (number))
        return ScaleValue::fromDouble (0.0);

    if (number > maxOutputLevelDb)
        return ScaleValue::fromDouble (maxOutputLevelDb);

    // Example: -1e40 dB reads the lowest float value, about -3.4e38.
    if (number < (double) std::numeric_limits<float>::lowest())
        return ScaleValue::fromDouble ((double) std::numeric_limits<float>::lowest());

    return level;
}
} // namespace QxLib::StoredValueLimits
