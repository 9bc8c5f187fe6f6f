/*
 * Shapes each channel's block with a gain envelope: a linear rise over the attack samples, unity
 * in sustain, and a linear fall once startRelease is called, then silence. Every channel replays
 * the same saved state, so all channels get identical gains. The last channel's end state is
 * stored back.
 */
#include "audiopool/AttackReleaseAudioPlugin.h"

namespace QxLib
{
AttackReleaseAudioPlugin::AttackReleaseAudioPlugin (int attack, int release) noexcept
    : attackSamples (attack), releaseSamples (release)
{
}

AttackReleaseAudioPlugin::~AttackReleaseAudioPlugin() = default;

juce::Identifier AttackReleaseAudioPlugin::getTypeName() const
{
    static const juce::Identifier name ("AttackReleaseAudioPlugin");
    return name;
}

void AttackReleaseAudioPlugin::startRelease() noexcept
{
    // A release length of 0 skips straight to finished, so the next block is silent.
    state = releaseSamples != 0 ? releasing : finished;
}

void AttackReleaseAudioPlugin::process (QxAudioPluginProcessInfomation& info)
{
    // Bad or empty block info returns before any output is written and without advancing position.
    if (info.inputBuffer == nullptr || info.outputBuffer == nullptr || ! info.isValid() || info.numSamples < 0)
        return;

    const int o = info.startSample;
    const int n = info.numSamples;
    const int numChannels = info.getNumChannels();
    const int a = attackSamples;
    const int rl = releaseSamples;

    int lastState = state;
    int lastReleasePosition = releasePosition;
    float lastStartGain = releaseStartGain;

    // Each channel starts again from the saved state, so a state change in one channel does not
    // alter the gains of the next.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        int s = state;
        int r = releasePosition;
        float g = releaseStartGain;

        const float* in = info.inputBuffer->getReadPointer (ch, o);
        float* out = info.outputBuffer->getWritePointer (ch, o);

        auto copyFrom = [&] (int k)
        {
            // In-place processing, where input and output are the same memory, needs no copy.
            if (in != out)
                juce::FloatVectorOperations::copy (out + k, in + k, n - k);
        };

        auto clearFrom = [&] (int k)
        {
            juce::FloatVectorOperations::clear (out + k, n - k);
        };

        switch (s)
        {
            case attack:
                if (a > 0 && position < a && n > 0)
                {
                    for (int k = 0; k < n; ++k)
                    {
                        // Gain is (position + k) / a. With a = 100 and position 90, samples 0 to 9
                        // get 0.90 to 0.99. At k = 9 the ramp ends, sustain begins and samples 10
                        // onward are copied unchanged.
                        out[k] = (float) (position + k) / (float) a * in[k];

                        if (position + k + 1 >= a)
                        {
                            s = sustain;
                            copyFrom (k + 1);
                            break;
                        }
                    }
                }
                else
                {
                    copyFrom (0);
                }
                break;

            case sustain:
                copyFrom (0);
                break;

            case releasing:
                // A release started before the attack finished begins from the level reached,
                // position / a, instead of jumping to full gain.
                if (position < a && a != 0)
                    g = (float) position / (float) a;

                if (rl > 0 && r < rl)
                {
                    for (int k = 0; k < n; ++k)
                    {
                        // The fall runs from g toward 0 as r counts up to rl, and it continues
                        // across blocks through releasePosition.
                        out[k] = (1.0f - (float) r / (float) rl) * in[k] * g;

                        if (++r >= rl)
                        {
                            s = finished;
                            clearFrom (k + 1);
                            break;
                        }
                    }
                }
                else
                {
                    s = finished;
                    clearFrom (0);
                }
                break;

            default:
                clearFrom (0);
                break;
        }

        lastState = s;
        lastReleasePosition = r;
        lastStartGain = g;
    }

    state = lastState;
    releasePosition = lastReleasePosition;
    releaseStartGain = lastStartGain;
    position += n;
}
} // namespace QxLib
