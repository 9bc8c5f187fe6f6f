// Where the file browser's location box gets its drives from. The system provider lists "/" and
// the volumes mounted for the user under /media/$USER, /run/media/$USER and /mnt; tests hand the
// browser a provider of their own with any drive table.
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace QxLib
{
struct FileSystemRoot
{
    /** The kinds of drive the location texts tell apart. */
    enum class DriveType
    {
        fixed,
        removable,
        network,
        cdRom,
        noRootFolder,
        ramDisk,
        unknown
    };

    juce::String path;
    DriveType type = DriveType::unknown;
    juce::String volumeLabel;

    /** Fixed drives, RAM disks and drives of unknown type count as hard disks. */
    bool isHardDisk() const noexcept
    {
        return type == DriveType::fixed || type == DriveType::ramDisk || type == DriveType::unknown;
    }
};

class FileSystemRootProvider
{
public:
    virtual ~FileSystemRootProvider() = default;

    /** The roots in the order the location box lists them. */
    virtual juce::Array<FileSystemRoot> getRoots() const = 0;

    /** The provider of this machine's roots. */
    static std::shared_ptr<FileSystemRootProvider> createSystemProvider();

    /** The mount points of a mount table (the text of /proc/self/mounts) that lie directly in
        /media/<user>, /run/media/<user> or /mnt, in table order, octal escapes decoded. */
    static juce::StringArray findUserVolumes (const juce::String& mountTable, const juce::String& userName);

    /** The drive type of a mounted folder: CD-ROM (ISO 9660, UDF), hard disk, or else removable. */
    static FileSystemRoot::DriveType classify (const juce::File& folder);
};
} // namespace QxLib
