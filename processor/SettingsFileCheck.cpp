#include "processor/SettingsFileCheck.h"

#include "platform/PlatformFiles.h"
#include "processor/StoredXmlText.h"

#include <cstdio>
#include <cstring>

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
} // namespace

const juce::Identifier skinKey ("GUIAPPEARANCE");

bool isAcceptableSkinText (const juce::String& text)
{
    if (text.isEmpty())
        return true;

    const auto* raw = text.toRawUTF8();
    return StoredXmlText::isValidUtf8 (raw, std::strlen (raw)) && StoredXmlText::hasAcceptableStructure (text);
}

std::unique_ptr<juce::XmlElement> parseSkinText (const juce::String& text)
{
    if (text.isEmpty() || ! isAcceptableSkinText (text))
        return {};

    return juce::parseXML (text);
}

bool isAcceptableText (const void* data, std::size_t numBytes)
{
    if (numBytes == 0 || numBytes > maxFileBytes)
        return false;

    // What follows one mark is what the framework parses; a second mark is no markup.
    const auto mark = byteOrderMarkLength (static_cast<const char*> (data), numBytes);
    const auto* text = static_cast<const char*> (data) + mark;
    numBytes -= mark;

    // A zero byte would hide the rest of the file from the gate but not from the framework;
    // a file not starting with markup could be taken for the framework's binary format.
    if (StoredXmlText::textLength (text, numBytes) != numBytes
        || ! startsWithMarkup (text, numBytes) || ! StoredXmlText::isAcceptable (text, numBytes))
        return false;

    const auto root = juce::parseXML (juce::String::fromUTF8 (text, (int) numBytes));

    if (root == nullptr || ! root->hasTagName (fileTag))
        return false;

    for (auto* entry : root->getChildWithTagNameIterator (valueTag))
    {
        if (auto* first = entry->getFirstChildElement())
            if (hasMixedContent (*first))
                return false;

        if (entry->getStringAttribute (nameAttribute).equalsIgnoreCase (skinKey.toString()))
            if (! isAcceptableSkinText (storedValue (*entry)))
                return false;
    }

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
