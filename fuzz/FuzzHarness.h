// Shared set-up of the fuzz targets: a throwaway HOME (no target touches the user's settings),
// the framework's GUI initialiser for the whole run, delivery of the messages a target posts, and
// the impulse file that seed states name through the placeholder "@IR@".
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

class VelkorAudioProcessor;

namespace PelmoraFuzz
{
/** Sets up the environment on first use (call it from the thread that runs the inputs). */
void initialise();

/** The temporary folder that holds HOME and the files a target writes. */
juce::File getWorkFolder();

/** A short decaying impulse response in the work folder, written once. */
juce::File getImpulseFile();

/** The input as text bytes with every "@IR@" replaced by the impulse file's path. */
juce::MemoryBlock withImpulsePath (const std::uint8_t* data, std::size_t size);

/** Delivers the messages waiting on the message queue (change messages, async updates). */
void dispatchPendingMessages();

/** Restores without the project's settle pause; with blockSize > 0 also lays the processor out
    stereo in and out and prepares it at 44.1 kHz. */
void prepareProcessor (VelkorAudioProcessor& processor, int blockSize);

/** Stops the run (abort) when a sample is not finite or its magnitude exceeds limit. */
void checkAudio (const juce::AudioBuffer<float>& buffer, float limit, const char* what);
} // namespace PelmoraFuzz
