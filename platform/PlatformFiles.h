// File identity as the audio pool sees it: which paths may be opened, and the last-modification
// time that tells file versions apart. Used by the cached audio files and the MP3 decoder store.
// Also the few file operations that must not follow links or block: the bounded read of a
// settings file and the clean-up of a folder the system owns (old factory presets, temporary
// files left by a save that never finished).
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <string_view>

namespace QxLib
{
namespace PlatformFiles
{
/** True only for an absolute path naming an existing regular file (not a folder, FIFO or device). */
bool isOpenableRegularFile (const juce::String& path);

/** Last modification of the path in milliseconds since 1970, or 0 when it cannot be read. */
juce::int64 getLastModificationMs (const juce::String& path);

/** Reads a whole file into out when the path names a regular file (a link to one counts) of at
    most maxBytes; never waits on a FIFO or device. Returns false, with out empty, otherwise. */
bool readRegularFile (const juce::String& path, std::size_t maxBytes, juce::MemoryBlock& out);

/** Deletes the regular files whose names end with suffix in the folder and in its sub-folders.
    Links are never followed nor deleted, and the folder itself must be a folder, not a link to
    one. The walk descends at most maxDepth levels below the folder and looks at no more than
    maxEntries entries in all, so it ends on any tree. Returns the number of files deleted. */
int deleteFilesEndingWith (const juce::String& folder, const juce::String& suffix, int maxDepth, int maxEntries);

/** Tells whether a name, as the bytes the folder holds (not necessarily UTF-8), is to go. */
using NameRule = std::function<bool (std::string_view name)>;

/** As deleteFilesEndingWith, for the regular files whose names the rule accepts and that were
    last modified before modifiedBeforeMs (milliseconds since 1970). */
int deleteFilesMatching (const juce::String& folder, const NameRule& isToGo, juce::int64 modifiedBeforeMs,
                         int maxDepth, int maxEntries);

/** True when the text is a number as juce::String::toHexString writes it: 1 to maxDigits
    lowercase hexadecimal digits, without a leading zero but for 0 itself. The rules of the
    clean-ups use it to know the temporary names that our writers and the framework's make.
    (Inline: the test host builds the checked writer without the rest of this file.) */
inline bool isWrittenHexNumber (std::string_view text, std::size_t maxDigits) noexcept
{
    if (text.empty() || text.size() > maxDigits || (text.size() > 1 && text.front() == '0'))
        return false;

    for (const auto c : text)
        if (! ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;

    return true;
}
} // namespace PlatformFiles
} // namespace QxLib
