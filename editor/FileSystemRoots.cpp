/*
 * Builds this machine's list of drive roots for the file browser: "/" first, then the user's
 * mounted volumes read from /proc/self/mounts. findUserVolumes parses the mount table text line by
 * line, decodes octal escapes in the mount point field, and keeps the mount points whose parent is
 * /mnt or the user's folder under /media or /run/media. classify then maps each folder to a drive
 * type.
 */
#include "editor/FileSystemRoots.h"

namespace QxLib
{
namespace
{
/** Turns the escapes of a mount table field ("\040" for a blank) back into characters. */
juce::String decodeMountField (const juce::String& field)
{
    juce::MemoryOutputStream out;
    const auto utf8 = field.toStdString();

    for (size_t i = 0; i < utf8.size(); ++i)
    {
        // Only a backslash followed by three octal digits is decoded, the first digit 0 to 3 so
        // the value fits in a byte; e.g. "\040" gives 0*64 + 4*8 + 0 = 32. A lone backslash, or an
        // escape cut short at the end, is copied as it is.
        if (utf8[i] == '\\' && i + 3 < utf8.size() && utf8[i + 1] >= '0' && utf8[i + 1] <= '3'
            && utf8[i + 2] >= '0' && utf8[i + 2] <= '7' && utf8[i + 3] >= '0' && utf8[i + 3] <= '7')
        {
            out.writeByte ((char) ((utf8[i + 1] - '0') * 64 + (utf8[i + 2] - '0') * 8 + (utf8[i + 3] - '0')));
            // Skips the three digits; the loop's own increment then moves past the escape.
            i += 3;
        }
        else
        {
            out.writeByte (utf8[i]);
        }
    }

    return out.toUTF8();
}

class SystemRootProvider : public FileSystemRootProvider
{
public:
    juce::Array<FileSystemRoot> getRoots() const override
    {
        juce::Array<FileSystemRoot> roots;
        const juce::File root ("/");
        roots.add ({ root.getFullPathName(), classify (root), root.getVolumeLabel() });

        const auto table = juce::File ("/proc/self/mounts").loadFileAsString();

        for (const auto& path : findUserVolumes (table, juce::SystemStats::getLogonName()))
        {
            const juce::File volume (path);
            roots.add ({ volume.getFullPathName(), classify (volume), volume.getFileName() });
        }

        return roots;
    }
};
} // namespace

std::shared_ptr<FileSystemRootProvider> FileSystemRootProvider::createSystemProvider()
{
    return std::make_shared<SystemRootProvider>();
}

juce::StringArray FileSystemRootProvider::findUserVolumes (const juce::String& mountTable, const juce::String& userName)
{
    juce::StringArray parents { "/mnt" };

    // A user name that is empty or holds a slash adds no per-user parents, so only /mnt is
    // searched.
    if (userName.isNotEmpty() && ! userName.containsChar ('/'))
    {
        parents.add ("/media/" + userName);
        parents.add ("/run/media/" + userName);
    }

    juce::StringArray volumes;

    for (const auto& line : juce::StringArray::fromLines (mountTable))
    {
        const auto fields = juce::StringArray::fromTokens (line, " \t", {});

        // Lines with fewer than two fields, blank lines included, have no mount point field.
        if (fields.size() < 2)
            continue;

        const auto mountPoint = decodeMountField (fields[1]);

        if (! juce::File::isAbsolutePath (mountPoint))
            continue;

        const juce::File folder (mountPoint);

        // Only direct children count: /mnt/usb matches, /mnt/a/b does not. A mount point listed
        // twice is kept once, at its first position.
        if (parents.contains (folder.getParentDirectory().getFullPathName()) && ! volumes.contains (folder.getFullPathName()))
            volumes.add (folder.getFullPathName());
    }

    return volumes;
}

FileSystemRoot::DriveType FileSystemRootProvider::classify (const juce::File& folder)
{
    if (folder.isOnCDRomDrive())
        return FileSystemRoot::DriveType::cdRom;

    if (folder.isOnHardDisk())
        return FileSystemRoot::DriveType::fixed;

    // Anything neither on a CD-ROM nor on a hard disk counts as removable.
    return FileSystemRoot::DriveType::removable;
}
} // namespace QxLib
