// Shared MP3 decoder state of one file version (path and last-modification time), and the
// process-wide store that keeps one per version. Every MP3 reader of the same unchanged file uses
// the one entry: reading forward decodes and discards up to the wanted frame, reading backwards
// restarts the decoder from the beginning of the file. Decoding runs on libmpg123.
#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <vector>

struct mpg123_handle_struct;

namespace QxLib
{
class MP3FileData
{
public:
    MP3FileData (const juce::String& path, juce::int64 lastWriteTime);
    ~MP3FileData();

    /** Reads length, rate and channel count from the whole stream; restores its position. */
    bool readProperties (juce::InputStream& stream);

    /** Starts a decoder at the beginning of the stream; ok tells whether it works. */
    void open (juce::InputStream& stream);
    void close();

    /** Decodes until the queue reaches past firstFrame + numFrames or the stream ends. */
    void decodeUpTo (juce::int64 firstFrame, int numFrames, juce::InputStream& stream);

    /** Writes numFrames frames from firstFrame as 16-bit values shifted into 32-bit ints. Frames
        the file does not have come back as zeros. False when the decoder does not work or failed. */
    bool read (int* const* destination, int numDestChannels, int offset, juce::int64 firstFrame,
               int numFrames, juce::InputStream& stream);

    bool isOk() const noexcept { return ok; }
    const juce::String& getPath() const noexcept { return path; }
    juce::int64 getLastWriteTime() const noexcept { return lastWriteTime; }
    double getDuration() const noexcept { return duration; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return channels; }
    /** Decoded length in frames (encoder delay and padding removed where the file declares them). */
    juce::int64 getLengthInFrames() const noexcept { return lengthInFrames; }

    /** Frames the decoder has produced since the entry was created. */
    juce::int64 getDecodedFrameCount() const noexcept { return decodedFrames; }
    /** How often the decoder was started (1 after creation, +1 for every backwards read). */
    int getOpenCount() const noexcept { return openCount; }

    /** Readers of one entry may live on different threads; each read holds this lock. */
    juce::CriticalSection& getLock() noexcept { return lock; }

private:
    bool feed (const void* data, size_t bytes, bool& producedOutput);
    void appendDecoded (const unsigned char* data, size_t bytes);
    void removeFramesBefore (juce::int64 frame);
    juce::int64 getFirstQueuedFrame() const noexcept { return removedBytes / bytesPerFrame; }
    juce::int64 getQueuedFrames() const noexcept { return (juce::int64) (queue.size() - queueFront) / channels; }

    bool ok = false;
    juce::String path;
    juce::int64 lastWriteTime = 0;
    double duration = 0.0;
    double sampleRate = 0.0;
    int channels = 0;
    juce::int64 lengthInFrames = 0;

    int sourceBlockBytes = 1920;
    int bytesPerFrame = 0;
    juce::HeapBlock<unsigned char> sourceBuffer;
    juce::HeapBlock<unsigned char> destinationBuffer;
    int destinationBlockBytes = 0;
    mpg123_handle_struct* decoder = nullptr;

    std::vector<juce::int16> queue;    // interleaved decoded frames
    size_t queueFront = 0;             // samples at the front of the queue already taken
    juce::int64 removedBytes = 0;      // bytes removed from the front since the decoder started
    juce::int64 resumePosition = 0;
    bool streamOpen = false;
    bool exhausted = false;

    juce::int64 decodedFrames = 0;
    int openCount = 0;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (MP3FileData)
};

class MP3FileDataStore : private juce::DeletedAtShutdown
{
public:
    MP3FileDataStore() = default;
    ~MP3FileDataStore() override;

    /** The entry of this path and last-write time, or null. */
    MP3FileData* find (const juce::String& path, juce::int64 lastWriteTime);

    /** The entry of this file version; the first caller creates it from the stream. */
    MP3FileData* findOrCreate (const juce::String& path, juce::int64 lastWriteTime, juce::InputStream& stream);

    int getNumEntries() const;

    JUCE_DECLARE_SINGLETON (MP3FileDataStore, false)

private:
    juce::CriticalSection listLock;
    juce::OwnedArray<MP3FileData> entries;

    JUCE_DECLARE_NON_COPYABLE (MP3FileDataStore)
};
} // namespace QxLib
