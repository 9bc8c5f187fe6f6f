// Hostile projects, restored through the host chunk of both deliverables: an action's volume and
// pan beyond their faders, numbers that are not finite, and an exponent too long for the number
// parser, each playing exactly as the project with the limit or the default written in; and texts
// of far more elements, attributes or names than any project, refused.
#include "HostRunner.h"
#include "ProjectInState.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
/** The stereo file as impulse channels 0 and 1 routed from input 0 and 1 to output 0 and 1, with
    the attributes added to both actions and the given wet level. */
std::string projectFile (const std::string& name, const std::string& impulseFile, const std::string& actionAttributes,
                         const std::string& wet)
{
    const auto path = HostRunner::scratchFile (name);
    std::string mapping;

    for (const auto* channel : { "0", "1" })
        mapping += std::string ("<TriggerAction><Action codeNum=\"1\" atype=\"1\" playMode=\"5\" internalIdentChannelNumber=\"")
                   + channel + "\" " + actionAttributes + "/><Trigger codeNum=\"" + channel + "\" ttype=\"20\"/></TriggerAction>";

    std::ofstream (path, std::ios::binary)
        << "<VelkorProject colorRotater=\"1\"><audioPool uniqueIdCounter=\"1\"><AudioPoolItemList><AudioPoolItem fileNameAbsolute=\""
        << impulseFile << "\" uniqueID=\"1\"/></AudioPoolItemList></audioPool>"
        << "<convArray><matrix sizeIns=\"2\" 0=\"0\" 1=\"-1;1\"/></convArray>"
        << "<impulseChannelMapping><KeyMappingList>" << mapping << "</KeyMappingList></impulseChannelMapping>"
        << "<parameters dry=\"-oo\" wet=\"" << wet << "\"/></VelkorProject>";
    return path;
}

class HostileProjectTest : public PluginFormatTest
{
};
} // namespace

TEST_P (HostileProjectTest, ActionLevelsAndNumbersPlayAsTheirLimitsOrDefaults)
{
    const auto impulse = HostRunner::scratchFile ("impulse.wav");
    ASSERT_EQ (HostRunner::run ({ "generate", impulse, "--channels", "2", "--seconds", "0.05", "--rate", "44100" }).exitCode, 0);
    const auto input = HostRunner::scratchFile ("in.wav");
    ASSERT_EQ (HostRunner::run ({ "generate", input, "--channels", "2", "--seconds", "0.3", "--rate", "44100" }).exitCode, 0);

    struct Case
    {
        const char* hostileAttributes;
        const char* hostileWet;
        const char* equivalentAttributes;
        const char* equivalentWet;
        bool audible;   // a full-right pan leaves these outputs silent
    };

    const Case cases[] = {
        { "volume=\"300\" pan=\"-1e9\"", "-24", "volume=\"24\" pan=\"-1\"", "-24", true },
        { "volume=\"4294967296\" pan=\"1e9\"", "-24", "volume=\"24\" pan=\"1\"", "-24", false },
        { "volume=\"nan\" pan=\"inf\"", "-24", "volume=\"0\" pan=\"0\"", "-24", true },
        { "volume=\"1e9999999999\"", "2e4294967297", "volume=\"0\"", "0", true },
    };

    int index = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.hostileAttributes) + " wet=" + c.hostileWet);
        const auto tag = std::to_string (index++);
        const auto hostile = projectFile ("hostile" + tag + ".PelmoraPreset", impulse, c.hostileAttributes, c.hostileWet);
        const auto equivalent = projectFile ("equivalent" + tag + ".PelmoraPreset", impulse, c.equivalentAttributes, c.equivalentWet);

        const auto played = HostRunner::scratchFile ("hostile" + tag + ".wav");
        const auto run = HostRunner::run ({ "render", plugin(), played, "--input", input, "--rate", "44100", "--project", hostile });
        ASSERT_EQ (run.exitCode, 0) << run.describe();
        EXPECT_EQ (run.says ("peak 0.000000"), ! c.audible) << run.output;

        const auto expected = HostRunner::scratchFile ("equivalent" + tag + ".wav");
        ASSERT_EQ (HostRunner::run ({ "render", plugin(), expected, "--input", input, "--rate", "44100", "--project", equivalent }).exitCode, 0);

        const auto compared = HostRunner::run ({ "compare", expected, played });
        EXPECT_EQ (compared.exitCode, 0) << compared.describe();
        EXPECT_TRUE (compared.says ("max difference: 0.000000000")) << compared.output;
    }
}

// Shapes that kept the restoring thread busy for minutes and took gigabytes before the stored-text
// gate counted what the parser would make: the instance's project stays as it was.
TEST_P (HostileProjectTest, TextsOfFarMoreElementsAttributesOrNamesThanAProjectAreRefused)
{
    const auto project = [] (const std::string& junk)
    {
        return "<VelkorProject colorRotater=\"1\">\n  <junk" + junk + "\n  <parameters dry=\"-6\" wet=\"-24\"/>\n</VelkorProject>\n";
    };

    std::string elements = ">", attributes, names;
    elements.reserve (60 << 20);
    for (int i = 0; i < 15000000; ++i)
        elements += "<a/>";
    elements += "</junk>";

    attributes.reserve (60 << 20);
    for (int i = 0; i < 12500000; ++i)
        attributes += " a=\"\"";
    attributes += "/>";

    for (int i = 400000; i > 0; --i)
        names += " a" + std::string (7 - std::to_string (i).size(), '0') + std::to_string (i) + "=\"\"";
    names += "/>";

    const std::pair<const char*, std::string> cases[] = {
        { "60 MiB of empty elements", project (elements) },
        { "60 MiB of empty attributes", project (attributes) },
        { "400,000 attribute names in descending order", project (names) },
    };

    const auto untouched = ProjectInState::afterRestoring (plugin(), {}, "untouched");
    ASSERT_FALSE (untouched.empty());
    int index = 0;

    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE (what);
        const auto tag = "costly" + std::to_string (index++);
        EXPECT_EQ (ProjectInState::afterRestoring (plugin(), ProjectInState::writeFile (tag + ".PelmoraPreset", text), tag),
                   untouched);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostileProjectTest, ::testing::ValuesIn (pluginFormats),
                          [] (const auto& info) { return info.param.label; });
