// Turns a plug-in's own state chunk (for Pelmora: the project text that its presets hold) into
// the state block the framework's hosting expects for that plug-in format, so that the test host
// can start a plug-in from a project file (--project), and takes a state block apart again, so
// that states can be compared by what they hold.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace PluginChunk
{
/** VST2: the instance's bank header with the chunk as its content. VST3: the component state
    holding the chunk, in the framework's binary XML form. */
juce::MemoryBlock wrap (juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk);

/** The plug-in's own chunk inside a state block: the framework's binary XML of a VST3 state gives
    its component state; a VST3 component state written for VST2 compatibility ("VstW" header)
    and a VST2 bank ("CcnK") give their chunk; a chunk that holds text ends at its first zero byte
    (the framework's private data follows it). Any other block is returned as it is. Nothing when
    the block cannot be read: a header length that points past its end. */
std::optional<juce::MemoryBlock> unwrap (const juce::MemoryBlock& state);

/** Whether two chunks hold the same XML document, with elements in any order among their
    siblings and attributes in any order; false when either is not XML. */
bool sameXmlContent (const juce::MemoryBlock& a, const juce::MemoryBlock& b);
} // namespace PluginChunk
