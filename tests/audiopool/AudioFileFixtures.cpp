#include "AudioFileFixtures.h"
#include <cmath>

namespace PelmoraTest
{
TemporaryFolder::TemporaryFolder()
{
    auto base = juce::File (juce::SystemStats::getEnvironmentVariable ("PELMORA_TEST_TMP", {}));

    if (base.getFullPathName().isEmpty() || ! juce::File::isAbsolutePath (base.getFullPathName()))
        base = juce::File::getSpecialLocation (juce::File::tempDirectory);

    // ctest runs tests as parallel processes: a name that is merely free now could be taken by
    // another process at the same moment, and its clean-up would delete our files.
    folder = base.getChildFile ("audiopool-" + juce::Uuid().toString());
    folder.createDirectory();
}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}

bool writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate,
                     FixtureFormat format)
{
    std::unique_ptr<juce::AudioFormat> audioFormat;
    int bits = 16;
    int quality = 0;

    switch (format)
    {
        case FixtureFormat::wav16:    audioFormat = std::make_unique<juce::WavAudioFormat>(); break;
        case FixtureFormat::wav24:    audioFormat = std::make_unique<juce::WavAudioFormat>(); bits = 24; break;
        case FixtureFormat::wavFloat: audioFormat = std::make_unique<juce::WavAudioFormat>(); bits = 32; break;
        case FixtureFormat::aiff16:   audioFormat = std::make_unique<juce::AiffAudioFormat>(); break;
        case FixtureFormat::flac24:   audioFormat = std::make_unique<juce::FlacAudioFormat>(); bits = 24; break;
        case FixtureFormat::ogg:      audioFormat = std::make_unique<juce::OggVorbisAudioFormat>(); quality = 8; break;
    }

    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (audioFormat->createWriterFor (
        stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), bits, {}, quality));

    if (writer == nullptr)
        return false;

    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

bool writeMp3File (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    const auto wav = file.getSiblingFile (file.getFileNameWithoutExtension() + "-source.wav");

    if (! writeAudioFile (wav, buffer, sampleRate, FixtureFormat::wav16))
        return false;

    juce::ChildProcess lame;
    const juce::StringArray args { "lame", "--quiet", "-b", "192", wav.getFullPathName(), file.getFullPathName() };

    if (! lame.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;

    // Reading to the end of the child's output waits for it to exit; the exit-status poll alone
    // can report a child as finished too early on a busy machine.
    const auto output = lame.readAllProcessOutput();
    lame.waitForProcessToFinish (30000);
    wav.deleteFile();
    return lame.getExitCode() == 0 && file.existsAsFile() && file.getSize() > 0;
}

juce::AudioBuffer<float> makeSines (int numChannels, int numSamples, double sampleRate)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int k = 0; k < numChannels; ++k)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (k, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * (k + 1) * i / sampleRate));

    return buffer;
}

juce::AudioBuffer<float> makeRamp (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int k = 0; k < numChannels; ++k)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (k, i, (float) ((i % 1000) - 500) / 1024.0f + (float) k / 8.0f);

    return buffer;
}
} // namespace PelmoraTest
