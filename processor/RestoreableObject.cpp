/*
 * Keeps a ValueTree that subclasses fill in storeState and read in restoreState. createStateTree
 * and restoreFromTree set that tree under the lock before calling these hooks. XML output writes
 * the tree with a fixed format through a stream that grows by doubling. XML input passes
 * StoredXmlText's checks before parsing and needs a root whose tag equals getTypeName. Child
 * objects nest under a name or in named lists, and restore either by name or by position.
 */
#include "processor/RestoreableObject.h"

#include "processor/StoredXmlText.h"

#include <cstring>
#include <limits>

namespace QxLib
{
// stateTree is replaced with an empty tree of the given type before storeState fills it. The
// returned ValueTree shares its data with stateTree.
juce::ValueTree RestoreableObject::createStateTree (const juce::Identifier& type)
{
    const juce::ScopedLock sl (lock);
    stateTree = juce::ValueTree (type);
    storeState();
    return stateTree;
}

void RestoreableObject::restoreFromTree (const juce::ValueTree& tree)
{
    const juce::ScopedLock sl (lock);
    // stateTree refers to the caller's tree rather than a copy while restoreState reads it.
    stateTree = tree;
    restoreState();
}

//==============================================================================
juce::XmlElement::TextFormat RestoreableObject::getXmlTextFormat()
{
    // The format has no XML header, wraps at 60 columns and ends lines with CRLF.
    juce::XmlElement::TextFormat format;
    format.addDefaultHeader = false;
    format.dtd = {};
    format.customHeader = {};
    format.customEncoding = {};
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    return format;
}

namespace
{
/** The framework's memory stream grows its block by at most 1 MB at a time, and where realloc
    cannot grow a block in place (the sanitizers' allocators, other platforms' heaps) each growth
    copies everything written so far: a project of hundreds of megabytes cost gigabytes of copies.
    This one makes room at least twice as large as before whenever it runs out. */
class DoublingMemoryOutputStream : public juce::MemoryOutputStream
{
public:
    using juce::MemoryOutputStream::MemoryOutputStream;

    bool write (const void* data, size_t numBytes) override
    {
        makeRoomFor (numBytes);
        return juce::MemoryOutputStream::write (data, numBytes);
    }

    bool writeRepeatedByte (juce::uint8 byte, size_t numBytes) override
    {
        makeRoomFor (numBytes);
        return juce::MemoryOutputStream::writeRepeatedByte (byte, numBytes);
    }

private:
    void makeRoomFor (size_t numBytes)
    {
        // For example, a first write of 100 bytes makes room 4096. At position 4000, a 200-byte
        // write needs 4200 and gets 8192. At that point a 20000-byte write gets 20200.
        const auto needed = (size_t) getPosition() + numBytes;

        if (needed > room)
        {
            room = juce::jmax (needed, 2 * room, (size_t) 4096);
            preallocate (room);
        }
    }

