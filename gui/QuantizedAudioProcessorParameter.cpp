/*
 * A host parameter over a fixed list of step names, with its normalised value held in an atomic
 * float. valueOfStep turns a step index into a value, and getText turns a value back into a step
 * by truncation, so each step's value reads back as that same step. setValue notifies change
 * listeners only when the stored value really changes.
 */
#include "gui/QuantizedAudioProcessorParameter.h"

namespace QxLib
{
QuantizedAudioProcessorParameter::QuantizedAudioProcessorParameter (const juce::String& parameterName,
                                                                    const juce::StringArray& steps, int defaultStep)
    : name (parameterName), valueStrings (steps), defaultIndex (defaultStep)
{
    value = getDefaultValue();
}

QuantizedAudioProcessorParameter::~QuantizedAudioProcessorParameter() = default;

float QuantizedAudioProcessorParameter::getValue() const
{
    return value.load();
}

void QuantizedAudioProcessorParameter::setValue (float newValue)
{
    // exchange returns the previous value, so storing the same value again sends no change
    // message.
    if (value.exchange (newValue) != newValue)
        sendChangeMessage();
}

float QuantizedAudioProcessorParameter::valueOfStep (int index) const noexcept
{
    const int steps = valueStrings.size();

    if (index <= 0)
        return 0.0f;

    if (index >= steps - 1)
        return 1.0f;

    // With 4 steps, index 1 gives 1.5 / 4 = 0.375, which getText maps back to trunc (4 · 0.375) =
    // 1.
    return juce::jlimit (0.0f, 1.0f, ((float) index + 0.5f) / (float) steps);
}

float QuantizedAudioProcessorParameter::getDefaultValue() const
{
    return valueOfStep (defaultIndex);
}

juce::String QuantizedAudioProcessorParameter::getName (int) const
{
    return name;
}

juce::String QuantizedAudioProcessorParameter::getLabel() const
{
    return {};
}

int QuantizedAudioProcessorParameter::getNumSteps() const
{
    return valueStrings.size();
}

juce::String QuantizedAudioProcessorParameter::getText (float normalisedValue, int) const
{
    const int steps = valueStrings.size();
    // A value of 1 gives an index equal to the step count, hence the clamp to the last step.
    int index = (int) ((float) steps * normalisedValue);
    index = std::max (0, std::min (index, steps - 1));
    return valueStrings[index];
}

float QuantizedAudioProcessorParameter::getValueForText (const juce::String& text) const
{
    if (text.isEmpty())
        return 0.0f;

    for (int i = 0; i < valueStrings.size(); ++i)
        if (valueStrings[i].contains (text))
            return valueOfStep (i);

    return 0.0f;
}
} // namespace QxLib
