#include "processor/SettingsFileCheck.h"

#include "platform/PlatformFiles.h"
#include "processor/StoredXmlText.h"
#include "processor/XmlReferenceCost.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace QxLib::SettingsFileCheck
{
namespace
{
// The framework's element and attribute names for its XML properties format.
const juce::String fileTag ("PROPERTIES");
const juce::String valueTag ("VALUE");
const juce::String nameAttribute ("name");
const juce::String valueAttribute ("val");

/** True when an element below has both text and elements among its children. The framework
    writes a stored entry's markup back as one line, and on that path an element after a text
    writes a line end that is a null pointer; the system itself never stores such markup. */
bool hasMixedContent (const juce::XmlElement& element)
{
    bool text = false, elements = false;

    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (child->isTextElement())
        {
            text = true;
        }
        else
        {
            elements = true;

            if (hasMixedContent (*child))
                return true;
        }
    }

    return text && elements;
}

/** The value of one stored entry as the framework's properties file reads it. */
juce::String storedValue (const juce::XmlElement& entry)
{
    if (auto* first = entry.getFirstChildElement())
        return first->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

    return entry.getStringAttribute (valueAttribute);
}

/** The framework's reader skips one UTF-8 byte-order mark at the start of the file. */
std::size_t byteOrderMarkLength (const char* text, std::size_t length) noexcept
{
    return length >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text) ? 3 : 0;
}

bool startsWithMarkup (const char* text, std::size_t length) noexcept
{
    std::size_t i = 0;

    while (i < length && juce::CharacterFunctions::isWhitespace (text[i]))
        ++i;

    return i < length && text[i] == '<';
}

bool isWithinReferenceBounds (const XmlReferenceCost::Cost& cost) noexcept
{
    return cost.largestAttribute <= maxAttributeReferenceCost && cost.total <= maxReferenceCost;
}

bool isWithinReferenceBounds (const char* text, std::size_t numBytes)
{
    return isWithinReferenceBounds (XmlReferenceCost::of (text, numBytes));
}

bool isAcceptableKey (const juce::String& key)
{
    return key.getNumBytesAsUTF8() <= maxKeyBytes;
}
} // namespace

const juce::Identifier skinKey ("GUIAPPEARANCE");

bool isAcceptableSkinText (const juce::String& text)
{
    if (text.isEmpty())
        return true;

    const auto* raw = text.toRawUTF8();
    const auto numBytes = std::strlen (raw);
    return StoredXmlText::isValidUtf8 (raw, numBytes) && isWithinReferenceBounds (raw, numBytes)
        && StoredXmlText::hasAcceptableStructure (text);
}

std::unique_ptr<juce::XmlElement> parseSkinText (const juce::String& text)
{
    if (text.isEmpty() || ! isAcceptableSkinText (text))
        return {};

    return juce::parseXML (text);
}

namespace
{
/** The values the framework's properties file holds after reading a document, in its order:
    entries without a name are skipped, and a later entry of a key (compared ignoring case, as
    the settings file compares them) replaces the value of the first. */
class ReadValues
{
public:
    void add (const juce::String& key, const juce::String& value)
    {
        const auto [position, added] = indexOfKey.emplace (key.toUpperCase(), keys.size());

        if (added)
        {
            keys.add (key);
            values.add (value);
        }
        else
        {
            values.set (position->second, value);
        }
    }

    juce::StringArray keys, values;

private:
    struct Hash
    {
        std::size_t operator() (const juce::String& s) const noexcept { return (std::size_t) s.hash(); }
    };

    std::unordered_map<juce::String, int, Hash> indexOfKey;
};

/** Every check but the one on the text written back; collects the values read. */
bool passesGate (const char* text, std::size_t numBytes, ReadValues& values)
{
    if (numBytes == 0 || numBytes > maxFileBytes)
        return false;

    // What follows one mark is what the framework parses; a second mark is no markup.
    const auto mark = byteOrderMarkLength (text, numBytes);
    text += mark;
    numBytes -= mark;

    // A zero byte would hide the rest of the file from the gate but not from the framework;
    // a file not starting with markup could be taken for the framework's binary format.
    if (StoredXmlText::textLength (text, numBytes) != numBytes
        || ! startsWithMarkup (text, numBytes) || ! StoredXmlText::isAcceptable (text, numBytes)
        || ! isWithinReferenceBounds (text, numBytes))
        return false;

    const auto root = juce::parseXML (juce::String::fromUTF8 (text, (int) numBytes));

    if (root == nullptr || ! root->hasTagName (fileTag))
        return false;

    int numValues = 0;

    for (auto* entry : root->getChildWithTagNameIterator (valueTag))
    {
        const auto name = entry->getStringAttribute (nameAttribute);

        // Counted before anything is looked up: the framework's reading costs their number
        // times the size.
        if (name.isNotEmpty() && (++numValues > maxValues || ! isAcceptableKey (name)))
            return false;

        if (auto* first = entry->getFirstChildElement())
            if (hasMixedContent (*first))
                return false;

        if (name.isEmpty())
            continue;

        const auto value = storedValue (*entry);

        if (name.equalsIgnoreCase (skinKey.toString()) && ! isAcceptableSkinText (value))
            return false;

        values.add (name, value);
    }

    return true;
}
} // namespace

