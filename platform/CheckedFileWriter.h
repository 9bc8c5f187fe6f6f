// Writes a whole file so that it is either complete or not written at all. The framework's
// File::replaceWithData ignores the result of its writes and renames a short temporary file over
// the target, so a full disk leaves a cut or empty file that reads as saved. Preset files, the
// factory presets and the test host's state files are written here instead; "Add Preset" writes
// without ever replacing, so that two instances saving one name at once keep both presets.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string_view>

namespace QxLib::CheckedFileWriter
{
/** Writes the bytes to a new temporary file beside the target, checking every write, the flush
    to the disk and the close, and renames it over the target only when all of them succeeded.
    Otherwise the temporary file is removed and whatever was at the target stays as it was (a
    folder there also makes the write fail). The target's folder must exist. */
bool replaceWithData (const juce::File& target, const void* data, std::size_t numBytes);

/** What writeNewFile did. */
enum class NewFileResult
{
    written,
    nameTaken, ///< an entry of the target's name (file, folder or link) was there, and stays
    failed
};

/** How writeNewFile puts its complete temporary file at the target's name without replacing
    anything. Where the file system lacks one (EINVAL, ENOTSUP, EPERM, ENOSYS), the next is
    tried: renameat2 with RENAME_NOREPLACE, then link and unlink, then a check that the name is
    free followed by a rename, which another writer may still overtake between the two. */
enum class PlaceMethod
{
    renameNoReplace,
    linkThenUnlink,
    checkThenRename
};

/** As replaceWithData, but never replaces: when the target's name is taken, even by an entry
    that appeared while the bytes were written, the temporary file is removed and nameTaken
    returned. Tests start at a later method to try the fall-backs. */
NewFileResult writeNewFile (const juce::File& target, const void* data, std::size_t numBytes,
                            PlaceMethod firstMethod = PlaceMethod::renameNoReplace);

/** True for exactly the names this writer gives its temporary files: ".pelmora-write-" and a
    random 64-bit number in lowercase hexadecimal (1 to 16 digits, no leading zero), nothing
    more. The preset folder's clean-up removes old files of these names and of no other, so a
    user's own file that merely starts the same way stays. The name is taken as bytes. */
bool isTemporaryFileName (std::string_view name) noexcept;
} // namespace QxLib::CheckedFileWriter
