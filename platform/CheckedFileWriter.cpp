#include "platform/CheckedFileWriter.h"

#include "platform/PlatformFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string_view>

namespace QxLib::CheckedFileWriter
{
namespace
{
constexpr int maxNameAttempts = 100;
constexpr std::size_t maxBytesPerWrite = 1 << 20;

// The temporary file's name: this prefix, then String::toHexString of a random int64.
constexpr std::string_view temporaryPrefix = ".pelmora-write-";
constexpr std::size_t maxTemporaryHexDigits = 16;

/** Creates a file of a fresh hidden name in the folder (mode 0666 less the umask, as the
    framework's own files); returns its descriptor, or -1. The name stays short whatever the
    target's name, so a target name near the system's limit still gets its temporary file. */
int createTemporaryFile (const juce::File& folder, juce::String& path)
{
    static std::atomic<juce::uint32> counter { 0 };
    juce::Random random (juce::Time::getHighResolutionTicks() + (juce::int64) counter.fetch_add (1));

    for (int attempt = 0; attempt < maxNameAttempts; ++attempt)
    {
        path = folder.getFullPathName() + "/" + juce::String (temporaryPrefix.data(), temporaryPrefix.size())
             + juce::String::toHexString (random.nextInt64());
        const auto fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

        if (fd >= 0 || errno != EEXIST)
            return fd;
    }

    return -1;
}
} // namespace

bool isTemporaryFileName (std::string_view name) noexcept
{
    return name.substr (0, temporaryPrefix.size()) == temporaryPrefix
        && PlatformFiles::isWrittenHexNumber (name.substr (temporaryPrefix.size()), maxTemporaryHexDigits);
}

namespace
{
bool writeAll (int fd, const char* data, std::size_t numBytes)
{
    while (numBytes > 0)
    {
        const auto written = ::write (fd, data, std::min (numBytes, maxBytesPerWrite));

        if (written < 0 && errno == EINTR)
            continue;

        // A short write is followed by another, which reports why the disk took no more.
        if (written <= 0)
            return false;

        data += written;
        numBytes -= (std::size_t) written;
    }

    return true;
}

/** Writes the bytes to a new temporary file beside the target and flushes them to the disk;
    the file's path, or an empty string (and no file) when any step failed. */
juce::String writeTemporaryFile (const juce::File& target, const void* data, std::size_t numBytes)
{
    if (target == juce::File())
        return {};

    juce::String temporary;
    const auto fd = createTemporaryFile (target.getParentDirectory(), temporary);

    if (fd < 0)
        return {};

    auto written = writeAll (fd, static_cast<const char*> (data), numBytes);
    written = ::fsync (fd) == 0 && written;
    written = ::close (fd) == 0 && written;

    if (written)
        return temporary;

    ::unlink (temporary.toRawUTF8());
    return {};
}

/** The errors of a file system (or a kernel) that lacks a way of placing a file. */
bool isUnsupported (int error)
{
    return error == EINVAL || error == ENOTSUP || error == EPERM || error == ENOSYS;
}

enum class Placed
{
    done,
    taken,
    unsupported,
    failed
};

/** Puts the temporary file at the target's name by one method, never replacing an entry. */
Placed place (PlaceMethod method, const char* temporary, const char* target)
{
    int result = -1;

    if (method == PlaceMethod::renameNoReplace)
    {
        result = ::renameat2 (AT_FDCWD, temporary, AT_FDCWD, target, RENAME_NOREPLACE);
    }
    else if (method == PlaceMethod::linkThenUnlink)
    {
        result = ::link (temporary, target);

        // The target now holds the bytes; the temporary name goes whatever unlink says.
        if (result == 0)
            ::unlink (temporary);
    }
    else
    {
        struct stat info;

        if (::lstat (target, &info) == 0)
            return Placed::taken;

        if (errno != ENOENT)
            return Placed::failed;

        result = std::rename (temporary, target);
    }

    if (result == 0)
        return Placed::done;

    if (errno == EEXIST)
        return Placed::taken;

    return method != PlaceMethod::checkThenRename && isUnsupported (errno) ? Placed::unsupported : Placed::failed;
}
} // namespace

bool replaceWithData (const juce::File& target, const void* data, std::size_t numBytes)
{
    const auto temporary = writeTemporaryFile (target, data, numBytes);

    if (temporary.isEmpty())
        return false;

    if (std::rename (temporary.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return true;

    ::unlink (temporary.toRawUTF8());
    return false;
}

NewFileResult writeNewFile (const juce::File& target, const void* data, std::size_t numBytes, PlaceMethod firstMethod)
{
    const auto temporary = writeTemporaryFile (target, data, numBytes);

    if (temporary.isEmpty())
        return NewFileResult::failed;

    auto placed = Placed::unsupported;

    for (auto method : { PlaceMethod::renameNoReplace, PlaceMethod::linkThenUnlink, PlaceMethod::checkThenRename })
        if (method >= firstMethod && placed == Placed::unsupported)
            placed = place (method, temporary.toRawUTF8(), target.getFullPathName().toRawUTF8());

    if (placed == Placed::done)
        return NewFileResult::written;

    ::unlink (temporary.toRawUTF8());
    return placed == Placed::taken ? NewFileResult::nameTaken : NewFileResult::failed;
}
} // namespace QxLib::CheckedFileWriter
