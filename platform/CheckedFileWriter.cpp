#include "platform/CheckedFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

namespace QxLib::CheckedFileWriter
{
namespace
{
constexpr int maxNameAttempts = 100;
constexpr std::size_t maxBytesPerWrite = 1 << 20;

/** Creates a file of a fresh hidden name in the folder (mode 0666 less the umask, as the
    framework's own files); returns its descriptor, or -1. The name stays short whatever the
    target's name, so a target name near the system's limit still gets its temporary file. */
int createTemporaryFile (const juce::File& folder, juce::String& path)
{
    static std::atomic<juce::uint32> counter { 0 };
    juce::Random random (juce::Time::getHighResolutionTicks() + (juce::int64) counter.fetch_add (1));

    for (int attempt = 0; attempt < maxNameAttempts; ++attempt)
    {
        path = folder.getFullPathName() + "/.pelmora-write-" + juce::String::toHexString (random.nextInt64());
        const auto fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

        if (fd >= 0 || errno != EEXIST)
            return fd;
    }

    return -1;
}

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
} // namespace

bool replaceWithData (const juce::File& target, const void* data, std::size_t numBytes)
{
    if (target == juce::File())
        return false;

    juce::String temporary;
    const auto fd = createTemporaryFile (target.getParentDirectory(), temporary);

    if (fd < 0)
        return false;

    auto written = writeAll (fd, static_cast<const char*> (data), numBytes);
    written = ::fsync (fd) == 0 && written;
    written = ::close (fd) == 0 && written;

    if (written && std::rename (temporary.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return true;

    ::unlink (temporary.toRawUTF8());
    return false;
}
} // namespace QxLib::CheckedFileWriter
