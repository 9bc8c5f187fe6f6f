/*
 * Couples two parameters by comparing each current value with the one remembered at the previous
 * call. When exactly one has moved, the other is written through the processor's touch, set and
 * notify path, and both values are remembered again. Mode changes only store the mode and
 * broadcast; they never move a parameter.
 */
#include "extras/AudioProcessorParameterLink.h"

#include "processor/QXAudioProcessor.h"

namespace QxLib
{
namespace
{
// Each name in a mode name is cut to this many characters.
constexpr int maxNameLength = 20;

float clampToUnit (float value) noexcept
{
    return value < 0.0f ? 0.0f : juce::jmin (1.0f, value);
}
} // namespace

AudioProcessorParameterLink::AudioProcessorParameterLink (QXAudioProcessor& owner, juce::AudioProcessorParameter& first,
                                                          juce::AudioProcessorParameter& second)
    : processor (owner), firstParameter (first), secondParameter (second)
{
    rememberCurrentValues();
}

AudioProcessorParameterLink::~AudioProcessorParameterLink() = default;

void AudioProcessorParameterLink::setLinkMode (int mode)
{
    // Values outside 1..3 and repeats of the current mode are ignored without a change message.
    if (mode < noLink || mode > inverseLink || mode == linkMode)
        return;

    linkMode = mode;
    sendChangeMessage();
}

juce::String AudioProcessorParameterLink::getLinkModeName (int mode) const
{
    // Names are built only for the two link modes that show them.
    const auto names = [this] { return firstParameter.getName (maxNameLength) + "/" + secondParameter.getName (maxNameLength); };

    switch (mode)
    {
        case noLink: return "No Link";
        case proportionalLink: return names() + " link";
        case inverseLink: return names() + " inversely proportional";
        default: return {};
    }
}

juce::String AudioProcessorParameterLink::getLinkModeSymbol (int mode)
{
    switch (mode)
    {
        case noLink: return "N";
        case proportionalLink: return "P";
        case inverseLink: return "I";
        default: return {};
    }
}

void AudioProcessorParameterLink::followLinkedParameter()
{
    if (linkMode == proportionalLink || linkMode == inverseLink)
    {
        // +1 moves the follower by the leader's step, -1 by the opposite step.
        const float direction = linkMode == proportionalLink ? 1.0f : -1.0f;

        // With remembered values 0.4 and 0.6, moving the second to 0.7 sets the first to 0.5 when
        // proportional, or to 0.3 when inverse. If both moved, neither follows. Once the first
        // branch has written the first value, the second branch's test fails, so the second
        // parameter is not written back.
        if (firstParameter.getValue() == firstRememberedValue && secondParameter.getValue() != secondRememberedValue)
            setFirstValueNotifyingHost (clampToUnit (firstRememberedValue + direction * (secondParameter.getValue() - secondRememberedValue)));

        if (firstParameter.getValue() != firstRememberedValue && secondParameter.getValue() == secondRememberedValue)
            setSecondValueNotifyingHost (clampToUnit (secondRememberedValue + direction * (firstParameter.getValue() - firstRememberedValue)));
    }

    // Remembered in every mode, so switching a link on later does not replay moves made while
    // unlinked.
    rememberCurrentValues();
}

void AudioProcessorParameterLink::rememberCurrentValues()
{
    firstRememberedValue = firstParameter.getValue();
    secondRememberedValue = secondParameter.getValue();
}

void AudioProcessorParameterLink::setFirstValueNotifyingHost (float value)
{
    setValueNotifyingHost (firstParameter, value);
}

void AudioProcessorParameterLink::setSecondValueNotifyingHost (float value)
{
    setValueNotifyingHost (secondParameter, value);
}

void AudioProcessorParameterLink::setValueNotifyingHost (juce::AudioProcessorParameter& parameter, float value)
{
    // Touching comes before setting the value, so the host's gesture is already open when the
    // change arrives.
    processor.touchParameter (parameter.getParameterIndex());
    parameter.setValue (value);
    parameter.sendValueChangedMessageToListeners (value);
}
} // namespace QxLib
