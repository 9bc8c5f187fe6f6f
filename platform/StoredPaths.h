// Paths read from stored state (host chunks and preset files, possibly made on Windows). They are
// data: only an absolute POSIX path is taken as absolute (a Windows path such as "C:\x.wav" is not
// found here), a relative path is joined below its folder with "\" read as "/", and file names are
// taken after the last "/" or "\". Used by the audio pool, the preset switch and the default folder.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib::StoredPaths
{
/** True for a path that starts with "/" (a Windows drive or network path is not absolute here). */
bool isAbsolute (const juce::String& storedPath);

/** An absolute path in its full form: repeated and trailing "/" and "." steps removed, ".." steps
    resolved (never above the root). Any other text (empty, relative, Windows-made) is returned
    unchanged, since it names no file here. */
juce::String getFullPath (const juce::String& storedPath);

/** The stored relative path below the folder, with "\" read as "/". An invalid file when the
    folder is not absolute or the relative path is empty. */
juce::File resolveRelative (const juce::String& folder, const juce::String& relativePath);

/** The text after the last "/" or "\" (the whole text when it has neither). */
juce::String getFileName (const juce::String& storedPath);

/** The file name without its extension: up to its last ".", unless that dot starts the name. */
juce::String getFileNameWithoutExtension (const juce::String& storedPath);
} // namespace QxLib::StoredPaths
