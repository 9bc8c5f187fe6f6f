// Player of a pool file for the offline impulse renderer: plays a CachedAudioBuffer from its start
// position, either once to the end of the file or looping between start and end with a linear or
// constant-power crossfade at the loop end. Created, run and deleted on the rebuilding thread;
// the position may be read from another thread.
#pragma once

#include "audiopool/QxAudioPlugin.h"

#include <atomic>

namespace QxLib
{
class CachedAudioBuffer;
struct AudioPoolMemoryInfo;

class CachedAudioBufferPlugin : public QxAudioPlugin,
                                public PlaybackAudioPlugin
{
public:
    /** Start and end sample from the relative positions and the file length, the crossfade length
        from the file's sample rate; the position is set to the start sample. Reads look ahead by
        the memory record's cache level (none without a record). The buffer is not owned. */
    CachedAudioBufferPlugin (CachedAudioBuffer* buffer, bool loop, double relativeStart, double relativeEnd,
                             double crossfadeSeconds, bool constantPower,
                             const AudioPoolMemoryInfo* memoryInfo = nullptr);
    ~CachedAudioBufferPlugin() override;

    juce::Identifier getTypeName() const override;
    void process (QxAudioPluginProcessInfomation& info) override;

    float getProgress() override;
    int getLengthInSamples() override;
    double getSampleRate() override;
    int getNumChannels() override;
    int getPosition() override { return position.load (std::memory_order_acquire); }
    void setEndPosition (double relative) override;
    void setStartPosition (double relative) override;
    void setPosition (double relative) override;
    void setCrossfadeSeconds (double seconds) override;
    void setConstantPowerCrossfade (bool constantPower) override { constantPowerCrossfade = constantPower; }

    bool isLooping() const noexcept { return loop; }
    int getStartSample() const noexcept { return startSample; }
    int getEndSample() const noexcept { return endSample; }
    int getCrossfadeSamples() const noexcept { return crossfadeSamples; }

private:
    void readChunk (juce::AudioBuffer<float>& destination, int numChannels, int destStart, int sourceStart, int count);
    void crossfadeChunk (juce::AudioBuffer<float>& destination, int numChannels, int destStart, int chunkPosition,
                         int count, int length);
    void ensureScratch();
    int lookAhead() const noexcept;

    bool loop;
    std::atomic<int> position { 0 };
    CachedAudioBuffer* buffer;
    double relativeStart = 0.0;
    int startSample = 0;
    double relativeEnd = 1.0;
    int endSample = 0;
    double crossfadeSeconds = 0.0;
    int crossfadeSamples = 0;
    bool constantPowerCrossfade = false;

    const AudioPoolMemoryInfo* memoryInfo;
    int fileChannels = 0;
    /** Loop-end and partner samples of one crossfade region, sized outside process. */
    juce::AudioBuffer<float> scratch;

    JUCE_DECLARE_NON_COPYABLE (CachedAudioBufferPlugin)
};
} // namespace QxLib
