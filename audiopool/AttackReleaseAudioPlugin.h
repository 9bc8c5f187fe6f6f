// The attack/release envelope at the end of a play item's chain in the offline impulse renderer:
// a linear fade-in from the start, and a linear fade-out once the renderer starts the release
// (when the item reaches its end position). Works in place.
#pragma once

#include "audiopool/QxAudioPlugin.h"

namespace QxLib
{
class AttackReleaseAudioPlugin : public QxAudioPlugin
{
public:
    enum State
    {
        attack = 100,
        sustain = 200,
        releasing = 500,
        finished = 600
    };

    AttackReleaseAudioPlugin (int attackSamples, int releaseSamples) noexcept;
    ~AttackReleaseAudioPlugin() override;

    juce::Identifier getTypeName() const override;
    void process (QxAudioPluginProcessInfomation& info) override;

    /** Starts the fade-out; with a release length of 0 the envelope is finished at once. */
    void startRelease() noexcept;
    bool isFinished() const noexcept { return state == finished; }
    bool isReleasingOrDone() const noexcept { return state == releasing || state == finished; }

    int getState() const noexcept { return state; }
    int getPosition() const noexcept { return position; }
    int getAttackSamples() const noexcept { return attackSamples; }
    int getReleaseSamples() const noexcept { return releaseSamples; }

private:
    int state = attack;
    int position = 0;
    int attackSamples;
    int releaseSamples;
    int releasePosition = 0;
    float releaseStartGain = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (AttackReleaseAudioPlugin)
};
} // namespace QxLib
