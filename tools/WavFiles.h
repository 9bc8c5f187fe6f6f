// WAV input and output of the test host, and the deterministic multi-channel test signal it
// renders when no input file is given. Used by PelmoraHost's render, generate and compare commands.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

struct WavFiles
{
    /** Reads a whole audio file; false with `error` set when it cannot be read. */
    static bool read (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate, juce::String& error);

    /** Writes a WAV file; 32 bits means IEEE float, so samples are kept exactly. */
    static bool write (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                       int bitsPerSample, juce::String& error);

    /** A signal that differs on every channel (a sine of its own frequency plus a little noise,
        -12 dBFS peak), so that swapped, dropped or mixed channels show up. */
    static juce::AudioBuffer<float> makeTestSignal (int numChannels, int numSamples, double sampleRate);

    /** A synthetic room: a direct click of 0.5 at sample 0, then noise (different on each channel)
        decaying by 60 dB over the length. */
    static juce::AudioBuffer<float> makeImpulseResponse (int numChannels, int numSamples, double sampleRate);

    /** True when every sample is finite. */
    static bool isFinite (const juce::AudioBuffer<float>& audio);
};
