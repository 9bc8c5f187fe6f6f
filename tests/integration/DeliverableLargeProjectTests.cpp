// A project whose files do not fit in the audio pool's 2 GiB memory limit together, restored
// through the host chunk of both deliverables: it is kept whole, so the state the host saves next
// holds every stored item. Each run decodes about 2 GiB of samples, so these tests run alone.
#include "HostRunner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

namespace
{
/** The framework's own base64 form of a memory block ("SIZE." then six bits a character, the
    lowest bits first), as a VST3 host state holds the component state. */
std::string decodeFrameworkBase64 (const std::string& text)
{
    static const std::string alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    const auto dot = text.find ('.');

    if (dot == std::string::npos || dot == 0)
        return {};

    std::string bytes (std::stoul (text.substr (0, dot)), '\0');
    size_t bit = 0;

    for (size_t i = dot + 1; i < text.size(); ++i)
    {
        const auto value = alphabet.find (text[i]);

        if (value == std::string::npos)
            continue;

        for (int b = 0; b < 6; ++b, ++bit)
            if ((value >> b) & 1 && bit / 8 < bytes.size())
                bytes[bit / 8] = (char) (bytes[bit / 8] | (1 << (bit % 8)));
    }

    return bytes;
}

/** The project text inside a host state: a VST2 bank holds it as it is, a VST3 state inside its
    base64 component state. Empty when there is none. */
std::string projectTextInState (const std::string& state)
{
    auto holder = state;
    const auto open = state.find ("<IComponent>");
    const auto close = state.find ("</IComponent>");

    if (open != std::string::npos && close != std::string::npos && close > open)
        holder = decodeFrameworkBase64 (state.substr (open + 12, close - open - 12));

    const auto start = holder.find ("<VelkorProject");

    if (start == std::string::npos)
        return {};

    const auto end = holder.find ('\0', start);
    return holder.substr (start, end == std::string::npos ? std::string::npos : end - start);
}

/** The values of every attribute of that name, in text order. */
std::vector<std::string> attributeValues (const std::string& text, const std::string& name)
{
    std::vector<std::string> values;
    const auto key = " " + name + "=\"";

    for (auto at = text.find (key); at != std::string::npos; at = text.find (key, at + 1))
    {
        const auto start = at + key.size();
        values.push_back (text.substr (start, text.find ('"', start) - start));
    }

    return values;
}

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

    const auto text = projectTextInState (HostRunner::readFile (state));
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
