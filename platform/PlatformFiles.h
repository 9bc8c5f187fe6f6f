// File identity as the audio pool sees it: which paths may be opened, and the last-modification
// time that tells file versions apart. Used by the cached audio files and the MP3 decoder store.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib
{
namespace PlatformFiles
{
/** True only for an absolute path naming an existing regular file (not a folder, FIFO or device). */
bool isOpenableRegularFile (const juce::String& path);

/** Last modification of the path in milliseconds since 1970, or 0 when it cannot be read. */
juce::int64 getLastModificationMs (const juce::String& path);
} // namespace PlatformFiles
} // namespace QxLib
