// The framework's names from the system whose bytes are not UTF-8: the home folder (HOME, the
// user database), the lines of the user folder list, the working folder, environment values and
// link targets. Each is absent, never a string that overflows, and never stands for a path under
// "/" in its place; the same names in UTF-8 keep working.
#include <gtest/gtest.h>

#include "support/NonUtf8Names.h"
#include "support/ScopedEnvironment.h"

#include <functional>
#include <pwd.h>
#include <sys/stat.h>

using namespace PelmoraTest;

namespace
{
using Location = juce::File::SpecialLocationType;

juce::String location (Location type) { return juce::File::getSpecialLocation (type).getFullPathName(); }

/** The user database's home folder and name for this process's user. */
std::string userDatabaseEntry (bool home)
{
    const auto* entry = ::getpwuid (::getuid());
    return entry == nullptr ? std::string() : std::string (home ? entry->pw_dir : entry->pw_name);
}

struct SystemNamesTest : ::testing::Test
{
    SystemNamesTest() { root.createDirectory(); }
    ~SystemNamesTest() override { removeRawTree (root); }

    juce::File root = juce::File::createTempFile ("system-names");
};
} // namespace

TEST_F (SystemNamesTest, AHomeThatIsNotAnAbsoluteUtf8PathIsUnknownAndPathsFromItAreEmpty)
{
    const auto home = root.getChildFile ("home \xc3\xa9t\xc3\xa9"); // "home été"
    ASSERT_TRUE (home.createDirectory().wasOk());

    struct Case
    {
        const char* what;
        std::optional<std::string> home; // none: unset
        juce::String expected;
    };

    const auto databaseHome = juce::String (juce::CharPointer_UTF8 (userDatabaseEntry (true).c_str()));
    const Case cases[] {
        { "a home folder in UTF-8", home.getFullPathName().toStdString(), home.getFullPathName() },
        { "one named in Latin-1", makeRawFolder (root, latin1FolderName()), {} },
        { "one with an overlong zero in its name", makeRawFolder (root, "x\xC0\x80"), {} },
        { "a relative path", std::string ("home"), {} },
        { "a tilde, which would name itself", std::string ("~"), {} },
        { "an empty value", std::string(), {} },
        // Only an unset HOME sends the framework to the user database.
        { "unset", std::nullopt, databaseHome },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScopedEnvironmentVariable variable ("HOME", c.home);

        EXPECT_EQ (location (juce::File::userHomeDirectory), c.expected);
        EXPECT_EQ (juce::File ("~").getFullPathName(), c.expected);

        // A folder list in the database's home folder may name other folders there.
        if (! c.home.has_value())
            continue;

        const auto under = [&] (const char* path) { return c.expected.isEmpty() ? juce::String() : c.expected + path; };
        EXPECT_EQ (juce::File ("~/Presets/x").getFullPathName(), under ("/Presets/x"));
        EXPECT_EQ (location (juce::File::userApplicationDataDirectory), under ("/.config"));
        EXPECT_EQ (location (juce::File::userDocumentsDirectory), under ("/Documents"));
        EXPECT_EQ (location (juce::File::userDesktopDirectory), under ("/Desktop"));
        EXPECT_EQ (location (juce::File::userMusicDirectory), under ("/Music"));
    }

    // Another user's home folder comes from the database whatever HOME holds.
    ScopedEnvironmentVariable variable ("HOME", makeRawFolder (root, "other"));

    if (const auto* entry = ::getpwnam ("root"); entry != nullptr && entry->pw_dir[0] == '/')
    {
        EXPECT_EQ (juce::File ("~root/x").getFullPathName(), juce::File (entry->pw_dir).getChildFile ("x").getFullPathName());
    }
}

TEST_F (SystemNamesTest, LinesOfTheUserFolderListThatAreNotUtf8AreLeftOutAndTheOthersRead)
{
    const auto home = root.getChildFile ("home");
    const auto office = home.getChildFile ("B\xc3\xbcro"); // "Büro"
    ASSERT_TRUE (office.createDirectory().wasOk());
    ASSERT_FALSE (makeRawFolder (home, "Mus\xE0k").empty());
    ASSERT_TRUE (home.getChildFile (".config").createDirectory().wasOk());

    const std::string list = "XDG_DESKTOP_DIR=\"$HOME/B\xc3\xbcro\"\n"
                             "XDG_MUSIC_DIR=\"$HOME/Mus\xE0k\"\r\n";
    ASSERT_TRUE (home.getChildFile (".config/user-dirs.dirs").replaceWithData (list.data(), list.size()));
    ScopedEnvironmentVariable variable ("HOME", home.getFullPathName().toStdString());

    // The whole list was once read as Windows-1252 for its one line in Latin-1, and "Büro" missed.
    EXPECT_EQ (location (juce::File::userDesktopDirectory), office.getFullPathName());
    EXPECT_EQ (location (juce::File::userMusicDirectory), home.getChildFile ("Music").getFullPathName());
    EXPECT_EQ (location (juce::File::userDocumentsDirectory), home.getChildFile ("Documents").getFullPathName());
}

