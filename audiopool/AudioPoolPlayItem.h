// One queued playback of the offline impulse renderer, owned by the audio pool's play plan: a pool
// file (or a metronome click) with its processing chain (player, resampling and pitch, low cut,
// high cut, attack/release), pre-delay, gain, pan and the gain matrix from its channels to the
// kernel channels. Created, rendered and deleted under the pool lock on the rebuilding thread.
#pragma once

#include "audiopool/AttackReleaseAudioPlugin.h"
#include "audiopool/AudioPool.h"
#include "audiopool/ChannelMixerArray.h"
#include "audiopool/MetroNomeInfo.h"
#include "audiopool/QxAudioPlugin.h"
#include "audiopool/Trigger.h"

#include <memory>

namespace QxLib
{
/** The processing chain of a play item: source -> wrapper -> resampler -> low cut -> high cut ->
    attack/release. Members are destroyed in the reverse of this order. */
struct SamplePlayItemAudioChain
{
    std::unique_ptr<AttackReleaseAudioPlugin> attackRelease;
    std::unique_ptr<juce::IIRFilterAudioSource> lowCut;
    std::unique_ptr<juce::IIRFilterAudioSource> highCut;
    std::unique_ptr<juce::ResamplingAudioSource> resampler;
    std::unique_ptr<QxAudioPlugin> source;
    PlaybackAudioPlugin* player = nullptr;
    std::unique_ptr<QxAudioPluginToAudioSourceWrapper> wrapper;
};

class AudioPool::PlayItem
{
public:
    enum PlayMode
    {
        playOnce = 1,
        loop = 2
    };

    /** Samples of the blocks the chain is prepared for. */
    static constexpr int preparedBlockSize = 4096;
    static constexpr double minimumPitch = (double) 0.01f;
    static constexpr double maximumPitch = 20.0;

    /** Everything a play item is made from besides its source. */
    struct Settings
    {
        Trigger trigger;
        int playMode = playOnce;
        int itemId = -1;
        float gain = 1.0f;
        double attackTime = 0.0;
        double releaseTime = 0.0;
        double sampleRate = 0.0;
        double pitch = 1.0;
        double pan = 0.0;
        double startPosition = 0.0;
        double endPosition = 1.0;
        ChannelMixerArray<float> gainMatrix { 0.0f };
        double lowCut = 0.0;
        double highCut = 1.0;
        double preDelay = 0.0;
        MetroNomeInfo metronome;
        int muteGroup = -1;
        double xFadeTime = 0.0;
        int atype = 0;
    };

    /** With a source (a player: CachedAudioBufferPlugin or AudioSampleBufferPlugin) the chain is
        built and prepared for blocks of 4096 at the settings' sample rate; without one the item
        keeps only its fields. */
    PlayItem (const Settings& settings, std::unique_ptr<QxAudioPlugin> source);

    /** An item without a source playing nothing for the pool item (-1: none). */
    explicit PlayItem (int poolItemId);

    virtual ~PlayItem();

    /** Pre-delay, then the chain, into the buffer (the source's channels, any length). */
    void process (juce::AudioBuffer<float>& buffer);

    /** Adds the item's channels into the block through the gain matrix, pan and gain. */
    void mixInto (juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>& rendered) const;

    /** 192000.99166666667^v - 1 + 1/120 Hz: 1/120 Hz at 0 up to 192000 Hz at 1. */
    static double cutOffFrequency (double normalisedValue);

    /** v <= 0 switches the low cut off; else a 2nd-order Butterworth high-pass at the cut-off. */
    void setLowCut (double value);
    /** v >= 1 switches the high cut off; else a 2nd-order Butterworth low-pass at the cut-off. */
    void setHighCut (double value);
    /** Clamped to 0.01 ... 20; resampling ratio = source rate / render rate x pitch. */
    void setPitch (double value);

    /** The pan law for the index-th receiving kernel channel. */
    float getTargetGain (int panIndex) const noexcept;
    float getCurrentGain (int panIndex) const noexcept;
    bool isRampPending() const noexcept { return gainChanged || panChanged; }
    void commitRamps() noexcept;
    void updateEndSample();

    bool hasChain() const noexcept { return chain != nullptr; }
    float getProgress() const;
    int getLengthInSamples() const;
    double getSourceSampleRate() const;
    int getNumChannels() const;
    /** The source position, or the samples rendered for an item without a source. */
    juce::int64 getPosition() const;

    double getPreDelay() const noexcept { return preDelay; }
    int getPreDelaySamples() const noexcept { return preDelaySamples; }
    double getPitch() const noexcept { return pitch; }
    double getResamplingRatio() const noexcept { return resamplingRatio; }
    bool isFinished() const noexcept { return finished; }
    void setFinished (bool shouldBeFinished) noexcept { finished = shouldBeFinished; }
    bool getKeepAfterRelease() const noexcept { return keepAfterRelease; }
    /** The envelope ended (and the item is not kept after its release). */
    bool isReleased() const noexcept;
    const MetroNomeInfo& getMetronome() const noexcept { return metronome; }
    const ChannelMixerArray<float>& getGainMatrix() const noexcept { return gainMatrix; }
    int getItemId() const noexcept { return itemId; }
    int getEndSample() const noexcept { return endSample; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getPlayMode() const noexcept { return playMode; }
    juce::int64 getSerial() const noexcept { return serial; }
    const SamplePlayItemAudioChain* getChain() const noexcept { return chain.get(); }

    /** Advances an item without a source by the block length. */
    void advancePositionCounter (int numSamples) noexcept { positionCounter += numSamples; }

private:
    void runChain (juce::AudioBuffer<float>& buffer, int start, int count);
    void pull (juce::AudioBuffer<float>& buffer, int start, int count);
    void buildChain (std::unique_ptr<QxAudioPlugin> source, double attackTime, double releaseTime);

    std::unique_ptr<SamplePlayItemAudioChain> chain;
    int playMode = playOnce;
    int itemId = -1;
    Trigger trigger;
    double sampleRate = 0.0;
    double pitch = 1.0;
    double resamplingRatio = 1.0;
    double xFadeTime = 0.0;
    double targetPan = 0.0, currentPan = 0.0;
    bool panChanged = false;
    float targetGain = 1.0f, currentGain = 1.0f;
    bool gainChanged = false;
    double lowCutValue = 0.0;
    double highCutValue = 1.0;
    double startPosition = 0.0, endPosition = 1.0;
    int endSample = 0;
    int preDelaySamples = 0;
    int preDelayDone = 0;
    double preDelay = 0.0;
    int muteGroup = -1;
    bool keepAfterRelease = false;
    MetroNomeInfo metronome;
    ChannelMixerArray<float> gainMatrix { 0.0f };
    juce::int64 serial = 0;
    juce::int64 positionCounter = 0;
    bool finished = false;
    bool fromMetronomeAction = false;

    JUCE_DECLARE_NON_COPYABLE (PlayItem)
};
} // namespace QxLib
