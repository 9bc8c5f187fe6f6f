// Audio files made at test time in a temporary folder: the framework's writers for WAV, AIFF,
// FLAC and Ogg Vorbis, and Debian's lame for MP3.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace PelmoraTest
{
/** A fresh folder under the test temp location, deleted with this object. */
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();

    juce::File getFile (const juce::String& name) const { return folder.getChildFile (name); }
    const juce::File& getFolder() const noexcept { return folder; }

private:
    juce::File folder;
};

enum class FixtureFormat { wav16, wav24, wavFloat, aiff16, flac24, ogg };

/** Writes buffer to file in the given format; false when the writer failed. */
bool writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate,
                     FixtureFormat format);

/** Encodes buffer to an MP3 file with lame (through a temporary WAV); false when lame failed. */
bool writeMp3File (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate);

/** A deterministic test signal: channel k is a sine of 220 x (k + 1) Hz at amplitude 0.5. */
juce::AudioBuffer<float> makeSines (int numChannels, int numSamples, double sampleRate);

/** A ramp signal that identifies each sample: value at i is ((i % 1000) - 500) / 1024 (+ k / 8 for channel k). */
juce::AudioBuffer<float> makeRamp (int numChannels, int numSamples);
} // namespace PelmoraTest