TEST_F (SystemNamesTest, EnvironmentValuesThatAreNotUtf8CountAsUnset)
{
    const auto latin1 = "voil\xE0" + std::string (200, 'A');
    const auto tmp = root.getChildFile ("t\xc3\xa9mp");

    struct Case
    {
        const char* variable;
        std::string value;
        std::function<juce::String()> read;
        juce::String expected;
    };

    const auto variable = [] { return juce::SystemStats::getEnvironmentVariable ("PELMORA_TEST_VALUE", "default"); };
    const auto temporaryFolder = [] { return location (juce::File::tempDirectory); };
    const auto logonName = [] { return juce::SystemStats::getLogonName(); };

    const Case cases[] {
        { "PELMORA_TEST_VALUE", "voil\xc3\xa0", variable, juce::CharPointer_UTF8 ("voil\xc3\xa0") },
        { "PELMORA_TEST_VALUE", latin1, variable, "default" },
        { "PELMORA_TEST_VALUE", "x\xC0\x80", variable, "default" },
        { "PELMORA_TEST_VALUE", "\xED\xA0\x80", variable, "default" }, // a surrogate
        { "TMPDIR", tmp.getFullPathName().toStdString(), temporaryFolder, tmp.getFullPathName() },
        { "TMPDIR", latin1, temporaryFolder, "/tmp" },
        { "USER", latin1, logonName, juce::CharPointer_UTF8 (userDatabaseEntry (false).c_str()) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.variable) + "=" + c.value);
        ScopedEnvironmentVariable scoped (c.variable, c.value);
        EXPECT_EQ (c.read(), c.expected);
    }
}

TEST_F (SystemNamesTest, AWorkingFolderWhosePathIsNotUtf8IsUnknownAndRelativePathsNameNothing)
{
    const auto named = makeRawFolder (root, latin1FolderName());
    ASSERT_FALSE (named.empty());

    {
        ScopedWorkingFolder inside (named);
        ASSERT_TRUE (inside.wasEntered());
        EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), juce::File());

        // Never "/x" or "/presets/a": nothing is resolved against the root.
        EXPECT_EQ (juce::File ("x").getFullPathName(), "");
        EXPECT_EQ (juce::File ("./presets/a").getFullPathName(), "");
        EXPECT_EQ (juce::File ("/srv/x").getFullPathName(), "/srv/x");
    }

    {
        ScopedWorkingFolder inside (root.getFullPathName().toStdString());
        ASSERT_TRUE (inside.wasEntered());
        EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), root);
        EXPECT_EQ (juce::File ("./presets/a"), root.getChildFile ("presets/a"));
    }
}

TEST_F (SystemNamesTest, ALinkWhoseTargetIsNotUtf8IsALinkThatIsNeverFollowed)
{
    const auto target = makeRawFolder (root, latin1FolderName());
    ASSERT_FALSE (target.empty());
    ASSERT_TRUE (makeRawFile (root, latin1FolderName() + "/kept.wav"));

    const auto link = root.getChildFile ("link");
    const auto utf8Link = root.getChildFile ("utf8 link");
    const auto utf8Target = root.getChildFile ("\xc3\xa9t\xc3\xa9");
    ASSERT_TRUE (utf8Target.createDirectory().wasOk());
    ASSERT_EQ (::symlink (target.c_str(), link.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (utf8Target.getFullPathName().toRawUTF8(), utf8Link.getFullPathName().toRawUTF8()), 0);

    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_TRUE (link.isDirectory());
    EXPECT_EQ (link.getNativeLinkedTarget(), "");
    EXPECT_EQ (link.getLinkedTarget(), link) << "given as itself, which the system still follows";
    EXPECT_TRUE (utf8Link.isSymbolicLink());
    EXPECT_EQ (utf8Link.getLinkedTarget(), utf8Target);

    // Deleting the link removes the link alone, never what lies in its target.
    EXPECT_TRUE (link.deleteRecursively (false));
    struct stat info;
    EXPECT_NE (::lstat (link.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (::lstat ((target + "/kept.wav").c_str(), &info), 0);
}
