// A project whose files do not fit in the audio pool's 2 GiB memory limit together, restored
// through the host chunk of both deliverables: it is kept whole, so the state the host saves next
// holds every stored item. Each run decodes about 2 GiB of samples, so these tests run alone.
#include "HostRunner.h"
#include "ProjectInState.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace
{
using ProjectInState::attributeValues;

class ProjectOverThePoolLimitTest : public PluginFormatTest
{
};
} // namespace

// 2,000 items of a 3 s stereo file at 48 kHz need 2.3 GB of samples (each item holds its own
// copy): more than the pool's 2 GiB. All 2,000 come back in the state read after the restore,
// with the mapping, the routing and the levels.
TEST_P (ProjectOverThePoolLimitTest, EveryStoredItemIsInTheStateReadBack)
{
    constexpr int numItems = 2000;
    const auto impulse = HostRunner::scratchFile ("impulse.wav");
    const auto made = HostRunner::run ({ "generate", impulse, "--channels", "2", "--seconds", "3", "--rate", "48000" });
    ASSERT_EQ (made.exitCode, 0) << made.describe();

    const auto project = HostRunner::scratchFile ("over.PelmoraPreset");
    {
        std::ofstream out (project, std::ios::binary);
        out << "<VelkorProject><audioPool uniqueIdCounter=\"" << numItems << "\"><AudioPoolItemList>";
        for (int id = 1; id <= numItems; ++id)
            out << "<AudioPoolItem fileNameAbsolute=\"" << impulse << "\" uniqueID=\"" << id << "\"/>";
        out << "</AudioPoolItemList></audioPool><convArray><matrix sizeIns=\"2\" 0=\"0\" 1=\"-1;1\"/></convArray>"
            << "<impulseChannelMapping><KeyMappingList>"
            << "<TriggerAction><Action codeNum=\"" << numItems << "\" atype=\"1\" playMode=\"5\"/><Trigger codeNum=\"0\" ttype=\"20\"/></TriggerAction>"
            << "<TriggerAction><Action codeNum=\"1\" atype=\"1\" playMode=\"5\"/><Trigger codeNum=\"1\" ttype=\"20\"/></TriggerAction>"
            << "</KeyMappingList></impulseChannelMapping><parameters dry=\"-oo\" wet=\"-6\"/></VelkorProject>";
    }

    const auto state = HostRunner::scratchFile ("state.bin");
    const auto saved = HostRunner::run ({ "get-state", plugin(), state, "--project", project });
    ASSERT_EQ (saved.exitCode, 0) << saved.describe();

    const auto text = ProjectInState::projectText (HostRunner::readFile (state));
    ASSERT_FALSE (text.empty());

    const auto paths = attributeValues (text, "fileNameAbsolute");
    const auto ids = attributeValues (text, "uniqueID");
    ASSERT_EQ (paths.size(), (size_t) numItems);
    ASSERT_EQ (ids.size(), (size_t) numItems);
    EXPECT_EQ (std::set<std::string> (paths.begin(), paths.end()), std::set<std::string> { impulse });

    std::set<int> distinct;
    for (const auto& id : ids)
        distinct.insert (std::stoi (id));
    EXPECT_EQ (distinct.size(), (size_t) numItems);
    EXPECT_EQ (*distinct.begin(), 1);
    EXPECT_EQ (*distinct.rbegin(), numItems);

    EXPECT_EQ (attributeValues (text, "codeNum"), (std::vector<std::string> { "1", "1", std::to_string (numItems), "0" }));
    EXPECT_NE (text.find ("1=\"-1;1\""), std::string::npos);
    EXPECT_EQ (attributeValues (text, "dry"), std::vector<std::string> { "-oo" });
    const auto wet = attributeValues (text, "wet");
    ASSERT_EQ (wet.size(), 1u);
    EXPECT_EQ (std::stod (wet[0]), -6.0);
}

INSTANTIATE_TEST_SUITE_P (Formats, ProjectOverThePoolLimitTest, ::testing::ValuesIn (pluginFormats),
                          [] (const auto& info) { return info.param.label; });
