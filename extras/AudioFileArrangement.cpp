/*
 * Keeps an arrangement's audio file items under one lock and maintains a summary of them: a 64-bit
 * content hash and a comma-separated list of distinct file names. Each mutation recomputes the
 * summary through updateSummary while it still holds the lock. That lock is a recursive critical
 * section, so the nested lock there does not deadlock. The hash also sits in an atomic so
 * getContentHash reads it without the lock.
 */
#include "extras/AudioFileArrangement.h"

#include "platform/StoredPaths.h"

#include <cstdint>

namespace QxLib
{
namespace
{
/** r := 101 r + code point over the text, wrapping at 64 bits. */
std::uint64_t hash64 (const juce::String& text)
{
    std::uint64_t r = 0;

    for (auto t = text.getCharPointer(); ! t.isEmpty();)
        r = 101u * r + (std::uint64_t) (std::uint32_t) t.getAndAdvance();

    return r;
}
} // namespace

AudioFileArrangement::AudioFileArrangement (juce::Array<FileAccessCallback*> callbacks)
    : fileAccessCallbacks (std::move (callbacks))
{
}

AudioFileArrangement::~AudioFileArrangement() = default;

void AudioFileArrangement::addItem (const MultiPlatformFileLocation& location, int trackNumber)
{
    const juce::ScopedLock sl (lock);
    items.add (new Item (location, trackNumber));
    updateSummary();
}

void AudioFileArrangement::setAlternativeSource (const juce::String& source)
{
    const juce::ScopedLock sl (lock);
    alternativeSource = source;
    updateSummary();
}

void AudioFileArrangement::updateSummary()
{
    const juce::ScopedLock sl (lock);
    std::uint64_t h = 0;
    juce::StringArray names;
    std::uint64_t k = 0;

    for (const auto* item : items)
    {
        ++k;
        const auto absolutePath = item->location.getAbsoluteFile().getFullPathName();
        const auto key = absolutePath + ";" + item->location.getRelativePath();
        // Multiplying by track number + 1 and by the 1-based position k makes both enter the hash;
        // a track number of -1 gives factor 0, so that item adds nothing.
        const auto trackFactor = (std::uint64_t) ((juce::int64) item->trackNumber + 1);
        h += hash64 (key) * trackFactor * k;

        const auto name = StoredPaths::getFileName (absolutePath);

        // Names keep first-seen order and appear once each, even when several paths share a file
        // name.
        if (! names.contains (name))
            names.add (name);
    }

    contentHash.store ((juce::int64) (h + hash64 (alternativeSource)));
    fileNameList = names.joinIntoString (",");
}

void AudioFileArrangement::replaceFileLocation (const MultiPlatformFileLocation& oldLocation, const juce::File& newFile)
{
    const juce::ScopedLock sl (lock);

    // A copy, in case the caller passed one of the items' own locations, which changes on the way.
    const MultiPlatformFileLocation old (oldLocation);

    for (auto* item : items)
        if (item->location == old)
            item->location.takeFieldsFrom (MultiPlatformFileLocation (newFile, fileAccessCallbacks));

    updateSummary();
    // The change message is delivered asynchronously on the message thread, after this call has
    // released the lock.
    sendChangeMessage();
}

std::vector<MultiPlatformFileLocation> AudioFileArrangement::getDistinctLocations() const
{
    const juce::ScopedLock sl (lock);
    std::vector<MultiPlatformFileLocation> result;

    if (alternativeSource.isNotEmpty())
        return result;

    for (const auto* item : items)
    {
        bool known = false;

        // A linear scan for each item keeps the first occurrence of each location, in item order.
        for (const auto& l : result)
            known = known || l == item->location;

        if (! known)
            result.push_back (item->location);
    }

    return result;
}

int AudioFileArrangement::getNumItems() const
{
    const juce::ScopedLock sl (lock);
    return items.size();
}

MultiPlatformFileLocation AudioFileArrangement::getItemLocation (int index) const
{
    const juce::ScopedLock sl (lock);
    // An out-of-range index gives null from the owned array, and so a location built from empty
    // arguments.
    if (const auto* item = items[index])
        return item->location;

    return MultiPlatformFileLocation ({}, {});
}

juce::String AudioFileArrangement::getFileNameList() const
{
    const juce::ScopedLock sl (lock);
    return fileNameList;
}
} // namespace QxLib
