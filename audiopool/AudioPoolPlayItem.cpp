#include "audiopool/AudioPoolPlayItem.h"

#include "audiopool/SampleCounts.h"

#include <atomic>
#include <cmath>

namespace QxLib
{
namespace
{
std::atomic<juce::int64> playItemSerialCounter { 0 };

float panLaw (float gain, double pan, int panIndex) noexcept
{
    if (pan > 0.0 && panIndex == 0)
        return (float) (gain * (1.0 - pan));

    if (pan < 0.0 && panIndex == 1)
        return (float) (gain * (1.0 + pan));

    return gain;
}
} // namespace

AudioPool::PlayItem::PlayItem (const Settings& s, std::unique_ptr<QxAudioPlugin> source)
    : playMode (s.playMode),
      itemId (s.itemId),
      trigger (s.trigger),
      sampleRate (s.sampleRate),
      pitch (s.pitch),
      xFadeTime (s.xFadeTime),
      targetPan (s.pan),
      currentPan (s.pan),
      targetGain (s.gain),
      currentGain (s.gain),
      lowCutValue (s.lowCut),
      highCutValue (s.highCut),
      startPosition (s.startPosition),
      endPosition (s.endPosition),
      preDelaySamples (SampleCounts::secondsToSamples (s.sampleRate, s.preDelay)),
      preDelay (s.preDelay),
      muteGroup (s.muteGroup),
      metronome (s.metronome),
      gainMatrix (s.gainMatrix),
      serial (++playItemSerialCounter),
      fromMetronomeAction (s.atype == 4)
{
    juce::ignoreUnused (xFadeTime, muteGroup, fromMetronomeAction);

    if (source != nullptr)
        buildChain (std::move (source), s.attackTime, s.releaseTime);
}

AudioPool::PlayItem::PlayItem (int poolItemId)
    : itemId (poolItemId), serial (++playItemSerialCounter)
{
}

AudioPool::PlayItem::~PlayItem()
{
    if (chain != nullptr && chain->resampler != nullptr)
        chain->resampler->releaseResources();
}

void AudioPool::PlayItem::buildChain (std::unique_ptr<QxAudioPlugin> source, double attackTime, double releaseTime)
{
    auto* player = dynamic_cast<PlaybackAudioPlugin*> (source.get());

    if (player == nullptr)
        return;

    chain = std::make_unique<SamplePlayItemAudioChain>();
    chain->player = player;
    chain->source = std::move (source);
    chain->wrapper = std::make_unique<QxAudioPluginToAudioSourceWrapper> (chain->source.get(), false);

    const int channels = juce::jmax (1, player->getNumChannels());
    chain->resampler = std::make_unique<juce::ResamplingAudioSource> (chain->wrapper.get(), false, channels);
    chain->resampler->prepareToPlay (preparedBlockSize, sampleRate);
    setPitch (pitch);

    chain->lowCut = std::make_unique<juce::IIRFilterAudioSource> (chain->resampler.get(), false);
    chain->lowCut->prepareToPlay (preparedBlockSize, sampleRate);
    setLowCut (lowCutValue);

    chain->highCut = std::make_unique<juce::IIRFilterAudioSource> (chain->lowCut.get(), false);
    chain->highCut->prepareToPlay (preparedBlockSize, sampleRate);
    setHighCut (highCutValue);

    chain->attackRelease = std::make_unique<AttackReleaseAudioPlugin> (SampleCounts::secondsToSamples (sampleRate, attackTime),
                                                                       SampleCounts::secondsToSamples (sampleRate, releaseTime));
    updateEndSample();
}

//==============================================================================
double AudioPool::PlayItem::cutOffFrequency (double v)
{
    return std::pow (192000.99166666667, v) - 1.0 + 1.0 / 120.0;
}

void AudioPool::PlayItem::setLowCut (double value)
{
    lowCutValue = value;

    if (chain == nullptr)
        return;

    // Off at 0 and below, for a value that is no number, and while no render rate is known.
    if (! (value > 0.0) || ! (sampleRate > 0.0))
        return chain->lowCut->makeInactive();

    const double f = juce::jmin (cutOffFrequency (value), sampleRate / 2.001);
    chain->lowCut->setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, f));
}

void AudioPool::PlayItem::setHighCut (double value)
{
    highCutValue = value;

    if (chain == nullptr)
        return;

    if (! (value < 1.0) || ! (sampleRate > 0.0))
        return chain->highCut->makeInactive();

    const double f = juce::jmin (cutOffFrequency (value), sampleRate / 2.001);
    chain->highCut->setCoefficients (juce::IIRCoefficients::makeLowPass (sampleRate, f));
}

void AudioPool::PlayItem::setPitch (double value)
{
    pitch = value;

    if (! (pitch >= minimumPitch))
        pitch = minimumPitch;
    else if (pitch > maximumPitch)
        pitch = maximumPitch;

    if (chain == nullptr)
        return;

    const double sourceRate = chain->player->getSampleRate();

    // A render rate of 0 renders nothing; the ratio then stays 1 instead of becoming infinite.
    if (sourceRate > 0.0 && sampleRate > 0.0)
        resamplingRatio = sourceRate / sampleRate * pitch;

    chain->resampler->setResamplingRatio (resamplingRatio);
}

