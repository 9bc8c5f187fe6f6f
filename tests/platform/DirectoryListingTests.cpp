// The framework's folder listings (as mended in the build) leave out every entry whose name is not
// strict UTF-8, and go on with the next: each listing gives exactly the valid entries, and the
// entries left out stay on disk untouched. Which byte sequences count as UTF-8 is tried one by one.
#include <gtest/gtest.h>

#include "support/NonUtf8Names.h"

#include <set>

using namespace PelmoraTest;

namespace
{
struct DirectoryListing : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE (root.createDirectory()); }
    void TearDown() override { removeRawTree (root); }

    /** Paths below the root of the entries a listing gave. */
    template <typename Files>
    std::set<juce::String> relative (const Files& files) const
    {
        std::set<juce::String> paths;
        for (const auto& f : files)
            paths.insert (f.getRelativePathFrom (root));
        return paths;
    }

    juce::File root = juce::File::createTempFile ("listing");
};
} // namespace

TEST_F (DirectoryListing, EveryListingGivesExactlyTheValidEntries)
{
    // Valid names beside the hostile ones, at two depths; "voilà" in UTF-8 among them.
    for (const auto* folder : { "", "Sub" })
    {
        ASSERT_TRUE (root.getChildFile (folder).createDirectory());
        ASSERT_TRUE (makeNonUtf8Files (root.getChildFile (folder)));
    }

    for (const auto* file : { "Hall.PelmoraPreset", "voil\xC3\xA0.PelmoraPreset", "Sub/a.wav", "Sub/Room.PelmoraPreset" })
        ASSERT_TRUE (root.getChildFile (juce::String::fromUTF8 (file)).replaceWithText ("valid"));

    const std::set<juce::String> top { "Hall.PelmoraPreset", juce::String::fromUTF8 ("voil\xC3\xA0.PelmoraPreset"), "Sub" };
    const std::set<juce::String> all { "Hall.PelmoraPreset", juce::String::fromUTF8 ("voil\xC3\xA0.PelmoraPreset"), "Sub",
                                       "Sub/a.wav", "Sub/Room.PelmoraPreset" };

    std::vector<juce::File> ranged;
    for (const auto& entry : juce::RangedDirectoryIterator (root, false, "*", juce::File::findFilesAndDirectories))
        ranged.push_back (entry.getFile());
    EXPECT_EQ (relative (ranged), top) << "one folder";

    EXPECT_EQ (relative (root.findChildFiles (juce::File::findFilesAndDirectories, true, "*")), all) << "recursive";

    std::vector<juce::File> presets;
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*.PelmoraPreset", juce::File::findFiles))
        presets.push_back (entry.getFile());
    EXPECT_EQ (relative (presets), (std::set<juce::String> { "Hall.PelmoraPreset", juce::String::fromUTF8 ("voil\xC3\xA0.PelmoraPreset"),
                                                             "Sub/Room.PelmoraPreset" }))
        << "with a wildcard";

    // What was left out is still there, byte for byte the same names.
    for (const auto* folder : { "", "Sub" })
        for (const auto& name : nonUtf8Names())
            EXPECT_EQ (rawNamesIn (root.getChildFile (folder)).count (name), 1u) << folder;

    // Deleting the tree removes what can be listed; the rest keeps its folders.
    EXPECT_FALSE (root.deleteRecursively (false));
    EXPECT_EQ (rawNamesIn (root).size(), nonUtf8Names().size() + 1);
    EXPECT_EQ (rawNamesIn (root.getChildFile ("Sub")).size(), nonUtf8Names().size());
}

TEST_F (DirectoryListing, OnlyStrictUtf8NamesAreListed)
{
    struct Case
    {
        const char* bytes;
        bool listed;
    };

    const Case cases[] {
        { "\xC2\x80", true },                 // U+0080
        { "\xDF\xBF", true },                 // U+07FF
        { "\xE0\xA0\x80", true },             // U+0800
        { "\xED\x9F\xBF", true },             // U+D7FF, below the surrogates
        { "\xEE\x80\x80", true },             // U+E000, above them
        { "\xEF\xBF\xBF", true },             // U+FFFF
        { "\xF0\x90\x80\x80", true },         // U+10000
        { "\xF4\x8F\xBF\xBF", true },         // U+10FFFF
        { "\x80", false },                    // a lone continuation byte
        { "\xBF", false },
        { "\xC0\x80", false },                // overlong forms, of zero first
        { "\xC1\xBF", false },
        { "\xE0\x80\x80", false },
        { "\xE0\x9F\xBF", false },
        { "\xF0\x80\x80\x80", false },
        { "\xF0\x8F\xBF\xBF", false },
        { "\xED\xA0\x80", false },            // surrogates
        { "\xED\xBF\xBF", false },
        { "\xF4\x90\x80\x80", false },        // above U+10FFFF
        { "\xF5\x80\x80\x80", false },
        { "\xF8\x88\x80\x80\x80", false },
        { "\xFE", false },
        { "\xFF", false },
        { "\xC3", false },                    // sequences cut short
        { "\xE2\x82", false },
        { "\xF0\x9F\x98", false },
        { "\xC3\xA0\xA0", false },            // one continuation too many
    };

    // Each sequence at the end of a name and inside one, before an ASCII letter.
    std::set<juce::String> expected;
    int index = 0;

    for (const auto& c : cases)
    {
        for (const auto* after : { "", "z" })
        {
            const auto name = "n" + std::to_string (index++) + "-" + c.bytes + after;
            ASSERT_TRUE (makeRawFile (root, name)) << index;

            if (c.listed)
                expected.insert (juce::String::fromUTF8 (name.c_str()));
        }
    }

    std::set<juce::String> listed;
    for (const auto& f : root.findChildFiles (juce::File::findFiles, false, "*"))
        listed.insert (f.getFileName());

    EXPECT_EQ (listed, expected);
    EXPECT_EQ (rawNamesIn (root).size(), (size_t) index) << "nothing was removed or renamed";
}
