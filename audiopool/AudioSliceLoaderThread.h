// Turns an audio file on disk into samples of cached file parts. The reader state holds one open
// format reader (the pool's own MP3 format first, then the framework's basic formats) and reads a
// part's span in blocks; the loader walks a list of parts of one file and loads those that need
// it, inline on the calling thread or on a worker thread of its own.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>
#include <memory>

namespace QxLib
{
class AudioSampleBufferQx;
class CachedAudioPart;

class AudioSliceLoaderParalellPrototyp
{
public:
    AudioSliceLoaderParalellPrototyp (const juce::String& path, juce::Thread* poolThread, int maxLoads);
    virtual ~AudioSliceLoaderParalellPrototyp();

    /** Loads the listed parts on a worker thread and waits for it. */
    virtual void startAndWait (int waitMs, int stopTimeoutMs) = 0;

    void addPart (CachedAudioPart* part) { parts.add (part); }

    bool isValid() const noexcept { return valid; }
    int getNumPartsLoaded() const noexcept { return numPartsLoaded; }
    /** Parts whose load was attempted and failed (the part stays without samples). */
    int getNumFailedLoads() const noexcept { return numFailedLoads; }

protected:
    bool valid = false;
    int length = 0;
    int channels = 0;
    double sampleRate = 0.0;
    int numPartsLoaded = 0;
    int numFailedLoads = 0;
    juce::String filePath;
    int readBlock = 65536;
    juce::Array<CachedAudioPart*> parts;
    juce::Thread* poolThread;
    int maxLoads;
};

class AudioSliceLoaderThread : public AudioSliceLoaderParalellPrototyp,
                               public juce::Thread,
                               public juce::AsyncUpdater
{
public:
    class ReaderState
    {
    public:
        /** Opens the file; never throws for an unreadable file (it is then not valid). */
        ReaderState (const juce::String& path, int readBlockSize);
        ~ReaderState();

        bool isValid() const noexcept { return valid; }
        int getLengthInSamples() const noexcept { return length; }
        int getNumChannels() const noexcept { return channels; }
        double getSampleRate() const noexcept { return sampleRate; }
        juce::AudioFormatReader* getReader() const noexcept { return reader.get(); }

        /** Fills the whole destination from the file, starting at fileStart. The destination is
            cleared first; false when there is no reader or a read failed. */
        bool readPart (AudioSampleBufferQx& destination, int fileStart);

        /** One block of the same loop: true after a full block (offset advances by it), false
            after a partial or empty remainder or a failed read. */
        bool readBlock (AudioSampleBufferQx& destination, int position, int& offset, int limit);

        /** The sizes of the block reads that fill numSamples samples (limited to fileLength). */
        static juce::Array<int> planBlockReads (int numSamples, int fileLength, int readBlockSize);

        /** Reads n samples at file position p into channels of destination from offset o, scaled
            to floats; a file with fewer channels repeats its last channel. */
        static bool readInto (juce::AudioFormatReader& reader, juce::AudioBuffer<float>& destination,
                              int o, int n, juce::int64 p);

        /** False when the file's bytes cannot carry the length its header claims, even at the
            format's densest coding: a WAV or AIFF whose data chunk size lies, a FLAC whose stream
            information or an Ogg Vorbis file whose last granule position claims more samples
            than its frames or packets could hold, an MP3 whose scanned length would need more
            frame headers than the file has bytes for (a loose bound). True for other formats. */
        static bool fitsInFile (const juce::AudioFormatReader& reader, juce::int64 fileSize);

        static constexpr int maxLength = 0x7ffffffe;

    private:
        void primeIfSeeking (int position);

        juce::String path;
        bool valid = false;
        int length = 0;
        int channels = 0;
        double sampleRate = 0.0;
        std::unique_ptr<juce::AudioFormatReader> reader;
        std::unique_ptr<juce::AudioBuffer<float>> primingBuffer;
        int readBlockSize;
        int nextPosition = 0;

        JUCE_DECLARE_NON_COPYABLE (ReaderState)
    };

    AudioSliceLoaderThread (const juce::String& path, juce::Thread* poolThread, int maxLoads);
    ~AudioSliceLoaderThread() override;

    /** Creates the reader state (unless the loader is going away). */
    void handleAsyncUpdate() override;
    void run() override;
    void startAndWait (int waitMs, int stopTimeoutMs) override;

    /** Loads the listed parts with the current reader state; the body of run after the reader
        has been created. Returns the number of parts loaded. */
    int loadListedParts();

    /** Deletes the reader state. */
    void releaseReader();

    bool isReaderReady() const noexcept { return readerReady; }
    ReaderState* getReaderState() const noexcept { return readerState.get(); }

private:
    bool readerReady = false;
    bool readerWanted = true;
    juce::CriticalSection lock;
    std::unique_ptr<ReaderState> readerState;

    JUCE_DECLARE_NON_COPYABLE (AudioSliceLoaderThread)
};
} // namespace QxLib
