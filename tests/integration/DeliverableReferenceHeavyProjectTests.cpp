// Projects whose attribute values hold many character references, restored through the host chunk
// of both deliverables. The framework's reader pays for each reference in a value with the value's
// length, so the stored-text gate bounds that cost: a project the plug-in could write comes back
// whole, and one whose single value would keep the reader busy for minutes is refused, leaving the
// instance's project as it was.
#include "HostRunner.h"
#include "ProjectInState.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace
{
/** A path of 150 Cyrillic letters, as the plug-in writes it (a reference for each letter); the
    first two letters tell the items apart. */
std::string cyrillicPath (int item)
{
    std::string path = "/";

    for (int k = 0; k < 150; ++k)
    {
        const auto letter = k == 0 ? item / 64 : k == 1 ? item % 64 : k % 64;
        path += "&#" + std::to_string (0x410 + letter) + ";";
    }

    return path;
}

class ReferenceHeavyProjectTest : public PluginFormatTest
{
};
} // namespace

TEST_P (ReferenceHeavyProjectTest, AProjectThePluginCouldWriteComesBackWhole)
{
    constexpr int numItems = 200;
    std::map<std::string, std::string> pathOfId;
    std::string project = "<VelkorProject><audioPool uniqueIdCounter=\"" + std::to_string (numItems) + "\"><AudioPoolItemList>";

    for (int id = 1; id <= numItems; ++id)
    {
        const auto path = cyrillicPath (id);
        pathOfId[std::to_string (id)] = path;
        project += "<AudioPoolItem fileNameAbsolute=\"" + path + "\" fileNameRelative=\"" + path.substr (1) + "\" uniqueID=\""
                   + std::to_string (id) + "\"/>";
    }

    project += "</AudioPoolItemList></audioPool><parameters dry=\"-oo\" wet=\"-6\"/></VelkorProject>";

    const auto text = ProjectInState::afterRestoring (plugin(), ProjectInState::writeFile ("cyrillic.PelmoraPreset", project), "cyrillic");
    ASSERT_FALSE (text.empty());

    // Every item comes back with its id and its path (the pool lists them in its own order).
    const auto paths = ProjectInState::attributeValues (text, "fileNameAbsolute");
    const auto ids = ProjectInState::attributeValues (text, "uniqueID");
    ASSERT_EQ (paths.size(), ids.size());
    std::map<std::string, std::string> restored;

    for (size_t i = 0; i < ids.size(); ++i)
        restored[ids[i]] = paths[i];

    EXPECT_EQ (restored.size(), (size_t) numItems);
    EXPECT_TRUE (restored == pathOfId) << "ids and paths differ from those stored";
}

TEST_P (ReferenceHeavyProjectTest, AValueOfEightMebibytesOfReferencesIsRefused)
{
    // The hostile reproducer's shape: one attribute holding nothing but "&lt;".
    std::string project = "<VelkorProject colorRotater=\"1\"><C a=\"";
    for (int i = 0; i < (2 << 20); ++i)
        project += "&lt;";
    project += "\"/><parameters dry=\"-oo\" wet=\"-6\"/></VelkorProject>";

    const auto refused = ProjectInState::afterRestoring (plugin(), ProjectInState::writeFile ("heavy.PelmoraPreset", project), "heavy");
    const auto untouched = ProjectInState::afterRestoring (plugin(), {}, "untouched");
    ASSERT_FALSE (untouched.empty());
    EXPECT_EQ (refused, untouched);
}

INSTANTIATE_TEST_SUITE_P (Formats, ReferenceHeavyProjectTest, ::testing::ValuesIn (pluginFormats),
                          [] (const auto& info) { return info.param.label; });
