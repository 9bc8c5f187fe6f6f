// The audio pool's own MP3 format. The slice reader registers it in front of the framework's
// formats, with the path of the file it opens, so that every reader of one unchanged file shares
// one decoder entry of the MP3FileDataStore. Reading only; reads past the end give zeros.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

namespace QxLib
{
class MP3FileData;

class AcmMp3AudioFormat : public juce::AudioFormat
{
public:
    AcmMp3AudioFormat();
    explicit AcmMp3AudioFormat (const juce::String& filePath);

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    /** A reader over the decoder entry of the format's path, or null when it cannot decode. */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

    using juce::AudioFormat::createWriterFor;

    static const char* const formatName;

private:
    juce::String path;
};

class AcmMp3AudioReader : public juce::AudioFormatReader
{
public:
    AcmMp3AudioReader (juce::InputStream* stream, const juce::String& path);
    ~AcmMp3AudioReader() override;

    bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    bool isOk() const noexcept { return ok; }
    MP3FileData* getDecoder() const noexcept { return decoder; }

private:
    bool ok = false;
    MP3FileData* decoder = nullptr;
    std::unique_ptr<MP3FileData> unsharedDecoder;  // for a format that was given no path

    JUCE_DECLARE_NON_COPYABLE (AcmMp3AudioReader)
};
} // namespace QxLib
