#include "audiopool/MP3FileData.h"
#include <mpg123.h>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace QxLib
{
namespace
{
void initialiseLibrary()
{
    static std::once_flag once;
    std::call_once (once, [] { mpg123_init(); });
}

// Only 16-bit output at the file's own rate and channel count.
void restrictToSigned16 (mpg123_handle* handle)
{
    mpg123_param (handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    mpg123_format_none (handle);

    const long* rates = nullptr;
    size_t numRates = 0;
    mpg123_rates (&rates, &numRates);

    for (size_t i = 0; i < numRates; ++i)
        mpg123_format (handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
}

// Reader callbacks that let libmpg123 scan a framework stream.
ssize_t readFromStream (void* handle, void* buffer, size_t bytes)
{
    auto* stream = static_cast<juce::InputStream*> (handle);
    const int got = stream->read (buffer, (int) juce::jmin (bytes, (size_t) 0x7fffffff));
    return got < 0 ? -1 : (ssize_t) got;
}

off_t seekInStream (void* handle, off_t offset, int whence)
{
    auto* stream = static_cast<juce::InputStream*> (handle);
    juce::int64 target = offset;

    if (whence == SEEK_CUR)
        target += stream->getPosition();
    else if (whence == SEEK_END)
    {
        const auto total = stream->getTotalLength();

        if (total < 0)
            return -1;

        target += total;
    }

    if (target < 0 || ! stream->setPosition (target))
        return -1;

    return (off_t) stream->getPosition();
}

constexpr size_t decodeChunkBytes = 32768;
} // namespace

MP3FileData::MP3FileData (const juce::String& p, juce::int64 time)
    : path (p), lastWriteTime (time)
{
    initialiseLibrary();
}

MP3FileData::~MP3FileData()
{
    close();
}

bool MP3FileData::readProperties (juce::InputStream& stream)
{
    const auto oldPosition = stream.getPosition();
    stream.setPosition (0);

    bool found = false;
    auto* handle = mpg123_new (nullptr, nullptr);

    if (handle != nullptr)
    {
        restrictToSigned16 (handle);

        if (mpg123_replace_reader_handle (handle, readFromStream, seekInStream, nullptr) == MPG123_OK
            && mpg123_open_handle (handle, &stream) == MPG123_OK)
        {
            long rate = 0;
            int numChannels = 0, encoding = 0;

            if (mpg123_scan (handle) == MPG123_OK
                && mpg123_getformat (handle, &rate, &numChannels, &encoding) == MPG123_OK
                && rate > 0 && numChannels > 0)
            {
                const auto length = mpg123_length (handle);

                if (length >= 0)
                {
                    sampleRate = (double) rate;
                    channels = numChannels;
                    lengthInFrames = (juce::int64) length;
                    duration = (double) lengthInFrames / sampleRate;
                    found = true;
                }
            }

            mpg123_close (handle);
        }

        mpg123_delete (handle);
    }

    stream.setPosition (oldPosition);

    if (! found)
    {
        sampleRate = 0.0;
        channels = 0;
        lengthInFrames = 0;
        duration = 0.0;
    }

    bytesPerFrame = channels * 2;
    return found;
}

void MP3FileData::open (juce::InputStream& stream)
{
    stream.setPosition (0);
    resumePosition = 0;
    exhausted = false;
    ok = false;

    // A channel count of 0 would make every frame count a division by zero.
    if (channels <= 0 || bytesPerFrame <= 0)
        return;

    sourceBuffer.calloc ((size_t) sourceBlockBytes);
    destinationBlockBytes = (int) decodeChunkBytes;
    destinationBuffer.calloc ((size_t) destinationBlockBytes);

    decoder = mpg123_new (nullptr, nullptr);

    if (decoder == nullptr)
        return;

    restrictToSigned16 (decoder);
    ok = mpg123_open_feed (decoder) == MPG123_OK;
    streamOpen = true;
    ++openCount;
}

void MP3FileData::close()
{
    if (decoder != nullptr)
    {
        mpg123_close (decoder);
        mpg123_delete (decoder);
        decoder = nullptr;
    }

    streamOpen = false;
}

void MP3FileData::appendDecoded (const unsigned char* data, size_t bytes)
{
    const size_t samples = bytes / 2;

    if (samples == 0)
        return;

    // Drop the frames already taken before the queue grows again.
    if (queueFront > 0 && queueFront >= queue.size() / 2)
    {
        queue.erase (queue.begin(), queue.begin() + (std::ptrdiff_t) queueFront);
        queueFront = 0;
    }

    const size_t oldSize = queue.size();
    queue.resize (oldSize + samples);
    std::memcpy (queue.data() + oldSize, data, samples * 2);
    decodedFrames += (juce::int64) (samples / (size_t) channels);
}

void MP3FileData::removeFramesBefore (juce::int64 frame)
{
    const auto first = getFirstQueuedFrame();

    if (frame <= first)
        return;

    const auto toRemove = juce::jmin (frame - first, getQueuedFrames());
    queueFront += (size_t) (toRemove * channels);
    removedBytes += toRemove * bytesPerFrame;
}

bool MP3FileData::feed (const void* data, size_t bytes, bool& producedOutput)
{
    size_t done = 0;
    int result = mpg123_decode (decoder, static_cast<const unsigned char*> (data), bytes,
                                destinationBuffer.getData(), (size_t) destinationBlockBytes, &done);

    for (;;)
    {
        if (result == MPG123_ERR)
            return false;

        if (result == MPG123_NEW_FORMAT)
        {
            long rate = 0;
            int numChannels = 0, encoding = 0;

            if (mpg123_getformat (decoder, &rate, &numChannels, &encoding) != MPG123_OK
                || numChannels != channels || encoding != MPG123_ENC_SIGNED_16)
                return false;
        }

        if (done > 0)
        {
            appendDecoded (destinationBuffer.getData(), done);
            producedOutput = true;
        }

        if (result == MPG123_NEED_MORE || result == MPG123_DONE)
            return true;

        if (result == MPG123_OK && done == 0)
            return true;

        done = 0;
        result = mpg123_decode (decoder, nullptr, 0, destinationBuffer.getData(),
                                (size_t) destinationBlockBytes, &done);
    }
}

void MP3FileData::decodeUpTo (juce::int64 firstFrame, int numFrames, juce::InputStream& stream)
{
    if (! ok || decoder == nullptr)
        return;

    // Nothing beyond the decoded length is ever delivered, so it is never decoded either.
    const auto wantedEnd = juce::jmin (firstFrame + numFrames, lengthInFrames);

    while (! exhausted && getFirstQueuedFrame() + getQueuedFrames() < wantedEnd)
    {
        const int got = stream.read (sourceBuffer.getData(), sourceBlockBytes);
        bool produced = false;

        if (got > 0 && ! feed (sourceBuffer.getData(), (size_t) got, produced))
        {
            ok = false;
            break;
        }

        removeFramesBefore (firstFrame);

        if (got <= 0)
        {
            if (stream.isExhausted())
            {
                exhausted = true;
                break;
            }

            // Neither input consumed nor output produced: corrupt or stalled data would loop forever.
            if (! produced)
            {
                ok = false;
                break;
            }
        }
    }

    if (exhausted && ok)
    {
        // Whatever the decoder still holds comes out now.
        for (;;)
        {
            bool produced = false;

            if (! feed (nullptr, 0, produced))
            {
                ok = false;
                break;
            }

            removeFramesBefore (firstFrame);

            if (! produced)
                break;
        }
    }
}

bool MP3FileData::read (int* const* destination, int numDestChannels, int offset, juce::int64 firstFrame,
                        int numFrames, juce::InputStream& stream)
{
    const juce::ScopedLock sl (lock);

    if (! ok)
        return false;

    stream.setPosition (resumePosition);

    if (firstFrame < getFirstQueuedFrame())
    {
        close();
        open (stream);
        queue.clear();
        queueFront = 0;
        removedBytes = 0;
    }

    decodeUpTo (firstFrame, numFrames, stream);
    removeFramesBefore (firstFrame);

    juce::int64 count = 0;

    if (firstFrame >= getFirstQueuedFrame())
    {
        count = juce::jmin ((juce::int64) numFrames, getQueuedFrames(),
                            juce::jmax ((juce::int64) 0, lengthInFrames - firstFrame));
    }

    const juce::int16* frames = queue.data() + queueFront;

    for (int k = numDestChannels; --k >= 0;)
    {
        int* dest = destination[k];

        if (dest == nullptr)
            continue;

        dest += offset;
        int i = 0;

        if (k < channels)
            for (; i < (int) count; ++i)
                dest[i] = (int) (((juce::uint32) (juce::uint16) frames[(size_t) i * (size_t) channels + (size_t) k]) << 16);

        for (; i < numFrames; ++i)
            dest[i] = 0;
    }

    removeFramesBefore (getFirstQueuedFrame() + count);
    resumePosition = stream.getPosition();
    return ok;
}

//==============================================================================
JUCE_IMPLEMENT_SINGLETON (MP3FileDataStore)

MP3FileDataStore::~MP3FileDataStore()
{
    clearSingletonInstance();

    const juce::ScopedLock sl (listLock);

    for (int i = entries.size(); --i >= 0;)
        entries.remove (i);
}

MP3FileData* MP3FileDataStore::find (const juce::String& path, juce::int64 lastWriteTime)
{
    const juce::ScopedLock sl (listLock);

    for (auto* entry : entries)
        if (entry->getPath() == path && entry->getLastWriteTime() == lastWriteTime)
            return entry;

    return nullptr;
}

MP3FileData* MP3FileDataStore::findOrCreate (const juce::String& path, juce::int64 lastWriteTime,
                                             juce::InputStream& stream)
{
    const juce::ScopedLock sl (listLock);

    if (auto* existing = find (path, lastWriteTime))
        return existing;

    auto entry = std::make_unique<MP3FileData> (path, lastWriteTime);
    entry->readProperties (stream);
    entry->open (stream);
    return entries.add (entry.release());
}

int MP3FileDataStore::getNumEntries() const
{
    const juce::ScopedLock sl (listLock);
    return entries.size();
}
} // namespace QxLib
