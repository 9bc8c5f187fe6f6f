/*
 * Copies, stores and restores a play plan, and rewires its channel gains for rendering. storeState
 * writes each field under a fixed key, with the gains, metronome and MIDI note as child records.
 * restoreState reads every key back with a default and passes the numbers through
 * StoredValueLimits, so non-finite or out-of-range values are replaced before the renderer uses
 * them. routeSourceChannelTo reduces the gains to at most one cell: the file channel that feeds
 * one kernel channel.
 */
#include "audiopool/PlayPlanAction.h"
#include "audiopool/StoredValueLimits.h"
#include "processor/NumberText.h"

namespace QxLib
{
namespace
{
// These strings are the stored keys, so renaming one makes states saved earlier restore that field
// with its default. The gains are kept under "ChannelMixerArray", not under the field's name.
const juce::Identifier codeNumId ("codeNum");
const juce::Identifier atypeId ("atype");
const juce::Identifier playModeId ("playMode");
const juce::Identifier queueBehaviourId ("queueBehaviour");
const juce::Identifier volumeId ("volume");
const juce::Identifier attackTimeId ("attackTime");
const juce::Identifier releaseTimeId ("releaseTime");
const juce::Identifier pitchId ("pitch");
const juce::Identifier panId ("pan");
const juce::Identifier startPositionId ("startPosition");
const juce::Identifier endPositionId ("endPosition");
const juce::Identifier gainsId ("ChannelMixerArray");
const juce::Identifier lowPassFrequencyId ("lowPassFrequency");
const juce::Identifier highPassFrequencyId ("highPassFrequency");
const juce::Identifier internalIdentChannelNumberId ("internalIdentChannelNumber");
const juce::Identifier metronomeId ("metronome");
const juce::Identifier preDelayId ("preDelay");
const juce::Identifier textDescId ("textDesc");
const juce::Identifier muteGroupId ("muteGroup");
const juce::Identifier triggerGroupId ("triggerGroup");
const juce::Identifier triggerQueueIDId ("triggerQueueID");
const juce::Identifier midiNoteId ("midiNote");
const juce::Identifier xFadeTimeId ("xFadeTime");
const juce::Identifier xFadeConstantPowerId ("xFadeConstantPower");
} // namespace

PlayPlanAction::PlayPlanAction()
    : gains (0.0f)
{
}

// The parameters do not follow the field order: high-pass comes before low-pass, and sourceChannel
// becomes internalIdentChannelNumber. The action type, play mode, queue behaviour, groups, queue
// id and constant-power flag are fixed here rather than passed in.
PlayPlanAction::PlayPlanAction (int audioPoolItemId, ScaleValue newVolume, double newAttackTime,
                                double newReleaseTime, double newPitch, double newPan, double newStartPosition,
                                double newEndPosition, const ChannelMixerArray<float>& newGains,
                                double newHighPassFrequency, double newLowPassFrequency, int sourceChannel,
                                const MetroNomeInfo& newMetronome, double newPreDelay, const juce::String& newTextDesc,
                                const MidiNote& newMidiNote, double newXFadeTime)
    : atype (PlayPoolItemActionType), codeNum (audioPoolItemId), playMode (5), queueBehaviour (0),
      volume (newVolume), attackTime (newAttackTime), releaseTime (newReleaseTime), pitch (newPitch),
      pan (newPan), startPosition (newStartPosition), endPosition (newEndPosition), metronome (newMetronome),
      preDelay (newPreDelay), textDesc (newTextDesc), muteGroup (-1), triggerGroup (-1), triggerQueueID (-1),
      midiNote (newMidiNote), xFadeTime (newXFadeTime), xFadeConstantPower (true),
      internalIdentChannelNumber (sourceChannel), highPassFrequency (newHighPassFrequency),
      lowPassFrequency (newLowPassFrequency), gains (newGains)
{
}

// The base is default-constructed, not copied, so only the plan's fields travel with a copy. A new
// field must be added here, in operator=, in storeState and in restoreState.
PlayPlanAction::PlayPlanAction (const PlayPlanAction& other)
    : RestoreableObject(), atype (other.atype), codeNum (other.codeNum), playMode (other.playMode),
      queueBehaviour (other.queueBehaviour), volume (other.volume), attackTime (other.attackTime),
      releaseTime (other.releaseTime), pitch (other.pitch), pan (other.pan), startPosition (other.startPosition),
      endPosition (other.endPosition), metronome (other.metronome), preDelay (other.preDelay),
      textDesc (other.textDesc), muteGroup (other.muteGroup), triggerGroup (other.triggerGroup),
      triggerQueueID (other.triggerQueueID), midiNote (other.midiNote), xFadeTime (other.xFadeTime),
      xFadeConstantPower (other.xFadeConstantPower), internalIdentChannelNumber (other.internalIdentChannelNumber),
      highPassFrequency (other.highPassFrequency), lowPassFrequency (other.lowPassFrequency), gains (other.gains)
{
}

// Like the copy constructor, this leaves the base part of this object as it was.
PlayPlanAction& PlayPlanAction::operator= (const PlayPlanAction& other)
{
    atype = other.atype;
    codeNum = other.codeNum;
    playMode = other.playMode;
    queueBehaviour = other.queueBehaviour;
    volume = other.volume;
    attackTime = other.attackTime;
    releaseTime = other.releaseTime;
    pitch = other.pitch;
    pan = other.pan;
    startPosition = other.startPosition;
    endPosition = other.endPosition;
    metronome = other.metronome;
    preDelay = other.preDelay;
    textDesc = other.textDesc;
    muteGroup = other.muteGroup;
    triggerGroup = other.triggerGroup;
    triggerQueueID = other.triggerQueueID;
    midiNote = other.midiNote;
    xFadeTime = other.xFadeTime;
    xFadeConstantPower = other.xFadeConstantPower;
    internalIdentChannelNumber = other.internalIdentChannelNumber;
    highPassFrequency = other.highPassFrequency;
    lowPassFrequency = other.lowPassFrequency;
    gains = other.gains;
    return *this;
}

juce::Identifier PlayPlanAction::getTypeName() const
{
    static const juce::Identifier type ("Action");
    return type;
}

ChannelMixerArray<float> PlayPlanAction::createDefaultRestoredGains()
{
    return ChannelMixerArray<float>::createStereoIdentity();
}

bool PlayPlanAction::routeSourceChannelTo (int kernelChannel, int numFileChannels)
{
    // Clearing first means every outcome starts from no cells, so a negative kernel channel
    // returns false with the gains left empty.
    gains.clear();

    if (kernelChannel < 0)
        return false;

    // Example: with a stereo file (numFileChannels 2), source 1 and kernel channel 3 set cell
    // [1][3] to 1 and return true. Source 2 or -1 instead sets cell [0][3] to the default value
    // and returns false.
    if (! juce::isPositiveAndBelow (internalIdentChannelNumber, numFileChannels))
    {
        gains.set (0, kernelChannel, gains.getDefaultValue());
        return false;
    }

    gains.set (internalIdentChannelNumber, kernelChannel, 1.0f);
    return true;
}

void PlayPlanAction::storeState()
{
    setProperty (codeNumId, codeNum);
    setProperty (atypeId, atype);
    setProperty (playModeId, playMode);
    setProperty (queueBehaviourId, queueBehaviour);
    // The volume is saved as text, which restoreState reads back with outputLevel.
    setProperty (volumeId, volume.toText());
    setProperty (attackTimeId, attackTime);
    setProperty (releaseTimeId, releaseTime);
    setProperty (pitchId, pitch);
    setProperty (panId, pan);
    setProperty (startPositionId, startPosition);
    setProperty (endPositionId, endPosition);
    storeChild (gainsId, gains);
    setProperty (lowPassFrequencyId, lowPassFrequency);
    setProperty (highPassFrequencyId, highPassFrequency);
    setProperty (internalIdentChannelNumberId, internalIdentChannelNumber);
    storeChild (metronomeId, metronome);
    setProperty (preDelayId, preDelay);
    setProperty (textDescId, textDesc);
    setProperty (muteGroupId, muteGroup);
    setProperty (triggerGroupId, triggerGroup);
    setProperty (triggerQueueIDId, triggerQueueID);
    storeChild (midiNoteId, midiNote);
    setProperty (xFadeTimeId, xFadeTime);
    setProperty (xFadeConstantPowerId, xFadeConstantPower);
}

// Restore defaults do not all match the pool-item constructor: a missing play mode reads 0 (not
// 5), and a missing cross-fade flag reads false (not true).
void PlayPlanAction::restoreState()
{
    using namespace StoredValueLimits;
    auto number = [this] (const juce::Identifier& key, double fallback)
    {
        return NumberText::toDouble (getProperty (key, fallback));
    };

    codeNum = NumberText::toInt (getProperty (codeNumId, -1));
    atype = NumberText::toInt (getProperty (atypeId, 0));
    playMode = NumberText::toInt (getProperty (playModeId, 0));
    queueBehaviour = NumberText::toInt (getProperty (queueBehaviourId, 1));
    // A missing volume reads "0", which is 0 dB; "-oo" stays off, and numbers above
    // maxOutputLevelDb are limited to 24 dB.
    volume = outputLevel (getProperty (volumeId, "0").toString());
    attackTime = time (number (attackTimeId, 0.0));
    releaseTime = time (number (releaseTimeId, 0.0));
    // Pitch is only checked for finiteness, not range: NaN or infinity reads 1.0, and any finite
    // value is kept.
    pitch = finiteOr (number (pitchId, 1.0), 1.0);
    pan = balance (number (panId, 0.0));
    // Example: a stored start of 1.5 reads 1.0 and -0.2 reads 0.0; a non-finite end reads 1.0 and
    // a non-finite start reads 0.0.
    startPosition = fraction (number (startPositionId, 0.0), 0.0);
    endPosition = fraction (number (endPositionId, 1.0), 1.0);

    // A gains child that restoreChild does not accept becomes the 2 x 2 identity.
    if (! restoreChild (gainsId, gains))
        gains = createDefaultRestoredGains();

    // The filter frequencies get no range limit; only non-finite values fall back, to 1.0 and 0.0.
    lowPassFrequency = finiteOr (number (lowPassFrequencyId, 1.0), 1.0);
    highPassFrequency = finiteOr (number (highPassFrequencyId, 0.0), 0.0);
    internalIdentChannelNumber = NumberText::toInt (getProperty (internalIdentChannelNumberId, 0));

    // Resetting a child record when its restore fails keeps values of an earlier plan from staying
    // in this object.
    if (! restoreChild (metronomeId, metronome))
        metronome = MetroNomeInfo();

    preDelay = time (number (preDelayId, 0.0));
    textDesc = getProperty (textDescId, juce::String()).toString();
    muteGroup = NumberText::toInt (getProperty (muteGroupId, -1));
    // Unlike the other keys, a missing queue id keeps the value this object held before the
    // restore instead of reading -1.
    triggerQueueID = NumberText::toInt (getProperty (triggerQueueIDId, triggerQueueID));
    triggerGroup = NumberText::toInt (getProperty (triggerGroupId, -1));

    if (! restoreChild (midiNoteId, midiNote))
        midiNote = MidiNote();

    xFadeTime = time (number (xFadeTimeId, 0.0));
    xFadeConstantPower = (bool) getProperty (xFadeConstantPowerId, false);
}
} // namespace QxLib
