/*
 * Holds one slice of a file, with samples that may or may not be in memory, and keeps the pool's
 * memory record in step with it. totalBytes is counted for the part's whole life, loadedBytes
 * while samples exist, and pinnedParts and pinnedBytes while it is pinned. Each change adds or
 * subtracts getSizeInBytes exactly once. A loader thread asks getLoadNeed and then calls load,
 * players call read, and the pool calls unload, setPinned and request. State is read under the
 * shared lock and changed under the exclusive one, and load and unload send a change message
 * afterwards.
 */
#include "audiopool/CachedAudioPart.h"
#include "audiopool/AudioPoolMemoryInfo.h"
#include "audiopool/AudioSampleBufferQx.h"
#include "audiopool/AudioThumbnailQx.h"
#include "extras/CachedAudioPartView.h"

namespace QxLib
{
CachedAudioPart::CachedAudioPart (int start, int lengthInSamples, int channels, double rate,
                                  AudioPoolMemoryInfo* info, bool wantsThumbnail, int thumbnailBlock)
    : memoryInfo (info), startSample (start), numChannels (channels), length (lengthInSamples),
      sampleRate (rate), thumbnailWanted (wantsThumbnail), samplesPerThumbnailBlock (thumbnailBlock)
{
    const juce::ScopedWriteLock sl (partLock);

    if (memoryInfo != nullptr)
        memoryInfo->totalBytes += getSizeInBytes();
}

CachedAudioPart::~CachedAudioPart()
{
    // Runs before teardown, so listeners such as views learn of the deletion while the part is
    // still whole.
    notifyDeletion();

    const juce::ScopedWriteLock sl (partLock);

    if (memoryInfo != nullptr)
    {
        if (samples != nullptr)
            memoryInfo->loadedBytes -= getSizeInBytes();

        if (pinned)
        {
            --memoryInfo->pinnedParts;
            memoryInfo->pinnedBytes -= getSizeInBytes();
        }

        memoryInfo->totalBytes -= getSizeInBytes();
    }

    thumbnail.reset();
    samples.reset();
}

juce::int64 CachedAudioPart::getSizeInBytes() const noexcept
{
    return AudioPoolMemoryInfo::bytesFor (numChannels, length);
}

CachedAudioPart::LoadNeed CachedAudioPart::getLoadNeed() const
{
    const juce::ScopedReadLock sl (partLock);

    if (samples != nullptr)
        return 0;

    // A pinned or requested part needs its samples even when a thumbnail already exists.
    if (pinned || requested)
        return 2;

    if (thumbnail != nullptr || ! thumbnailWanted)
        return 0;

    // Need 1 also loads the samples, because load builds the thumbnail from them.
    return 1;
}

bool CachedAudioPart::load (AudioSliceLoaderThread::ReaderState& reader)
{
    const juce::ScopedReadLock sl (partLock);

    if (getLoadNeed() == 0)
        return true;

    // The file is read into a fresh buffer before the exclusive lock is taken, and the result is
    // swapped in afterwards. On failure the old state stays as it was.
    auto newSamples = std::make_unique<AudioSampleBufferQx> (numChannels, length, sampleRate);

    if (! reader.readPart (*newSamples, startSample))
        return false;

    {
        const juce::ScopedWriteLock wl (partLock);

        // Counts the bytes only when no samples were present, so reloading a loaded part does not
        // count them twice.
        if (samples == nullptr && memoryInfo != nullptr)
            memoryInfo->loadedBytes += getSizeInBytes();

        samples = std::move (newSamples);
        requested = false;

        if (thumbnailWanted)
            thumbnail = std::make_unique<AudioThumbnailQx> (samples->getBuffer(), samplesPerThumbnailBlock, memoryInfo);
    }

    sendChangeMessage();
    return true;
}

bool CachedAudioPart::read (int destChannel, int destStart, juce::AudioBuffer<float>& destination,
                            int sourceChannel, int sourceStart, int numSamples, bool clearMissing)
{
    if (numSamples <= 0)
        return true;

    const juce::ScopedReadLock sl (partLock);

    if (samples == nullptr)
    {
        // A destination already marked as cleared is left alone.
        if (clearMissing && ! destination.hasBeenCleared())
            destination.clear (destChannel, destStart, numSamples);

        if (memoryInfo != nullptr)
            ++memoryInfo->missCount;

        return false;
    }

    // Samples beyond the part (a read past the file's end) are silence.
    const int available = juce::jlimit (0, numSamples, length - sourceStart);
    const auto& source = samples->getBuffer();

    // An invalid channel or a negative start silences the span but, unlike a missing load, counts
    // no miss.
    if (sourceChannel < 0 || sourceChannel >= source.getNumChannels() || sourceStart < 0)
    {
        if (clearMissing)
            destination.clear (destChannel, destStart, numSamples);

        return false;
    }

    if (clearMissing)
    {
        destination.copyFrom (destChannel, destStart, source, sourceChannel, sourceStart, available);

        if (available < numSamples)
            destination.clear (destChannel, destStart + available, numSamples - available);
    }
    else
    {
        // In add mode the samples past the part are skipped, since adding silence changes nothing.
        destination.addFrom (destChannel, destStart, source, sourceChannel, sourceStart, available, 1.0f);
    }

    return true;
}

void CachedAudioPart::setPinned (bool shouldBePinned)
{
    const juce::ScopedWriteLock sl (partLock);

    // Repeating the current state returns early, which keeps the pin counters balanced.
    if (pinned == shouldBePinned)
        return;

    pinned = shouldBePinned;

    if (memoryInfo != nullptr)
    {
        memoryInfo->pinnedParts += pinned ? 1 : -1;
        memoryInfo->pinnedBytes += pinned ? getSizeInBytes() : -getSizeInBytes();
    }
}

void CachedAudioPart::unload()
{
    {
        const juce::ScopedWriteLock sl (partLock);

        if (samples != nullptr && memoryInfo != nullptr)
            memoryInfo->loadedBytes -= getSizeInBytes();

        samples.reset();
        // Resetting last use to 0 marks the part as unused.
        lastUse = 0;
    }

    sendChangeMessage();
}

void CachedAudioPart::request()
{
    const juce::ScopedWriteLock sl (partLock);
    requested = true;
}

bool CachedAudioPart::isLoaded() const
{
    const juce::ScopedReadLock sl (partLock);
    return samples != nullptr;
}

bool CachedAudioPart::hasThumbnail() const
{
    const juce::ScopedReadLock sl (partLock);
    return thumbnail != nullptr;
}

bool CachedAudioPart::isRequested() const
{
    const juce::ScopedReadLock sl (partLock);
    return requested;
}

bool CachedAudioPart::isPinned() const
{
    const juce::ScopedReadLock sl (partLock);
    return pinned;
}

int CachedAudioPart::getStartSample() const
{
    const juce::ScopedReadLock sl (partLock);
    return startSample;
}

int CachedAudioPart::getLengthInSamples() const
{
    const juce::ScopedReadLock sl (partLock);
    return length;
}

void CachedAudioPart::paint (juce::Graphics& g, int x, int y, int width, int height, float verticalScale,
                             juce::Colour loadedColour, juce::Colour unloadedColour) const
{
    const juce::ScopedReadLock sl (partLock);

    if (width <= 0 || height <= 0 || numChannels <= 0)
        return;

    g.setColour (samples != nullptr ? loadedColour : unloadedColour);

    if (thumbnail == nullptr)
    {
        // Without a thumbnail, each channel gets a lozenge whose half-height is rowHeight * m²,
        // with m the distance from the nearer edge as a fraction of the width. With a width of 100
        // and a row height of 40, column 25 gives a half-height of 2.5 and the middle gives 10.
        const int rowHeight = height / numChannels;

        for (int k = 0; k < numChannels; ++k)
        {
            const int centre = (int) (((float) k + 0.5f) * (float) height / (float) numChannels);

            for (int column = 0; column < width; ++column)
            {
                float m = (float) column / (float) width;

                if (m > 0.5f)
                    m = 1.0f - m;

                const float half = (float) rowHeight * m * m;
                const int top = (int) ((float) centre - half);
                const int bottom = (int) ((float) centre + half);

                if (bottom > top)
                    g.fillRect (x + column, y + top, 1, bottom - top);
            }
        }

        return;
    }

    if (thumbnail->getNumChannels() == 0 || thumbnail->getNumPoints() == 0)
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (x, y);

    // When the view is at least twice as wide as the thumbnail's points, a temporary thumbnail of
    // about one block per pixel is built from the samples. It is not counted in the memory record.
    if (width >= 2 * thumbnail->getNumPoints() && samples != nullptr)
    {
        const AudioThumbnailQx finer (samples->getBuffer(), juce::jmax (1, length / width), nullptr);
        finer.drawChannels (g, width, height, verticalScale, 0.0f, false, -1, 80.0f, 0.0f, 1.0f);
    }
    else
    {
        thumbnail->drawChannels (g, width, height, verticalScale, 0.0f, false, -1, 80.0f, 0.0f, 1.0f);
    }
}

std::unique_ptr<CachedAudioPartView> CachedAudioPart::createView (juce::Colour loadedColour, juce::Colour unloadedColour)
{
    return CachedAudioPartView::create (*this, loadedColour, unloadedColour);
}
} // namespace QxLib