void AudioPool::PlayItem::updateEndSample()
{
    const int length = getLengthInSamples();
    endSample = juce::jmax (0, juce::jmin (SampleCounts::toIntSaturated (endPosition * length), length));
}

//==============================================================================
float AudioPool::PlayItem::getTargetGain (int panIndex) const noexcept
{
    return panLaw (targetGain, targetPan, panIndex);
}

float AudioPool::PlayItem::getCurrentGain (int panIndex) const noexcept
{
    return panLaw (currentGain, currentPan, panIndex);
}

void AudioPool::PlayItem::commitRamps() noexcept
{
    currentGain = targetGain;
    currentPan = targetPan;
    gainChanged = false;
    panChanged = false;
}

bool AudioPool::PlayItem::isReleased() const noexcept
{
    return chain != nullptr && chain->attackRelease->isFinished() && ! keepAfterRelease;
}

float AudioPool::PlayItem::getProgress() const
{
    if (chain != nullptr)
        return chain->player->getProgress();

    // Without a source: how far the counter is into the current metronome beat.
    const double beatSamples = sampleRate * 60.0 / metronome.bpm / (metronome.beat * 0.25);

    if (! (beatSamples > 0.0) || ! std::isfinite (beatSamples))
        return 0.0f;

    const double beats = (double) positionCounter / beatSamples;
    return (float) (beats - std::floor (beats));
}

int AudioPool::PlayItem::getLengthInSamples() const
{
    return chain != nullptr ? chain->player->getLengthInSamples() : 0;
}

double AudioPool::PlayItem::getSourceSampleRate() const
{
    return chain != nullptr ? chain->player->getSampleRate() : sampleRate;
}

int AudioPool::PlayItem::getNumChannels() const
{
    return chain != nullptr ? chain->player->getNumChannels() : 0;
}

juce::int64 AudioPool::PlayItem::getPosition() const
{
    return chain != nullptr ? (juce::int64) chain->player->getPosition() : positionCounter;
}

//==============================================================================
void AudioPool::PlayItem::process (juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();

    if (chain == nullptr)
        return buffer.clear();

    if (preDelayDone < preDelaySamples)
    {
        const int remaining = preDelaySamples - preDelayDone;

        if (remaining < n)
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.clear (c, 0, remaining);

            runChain (buffer, remaining, n - remaining);
            preDelayDone += remaining;
        }
        else
        {
            buffer.clear();
            preDelayDone += n;
        }

        return;
    }

    runChain (buffer, 0, n);
}

void AudioPool::PlayItem::pull (juce::AudioBuffer<float>& buffer, int start, int count)
{
    if (count <= 0)
        return;

    chain->highCut->getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, start, count));

    QxAudioPluginProcessInfomation info (start, count, &buffer, &buffer);
    chain->attackRelease->process (info);
}

void AudioPool::PlayItem::runChain (juce::AudioBuffer<float>& buffer, int start, int count)
{
    if (playMode == loop)
        return pull (buffer, start, count);

    auto& envelope = *chain->attackRelease;
    const int p = chain->player->getPosition();

    // The end sample is a source position: count output samples read about count x ratio source
    // samples, so the end lies in this range when it is less than that far ahead (at ratio 1 the
    // range's own length).
    const double outputToEnd = (endSample - p) / resamplingRatio;

    if (p <= endSample && outputToEnd < count)
    {
        const int first = (int) outputToEnd;
        pull (buffer, start, first);
        envelope.startRelease();
        pull (buffer, start + first, count - first);
    }
    else
    {
        pull (buffer, start, count);
    }

    const int state = envelope.getState();

    if (endSample != chain->player->getLengthInSamples()
        && state != AttackReleaseAudioPlugin::releasing && state != AttackReleaseAudioPlugin::finished
        && chain->player->getPosition() >= endSample)
        envelope.startRelease();
}

void AudioPool::PlayItem::mixInto (juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>& rendered) const
{
    const int n = juce::jmin (block.getNumSamples(), rendered.getNumSamples());
    const int sourceChannels = rendered.getNumChannels();
    int receivingChannels = 0;

    for (int o = 0; o < block.getNumChannels(); ++o)
    {
        bool received = false;

        for (int s = 0; s < sourceChannels; ++s)
        {
            const float cell = gainMatrix.get (s, o);

            if (cell == 0.0f)
                continue;

            received = true;

            if (! isRampPending())
            {
                // The framework's add skips gain 0 and clear sources, copies into a block still
                // marked clear and does not multiply by a gain of 1.
                block.addFrom (o, 0, rendered, s, 0, n, getTargetGain (receivingChannels) * cell);
                continue;
            }

            const float from = getCurrentGain (receivingChannels) * cell;
            const float to = getTargetGain (receivingChannels) * cell;

            if (from == to)
                block.addFrom (o, 0, rendered, s, 0, n, from);
            else
                block.addFromWithRamp (o, 0, rendered.getReadPointer (s), n, from, to);
        }

        if (received)
            ++receivingChannels;
    }
}
} // namespace QxLib
