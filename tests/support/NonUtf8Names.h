// Files whose names are not UTF-8, as archives from other systems leave them: a name of the
// longest length after a Latin-1 lead byte, a Latin-1 "voila", a lone lead byte inside a name and
// an overlong zero. The framework's strings can't hold such names, so they are made and listed
// here by their raw bytes. Used by the tests of every folder listing.
#pragma once

#include <juce_core/juce_core.h>

#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace PelmoraTest
{
/** The four names, in bytes. */
inline std::vector<std::string> nonUtf8Names()
{
    return { std::string ("\xE0") + std::string (240, 'A') + ".PelmoraPreset",
             "voil\xE0.PelmoraPreset",
             "Hall \xC0 Paris.wav",
             std::string ("x\xC0\x80") + std::string (200, 'A') + ".PelmoraPreset" };
}

/** A home folder's name in Latin-1, as an older system or account has it: "h", a grave-accented
    "a" (0xE0) and 200 "A". */
inline std::string latin1FolderName() { return std::string ("h\xE0") + std::string (200, 'A'); }

/** The raw path of that name in the folder. */
inline std::string rawPathIn (const juce::File& folder, const std::string& name)
{
    return std::string (folder.getFullPathName().toRawUTF8()) + "/" + name;
}

/** Creates a folder of that raw name in the folder and returns its raw path (empty when it
    can't be made). */
inline std::string makeRawFolder (const juce::File& folder, const std::string& name)
{
    const auto path = rawPathIn (folder, name);
    std::error_code error;
    return std::filesystem::create_directory (path, error) ? path : std::string();
}

/** Creates a file of that raw name in the folder, holding a few bytes; false when it can't. */
inline bool makeRawFile (const juce::File& folder, const std::string& name)
{
    const auto path = rawPathIn (folder, name);
    const int fd = ::open (path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);

    if (fd < 0)
        return false;

    const bool written = ::write (fd, "x", 1) == 1;
    return ::close (fd) == 0 && written;
}

/** Creates the four files in the folder; false when one can't be made. */
inline bool makeNonUtf8Files (const juce::File& folder)
{
    for (const auto& name : nonUtf8Names())
        if (! makeRawFile (folder, name))
            return false;

    return true;
}

/** The names of the entries of the folder at that raw path as the system lists them, without
    "." and "..". */
inline std::set<std::string> rawNamesIn (const std::string& folder)
{
    std::set<std::string> names;

    if (auto* dir = ::opendir (folder.c_str()))
    {
        while (auto* entry = ::readdir (dir))
            if (std::string (entry->d_name) != "." && std::string (entry->d_name) != "..")
                names.insert (entry->d_name);

        ::closedir (dir);
    }

    return names;
}

/** The names of the folder's entries as the system lists them, without "." and "..". */
inline std::set<std::string> rawNamesIn (const juce::File& folder)
{
    return rawNamesIn (std::string (folder.getFullPathName().toRawUTF8()));
}

/** Removes the folder with everything in it, whatever the names (the framework's listings leave
    out what is not UTF-8). */
inline void removeRawTree (const juce::File& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all (std::filesystem::path (folder.getFullPathName().toStdString()), ignored);
}
} // namespace PelmoraTest
