/*
 * Creates readers for MP3 streams that decode through an MP3FileData. The decoder is a shared
 * entry from MP3FileDataStore, looked up by the format's path and the file's last modification
 * time, or a decoder of the reader's own when the format has no path. The reader copies its
 * properties from the decoder, and each read goes to the decoder together with the reader's input
 * stream.
 */
#include "audiopool/AcmMp3AudioFormat.h"
#include "audiopool/MP3FileData.h"
#include "platform/PlatformFiles.h"

namespace QxLib
{
const char* const AcmMp3AudioFormat::formatName = "ACM Decoded MP3 file";

AcmMp3AudioFormat::AcmMp3AudioFormat()
    : juce::AudioFormat (formatName, ".mp3")
{
}

AcmMp3AudioFormat::AcmMp3AudioFormat (const juce::String& filePath)
    : juce::AudioFormat (formatName, ".mp3"), path (filePath)
{
}

juce::AudioFormatReader* AcmMp3AudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                             bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    auto reader = std::make_unique<AcmMp3AudioReader> (sourceStream, path);

    if (reader->isOk())
        return reader.release();

    // The base reader deletes its input in its destructor, so clearing it leaves the stream to a
    // caller that keeps it.
    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;

    return nullptr;
}

//==============================================================================
AcmMp3AudioReader::AcmMp3AudioReader (juce::InputStream* stream, const juce::String& path)
    : juce::AudioFormatReader (stream, AcmMp3AudioFormat::formatName)
{
    sampleRate = 0;
    numChannels = 0;
    lengthInSamples = 0;
    bitsPerSample = 0;
    usesFloatingPointData = false;

    if (path.isEmpty())
    {
        // Without a path there is no file version to share a decoder with.
        unsharedDecoder = std::make_unique<MP3FileData> (path, 0);
        unsharedDecoder->readProperties (*stream);
        unsharedDecoder->open (*stream);
        decoder = unsharedDecoder.get();
    }
    else
    {
        // The modification time is part of the store's lookup key, so readers share an entry only
        // for an unchanged file.
        const auto key = PlatformFiles::getLastModificationMs (path);
        decoder = MP3FileDataStore::getInstance()->findOrCreate (path, key, *stream);
    }

    sampleRate = decoder->getSampleRate();
    numChannels = (unsigned int) decoder->getNumChannels();
    lengthInSamples = decoder->getLengthInFrames();
    bitsPerSample = 16;
    usesFloatingPointData = false;
    // A reader is usable only if decoding opened and found at least one channel; otherwise
    // createReaderFor returns null.
    ok = decoder->isOk() && numChannels > 0;
}

AcmMp3AudioReader::~AcmMp3AudioReader() = default;

bool AcmMp3AudioReader::readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                                     juce::int64 startSampleInFile, int numSamples)
{
    if (decoder == nullptr || input == nullptr)
        return false;

    // Each read replaces ok, so after one failed read isOk reports false.
    ok = decoder->read (destSamples, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                        numSamples, *input);
    return ok;
}
} // namespace QxLib
