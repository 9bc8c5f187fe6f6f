/*
 * Stores normalised 0..1 values, each standing for a frequency through a power law. Fader position
 * is linear in that value between minValue and maxValue, so frequency grows exponentially along
 * the travel. When an end is flagged off, values at or beyond it pin to that end's position and
 * read "Off". Octave marks are placed by converting their frequencies with frequencyToValue.
 */
#include "gui/FaderScaleLogFrequency.h"

#include <cmath>

namespace QxLib
{
namespace
{
constexpr double frequencyBase = 192000.99166666667;
constexpr double lowestFrequency = 0.008333333333333333;
// valueOffset is 1 - lowestFrequency, which makes frequencyToValue the inverse of
// valueToFrequency. frequencyBase is 192000 + valueOffset, so value 1 gives exactly 192000 Hz.
constexpr double valueOffset = 0.99166666666667;
} // namespace

FaderScaleLogFrequency::FaderScaleLogFrequency (double minimum, double maximum, bool offAtMinimum, bool offAtMaximum)
    : minValue (minimum)
    , maxValue (maximum)
    , span (maximum - minimum)
    , offAtMin (offAtMinimum)
    , offAtMax (offAtMaximum)
{
}

double FaderScaleLogFrequency::valueToFrequency (double value)
{
    // Example: value 0.5 gives sqrt(192000.99) - 1 + 1/120, about 437.2 Hz.
    return std::pow (frequencyBase, value) - 1.0 + lowestFrequency;
}

double FaderScaleLogFrequency::frequencyToValue (double frequency)
{
    // Example: 1000 Hz gives ln(1000.99) / ln(192000.99), about 0.568.
    return std::log (frequency + valueOffset) / std::log (frequencyBase);
}

double FaderScaleLogFrequency::valueToPosition (ScaleValue v) const
{
    if (offAtMin && v.value <= minValue)
        return 0.0;

    if (offAtMax && v.value >= maxValue)
        return 1.0;

    return (v.value - minValue) / span;
}

ScaleValue FaderScaleLogFrequency::positionToValue (double p) const
{
    if (offAtMin && p <= 0.0)
        return ScaleValue::fromDouble (0.0);

    if (offAtMax && p >= 1.0)
        return ScaleValue::fromDouble (1.0);

    return ScaleValue::fromDouble (p * span + minValue);
}

juce::String FaderScaleLogFrequency::getText (ScaleValue v, bool withUnit) const
{
    if ((offAtMin && v.value <= minValue) || (offAtMax && v.value >= maxValue))
        return "Off";

    const double frequency = valueToFrequency (v.value);

    // Below 1 kHz the plain number is used only without unit; with unit even low frequencies are
    // shown in kHz.
    if (frequency < 1000.0 && ! withUnit)
        return juce::String (frequency);

    auto text = juce::String (frequency / 1000.0, 1) + "k";
    return withUnit ? text + getUnit() : text;
}

ScaleValue FaderScaleLogFrequency::getDefaultValue() const
{
    if (offAtMin)
        return ScaleValue::fromDouble (minValue);

    if (offAtMax)
        return ScaleValue::fromDouble (maxValue);

    // With neither end off, the default 0.5 stands for about 437 Hz.
    return ScaleValue::fromDouble (0.5);
}

void FaderScaleLogFrequency::createMarks (juce::Array<ScaleValue>& major, juce::StringArray& markLabels, juce::Array<ScaleValue>&)
{
    major.add (ScaleValue::fromDouble (minValue));
    // The end labels come from getText, so an off end is labelled "Off". This scale adds no minor
    // marks.
    markLabels.add (getText (ScaleValue::fromDouble (minValue), false));

    const struct
    {
        double frequency;
        const char* label;
    } octaves[] = { { 63.0, "63" }, { 125.0, "125" }, { 250.0, "250" }, { 500.0, "500" }, { 1000.0, "1k" }, { 2000.0, "2k" }, { 4000.0, "4k" }, { 8000.0, "8k" }, { 16000.0, "16k" } };

    for (auto& octave : octaves)
    {
        major.add (ScaleValue::fromDouble (frequencyToValue (octave.frequency)));
        markLabels.add (octave.label);
    }

    major.add (ScaleValue::fromDouble (maxValue));
    markLabels.add (getText (ScaleValue::fromDouble (maxValue), false));
}
} // namespace QxLib
