#include "WavFiles.h"

bool WavFiles::read (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate, juce::String& error)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        error = "cannot read audio file " + file.getFullPathName();
        return false;
    }

    audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
    sampleRate = reader->sampleRate;
    return true;
}

bool WavFiles::write (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                      int bitsPerSample, juce::String& error)
{
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    const auto numChannels = audio.getNumChannels();
    const auto layout = numChannels <= 2 ? juce::AudioChannelSet::canonicalChannelSet (numChannels)
                                         : juce::AudioChannelSet::discreteChannels (numChannels);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, layout, bitsPerSample, {}, 0));

    if (writer != nullptr)
        stream.release();   // the writer owns it now

    if (writer == nullptr)
    {
        error = "cannot write a " + juce::String (numChannels) + "-channel " + juce::String (bitsPerSample)
              + "-bit WAV file";
        return false;
    }

    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
    {
        error = "write error in " + file.getFullPathName();
        return false;
    }

    return true;
}

juce::AudioBuffer<float> WavFiles::makeTestSignal (int numChannels, int numSamples, double sampleRate)
{
    juce::AudioBuffer<float> audio (numChannels, numSamples);
    juce::Random noise (0x5eed);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto frequency = 110.0 * (ch + 1) * 1.0293;
        auto* samples = audio.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto sine = std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
            samples[i] = (float) (0.2 * sine + 0.05 * (noise.nextDouble() - 0.5));
        }
    }

    return audio;
}

juce::AudioBuffer<float> WavFiles::makeImpulseResponse (int numChannels, int numSamples, double sampleRate)
{
    juce::AudioBuffer<float> audio (numChannels, numSamples);
    juce::Random noise (0x1a5e);
    juce::ignoreUnused (sampleRate);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = audio.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto decay = std::pow (10.0, -3.0 * i / juce::jmax (1, numSamples));
            samples[i] = (float) (0.25 * decay * (noise.nextDouble() * 2.0 - 1.0));
        }

        if (numSamples > 0)
            samples[0] = 0.5f;
    }

    return audio;
}

bool WavFiles::isFinite (const juce::AudioBuffer<float>& audio)
{
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (ch, i)))
                return false;

    return true;
}
