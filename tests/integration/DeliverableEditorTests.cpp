// Our deliverables' editor as a host shows it: PelmoraHost opens it on a private virtual display
// and saves a picture; the window has the editor's size (zoomed by the stored "ScaleFactor") and
// the status strip and meter frames are painted where the layout puts them.
#include "HostRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace
{
struct EditorDeliverable
{
    std::string label;
    std::string (*path)();
};

const EditorDeliverable editorDeliverables[] = { { "VST3", HostRunner::vst3Bundle }, { "VST2", HostRunner::vst2Library } };

/** The picture's pixel as "r,g,b" through ImageMagick, or "" when it cannot be read. */
std::string pixelAt (const std::string& png, int x, int y)
{
    const auto command = "convert '" + png + "' -format '%[fx:int(255*p{" + std::to_string (x) + "," + std::to_string (y)
                         + "}.r)],%[fx:int(255*p{" + std::to_string (x) + "," + std::to_string (y) + "}.g)],%[fx:int(255*p{"
                         + std::to_string (x) + "," + std::to_string (y) + "}.b)]' info: 2>/dev/null";
    std::string out;

    if (FILE* pipe = popen (command.c_str(), "r"))
    {
        char buffer[64];
        while (fgets (buffer, sizeof (buffer), pipe) != nullptr)
            out += buffer;
        pclose (pipe);
    }

    return out;
}

/** Runs the snapshot with HOME (and the settings below it) pointing at a scratch folder. */
HostRun snapshot (const std::string& plugin, const std::string& png, const std::string& scaleFactor)
{
    const auto home = std::filesystem::path (HostRunner::scratchFile ("home"));
    const auto settingsFolder = home / ".config" / "Orvane" / "Pelmora";
    std::filesystem::create_directories (settingsFolder);

    if (! scaleFactor.empty())
        std::ofstream (settingsFolder / "Pelmora.settings")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"ScaleFactor\" val=\"" << scaleFactor
            << "\"/>\n</PROPERTIES>\n";

    const std::string oldHome = std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "";
    const char* oldXdg = std::getenv ("XDG_CONFIG_HOME");
    const std::string oldXdgValue = oldXdg != nullptr ? oldXdg : "";
    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);

    const auto run = HostRunner::runOnPrivateDisplay ({ "snapshot", plugin, png });

    setenv ("HOME", oldHome.c_str(), 1);
    if (oldXdg != nullptr)
        setenv ("XDG_CONFIG_HOME", oldXdgValue.c_str(), 1);
    else
        unsetenv ("XDG_CONFIG_HOME");

    return run;
}

class DeliverableEditorTest : public ::testing::TestWithParam<EditorDeliverable>
{
protected:
    void SetUp() override
    {
        if (! HostRunner::canStartPrivateDisplay())
            GTEST_SKIP() << "no xvfb-run: editor snapshot not taken";
    }
};
} // namespace

TEST_P (DeliverableEditorTest, ShowsTheEditorWithStatusStripAndMeters)
{
    const auto png = HostRunner::scratchFile ("editor.png");
    const auto run = snapshot (GetParam().path(), png, "");
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.says ("editor: 850x800")) << run.output;

    // The strip's frames and the meter frames are painted panels, never the black window behind.
    for (const auto& [x, y] : { std::pair { 700, 15 }, std::pair { 200, 15 }, std::pair { 212, 700 }, std::pair { 637, 700 } })
    {
        const auto pixel = pixelAt (png, x, y);
        if (pixel.empty())
            GTEST_SKIP() << "ImageMagick cannot read the picture";
        EXPECT_NE (pixel, "0,0,0") << "at " << x << "," << y;
    }

    // Between the two meter frames (their 6-pixel outer borders) the black editor shows through.
    EXPECT_EQ (pixelAt (png, 425, 700), "0,0,0");
}

TEST_P (DeliverableEditorTest, LeftPanelOpensOnTheMixerFaders)
{
    const auto png = HostRunner::scratchFile ("editor-mixer.png");
    const auto run = snapshot (GetParam().path(), png, "");
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // The knobs of the dry fader (off, at the bottom) and of the wet fader (-12 dB) stand out from
    // the panel's background; the background shows left of the faders.
    const auto background = pixelAt (png, 100, 400);
    if (background.empty())
        GTEST_SKIP() << "ImageMagick cannot read the picture";

    EXPECT_NE (background, "0,0,0");
    EXPECT_NE (pixelAt (png, 200, 545), background) << "dry knob";
    EXPECT_NE (pixelAt (png, 370, 288), background) << "wet knob";
    EXPECT_EQ (pixelAt (png, 200, 300), background) << "above the dry knob: only the track's line elsewhere";
}

TEST_P (DeliverableEditorTest, ZoomsByTheStoredScaleFactor)
{
    const auto png = HostRunner::scratchFile ("editor-zoomed.png");
    const auto run = snapshot (GetParam().path(), png, "1.25");
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.says ("editor: 1062x1000")) << run.output;
}

INSTANTIATE_TEST_SUITE_P (Formats, DeliverableEditorTest, ::testing::ValuesIn (editorDeliverables),
                          [] (const auto& info) { return info.param.label; });
