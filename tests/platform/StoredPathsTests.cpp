/*
 * Checks the stored-path helpers against tables of cases, each failure tagged with its input. Only
 * a path starting with "/" counts as absolute. getFullPath collapses ".", ".." and doubled or
 * trailing slashes in absolute paths only and returns any other text unchanged. resolveRelative
 * joins a relative path, written with either separator, below a POSIX folder. The file-name
 * helpers split after the last "/" or "\".
 */
#include <gtest/gtest.h>

#include "platform/StoredPaths.h"

namespace StoredPaths = QxLib::StoredPaths;

TEST (StoredPaths, OnlyPosixPathsAreAbsolute)
{
    struct Case { const char* path; bool absolute; };
    // Drive letters, UNC shares, a tilde and the empty string are all not absolute, so none of
    // them is ever resolved as a POSIX path.
    const Case cases[] = { { "/home/me/a.wav", true }, { "C:\\IRs\\a.wav", false }, { "\\\\server\\a.wav", false },
                           { "IRs/a.wav", false }, { "~/a.wav", false }, { "", false } };

    for (const auto& c : cases)
        EXPECT_EQ (StoredPaths::isAbsolute (c.path), c.absolute) << c.path;
}

TEST (StoredPaths, FullPathsOfAbsolutePathsOnly)
{
    struct Case { const char* path; const char* full; };
    // "/../x" and "/a/b/../../.." stop at the root instead of climbing above it. "/a/..b" keeps
    // "..b" as an ordinary name, since only a whole ".." step goes up.
    const Case cases[] = { { "/srv/irs/", "/srv/irs" }, { "/srv/a/../b", "/srv/b" }, { "/srv//a/./b/", "/srv/a/b" },
                           { "/a/b/../../..", "/" }, { "/../x", "/x" }, { "/", "/" }, { "/a/..b", "/a/..b" },
                           { "", "" }, { "IRs/../hall", "IRs/../hall" }, { "C:\\IRs\\", "C:\\IRs\\" },
                           { "~/IRs/", "~/IRs/" } };

    for (const auto& c : cases)
        EXPECT_EQ (StoredPaths::getFullPath (c.path), c.full) << c.path;
}

TEST (StoredPaths, RelativePathsAreJoinedBelowTheirFolder)
{
    struct Case { const char* folder; const char* relative; const char* expected; };
    // Backslashes in the relative part become "/" before joining, so "/p/q" plus "..\IRs\hall.wav"
    // gives "/p/IRs/hall.wav". An empty or Windows-style folder, or an empty relative path, gives
    // an empty file.
    const Case cases[] = { { "/p", "IRs\\hall.wav", "/p/IRs/hall.wav" },
                           { "/p/", "IRs/hall.wav", "/p/IRs/hall.wav" },
                           { "/p/q", "..\\IRs\\hall.wav", "/p/IRs/hall.wav" },
                           { "", "IRs/hall.wav", "" },
                           { "C:\\Projects", "IRs\\hall.wav", "" },
                           { "/p", "", "" } };

    for (const auto& c : cases)
        EXPECT_EQ (StoredPaths::resolveRelative (c.folder, c.relative).getFullPathName(), c.expected) << c.relative;
}

TEST (StoredPaths, FileNamesAfterEitherSeparator)
{
    struct Case { const char* path; const char* name; const char* withoutExtension; };
    // Only the last dot starts the extension ("Room.v2.wav" gives "Room.v2"). A name whose only
    // dot leads, like ".hidden", keeps the whole name, and a trailing separator leaves no name.
    const Case cases[] = { { "D:\\Presets\\Hall.PelmoraPreset", "Hall.PelmoraPreset", "Hall" },
                           { "/x/Presets/Hall.PelmoraPreset", "Hall.PelmoraPreset", "Hall" },
                           { "mixed/dir\\Room.v2.wav", "Room.v2.wav", "Room.v2" },
                           { "/x/.hidden", ".hidden", ".hidden" },
                           { "noext", "noext", "noext" },
                           { "/dir/", "", "" },
                           { "", "", "" } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (StoredPaths::getFileName (c.path), c.name) << c.path;
        EXPECT_EQ (StoredPaths::getFileNameWithoutExtension (c.path), c.withoutExtension) << c.path;
    }
}
