#include "PluginChunk.h"

namespace PluginChunk
{
namespace
{
constexpr size_t bankHeaderSize = 156; // then the chunk size (big-endian) and the chunk

juce::MemoryBlock wrapVst2 (juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk)
{
    juce::MemoryBlock bank;
    instance.getStateInformation (bank);

    if (bank.getSize() < bankHeaderSize + 4 || std::memcmp (bank.getData(), "CcnK", 4) != 0)
        return chunk;

    juce::MemoryOutputStream out;
    out.write (bank.getData(), bankHeaderSize);
    out.writeIntBigEndian ((int) chunk.getSize());
    out.write (chunk.getData(), chunk.getSize());
    return out.getMemoryBlock();
}

juce::MemoryBlock wrapVst3 (const juce::MemoryBlock& chunk)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}
} // namespace

juce::MemoryBlock wrap (juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk)
{
    if (instance.getPluginDescription().pluginFormatName == "VST3")
        return wrapVst3 (chunk);

    return wrapVst2 (instance, chunk);
}
} // namespace PluginChunk
