/*
 * Converts between gains, decibels and text, keeping minus infinity as a flag beside a number of 0
 * rather than as a number.
 */
#include "gui/ScaleValue.h"
#include "processor/NumberText.h"

#include <cmath>

namespace QxLib
{
namespace
{
constexpr const char* minusInfinityText = "-oo";
}

ScaleValue::ScaleValue (float newValue, bool isMinusInfinity)
    : value (isMinusInfinity ? 0.0 : (double) newValue)
    , minusInfinity (isMinusInfinity)
{
}

ScaleValue ScaleValue::fromDouble (double newValue) noexcept
{
    ScaleValue v;
    v.value = newValue;
    return v;
}

ScaleValue ScaleValue::minusInfinityValue() noexcept
{
    ScaleValue v;
    v.minusInfinity = true;
    return v;
}

ScaleValue ScaleValue::fromGain (float gain)
{
    if (gain == 0.0f)
        return minusInfinityValue();

    // Computed in single precision: a gain of 0.5 gives about -6.0206.
    return ScaleValue (20.0f * std::log10 (gain), false);
}

double ScaleValue::toGain() const
{
    return minusInfinity ? 0.0 : std::pow (10.0, value / 20.0);
}

double ScaleValue::gainToDecibels (double gain)
{
    // Gain 0 maps to the finite -1e11 (in single precision) instead of minus infinity.
    if (gain == 0.0)
        return (double) -1.0e11f;

    return 20.0 * std::log10 (gain);
}

double ScaleValue::decibelsToGain (double dB)
{
    return std::pow (10.0, dB / 20.0);
}

ScaleValue ScaleValue::fromText (const juce::String& text)
{
    // Only the exact text "-oo" matches; "-oo dB" from toDecibelText goes to the number parser.
    if (text == minusInfinityText)
        return minusInfinityValue();

    // The number is narrowed to float before it is stored.
    return ScaleValue ((float) NumberText::toDouble (text), false);
}

juce::String ScaleValue::toDecibelText() const
{
    if (minusInfinity)
        return "-oo dB";

    auto number = juce::String (value, 2);

    // A small negative value such as -0.001 rounds to "-0.00", which is written as "0.00".
    if (number == "-0.00")
        number = "0.00";

    return number + "dB";
}

juce::String ScaleValue::toText() const
{
    return minusInfinity ? juce::String (minusInfinityText) : juce::String (value);
}
} // namespace QxLib