bool isAcceptableText (const void* data, std::size_t numBytes)
{
    ReadValues values;

    // The text the framework writes back for what it read is checked as well, so that no file
    // accepted now is refused once the framework has saved it.
    return passesGate (static_cast<const char*> (data), numBytes, values)
        && isAcceptableToWrite (values.keys, values.values);
}

namespace
{
/** The document the framework's properties file writes for the values. When checked, null as
    soon as a key is too long, a value would cost the parser more than the bounds on references
    allow (the values that parse as markup together) or has markup the stored-text gate refuses,
    an entry's markup mixes text and elements or a saved skin fails the gate: all of the check
    that reading the document would repeat, save its nesting and size. */
std::unique_ptr<juce::XmlElement> makeWrittenDocument (const juce::StringArray& keys, const juce::StringArray& values, bool checked)
{
    auto document = std::make_unique<juce::XmlElement> (fileTag);
    XmlReferenceCost::Cost parsed;

    for (int i = 0; i < keys.size(); ++i)
    {
        if (checked)
        {
            if (! isAcceptableKey (keys[i])
                || (keys[i].equalsIgnoreCase (skinKey.toString()) && ! isAcceptableSkinText (values[i])))
                return {};

            // The framework offers every value to the parser as it writes the file, and the parser
            // reads any that starts with markup: it must pass the gate (a processing instruction
            // before text inside an element keeps the parser going for ever) and the bounds.
            const auto* raw = values[i].toRawUTF8();
            const auto numBytes = values[i].getNumBytesAsUTF8();
            parsed += XmlReferenceCost::of (raw, numBytes);

            if (! isWithinReferenceBounds (parsed)
                || (startsWithMarkup (raw, numBytes) && ! StoredXmlText::hasAcceptableStructure (values[i])))
                return {};
        }

        auto* entry = document->createNewChildElement (valueTag);
        entry->setAttribute (nameAttribute, keys[i]);

        if (auto markup = juce::parseXML (values[i]))
        {
            if (checked && hasMixedContent (*markup))
                return {};

            entry->addChildElement (markup.release());
        }
        else
        {
            entry->setAttribute (valueAttribute, values[i]);
        }
    }

    return document;
}
} // namespace

juce::String writtenText (const juce::StringArray& keys, const juce::StringArray& values)
{
    return makeWrittenDocument (keys, values, false)->toString();
}

bool isAcceptableToWrite (const juce::StringArray& keys, const juce::StringArray& values, std::size_t roomLeft)
{
    if (keys.size() > maxValues)
        return false;

    const auto document = makeWrittenDocument (keys, values, true);

    if (document == nullptr)
        return false;

    // The framework's default text format, as its properties file writes it.
    const auto text = document->toString();
    const auto numBytes = text.getNumBytesAsUTF8();
    return numBytes + roomLeft <= maxFileBytes && StoredXmlText::isAcceptable (text.toRawUTF8(), numBytes)
        && isWithinReferenceBounds (text.toRawUTF8(), numBytes);
}

bool canStore (juce::PropertySet& properties, juce::StringRef key, const juce::var& value, std::size_t roomLeft)
{
    const juce::ScopedLock sl (properties.getLock());
    auto all = properties.getAllProperties();
    all.set (juce::String (key), value.toString());
    return isAcceptableToWrite (all.getAllKeys(), all.getAllValues(), roomLeft);
}

bool setValueWithinLimits (juce::PropertySet& properties, juce::StringRef key, const juce::var& value, std::size_t roomLeft)
{
    const juce::ScopedLock sl (properties.getLock());

    if (! canStore (properties, key, value, roomLeft))
        return false;

    properties.setValue (key, value);
    return true;
}

Verdict check (const juce::File& file)
{
    // A dangling link counts as absent, as it does for the framework, which saves over it.
    if (! file.exists())
        return Verdict::absent;

    juce::MemoryBlock bytes;

    if (! PlatformFiles::readRegularFile (file.getFullPathName(), maxFileBytes, bytes))
        return Verdict::refused;

    return isAcceptableText (bytes.getData(), bytes.getSize()) ? Verdict::accepted : Verdict::refused;
}

juce::File refusedCopyOf (const juce::File& file)
{
    return file.getSiblingFile (file.getFileName() + ".refused");
}

bool moveAside (const juce::File& file)
{
    const auto copy = refusedCopyOf (file);

    // rename replaces an earlier copy that is a file or a link; a folder there is kept.
    return ! copy.isDirectory() && std::rename (file.getFullPathName().toRawUTF8(), copy.getFullPathName().toRawUTF8()) == 0;
}
} // namespace QxLib::SettingsFileCheck
