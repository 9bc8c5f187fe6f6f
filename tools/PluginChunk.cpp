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
bool startsWith (const juce::MemoryBlock& block, size_t offset, const char* magic)
{
    return block.getSize() >= offset + 4 && std::memcmp (static_cast<const char*> (block.getData()) + offset, magic, 4) == 0;
}

juce::uint32 bigEndianAt (const juce::MemoryBlock& block, size_t offset)
{
    return juce::ByteOrder::bigEndianInt (static_cast<const char*> (block.getData()) + offset);
}

// The bytes from offset on, at most size of them; nothing when the offset lies past the end.
std::optional<juce::MemoryBlock> slice (const juce::MemoryBlock& block, size_t offset, size_t size)
{
    if (offset > block.getSize())
        return std::nullopt;

    return juce::MemoryBlock (static_cast<const char*> (block.getData()) + offset, juce::jmin (size, block.getSize() - offset));
}

// The element's tag, its attributes sorted by name and its children's forms sorted, so that
// siblings in another order give the same text.
juce::String canonicalForm (const juce::XmlElement& element)
{
    if (element.isTextElement())
        return element.getText().trim();

    juce::StringArray attributes, children;

    for (int i = 0; i < element.getNumAttributes(); ++i)
        attributes.add (element.getAttributeName (i) + "=" + element.getAttributeValue (i).quoted());

    for (auto* child : element.getChildIterator())
        if (auto form = canonicalForm (*child); form.isNotEmpty())
            children.add (form);

    attributes.sort (false);
    children.sort (false);
    return "<" + element.getTagName() + " " + attributes.joinIntoString (" ") + ">" + children.joinIntoString ("") + "</>";
}
} // namespace

std::optional<juce::MemoryBlock> unwrap (const juce::MemoryBlock& state)
{
    std::optional<juce::MemoryBlock> chunk = state;

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
        {
            chunk->reset();
            chunk->fromBase64Encoding (component->getAllSubText().trim());
        }

    // A component state written for VST2 compatibility: "VstW", its header size, then a bank.
    if (startsWith (*chunk, 0, "VstW"))
    {
        if (chunk->getSize() < 8)
            return std::nullopt;

        chunk = slice (*chunk, 8 + (size_t) bigEndianAt (*chunk, 4), chunk->getSize());

        if (! chunk)
            return std::nullopt;
    }

    if (startsWith (*chunk, 0, "CcnK") && startsWith (*chunk, 8, "FBCh") && chunk->getSize() >= bankHeaderSize + 4)
        chunk = slice (*chunk, bankHeaderSize + 4, bigEndianAt (*chunk, bankHeaderSize));

    const auto* bytes = static_cast<const char*> (chunk->getData());
    const auto* end = bytes + chunk->getSize();

    if (chunk->getSize() > 0 && bytes[0] == '<')
        if (const auto* zero = std::find (bytes, end, '\0'); zero != end)
            chunk = slice (*chunk, 0, (size_t) (zero - bytes));

    return chunk;
}

bool sameXmlContent (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    const auto first = juce::parseXML (a.toString());
    const auto second = juce::parseXML (b.toString());
    return first != nullptr && second != nullptr && canonicalForm (*first) == canonicalForm (*second);
}

juce::MemoryBlock wrap (juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk)
{
    if (instance.getPluginDescription().pluginFormatName == "VST3")
        return wrapVst3 (chunk);

    return wrapVst2 (instance, chunk);
}
} // namespace PluginChunk
