// A host parameter with a fixed list of named steps ("Off", "Low", "High"): the host sees the
// step count, shows the step names and can type a part of a name. It is also a change
// broadcaster, so the GUI can follow value changes made by the host.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace QxLib
{
class QuantizedAudioProcessorParameter : public juce::AudioProcessorParameter,
                                         public juce::ChangeBroadcaster
{
public:
    /** The value starts at the default step. */
    QuantizedAudioProcessorParameter (const juce::String& name, const juce::StringArray& valueStrings, int defaultIndex);
    ~QuantizedAudioProcessorParameter() override;

    /** The normalised value 0..1. Any thread. */
    float getValue() const override;

    /** Stores a different value and then posts a change message (only when the broadcaster has
        listeners). Hosts may call this on the audio thread: the value is atomic, but the change
        message is posted from that thread. */
    void setValue (float newValue) override;

    /** 0 for the first step or below, 1 for the last step or above, otherwise the middle of the
        default step ((index + 0.5) / steps). */
    float getDefaultValue() const override;

    /** The name, whatever the maximum length. */
    juce::String getName (int maximumStringLength) const override;

    /** Empty: steps carry no unit. */
    juce::String getLabel() const override;

    /** The number of step names. */
    int getNumSteps() const override;

    /** The name of the step that holds the value (trunc (steps * value), limited to the steps). */
    juce::String getText (float normalisedValue, int maximumStringLength) const override;

    /** The first step whose name contains the text (case-sensitive): 0 for the first step, 1 for
        the last, else the middle of the step. An empty text or no match gives 0. */
    float getValueForText (const juce::String& text) const override;

    const juce::StringArray& getValueStrings() const noexcept { return valueStrings; }
    int getDefaultIndex() const noexcept { return defaultIndex; }

private:
    /** 0 for the first step, 1 for the last, the middle of the step otherwise. */
    float valueOfStep (int index) const noexcept;

    std::atomic<float> value { 0.0f };
    juce::String name;
    juce::StringArray valueStrings;
    int defaultIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuantizedAudioProcessorParameter)
};
} // namespace QxLib
