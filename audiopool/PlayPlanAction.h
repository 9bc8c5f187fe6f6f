// What sounds when a trigger fires: which audio-pool item plays, from where to where, how loud, at
// what speed, with which filters, delay, fades and channel gains. Every impulse channel of the
// project is rendered from the play plan of its trigger action; the record also carries a click
// track, a MIDI note, groups and a description that are only held and saved. Copied by value.
#pragma once

#include "audiopool/MetroNomeInfo.h"
#include "audiopool/MidiNote.h"

namespace QxLib
{
class PlayPlanAction : public RestoreableObject
{
public:
    /** atype of a plan that plays the audio-pool item codeNum. */
    static constexpr int PlayPoolItemActionType = 1;

    /** An empty plan (atype 0, codeNum -1). */
    PlayPlanAction();

    /** A plan that plays the pool item audioPoolItemId (atype 1, play mode 5, queue behaviour 0,
        groups and queue id -1, constant-power cross-fade): what a dropped file gets. */
    PlayPlanAction (int audioPoolItemId, ScaleValue volume, double attackTime, double releaseTime, double pitch,
                    double pan, double startPosition, double endPosition, const ChannelMixerArray<float>& gains,
                    double highPassFrequency, double lowPassFrequency, int internalIdentChannelNumber,
                    const MetroNomeInfo& metronome, double preDelay, const juce::String& textDesc,
                    const MidiNote& midiNote, double xFadeTime);

    PlayPlanAction (const PlayPlanAction& other);
    PlayPlanAction& operator= (const PlayPlanAction& other);

    juce::Identifier getTypeName() const override;

    int getActionType() const noexcept { return atype; }

    /** codeNum when atype is 1, else -1. */
    int getAudioPoolItemId() const noexcept { return atype == PlayPoolItemActionType ? codeNum : -1; }

    /** Rewrites the gains so that the file channel internalIdentChannelNumber feeds only kernel
        channel kernelChannel (cell [source][kernelChannel] = 1). When that source channel is not a
        channel of the file (negative, or numFileChannels or more) the channel renders silent: the
        gains become one row of zeros reaching kernelChannel, so the kernel keeps its width and no
        rows are made up to the stored number. Returns whether the source channel is usable. */
    bool routeSourceChannelTo (int kernelChannel, int numFileChannels);

    /** The gains a restored plan gets when its "ChannelMixerArray" is missing: the 2 x 2 identity. */
    static ChannelMixerArray<float> createDefaultRestoredGains();

    int atype = 0;
    int codeNum = -1;
    int playMode = 0;
    int queueBehaviour = 1;
    ScaleValue volume;
    double attackTime = 0.0;
    double releaseTime = 0.0;
    double pitch = 1.0;
    double pan = 0.0;
    double startPosition = 0.0;
    double endPosition = 1.0;
    MetroNomeInfo metronome;
    double preDelay = 0.0;
    juce::String textDesc;
    int muteGroup = -1;
    int triggerGroup = -1;
    int triggerQueueID = -1;
    MidiNote midiNote;
    double xFadeTime = 0.0;
    bool xFadeConstantPower = false;
    int internalIdentChannelNumber = 0;
    double highPassFrequency = 0.0;
    double lowPassFrequency = 1.0;
    ChannelMixerArray<float> gains;

protected:
    void storeState() override;

    /** Reads every key with its default when missing. Stored numbers the renderer cannot use are
        made safe: times not finite read 0 and are limited to 0 ... 60 s, positions are limited to
        0 ... 1, other numbers that are not finite read their defaults, a level that is not finite
        reads as off. Values within the limits are kept exactly. */
    void restoreState() override;
};
} // namespace QxLib
