// Files, folders and links made with raw byte names (which need not be UTF-8) and a last
// modification set into the past, for tests of clean-ups that go by a file's age: the times are
// set, never waited for.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

namespace PelmoraTest
{
enum class AgedKind { file, folder, link };

/** Sets the last access and modification of the path (a link itself, never its target) to
    ageSeconds before now. */
inline bool setAge (const std::string& path, int ageSeconds)
{
    timespec times[2] {};
    clock_gettime (CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= ageSeconds;
    times[1] = times[0];
    return utimensat (AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

/** Makes a file holding the bytes "left", a folder, or a link to linkTarget, ageSeconds old. The
    folders above it must exist. */
inline bool makeAged (const std::string& path, AgedKind kind, int ageSeconds, const std::string& linkTarget = {})
{
    switch (kind)
    {
        case AgedKind::file:
        {
            const auto fd = open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

            if (fd < 0)
                return false;

            const auto written = write (fd, "left", 4) == 4;
            return close (fd) == 0 && written && setAge (path, ageSeconds);
        }

        case AgedKind::folder: return mkdir (path.c_str(), 0755) == 0 && setAge (path, ageSeconds);
        case AgedKind::link:   return symlink (linkTarget.c_str(), path.c_str()) == 0 && setAge (path, ageSeconds);
    }

    return false;
}

/** The bytes of the file at the path (a link followed), or "" when it cannot be read. */
inline std::string contentAt (const std::string& path)
{
    std::string content;
    const auto fd = open (path.c_str(), O_RDONLY | O_CLOEXEC);

    if (fd < 0)
        return content;

    char buffer[256];

    for (auto n = read (fd, buffer, sizeof (buffer)); n > 0; n = read (fd, buffer, sizeof (buffer)))
        content.append (buffer, (std::size_t) n);

    close (fd);
    return content;
}

/** True when something (a dangling link included) is at the path. */
inline bool existsAt (const std::string& path)
{
    struct stat info;
    return lstat (path.c_str(), &info) == 0;
}
} // namespace PelmoraTest
