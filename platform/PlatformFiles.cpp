/*
 * Works on POSIX calls directly: stat for the path checks, one descriptor for the bounded read,
 * and a descriptor-relative walk for deletions. The walk opens each folder with O_NOFOLLOW and
 * examines entries with fstatat without following links, and one counter shared by every level of
 * its recursion caps the entries examined in all.
 */
#include "platform/PlatformFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

namespace QxLib
{
namespace PlatformFiles
{
namespace
{
juce::int64 modificationMs (const struct stat& info) noexcept
{
    // Truncates to whole milliseconds: 12 s and 999999999 ns give 12999.
    return (juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) (info.st_mtim.tv_nsec / 1000000);
}

/** Closes a descriptor when it goes out of scope. */
struct Descriptor
{
    explicit Descriptor (int d) noexcept : fd (d) {}
    ~Descriptor() { if (fd >= 0) ::close (fd); }
    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;
    int fd;
};

struct FolderWalk
{
    // Refers to the caller's rule, which outlives the walk since deleteFilesMatching holds both.
    const NameRule& isToGo;
    juce::int64 modifiedBeforeMs;
    int maxDepth;
    // Shared by every level of the recursion, so the cap counts entries across the whole tree and
    // a parent stops as soon as a child used it up.
    int entriesLeft;
    int deleted = 0;

    bool isOldEnough (const struct stat& info) const noexcept
    {
        return modificationMs (info) < modifiedBeforeMs;
    }

    /** Takes over folderFd (opened with O_DIRECTORY | O_NOFOLLOW). */
    void walk (int folderFd, int depth)
    {
        // On success the stream owns folderFd and closedir closes it; on failure it is closed
        // here.
        auto* dir = ::fdopendir (folderFd);

        if (dir == nullptr)
        {
            ::close (folderFd);
            return;
        }

        while (entriesLeft > 0)
        {
            errno = 0;
            const auto* entry = ::readdir (dir);

            if (entry == nullptr)
                break;

            if (std::strcmp (entry->d_name, ".") == 0 || std::strcmp (entry->d_name, "..") == 0)
                continue;

            // Counted before the look, so entries that cannot be examined still use up the cap; .
            // and .. do not.
            --entriesLeft;
            struct stat info;

            if (::fstatat (::dirfd (dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue;

            // A link is neither regular nor a folder under AT_SYMLINK_NOFOLLOW, so it is skipped;
            // unlinkat without flags removes no folder.
            if (S_ISREG (info.st_mode))
            {
                if (isToGo (entry->d_name) && isOldEnough (info) && ::unlinkat (::dirfd (dir), entry->d_name, 0) == 0)
                    ++deleted;
            }
            else if (S_ISDIR (info.st_mode) && depth < maxDepth)
            {
                // O_NOFOLLOW: a folder swapped for a link after the look above is not entered.
                const auto child = ::openat (::dirfd (dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

                // The root is depth 0, so maxDepth 0 deletes only in the root and maxDepth 2
                // enters two levels below it; the child walk takes over its descriptor.
                if (child >= 0)
                    walk (child, depth + 1);
            }
        }

        ::closedir (dir);
    }
};
} // namespace

bool isOpenableRegularFile (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;

    struct stat info;

    if (::stat (path.toRawUTF8(), &info) != 0)
        return false;

    return S_ISREG (info.st_mode);
}

juce::int64 getLastModificationMs (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return 0;

    struct stat info;

    if (::stat (path.toRawUTF8(), &info) != 0)
        return 0;

    return modificationMs (info);
}

bool readRegularFile (const juce::String& path, std::size_t maxBytes, juce::MemoryBlock& out)
{
    out.reset();

    if (path.isEmpty())
        return false;

    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    Descriptor file (::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

    if (file.fd < 0)
        return false;

    struct stat info;

    // Checked on the opened descriptor, so type and size are those of the file being read.
    if (::fstat (file.fd, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_size < 0
        || (std::size_t) info.st_size > maxBytes)
        return false;

    // Read up to one byte past the limit, in case the file grew since the look.
    juce::MemoryBlock bytes (juce::jmin ((std::size_t) info.st_size, maxBytes) + 1);
    std::size_t total = 0;

    while (total < bytes.getSize())
    {
        const auto n = ::read (file.fd, static_cast<char*> (bytes.getData()) + total, bytes.getSize() - total);

        if (n < 0 && errno == EINTR)
            continue;

        if (n < 0)
            return false;

        if (n == 0)
            break;

        total += (std::size_t) n;
    }

    // With maxBytes 100 and a file grown past it after the look, the 101-byte buffer fills and
    // total 101 fails here.
    if (total > maxBytes)
        return false;

    bytes.setSize (total);
    out = std::move (bytes);
    return true;
}

int deleteFilesEndingWith (const juce::String& folder, const juce::String& suffix, int maxDepth, int maxEntries)
{
    if (suffix.isEmpty())
        return 0;

    // Compared as bytes: a name need not be UTF-8.
    const std::string ending (suffix.toRawUTF8());
    const auto endsWithSuffix = [&ending] (std::string_view name)
    {
        // Strictly longer: with suffix .tmp, a.tmp matches but a name of .tmp alone does not.
        return name.size() > ending.size() && name.substr (name.size() - ending.size()) == ending;
    };

    return deleteFilesMatching (folder, endsWithSuffix, std::numeric_limits<juce::int64>::max(), maxDepth, maxEntries);
}

int deleteFilesMatching (const juce::String& folder, const NameRule& isToGo, juce::int64 modifiedBeforeMs,
                         int maxDepth, int maxEntries)
{
    if (folder.isEmpty() || isToGo == nullptr)
        return 0;

    // O_NOFOLLOW makes a link at the root fail to open, so nothing is deleted through it; walk
    // takes over this descriptor.
    const auto root = ::open (folder.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

    if (root < 0)
        return 0;

    FolderWalk walk { isToGo, modifiedBeforeMs, maxDepth, maxEntries };
    walk.walk (root, 0);
    return walk.deleted;
}
} // namespace PlatformFiles
} // namespace QxLib
