// One fixed-length slice of a cached audio file: its samples when they are in memory, an optional
// thumbnail, the pinned and requested flags and the time of its last use. Every byte it holds is
// counted in the pool's memory record. Owned by its CachedAudioBuffer.
#pragma once

#include "audiopool/AudioSliceLoaderThread.h"
#include "gui/DeletionBroadcaster.h"
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>
#include <memory>

namespace QxLib
{
struct AudioPoolMemoryInfo;
class AudioSampleBufferQx;
class AudioThumbnailQx;
class CachedAudioPartView;

class CachedAudioPart : public juce::ChangeBroadcaster,
                        public DeletionBroadcaster
{
public:
    /** 0 nothing to load, 1 only the thumbnail is missing, 2 samples are needed. */
    using LoadNeed = int;

    CachedAudioPart (int startSample, int lengthInSamples, int numChannels, double sampleRate,
                     AudioPoolMemoryInfo* memoryInfo, bool thumbnailWanted, int samplesPerThumbnailBlock);
    ~CachedAudioPart() override;

    LoadNeed getLoadNeed() const;

    /** Reads the part's samples from the file (and builds its thumbnail when wanted). A read that
        fails leaves the part as it was and returns false. May throw MemoryException. */
    bool load (AudioSliceLoaderThread::ReaderState& reader);

    /** Copies (clearMissing) or adds numSamples samples of sourceChannel from sourceStart into the
        destination. Without samples the span is silenced (clearMissing), a miss is counted and
        the result is false. */
    bool read (int destChannel, int destStart, juce::AudioBuffer<float>& destination, int sourceChannel,
               int sourceStart, int numSamples, bool clearMissing);

    void setPinned (bool shouldBePinned);
    void unload();
    void request();

    bool isLoaded() const;
    bool hasThumbnail() const;
    bool isRequested() const;
    bool isPinned() const;
    juce::int64 getLastUse() const noexcept { return lastUse.load(); }
    int getStartSample() const;
    int getLengthInSamples() const;
    int getNumChannels() const noexcept { return numChannels; }
    juce::int64 getSizeInBytes() const noexcept;
    void setLastUse (juce::int64 timeBase, juce::int64 now) noexcept { lastUse = now - timeBase; }

    /** Draws the part's waveform (or a lozenge per channel without a thumbnail). */
    void paint (juce::Graphics& g, int x, int y, int width, int height, float verticalScale,
                juce::Colour loadedColour, juce::Colour unloadedColour) const;

    /** A new view of this part (drawn at scale 1.0), registered as its change listener; it turns
        yellow once the part is gone. */
    std::unique_ptr<CachedAudioPartView> createView (juce::Colour loadedColour, juce::Colour unloadedColour);

    /** The part's lock: readers of its state hold it shared, changes of its samples exclusively. */
    const juce::ReadWriteLock& getLock() const noexcept { return partLock; }

private:
    AudioPoolMemoryInfo* memoryInfo;
    juce::ReadWriteLock partLock;
    int startSample;
    int numChannels;
    int length;
    double sampleRate;
    bool thumbnailWanted;
    int samplesPerThumbnailBlock;
    bool requested = false;
    bool pinned = false;
    std::unique_ptr<AudioSampleBufferQx> samples;
    std::unique_ptr<AudioThumbnailQx> thumbnail;
    std::atomic<juce::int64> lastUse { 0 };

    JUCE_DECLARE_NON_COPYABLE (CachedAudioPart)
};
} // namespace QxLib
