// The test host on plug-ins nobody here wrote: Debian's VST2 builds of third-party effects load,
// render finite audio, restore their state and unload, and one editor is photographed on a
// virtual X display. Plug-ins that are not installed are skipped.
#include "HostRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace
{
const char* const reverbPath = "/usr/lib/lxvst/DragonflyHallReverb-vst.so";

std::vector<std::string> installedEffects()
{
    std::vector<std::string> found;

    for (const auto* path : { reverbPath, "/usr/lib/lxvst/DragonflyPlateReverb-vst.so", "/usr/lib/vst/MVerb-vst.so",
                              "/usr/lib/vst/3BandEQ-vst.so", "/usr/lib/vst/PingPongPan-vst.so",
                              "/usr/lib/vst/lsp-plugins/compressor-stereo.so" })
        if (std::filesystem::exists (path))
            found.push_back (path);

    return found;
}

double reportedPeak (const HostRun& run)
{
    std::smatch match;
    return std::regex_search (run.output, match, std::regex ("peak ([0-9.eE+-]+)")) ? std::stod (match[1]) : -1.0;
}

#define SKIP_WITHOUT_REVERB() \
    if (! std::filesystem::exists (reverbPath)) \
        GTEST_SKIP() << reverbPath << " is not installed (Debian package dragonfly-reverb-vst)"
}

TEST (ThirdPartyVst2, EffectsLoadAndRenderFiniteAudio)
{
    const auto effects = installedEffects();

    if (effects.empty())
        GTEST_SKIP() << "no third-party VST2 effect installed (dragonfly-reverb-vst, dpf-plugins-vst, lsp-plugins-vst)";

    for (const auto& effect : effects)
    {
        SCOPED_TRACE (effect);
        const auto info = HostRunner::run ({ "info", effect });
        ASSERT_EQ (info.exitCode, 0) << info.describe();
        EXPECT_TRUE (info.says ("format: VST\n")) << info.output;

        // The host refuses to write output that is not finite (exit code 3).
        const auto output = HostRunner::scratchFile (std::filesystem::path (effect).stem().string() + ".wav");
        const auto rendered = HostRunner::run ({ "render", effect, output, "--channels", "2", "--seconds", "0.25",
                                                 "--block", "300" });
        ASSERT_EQ (rendered.exitCode, 0) << rendered.describe();
        EXPECT_GT (reportedPeak (rendered), 0.0) << rendered.output;
        EXPECT_TRUE (std::filesystem::exists (output));
    }
}

TEST (ThirdPartyVst2, StateCarriesAChangedParameterIntoANewInstance)
{
    SKIP_WITHOUT_REVERB();
    const auto stateFile = HostRunner::scratchFile ("reverb.fxb");
    const auto saved = HostRunner::run ({ "get-state", reverbPath, stateFile, "--param", "3=0.7" });
    ASSERT_EQ (saved.exitCode, 0) << saved.describe();

    const auto restored = HostRunner::run ({ "set-state", reverbPath, stateFile });
    EXPECT_EQ (restored.exitCode, 0) << restored.describe();
    EXPECT_TRUE (std::regex_search (restored.output, std::regex ("\n  3 \"[^\"]+\" = 0\\.70000"))) << restored.output;
}

TEST (ThirdPartyVst2, ModuleIsUnmappedWhenItsLastInstanceGoes)
{
    SKIP_WITHOUT_REVERB();
    const auto run = HostRunner::run ({ "reload", reverbPath, "--cycles", "2", "--channels", "2" });
    EXPECT_EQ (run.exitCode, 0) << run.describe();
    EXPECT_TRUE (run.says ("cycle 2: loaded, processed, unloaded (the module was unmapped)")) << run.output;
}

TEST (ThirdPartyVst2, EditorSnapshotShowsTheEditor)
{
    SKIP_WITHOUT_REVERB();
    const auto png = HostRunner::scratchFile ("reverb-editor.png");
    const std::vector<std::string> args = { "snapshot", reverbPath, png };
    const auto* display = std::getenv ("DISPLAY");
    HostRun run;

    // A private virtual display when possible, so that no other test's window can cover the editor.
    if (HostRunner::canStartPrivateDisplay())
        run = HostRunner::runOnPrivateDisplay (args);
    else if (display != nullptr && *display != 0)
        run = HostRunner::run (args);
    else
        GTEST_SKIP() << "no X display (DISPLAY unset) and no xvfb-run: editor snapshot not taken";

    ASSERT_EQ (run.exitCode, 0) << run.describe();
    EXPECT_TRUE (std::filesystem::exists (png));

    // An editor that did not draw (or a grab of the wrong area) is one or two flat colours.
    std::smatch match;
    ASSERT_TRUE (std::regex_search (run.output, match, std::regex ("colours: ([0-9]+)"))) << run.output;
    EXPECT_GT (std::stoi (match[1]), 100) << run.output;
}
