// The sample store behind every audio file of the audio pool. It opens a file, cuts its length
// into parts of 262144 samples and keeps each part's samples in memory only while they are needed
// (pinned, requested or loaded by a streaming pool). Readers copy spans out of it; a span whose
// part is not in memory reads as silence. Each pool item owns one.
#pragma once

#include "audiopool/AudioPoolStatus.h"
#include "audiopool/CachedAudioPart.h"
#include "gui/EvenSplit.h"
#include "gui/DeletionBroadcaster.h"
#include <juce_events/juce_events.h>

#include <memory>

namespace QxLib
{
struct AudioPoolMemoryInfo;
class CachedAudioBufferPlugin;
class CachedAudioPartView;

class CachedAudioBuffer : public juce::ChangeBroadcaster,
                          public DeletionBroadcaster
{
public:
    CachedAudioBuffer (AudioPoolMemoryInfo* memoryInfo, int ownerId, bool thumbnailsWanted,
                       int samplesPerThumbnailBlock, juce::int64 timeBase, bool pinAllParts);
    ~CachedAudioBuffer() override;

    /** Opens the file and creates its parts without reading samples: 2 opened, 3 not found (or
        not a regular file), 4 no format reads it (or its header claims more samples than the
        file can hold), 5 already opened (nothing changes), 6 its samples would take the files
        of the pool beyond the memory limit (nothing of it is read past its header). */
    AudioPoolStatus open (const juce::String& path);

    /** Loads, on the calling thread, every part whose need is at least minimumNeed, at most
        maximumLoads of them (-1: no limit). False when a part could not be read. */
    bool loadParts (juce::Thread* poolThread, int maximumLoads, int minimumNeed);

    /** The largest load need of the parts (0 without parts). */
    int getMaxLoadNeed() const;

    /** Copies numSamples samples from start into the destination; parts not in memory read as
        silence (clearMissing) and make the result false. Stamps the last use of the touched parts
        and of the lookAheadParts parts after them. Does not allocate. */
    bool read (int sourceChannel, int start, int numSamples, juce::AudioBuffer<float>& destination,
               int destChannel, int destStart, bool clearMissing, int lookAheadParts);

    void pinAllParts();
    /** Pins the parts that contain one of the positions (0..1 of the length) and the level - 1
        parts after each; unpins all others. */
    void pinPartsAtPositions (const juce::Array<double>& positions, int level);
    void pinPartsAtSamples (const juce::Array<int>& samplePositions, int level);

    void requestPart (int index);
    void unloadPart (int index);
    /** Among parts without samples and not requested, the one used last. */
    bool findPartToLoad (int& index, juce::int64& time) const;
    /** Among loaded parts neither pinned nor requested, the one used longest ago. */
    bool findPartToEvict (int& index, juce::int64& time) const;

    /** A new player of this buffer, made under the buffer lock: from the relative start to the
        relative end (0..1 of the length), once or looping with a crossfade of crossfadeSeconds
        (constant power or linear). Its play position is the start sample; it looks ahead by the
        memory record's cache level. The buffer must outlive the player. */
    std::unique_ptr<CachedAudioBufferPlugin> createPlugin (bool loop, double relativeStart, double relativeEnd,
                                                           double crossfadeSeconds, bool constantPowerCrossfade);

    /** Appends a new view of every part, in order, to the list (made under the buffer lock). */
    void createPartViews (juce::OwnedArray<CachedAudioPartView>& views, juce::Colour loadedColour,
                          juce::Colour unloadedColour);

    /** The buffer lock, held by every operation that reads or changes the part list or the length. */
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    int getNumChannels() const;
    double getSampleRate() const;
    int getLengthInSamples() const;
    int getNumParts() const;
    int getNumPartsWithThumbnail() const;
    CachedAudioPart* getPart (int index) const;
    juce::String getFilePath() const;
    /** True once a file has been opened into at least one part. */
    bool isOpen() const;
    int getOwnerId() const noexcept { return ownerId; }
    void setOwnerId (int newOwnerId) noexcept { ownerId = newOwnerId; }

    /** Most bytes of samples (counted in the memory record's totalBytes) that the files of the
        pool may hold together when every part is pinned; a file that would go beyond is not
        opened (status 6). Negative: no limit (the default). */
    void setMemoryLimit (juce::int64 maxBytes) noexcept { memoryLimitBytes = maxBytes; }

    static constexpr int defaultPartLength = 0x40000;

private:
    EvenSplit split;
    AudioPoolMemoryInfo* memoryInfo;
    juce::int64 timeBase;
    juce::CriticalSection lock;
    int length = 0;
    int numChannels = 0;
    double sampleRate = 1.0;
    int partLength = defaultPartLength;
    int partsWithThumbnail = 0;
    int ownerId;
    juce::OwnedArray<CachedAudioPart> parts;
    juce::String filePath;
    bool thumbnailsWanted;
    int samplesPerThumbnailBlock;
    bool pinAll;
    juce::int64 memoryLimitBytes = -1;

    JUCE_DECLARE_NON_COPYABLE (CachedAudioBuffer)
};
} // namespace QxLib
