// The gate in front of the framework's properties file. The settings file is read whenever a
// process makes its first plug-in instance (every host's plug-in scan does), and the framework
// reads it with no limits: it opens whatever the path names (a FIFO blocks for good), trusts the
// bytes to be UTF-8, parses any nesting recursively, copies an attribute's text read so far at
// each reference in it, compares each key, ignoring case, with every one read before it, and the
// saved skin inside it is parsed once more when the processor starts. A settings file is read
// only when it is a regular file of at most maxFileBytes holding at most maxValues values with
// keys of at most maxKeyBytes, whose text, and the saved skin text inside it, pass the same gate
// as stored states (StoredXmlText), whose references cost the reader no more than
// maxAttributeReferenceCost and maxReferenceCost, and when the text the framework would write
// back for it passes all of that too. Anything else is refused: it is moved aside to
// refusedCopyOf (file), where it stays until the next refusal, and the values read as their
// defaults.
//
// The system stores its own values with setValueWithinLimits, so it never writes a settings file
// that this check would refuse.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace QxLib::SettingsFileCheck
{
/** Largest settings file read, and largest text the framework may write back for its values. */
constexpr std::size_t maxFileBytes = 1024 * 1024;

/** Most values a settings file may hold, as read and as written back. */
constexpr int maxValues = 512;

/** Longest key, in UTF-8 bytes; the system's keys are under 20 characters. */
constexpr std::size_t maxKeyBytes = 256;

/** Most that one attribute value may cost the framework's reader: its references times its
    length in bytes (XmlReferenceCost). */
constexpr std::uint64_t maxAttributeReferenceCost = std::uint64_t (64) << 20;

/** Most that the attribute values of one text may cost the reader together. The settings file as
    read, the text written back for it, and the values that parse as markup (all of them
    together) each keep within it. */
constexpr std::uint64_t maxReferenceCost = std::uint64_t (256) << 20;

/** Room the saved skin, the one value a user grows, leaves free for the system's own small values
    (flags, the default folder), so that they can always be stored. */
constexpr std::size_t roomForSystemValues = 4 * 1024;

/** The key of the saved skin text. */
extern const juce::Identifier skinKey;

/** True when the bytes may be handed to the framework's properties file: at most maxFileBytes of
    text (after at most one UTF-8 byte-order mark, which the framework skips) with no zero byte
    that passes the stored-text gate and the bounds on what references cost, an XML "PROPERTIES"
    document (so the framework never reads it as its binary format) of at most maxValues named
    entries with names of at most maxKeyBytes, no entry whose markup mixes text and elements
    (which the framework cannot turn back into text), every saved skin value in it passes the
    gate, and the text the framework writes back for these values passes all of that. */
bool isAcceptableText (const void* data, std::size_t numBytes);

/** The text the framework's properties file writes for these values (keys and values in the
    same order) in its XML format: entries whose value parses as XML hold it as markup. */
juce::String writtenText (const juce::StringArray& keys, const juce::StringArray& values);

/** True when the text written for these values is at most maxValues entries and passes the
    check, so that the file it makes is read again, with roomLeft bytes to spare. The values that
    parse as markup are measured before they are parsed. */
bool isAcceptableToWrite (const juce::StringArray& keys, const juce::StringArray& values, std::size_t roomLeft = 0);

/** True when the properties, with the value set as juce::PropertySet::setValue sets it, could be
    written as a settings file that the check accepts, with roomLeft bytes to spare. */
bool canStore (juce::PropertySet& properties, juce::StringRef key, const juce::var& value, std::size_t roomLeft = 0);

/** Sets the value only when canStore says so; returns whether it did. A refused value leaves the
    stored one as it was. */
bool setValueWithinLimits (juce::PropertySet& properties, juce::StringRef key, const juce::var& value,
                           std::size_t roomLeft = 0);

/** True when a saved skin text may be parsed: empty, or text that passes the stored-text gate
    and the bounds on what its references cost. */
bool isAcceptableSkinText (const juce::String& text);

/** The parsed skin text when it passes the gate and is XML; null otherwise. */
std::unique_ptr<juce::XmlElement> parseSkinText (const juce::String& text);

enum class Verdict
{
    absent,   ///< nothing at the path: the values start at their defaults
    accepted, ///< a regular file whose content passed the gate
    refused   ///< anything else at the path
};

/** Looks at what the path names without waiting on it and reads at most maxFileBytes + 1 bytes. */
Verdict check (const juce::File& file);

/** The name a refused settings file is kept under: the same name with ".refused" added. */
juce::File refusedCopyOf (const juce::File& file);

/** Moves whatever is at the path to refusedCopyOf (file), replacing an earlier refused copy
    (but never a folder). Returns false when nothing could be moved. */
bool moveAside (const juce::File& file);
} // namespace QxLib::SettingsFileCheck
