// The folder walk follows links to folders but enters every real folder once: links chained back
// up the tree, links back to the root and several links to one folder above it all end the walk,
// and every real file is reported exactly once. The visitor can end the walk early.
#include <gtest/gtest.h>

#include "platform/FolderWalk.h"

#include <climits>
#include <cstdlib>
#include <map>
#include <unistd.h>

namespace
{
struct LinkedTree : ::testing::Test
{
    juce::File root = juce::File::createTempFile ("folderwalk");

    void SetUp() override
    {
        for (auto* file : { "Top/f0", "Top/a/f1", "Top/b/c/f2", "outside/f3" })
        {
            root.getChildFile (file).getParentDirectory().createDirectory();
            root.getChildFile (file).replaceWithText ("x");
        }

        const std::pair<const char*, juce::String> links[] {
            { "Top/a/up", ".." },
            { "Top/l1", "l2" },
            { "Top/l2", ".." },
            { "Top/b/c/z:", root.getFullPathName() },
            { "Top/b/c/y:", root.getFullPathName() },
            { "Top/self", "../Top" },
        };

        for (const auto& [at, to] : links)
            ASSERT_EQ (::symlink (to.toRawUTF8(), root.getChildFile (at).getFullPathName().toRawUTF8()), 0) << at;
    }

    void TearDown() override { root.deleteRecursively (false); }

    static juce::String realPathOf (const juce::File& f)
    {
        char resolved[PATH_MAX];
        return ::realpath (f.getFullPathName().toRawUTF8(), resolved) != nullptr ? juce::String (resolved) : juce::String();
    }
};
} // namespace

TEST_F (LinkedTree, EveryRealFileOnceHoweverTheLinksLoop)
{
    std::map<juce::String, int> files;
    int entries = 0;

    // Walked from the real folder and from a link to it.
    for (const auto& start : { root.getChildFile ("Top"), root.getChildFile ("Top/self") })
    {
        files.clear();
        entries = 0;

        const bool completed = QxLib::FolderWalk::visit (start, [&] (const juce::File& entry, bool isFolder)
        {
            if (! isFolder)
                ++files[realPathOf (entry)];
            return ++entries < 10000;
        });

        EXPECT_TRUE (completed) << start.getFullPathName() << ": " << entries << " entries";

        std::map<juce::String, int> expected;
        for (auto* file : { "Top/f0", "Top/a/f1", "Top/b/c/f2", "outside/f3" })
            expected[realPathOf (root.getChildFile (file))] = 1;

        EXPECT_EQ (files, expected) << start.getFullPathName();
    }
}

TEST_F (LinkedTree, TheVisitorEndsTheWalk)
{
    int callsAfterTheEnd = 0;
    bool ended = false;

    EXPECT_FALSE (QxLib::FolderWalk::visit (root, [&] (const juce::File&, bool isFolder)
    {
        callsAfterTheEnd += ended ? 1 : 0;
        ended = ended || ! isFolder;
        return isFolder;
    }));

    EXPECT_TRUE (ended);
    EXPECT_EQ (callsAfterTheEnd, 0);

    int calls = 0;
    EXPECT_TRUE (QxLib::FolderWalk::visit (root.getChildFile ("Top/f0"), [&] (const juce::File&, bool) { return ++calls > 0; }))
        << "a file is no folder to walk";
    EXPECT_EQ (calls, 0);
}
