// Both deliverables created by PelmoraHost, as a host's plug-in scan creates them, with hostile
// files in the user's settings folder: a settings file whose saved skin nests far too deep (as
// markup and as escaped text), one of 46,500 values, one that is not UTF-8, one that is a FIFO;
// and a factory preset folder holding links (to the folder above, or three to itself) while the
// stored digest of the factory presets is stale. Each creation returns in time, a refused settings file is kept beside
// the new one, and the user's own presets survive.
#include "HostRunner.h"
#include "support/TimeLimits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace
{
namespace fs = std::filesystem;

struct Format
{
    std::string label;
    std::string (*path)();
};

const Format formats[] = { { "VST3", HostRunner::vst3Bundle }, { "VST2", HostRunner::vst2Library } };

std::string repeated (const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

std::string numberedValues (int count)
{
    std::string values;
    for (int i = 1; i <= count; ++i)
        values += "<VALUE name=\"value " + std::to_string (i) + "\" val=\"" + std::to_string (i) + "\"/>";
    return values;
}

const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"max_ir_channels\" val=\"25\"/>\n";
const std::string staleHash = head + "  <VALUE name=\"FactoryPresetHash\" val=\"0123456789abcdef\"/>\n</PROPERTIES>\n";

class HostileSettingsTest : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        home = fs::path (HostRunner::scratchFile ("home"));
        fs::remove_all (home);
        settingsFolder = home / ".config" / "Orvane" / "Pelmora";
        fs::create_directories (factoryFolder());
    }

    fs::path settingsFile() const { return settingsFolder / "Pelmora.settings"; }
    fs::path refusedFile() const { return settingsFolder / "Pelmora.settings.refused"; }
    fs::path presetFolder() const { return settingsFolder / "Presets"; }
    fs::path factoryFolder() const { return presetFolder() / "Factory Presets"; }

    void writeSettings (const std::string& bytes) const { std::ofstream (settingsFile(), std::ios::binary) << bytes; }

    /** Creates an instance the way a scan does; fails the test when it does not return (it is
        stopped after the hang bound). */
    void scan (double hangSeconds = PelmoraTest::blockedAfterSeconds)
    {
        const auto run = HostRunner::runWithHome (home.string(), { "info", GetParam().path() }, (int) hangSeconds);

        ASSERT_NE (run.exitCode, 124) << "the scan did not return within " << hangSeconds << " s";
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.says ("name: Pelmora")) << run.output;
    }

    fs::path home, settingsFolder;
};
} // namespace

TEST_P (HostileSettingsTest, RefusedSettingsFilesAreKeptBesideTheNewOne)
{
    struct Case
    {
        const char* what;
        std::string bytes; // empty: a FIFO
    };

    const Case cases[] {
        { "a skin nested 26,500 deep", head + "  <VALUE name=\"GUIAPPEARANCE\">" + repeated ("<x>", 26500) + repeated ("</x>", 26500) + "</VALUE>\n</PROPERTIES>\n" },
        { "a skin of escaped tags nested 5,000 deep",
          head + "  <VALUE name=\"GUIAPPEARANCE\" val=\"" + repeated ("&lt;x&gt;", 5000) + repeated ("&lt;/x&gt;", 5000) + "\"/>\n</PROPERTIES>\n" },
        { "46,500 values, which the framework's reader looks up one by one", head + numberedValues (46500) + "</PROPERTIES>\n" },
        { "bytes that are not UTF-8", std::string ("<PROPERTIES><V\xfd", 15) },
        { "a FIFO", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fs::remove (settingsFile());

        if (c.bytes.empty())
            ASSERT_EQ (mkfifo (settingsFile().c_str(), 0600), 0);
        else
            writeSettings (c.bytes);

        scan();

        struct stat info;
        ASSERT_EQ (lstat (refusedFile().c_str(), &info), 0);

        if (c.bytes.empty())
            EXPECT_TRUE (S_ISFIFO (info.st_mode));
        else
            EXPECT_TRUE (HostRunner::readFile (refusedFile()) == c.bytes) << "the user's file is kept as it was";

        // The instance saved its values into a new file, which the next scan reads.
        ASSERT_TRUE (fs::is_regular_file (settingsFile()));
        EXPECT_NE (HostRunner::readFile (settingsFile()).find ("max_ir_channels"), std::string::npos);
        scan();
        EXPECT_TRUE (fs::exists (fs::symlink_status (refusedFile())));
    }
}

TEST_P (HostileSettingsTest, AStaleFactoryDigestDeletesNothingThroughLinks)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;
    };

    const Case cases[] {
        { "a link to the folder above", { { "up", ".." } } },
        { "three links to the folder itself", { { "a", "." }, { "b", "." }, { "c", "." } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fs::remove_all (presetFolder());
        fs::create_directories (factoryFolder());
        writeSettings (staleHash);
        std::ofstream (presetFolder() / "my-own.PelmoraPreset") << "<VelkorProject colorRotater=\"1\"/>";
        std::ofstream (factoryFolder() / "old.PelmoraPreset") << "<VelkorProject/>";

        for (const auto& [name, target] : c.links)
            fs::create_directory_symlink (target, factoryFolder() / name);

        // Twice: the second creation finds the digest the first one stored.
        scan();
        scan();

        EXPECT_EQ (HostRunner::readFile (presetFolder() / "my-own.PelmoraPreset"), "<VelkorProject colorRotater=\"1\"/>");
        EXPECT_FALSE (fs::exists (factoryFolder() / "old.PelmoraPreset"));
        EXPECT_EQ (HostRunner::readFile (settingsFile()).find ("0123456789abcdef"), std::string::npos) << "the digest was stored";
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostileSettingsTest, ::testing::ValuesIn (formats),
                          [] (const auto& info) { return info.param.label; });
