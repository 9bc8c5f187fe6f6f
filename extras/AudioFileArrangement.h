// The audio files of an arrangement: items naming a file through a MultiPlatformFileLocation,
// each with a track number. The missing-file selector lists its distinct locations and replaces a
// location in every item that uses it; a content hash and the list of file names summarise it for
// its owner. Any thread may call it; it guards its items with its own lock.
#pragma once

#include "extras/MultiPlatformFileLocation.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <vector>

namespace QxLib
{
class AudioFileArrangement : public juce::ChangeBroadcaster
{
public:
    struct Item
    {
        Item (const MultiPlatformFileLocation& l, int track) : location (l), trackNumber (track) {}

        MultiPlatformFileLocation location;
        int trackNumber = 0;
    };

    /** The callbacks (not owned) are given to every location made by replaceFileLocation. */
    explicit AudioFileArrangement (juce::Array<FileAccessCallback*> callbacks = {});
    ~AudioFileArrangement() override;

    /** Appends an item and updates the summary; sends no change message. */
    void addItem (const MultiPlatformFileLocation& location, int trackNumber);

    /** When not empty, the arrangement reports no file locations; it also enters the hash. */
    void setAlternativeSource (const juce::String& source);

    /** Recomputes the content hash and the list of distinct file names. */
    void updateSummary();

    /** Points every item whose location equals the old one at the new file, then updates the
        summary and sends a change message (also when no item matched). */
    void replaceFileLocation (const MultiPlatformFileLocation& oldLocation, const juce::File& newFile);

    /** Copies of the items' locations in item order, each only once; none with an alternative
        source. */
    std::vector<MultiPlatformFileLocation> getDistinctLocations() const;

    int getNumItems() const;
    MultiPlatformFileLocation getItemLocation (int index) const;

    juce::int64 getContentHash() const noexcept { return contentHash.load(); }
    juce::String getFileNameList() const;

private:
    juce::String alternativeSource;
    juce::OwnedArray<Item> items;
    juce::CriticalSection lock;
    juce::Array<FileAccessCallback*> fileAccessCallbacks;
    std::atomic<juce::int64> contentHash { 0 };
    juce::String fileNameList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFileArrangement)
};
} // namespace QxLib
