// Turns a plug-in's own state chunk (for Pelmora: the project text that its presets hold) into
// the state block the framework's hosting expects for that plug-in format, so that the test host
// can start a plug-in from a project file (--project).
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace PluginChunk
{
/** VST2: the instance's bank header with the chunk as its content. VST3: the component state
    holding the chunk, in the framework's binary XML form. */
juce::MemoryBlock wrap (juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk);
} // namespace PluginChunk