    size_t room = 0;
};
} // namespace

// Returns null if the tree cannot become XML. With a destination, the stream writes into that
// block from its start; otherwise it owns its block.
std::unique_ptr<juce::OutputStream> RestoreableObject::writeXml (juce::MemoryBlock* destination)
{
    const auto tree = createStateTree (getTypeName());
    const auto xml = tree.createXml();

    if (xml == nullptr)
        return {};

    std::unique_ptr<juce::MemoryOutputStream> stream;

    if (destination != nullptr)
        stream = std::make_unique<DoublingMemoryOutputStream> (*destination, false);
    else
        stream = std::make_unique<DoublingMemoryOutputStream> ((size_t) 256);

    xml->writeTo (*stream, getXmlTextFormat());
    return stream;
}

void RestoreableObject::writeXml (juce::MemoryBlock& destination)
{
    // Destroying the stream at once trims the destination to the bytes written, which preallocate
    // may have exceeded.
    writeXml (&destination).reset();
}

juce::String RestoreableObject::toXmlString()
{
    auto stream = writeXml (nullptr);

    if (stream == nullptr)
        return {};

    return static_cast<juce::MemoryOutputStream&> (*stream).toUTF8();
}

namespace
{
/** The parsed root of a text that passed the gate in front of the parser; null otherwise. */
std::unique_ptr<juce::XmlElement> parseStoredText (const juce::String& text)
{
    // Measured in bytes: the text of a string made from bad bytes cannot be walked by character.
    const auto* raw = text.toRawUTF8();
    // strlen stops at the first zero byte, so the checks see only the text before it.
    const auto numBytes = std::strlen (raw);

    if (! StoredXmlText::isValidUtf8 (raw, numBytes) || ! StoredXmlText::isWithinReferenceBounds (raw, numBytes)
        || ! StoredXmlText::hasAcceptableStructureAndCounts (text))
        return {};

    juce::XmlDocument document (text);
    return document.getDocumentElement (false);
}
} // namespace

bool RestoreableObject::restoreFromXml (const juce::String& text)
{
    const auto root = parseStoredText (text);
    const auto type = getTypeName();

    // Both the XML root tag and the rebuilt tree's type must equal getTypeName; on false, the
    // current state is left untouched.
    if (root == nullptr || root->getTagName() != type.toString())
        return false;

    const auto tree = juce::ValueTree::fromXml (*root);

    if (! tree.isValid() || tree.getType() != type)
        return false;

    restoreFromTree (tree);
    return true;
}

bool RestoreableObject::restoreFromXml (const void* data, int size)
{
    // Null data or a zero size goes through the same checks as empty text.
    if (data == nullptr || size == 0)
        return restoreFromXml (juce::String());

    const auto* bytes = static_cast<const char*> (data);
    // A negative size means the text ends at a zero byte; otherwise textLength keeps the length
    // within the given size.
    const auto length = size < 0 ? std::strlen (bytes) : StoredXmlText::textLength (bytes, (size_t) size);

    // Bytes that are not UTF-8 never reach the framework's text conversion, which trusts them.
    if (! StoredXmlText::isValidUtf8 (bytes, length) || length > (size_t) std::numeric_limits<int>::max())
        return false;

    return restoreFromXml (juce::String::fromUTF8 (bytes, (int) length));
}

bool RestoreableObject::isStateXml (const juce::String& text) const
{
    const auto root = parseStoredText (text);
    // This runs the same gate and tag check as restoreFromXml, without restoring.
    return root != nullptr && root->getTagName() == getTypeName().toString();
}

juce::MemoryBlock RestoreableObject::toBinary (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    {
        // The inner scope destroys the stream before returning, so the block holds exactly the
        // bytes written.
        juce::MemoryOutputStream out (block, false);
        tree.writeToStream (out);
    }
    return block;
}

//==============================================================================
void RestoreableObject::setProperty (const juce::Identifier& name, const juce::var& value)
{
    stateTree.setProperty (name, value, nullptr);
}

juce::var RestoreableObject::getProperty (const juce::Identifier& name, const juce::var& defaultValue) const
{
    return stateTree.getProperty (name, defaultValue);
}

void RestoreableObject::storeChild (const juce::Identifier& name, RestoreableObject& child)
{
    // The child always runs its storeState, but its tree is appended only if no child of that name
    // exists yet; a second store under the same name keeps the first.
    auto childTree = child.createStateTree (name);

    if (! stateTree.getChildWithName (name).isValid())
        stateTree.appendChild (childTree, nullptr);
}

bool RestoreableObject::restoreChild (const juce::Identifier& name, RestoreableObject& child)
{
    const auto childTree = stateTree.getChildWithName (name);

    if (! childTree.isValid())
        return false;

    child.restoreFromTree (childTree);
    return true;
}

// The list tree is created on the first append. Each entry is typed by the child's own type name
// and is later read back by position.
void RestoreableObject::appendChild (const juce::Identifier& listName, RestoreableObject& child)
{
    auto childTree = child.createStateTree (child.getTypeName());
    auto list = stateTree.getChildWithName (listName);

    if (list.isValid())
    {
        list.appendChild (childTree, nullptr);
        return;
    }

    list = juce::ValueTree (listName);
    list.appendChild (childTree, nullptr);
    stateTree.appendChild (list, nullptr);
}

int RestoreableObject::getNumChildrenOf (const juce::Identifier& listName) const
{
    return getNumChildrenOf (getListTree (listName));
}

void RestoreableObject::restoreChildAt (const juce::Identifier& listName, int index, RestoreableObject& child)
{
    restoreChildAt (getListTree (listName), index, child);
}

juce::ValueTree RestoreableObject::getListTree (const juce::Identifier& listName) const
{
    return stateTree.getChildWithName (listName);
}

int RestoreableObject::getNumChildrenOf (const juce::ValueTree& list)
{
    return list.isValid() ? list.getNumChildren() : 0;
}

void RestoreableObject::restoreChildAt (const juce::ValueTree& list, int index, RestoreableObject& child)
{
    // A missing list or an index out of range restores nothing and leaves the child unchanged.
    if (list.isValid() && index >= 0 && index < list.getNumChildren())
        child.restoreFromTree (list.getChild (index));
}
} // namespace QxLib
