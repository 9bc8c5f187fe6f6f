// The gate in front of the framework's properties file. The settings file is read whenever a
// process makes its first plug-in instance (every host's plug-in scan does), and the framework
// reads it with no limits: it opens whatever the path names (a FIFO blocks for good), trusts the
// bytes to be UTF-8, parses any nesting recursively, and the saved skin inside it is parsed once
// more when the processor starts. A settings file is read only when it is a regular file of at
// most maxFileBytes whose text, and the saved skin text inside it, pass the same gate as stored
// states (StoredXmlText). Anything else is refused: it is moved aside to refusedCopyOf (file),
// where it stays until the next refusal, and the values read as their defaults.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace QxLib::SettingsFileCheck
{
/** Largest settings file read; what the system writes stays far below. */
constexpr std::size_t maxFileBytes = 1024 * 1024;

/** The key of the saved skin text. */
extern const juce::Identifier skinKey;

/** True when the bytes may be handed to the framework's properties file: text (after at most
    one UTF-8 byte-order mark, which the framework skips) with no zero byte that passes the stored-text gate, an XML "PROPERTIES" document (so the framework never
    reads it as its binary format), no entry whose markup mixes text and elements (which the
    framework cannot turn back into text), and every saved skin value in it passes the gate. */
bool isAcceptableText (const void* data, std::size_t numBytes);

/** True when a saved skin text may be parsed: empty, or text that passes the stored-text gate. */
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
