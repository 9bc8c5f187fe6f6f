// A link between two host parameters of one processor: in the link modes, moving one of them moves
// the other by the same step (mode 2) or by the opposite step (mode 3); in mode 1 ("No Link")
// nothing follows. The link does not watch the parameters: every control that edits one of them
// calls followLinkedParameter() right after each change it makes, and the link moves the other one
// through the processor's host-notifying path (gesture, value, listeners). The equalizer's band
// controls hold one per band (gain and Q); AudioProcessorParameterLinkSwitchButton shows and
// chooses the mode. Message thread only.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace QxLib
{
class QXAudioProcessor;

class AudioProcessorParameterLink : public juce::ChangeBroadcaster
{
public:
    enum LinkMode
    {
        noLink = 1,
        proportionalLink = 2,
        inverseLink = 3
    };

    /** Starts in mode 1 with both modes offered and remembers the parameters' current values.
        The processor and both parameters must outlive the link. */
    AudioProcessorParameterLink (QXAudioProcessor& processor, juce::AudioProcessorParameter& firstParameter,
                                 juce::AudioProcessorParameter& secondParameter);
    ~AudioProcessorParameterLink() override;

    /** Stores a mode of 1..3 that differs from the current one and sends a change message;
        anything else is ignored. Never moves a parameter. */
    void setLinkMode (int mode);

    /** "No Link" for 1; "<first>/<second> link" for 2; "<first>/<second> inversely proportional"
        for 3 (each name cut to 20 characters); empty for any other mode. */
    juce::String getLinkModeName (int mode) const;

    /** "N", "P" or "I" for modes 1, 2 and 3; empty for any other mode. */
    static juce::String getLinkModeSymbol (int mode);

    /** Called after each change a control made to either parameter. In a link mode, when exactly
        one of the two moved since the last call, the other one follows (clamped to 0..1); in every
        mode both current values are remembered afterwards. */
    void followLinkedParameter();

    /** Remembers both current values, so that the next followLinkedParameter() starts from them
        (call it after writing linkMode directly or restoring a mode from stored state). */
    void rememberCurrentValues();

    /** Touches the parameter on the processor (opens the host's gesture, closed after a short quiet
        time), sets the value and tells the parameter's listeners and the host. */
    void setFirstValueNotifyingHost (float value);
    void setSecondValueNotifyingHost (float value);

    juce::AudioProcessorParameter& getFirstParameter() const noexcept { return firstParameter; }
    juce::AudioProcessorParameter& getSecondParameter() const noexcept { return secondParameter; }

    /** The link mode (1..3). Owners may write it directly (then send the change message and call
        rememberCurrentValues themselves). */
    int linkMode = noLink;

    /** The normalised values at the end of the last followLinkedParameter() or
        rememberCurrentValues(); owners may overwrite them at the start of a drag. */
    float firstRememberedValue;
    float secondRememberedValue;

    /** Which link modes the switch button's menu offers ("No Link" is always offered). */
    bool offersLinkMode = true;
    bool offersInverseMode = true;

private:
    QXAudioProcessor& processor;
    juce::AudioProcessorParameter& firstParameter;
    juce::AudioProcessorParameter& secondParameter;

    void setValueNotifyingHost (juce::AudioProcessorParameter& parameter, float value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorParameterLink)
};
} // namespace QxLib
