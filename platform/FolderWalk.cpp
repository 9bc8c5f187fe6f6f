#include "platform/FolderWalk.h"

#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace QxLib
{
namespace
{
using FolderIdentity = std::pair<dev_t, ino_t>;

/** The identity of the folder a path leads to, links followed; false for anything else. */
bool identify (const juce::File& folder, FolderIdentity& identity)
{
    struct stat info;

    if (::stat (folder.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode))
        return false;

    identity = { info.st_dev, info.st_ino };
    return true;
}

juce::RangedDirectoryIterator listingOf (const juce::File& folder)
{
    return juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories);
}
} // namespace

bool FolderWalk::visit (const juce::File& root, const Visitor& visitor)
{
    std::set<FolderIdentity> entered;
    FolderIdentity identity;

    if (! identify (root, identity))
        return true;

    entered.insert (identity);

    // One listing per folder on the current path; a folder's listing goes on after its content.
    std::vector<juce::RangedDirectoryIterator> open;
    open.push_back (listingOf (root));

    while (! open.empty())
    {
        auto& listing = open.back();

        if (listing == juce::RangedDirectoryIterator())
        {
            open.pop_back();
            continue;
        }

        const auto entry = listing->getFile();
        const bool isFolder = listing->isDirectory();
        ++listing;

        if (! visitor (entry, isFolder))
            return false;

        if (isFolder && identify (entry, identity) && entered.insert (identity).second)
            open.push_back (listingOf (entry));
    }

    return true;
}
} // namespace QxLib
