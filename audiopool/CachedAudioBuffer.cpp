#include "audiopool/CachedAudioBuffer.h"
#include "audiopool/AudioPoolMemoryInfo.h"
#include "audiopool/CachedAudioBufferPlugin.h"
#include "extras/CachedAudioPartView.h"
#include "platform/PlatformFiles.h"

namespace QxLib
{
CachedAudioBuffer::CachedAudioBuffer (AudioPoolMemoryInfo* info, int owner, bool wantsThumbnails,
                                      int thumbnailBlock, juce::int64 base, bool shouldPinAll)
    : memoryInfo (info), timeBase (base), ownerId (owner), thumbnailsWanted (wantsThumbnails),
      samplesPerThumbnailBlock (thumbnailBlock), pinAll (shouldPinAll)
{
}

CachedAudioBuffer::~CachedAudioBuffer()
{
    notifyDeletion();

    const juce::ScopedLock sl (lock);
    parts.clear();
}

AudioPoolStatus CachedAudioBuffer::open (const juce::String& path)
{
    const juce::ScopedLock sl (lock);

    if (! parts.isEmpty())
        return audioPoolAlreadyOpen;

    partsWithThumbnail = 0;
    length = 0;
    numChannels = 0;
    sampleRate = 44100.0;

    if (! PlatformFiles::isOpenableRegularFile (path))
        return audioPoolFileNotFound;

    AudioSliceLoaderThread::ReaderState reader (path, 32768);

    if (! reader.isValid())
        return audioPoolUnreadable;

    // Decided from the header, before anything is decoded: a file that is loaded whole may not
    // take the pool beyond its memory limit.
    if (pinAll && memoryLimitBytes >= 0)
    {
        const auto inUse = memoryInfo != nullptr ? memoryInfo->totalBytes.load() : (juce::int64) 0;

        if (inUse + AudioPoolMemoryInfo::bytesFor (reader.getNumChannels(), reader.getLengthInSamples()) > memoryLimitBytes)
            return audioPoolOverMemoryLimit;
    }

    length = reader.getLengthInSamples();
    numChannels = reader.getNumChannels();
    sampleRate = reader.getSampleRate();
    split.reset (length, partLength);
    filePath = path;

    for (int i = 0; i < split.numBlocks; ++i)
        parts.add (new CachedAudioPart (split.getBlockStart (i), split.getBlockLength (i), numChannels, sampleRate,
                                        memoryInfo, thumbnailsWanted, samplesPerThumbnailBlock));

    if (pinAll)
        pinAllParts();

    sendChangeMessage();
    return audioPoolOpened;
}

bool CachedAudioBuffer::loadParts (juce::Thread* poolThread, int maximumLoads, int minimumNeed)
{
    if (getMaxLoadNeed() < minimumNeed)
        return true;

    AudioSliceLoaderThread loader (getFilePath(), poolThread, maximumLoads);

    {
        const juce::ScopedLock sl (lock);

        for (auto* part : parts)
            if (part->getLoadNeed() >= minimumNeed)
                loader.addPart (part);
    }

    loader.handleAsyncUpdate();
    const auto* reader = loader.getReaderState();
    const bool readerValid = reader != nullptr && reader->isValid();

    if (readerValid)
        loader.loadListedParts();

    loader.releaseReader();

    if (readerValid)
    {
        const juce::ScopedLock sl (lock);
        int count = 0;

        for (auto* part : parts)
            if (part->hasThumbnail())
                ++count;

        partsWithThumbnail = count;
    }

    return readerValid && loader.getNumFailedLoads() == 0;
}

int CachedAudioBuffer::getMaxLoadNeed() const
{
    const juce::ScopedLock sl (lock);
    int need = 0;

    for (auto* part : parts)
        need = juce::jmax (need, part->getLoadNeed());

    return need;
}

bool CachedAudioBuffer::read (int sourceChannel, int start, int numSamples, juce::AudioBuffer<float>& destination,
                              int destChannel, int destStart, bool clearMissing, int lookAheadParts)
{
    if (numSamples <= 0)
        return true;

    const juce::ScopedLock sl (lock);
    const auto now = juce::Time::currentTimeMillis();
    const int L = partLength;
    const int first = start / L;
    const int last = (start + numSamples - 1) / L;
    int d = destStart;
    bool allPresent = true;

    for (int i = first; i <= last; ++i)
    {
        const int offset = i == first ? start % L : 0;
        const int end = i == last ? (start + numSamples - 1) % L : L - 1;
        const int span = end - offset + 1;

        if (auto* part = parts[i])
        {
            if (! part->read (destChannel, d, destination, sourceChannel, offset, span, clearMissing))
                allPresent = false;

            part->setLastUse (timeBase, now);
        }
        else
        {
            // Beyond the file's end: silence.
            if (clearMissing)
                destination.clear (destChannel, d, span);

            allPresent = false;
        }

        d += span;
    }

    for (int i = last + 1; i <= last + lookAheadParts && i < parts.size(); ++i)
        parts.getUnchecked (i)->setLastUse (timeBase, now);

    return allPresent;
}

void CachedAudioBuffer::pinAllParts()
{
    const juce::ScopedLock sl (lock);

    for (auto* part : parts)
        part->setPinned (true);
}

void CachedAudioBuffer::pinPartsAtPositions (const juce::Array<double>& positions, int level)
{
    juce::Array<int> samplePositions;

    {
        const juce::ScopedLock sl (lock);

        for (auto p : positions)
            samplePositions.add ((int) ((double) length * p));
    }

    pinPartsAtSamples (samplePositions, level);
}

void CachedAudioBuffer::pinPartsAtSamples (const juce::Array<int>& samplePositions, int level)
{
    const juce::ScopedLock sl (lock);
    int remaining = 0;

    for (auto* part : parts)
    {
        const int partStart = part->getStartSample();
        const int partEnd = partStart + part->getLengthInSamples();
        bool contains = false;

        for (auto s : samplePositions)
            contains = contains || (partStart <= s && s < partEnd);

        if (contains)
        {
            part->setPinned (true);
            remaining = level - 1;
        }
        else if (remaining > 0)
        {
            part->setPinned (true);
            --remaining;
        }
        else
        {
            part->setPinned (false);
        }
    }
}

void CachedAudioBuffer::requestPart (int index)
{
    const juce::ScopedLock sl (lock);

    if (auto* part = parts[index])
        part->request();
}

void CachedAudioBuffer::unloadPart (int index)
{
    const juce::ScopedLock sl (lock);

    if (auto* part = parts[index])
        part->unload();
}

bool CachedAudioBuffer::findPartToLoad (int& index, juce::int64& time) const
{
    const juce::ScopedLock sl (lock);
    bool found = false;

    for (int i = 0; i < parts.size(); ++i)
    {
        auto* part = parts.getUnchecked (i);

        if (part->isLoaded() || part->isRequested())
            continue;

        if (! found || part->getLastUse() > time)
        {
            index = i;
            time = part->getLastUse();
            found = true;
        }
    }

    return found;
}

bool CachedAudioBuffer::findPartToEvict (int& index, juce::int64& time) const
{
    const juce::ScopedLock sl (lock);
    bool found = false;

    for (int i = 0; i < parts.size(); ++i)
    {
        auto* part = parts.getUnchecked (i);

        if (! part->isLoaded() || part->isPinned() || part->isRequested())
            continue;

        if (! found || part->getLastUse() < time)
        {
            index = i;
            time = part->getLastUse();
            found = true;
        }
    }

    return found;
}

std::unique_ptr<CachedAudioBufferPlugin> CachedAudioBuffer::createPlugin (bool loop, double relativeStart,
                                                                       double relativeEnd, double crossfadeSeconds,
                                                                       bool constantPowerCrossfade)
{
    const juce::ScopedLock sl (lock);
    return std::make_unique<CachedAudioBufferPlugin> (this, loop, relativeStart, relativeEnd, crossfadeSeconds,
                                                      constantPowerCrossfade, memoryInfo);
}

void CachedAudioBuffer::createPartViews (juce::OwnedArray<CachedAudioPartView>& views, juce::Colour loadedColour,
                                         juce::Colour unloadedColour)
{
    const juce::ScopedLock sl (lock);

    for (auto* part : parts)
        views.add (part->createView (loadedColour, unloadedColour).release());
}

int CachedAudioBuffer::getNumChannels() const
{
    const juce::ScopedLock sl (lock);
    return numChannels;
}

double CachedAudioBuffer::getSampleRate() const
{
    const juce::ScopedLock sl (lock);
    return sampleRate;
}

int CachedAudioBuffer::getLengthInSamples() const
{
    const juce::ScopedLock sl (lock);
    return length;
}

int CachedAudioBuffer::getNumParts() const
{
    const juce::ScopedLock sl (lock);
    return parts.size();
}

int CachedAudioBuffer::getNumPartsWithThumbnail() const
{
    const juce::ScopedLock sl (lock);
    return partsWithThumbnail;
}

CachedAudioPart* CachedAudioBuffer::getPart (int index) const
{
    const juce::ScopedLock sl (lock);
    return parts[index];
}

juce::String CachedAudioBuffer::getFilePath() const
{
    const juce::ScopedLock sl (lock);
    return filePath;
}

bool CachedAudioBuffer::isOpen() const
{
    const juce::ScopedLock sl (lock);
    return filePath.isNotEmpty() && ! parts.isEmpty();
}
} // namespace QxLib
