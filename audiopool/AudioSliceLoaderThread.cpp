#include "audiopool/AudioSliceLoaderThread.h"
#include "audiopool/AcmMp3AudioFormat.h"
#include "audiopool/AudioSampleBufferQx.h"
#include "audiopool/CachedAudioPart.h"
#include "platform/PlatformFiles.h"
#include <vector>

namespace QxLib
{
AudioSliceLoaderParalellPrototyp::AudioSliceLoaderParalellPrototyp (const juce::String& path,
                                                                    juce::Thread* thread, int maximumLoads)
    : filePath (path), poolThread (thread), maxLoads (maximumLoads)
{
}

AudioSliceLoaderParalellPrototyp::~AudioSliceLoaderParalellPrototyp() = default;

//==============================================================================
AudioSliceLoaderThread::ReaderState::ReaderState (const juce::String& filePath, int blockSize)
    : path (filePath), readBlockSize (juce::jmax (1, blockSize))
{
    // Folders, FIFOs, devices and relative paths are never opened.
    if (! PlatformFiles::isOpenableRegularFile (path))
        return;

    juce::AudioFormatManager manager;
    manager.registerFormat (new AcmMp3AudioFormat (path), false);
    manager.registerBasicFormats();

    reader.reset (manager.createReaderFor (juce::File (path)));

    if (reader != nullptr)
    {
        length = (int) juce::jmin (reader->lengthInSamples, (juce::int64) maxLength);
        channels = (int) reader->numChannels;
        sampleRate = reader->sampleRate;
        valid = length >= 0 && channels > 0 && fitsInFile (*reader, juce::File (path).getSize());
    }
}

bool AudioSliceLoaderThread::ReaderState::fitsInFile (const juce::AudioFormatReader& source, juce::int64 fileSize)
{
    // The densest coding of each format: at most samplesPerUnit samples per channel in a unit (a
    // sample frame, a coded frame, a packet) of at least bytesPerUnit bytes. A claimed length
    // that the file's bytes cannot carry even so is a lie, refused before anything is decoded.
    const auto format = source.getFormatName();
    const auto channels = (juce::int64) source.numChannels;
    juce::int64 samplesPerUnit = 0, bytesPerUnit = 0;

    if (format == "WAV file" || format == "AIFF file")
    {
        samplesPerUnit = 1;
        bytesPerUnit = channels * (juce::int64) ((source.bitsPerSample + 7) / 8);
    }
    else if (format == "FLAC file")
    {
        // A frame holds at most 65,535 samples per channel: a header, one subframe per channel
        // and a checksum take at least 8 bytes and one more per channel.
        samplesPerUnit = 65535;
        bytesPerUnit = 8 + channels;
    }
    else if (format == "Ogg-Vorbis file")
    {
        // A packet gives at most 4,096 samples per channel and takes at least one byte, and one
        // more for its lacing value in the page's segment table.
        samplesPerUnit = 4096;
        bytesPerUnit = 2;
    }
    else if (format == AcmMp3AudioFormat::formatName)
    {
        // The length comes from scanning the frames that are there; each holds at most 1,152
        // samples per channel behind a 4-byte header. A loose bound.
        samplesPerUnit = 1152;
        bytesPerUnit = 4;
    }
    else
    {
        return true;
    }

    const auto frames = source.lengthInSamples;

    if (frames < 0 || fileSize < 0 || bytesPerUnit <= 0)
        return false;

    const auto units = frames / samplesPerUnit + (frames % samplesPerUnit != 0 ? 1 : 0);
    return units <= fileSize / bytesPerUnit;
}

AudioSliceLoaderThread::ReaderState::~ReaderState()
{
    primingBuffer.reset();
    reader.reset();
}

bool AudioSliceLoaderThread::ReaderState::readInto (juce::AudioFormatReader& source,
                                                    juce::AudioBuffer<float>& destination,
                                                    int o, int n, juce::int64 p)
{
    if (n <= 0)
        return true;

    const int numDest = destination.getNumChannels();
    std::vector<int*> table ((size_t) numDest);

    for (int k = 0; k < numDest; ++k)
        table[(size_t) k] = reinterpret_cast<int*> (destination.getWritePointer (k, o));

    const bool ok = source.read (table.data(), numDest, p, n, true);

    if (! source.usesFloatingPointData)
        for (int k = 0; k < numDest; ++k)
            juce::FloatVectorOperations::convertFixedToFloat (destination.getWritePointer (k, o), table[(size_t) k],
                                                              1.0f / 2147483648.0f, n);

    return ok;
}

juce::Array<int> AudioSliceLoaderThread::ReaderState::planBlockReads (int numSamples, int fileLength, int blockSize)
{
    juce::Array<int> sizes;
    const int limit = juce::jmin (numSamples, fileLength);
    int done = 0;

    while (done + blockSize <= limit)
    {
        sizes.add (blockSize);
        done += blockSize;
    }

    if (limit - done > 0)
        sizes.add (limit - done);

    return sizes;
}

void AudioSliceLoaderThread::ReaderState::primeIfSeeking (int position)
{
    if (reader == nullptr || position == nextPosition)
        return;

    // These decoders do not land on the exact sample after a seek; decoding the preceding
    // 4096 samples puts them in step.
    const auto& name = reader->getFormatName();

    if ((name == "QuickTime file" || name == "CoreAudio supported file" || name == "Windows Media")
        && position - 4096 > 0 && position < length)
    {
        if (primingBuffer == nullptr)
            primingBuffer = std::make_unique<juce::AudioBuffer<float>> (channels, 4096);

        readInto (*reader, *primingBuffer, 0, 4096, position - 4096);
    }
}

bool AudioSliceLoaderThread::ReaderState::readPart (AudioSampleBufferQx& destination, int fileStart)
{
    auto& samples = destination.getBuffer();
    samples.clear();

    if (reader == nullptr)
        return false;

    int done = 0;

    for (auto size : planBlockReads (samples.getNumSamples(), length, readBlockSize))
    {
        const int position = fileStart + done;
        primeIfSeeking (position);

        if (! readInto (*reader, samples, done, size, position))
        {
            nextPosition = -1;
            return false;
        }

        done += size;
        nextPosition = position + size;
    }

    return true;
}

bool AudioSliceLoaderThread::ReaderState::readBlock (AudioSampleBufferQx& destination, int position,
                                                     int& offset, int limit)
{
    primeIfSeeking (position);
    limit = juce::jmin (limit, length);

    if (reader == nullptr)
        return false;

    auto& samples = destination.getBuffer();

    if (offset + readBlockSize <= limit)
    {
        if (! readInto (*reader, samples, offset, readBlockSize, position))
            return false;

        offset += readBlockSize;
        nextPosition = position + readBlockSize;
        return true;
    }

    const int rest = limit - offset;

    if (rest > 0)
    {
        readInto (*reader, samples, offset, rest, position);
        nextPosition = position + rest;
    }

    return false;
}

//==============================================================================
AudioSliceLoaderThread::AudioSliceLoaderThread (const juce::String& path, juce::Thread* thread, int maximumLoads)
    : AudioSliceLoaderParalellPrototyp (path, thread, maximumLoads),
      juce::Thread ("AudioSampleBufferPartwiseLoaderThread")
{
}

AudioSliceLoaderThread::~AudioSliceLoaderThread()
{
    {
        const juce::ScopedLock sl (lock);
        readerWanted = false;
        cancelPendingUpdate();
    }

    juce::Thread::sleep (1);

    {
        const juce::ScopedLock sl (lock);
    }

    stopThread (10000);
    releaseReader();
}

void AudioSliceLoaderThread::handleAsyncUpdate()
{
    const juce::ScopedLock sl (lock);

    if (threadShouldExit() || ! readerWanted)
        return;

    readerState = std::make_unique<ReaderState> (filePath, 65536);
    readerReady = true;
}

int AudioSliceLoaderThread::loadListedParts()
{
    if (! readerReady || readerState == nullptr || ! readerState->isValid())
        return numPartsLoaded;

    valid = readerState->isValid();
    length = readerState->getLengthInSamples();
    channels = readerState->getNumChannels();
    sampleRate = readerState->getSampleRate();

    for (auto* part : parts)
    {
        if (poolThread != nullptr && poolThread->threadShouldExit())
            break;

        if (maxLoads != -1 && numPartsLoaded >= maxLoads)
            break;

        if (threadShouldExit())
            break;

        if (part->getLoadNeed() >= 1)
        {
            if (part->load (*readerState))
                ++numPartsLoaded;
            else
                ++numFailedLoads;
        }
    }

    return numPartsLoaded;
}

void AudioSliceLoaderThread::releaseReader()
{
    const juce::ScopedLock sl (lock);
    readerState.reset();
}

void AudioSliceLoaderThread::run()
{
    handleAsyncUpdate();
    loadListedParts();
    releaseReader();
}

void AudioSliceLoaderThread::startAndWait (int waitMs, int stopTimeoutMs)
{
    startThread();
    const auto started = juce::Time::getMillisecondCounter();

    while (isThreadRunning())
    {
        juce::Thread::sleep (3);

        if ((int) (juce::Time::getMillisecondCounter() - started) > waitMs)
            break;

        if (poolThread != nullptr && poolThread->threadShouldExit())
            break;
    }

    stopThread (stopTimeoutMs);
}
} // namespace QxLib
