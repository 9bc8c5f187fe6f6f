// Writes a whole file so that it is either complete or not written at all. The framework's
// File::replaceWithData ignores the result of its writes and renames a short temporary file over
// the target, so a full disk leaves a cut or empty file that reads as saved. Preset files, the
// factory presets and the test host's state files are written here instead.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace QxLib::CheckedFileWriter
{
/** Writes the bytes to a new temporary file beside the target, checking every write, the flush
    to the disk and the close, and renames it over the target only when all of them succeeded.
    Otherwise the temporary file is removed and whatever was at the target stays as it was (a
    folder there also makes the write fail). The target's folder must exist. */
bool replaceWithData (const juce::File& target, const void* data, std::size_t numBytes);
} // namespace QxLib::CheckedFileWriter
