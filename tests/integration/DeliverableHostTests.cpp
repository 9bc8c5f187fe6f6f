// Our two deliverables, the VST3 bundle and the VST2 library of this build, loaded by PelmoraHost
// the way a host loads them: identity, channel layouts, unchanged pass-through at awkward block
// sizes, state round trips, two instances side by side and the module loaded twice.
#include "HostRunner.h"
#include "support/TimeLimits.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
struct Deliverable
{
    std::string label;
    std::string (*path)();
    std::vector<std::string> identityLines;   // besides those both formats share
};

const Deliverable deliverables[] = {
    { "VST3", HostRunner::vst3Bundle,
      { "format: VST3", "category: Fx", "parameters: 2", "1 \"Bypass\"" } },
    { "VST2", HostRunner::vst2Library,
      { "format: VST\n", "category: Effect", "unique id: PLOA (0x504c4f41)", "parameters: 1", "programs: 1" } },
};

void writeFile (const std::string& path, const std::string& bytes)
{
    std::ofstream (path, std::ios::binary) << bytes;
}

/** A project file whose dry path plays at 0 dB with the wet path off: audio passes unchanged. */
std::string dryProjectFile()
{
    const auto path = HostRunner::scratchFile ("dry.PelmoraPreset");
    writeFile (path, "<VelkorProject>\r\n  <parameters dry=\"0\" wet=\"-oo\"/>\r\n</VelkorProject>\r\n");
    return path;
}

/** A project with the stereo file as impulse channels 0 and 1, input 0 -> impulse 0 -> output 0
    and input 1 -> impulse 1 -> output 1, at the default levels (dry off, wet -12 dB). */
std::string convolutionProjectFile (const std::string& impulseFile)
{
    const auto path = HostRunner::scratchFile ("convolution.PelmoraPreset");
    std::string mapping;

    for (const auto* channel : { "0", "1" })
        mapping += std::string ("<TriggerAction><Action codeNum=\"1\" atype=\"1\" playMode=\"5\" internalIdentChannelNumber=\"")
                   + channel + "\"/><Trigger codeNum=\"" + channel + "\" ttype=\"20\"/></TriggerAction>";

    writeFile (path, "<VelkorProject colorRotater=\"1\">"
                     "<audioPool uniqueIdCounter=\"1\"><AudioPoolItemList><AudioPoolItem fileNameAbsolute=\""
                     + impulseFile + "\" uniqueID=\"1\"/></AudioPoolItemList></audioPool>"
                     "<convArray><matrix sizeIns=\"2\" 0=\"0\" 1=\"-1;1\"/></convArray>"
                     "<impulseChannelMapping><KeyMappingList>" + mapping + "</KeyMappingList></impulseChannelMapping>"
                     "</VelkorProject>");
    return path;
}

class DeliverableTest : public ::testing::TestWithParam<Deliverable>
{
protected:
    std::string plugin() const { return GetParam().path(); }
};
}

TEST_P (DeliverableTest, ReportsItsIdentity)
{
    const auto run = HostRunner::run ({ "info", plugin() });
    ASSERT_EQ (run.exitCode, 0) << run.describe();

    std::vector<std::string> expected = { "name: Pelmora\n", "manufacturer: Orvane\n", "version: 1.0.0",
                                          "input buses: 1\n", "output buses: 1\n", "channels: 16 in, 16 out\n",
                                          "midi input: no\n", "midi output: no\n", "latency: 0 samples\n",
                                          "tail: 0 s\n", "0 \"Preset Switch\" = 0.000000" };
    expected.insert (expected.end(), GetParam().identityLines.begin(), GetParam().identityLines.end());

    for (const auto& line : expected)
        EXPECT_TRUE (run.says (line)) << "missing \"" << line << "\" in\n" << run.output;
}

TEST_P (DeliverableTest, AcceptsUpToSixteenChannelsAndRefusesSeventeen)
{
    struct Case { std::string layout; bool accepted; };
    const Case cases[] = { { "16/16", true }, { "1/1", true }, { "2/2", true }, { "8/8", true },
                           { "17/16", false }, { "16/17", false }, { "17/17", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.layout);
        const auto run = HostRunner::run ({ "layout", plugin(), c.layout });
        EXPECT_EQ (run.exitCode, c.accepted ? 0 : 4) << run.describe();
        EXPECT_TRUE (run.says (c.layout + (c.accepted ? " accepted" : " refused"))) << run.output;
    }
}

TEST_P (DeliverableTest, DryPathPassesSixteenChannelsThroughUnchangedAtAnyBlockSize)
{
    const auto input = HostRunner::scratchFile ("in.wav");
    const auto generated = HostRunner::run ({ "generate", input, "--channels", "16", "--seconds", "0.25" });
    ASSERT_EQ (generated.exitCode, 0) << generated.describe();
    const auto project = dryProjectFile();

    for (const auto* block : { "1", "64", "513", "4096" })
    {
        SCOPED_TRACE (std::string ("block ") + block);
        const auto output = HostRunner::scratchFile (std::string ("out-") + block + ".wav");
        const auto rendered = HostRunner::run ({ "render", plugin(), output, "--input", input, "--block", block, "--project", project });
        ASSERT_EQ (rendered.exitCode, 0) << rendered.describe();
        EXPECT_TRUE (rendered.says ("16 in, 16 out")) << rendered.output;

        const auto compared = HostRunner::run ({ "compare", input, output });
        EXPECT_EQ (compared.exitCode, 0) << compared.describe();
        EXPECT_TRUE (compared.says ("max difference: 0.000000000")) << compared.output;
    }
}

TEST_P (DeliverableTest, WithoutImpulseChannelsTheDefaultLevelsGiveSilence)
{
    const auto output = HostRunner::scratchFile ("silent.wav");
    const auto rendered = HostRunner::run ({ "render", plugin(), output, "--channels", "2", "--seconds", "0.2" });
    ASSERT_EQ (rendered.exitCode, 0) << rendered.describe();
    EXPECT_TRUE (rendered.says ("peak 0.000000")) << rendered.output;
}

TEST_P (DeliverableTest, ConvolutionProjectSoundsTheSameFromAProjectFileAndFromASavedState)
{
    const auto impulse = HostRunner::scratchFile ("impulse.wav");
    const auto made = HostRunner::run ({ "generate", impulse, "--channels", "2", "--seconds", "0.05", "--rate", "44100" });
    ASSERT_EQ (made.exitCode, 0) << made.describe();
    const auto project = convolutionProjectFile (impulse);

    const auto input = HostRunner::scratchFile ("conv-in.wav");
    ASSERT_EQ (HostRunner::run ({ "generate", input, "--channels", "2", "--seconds", "0.5", "--rate", "44100" }).exitCode, 0);

    const auto fromProject = HostRunner::scratchFile ("conv-project.wav");
    const auto first = HostRunner::run ({ "render", plugin(), fromProject, "--input", input, "--rate", "44100", "--project", project });
    ASSERT_EQ (first.exitCode, 0) << first.describe();
    EXPECT_FALSE (first.says ("peak 0.000000")) << first.output;

    // The project differs from the input: it is the convolution, not a pass-through.
    EXPECT_EQ (HostRunner::run ({ "compare", input, fromProject }).exitCode, 4);

    // Saved by one instance, restored into another through the host's state.
    const auto state = HostRunner::scratchFile ("conv-state.bin");
    const auto saved = HostRunner::run ({ "get-state", plugin(), state, "--project", project, "--rate", "44100" });
    ASSERT_EQ (saved.exitCode, 0) << saved.describe();

    const auto fromState = HostRunner::scratchFile ("conv-state.wav");
    const auto second = HostRunner::run ({ "render", plugin(), fromState, "--input", input, "--rate", "44100", "--state", state });
    ASSERT_EQ (second.exitCode, 0) << second.describe();

    const auto compared = HostRunner::run ({ "compare", fromProject, fromState });
    EXPECT_EQ (compared.exitCode, 0) << compared.describe();
    EXPECT_TRUE (compared.says ("max difference: 0.000000000")) << compared.output;
}

TEST_P (DeliverableTest, PresetSwitchLoadsInTheBackgroundWhileBlocksGoOn)
{
    const auto impulse = HostRunner::scratchFile ("switch-impulse.wav");
    ASSERT_EQ (HostRunner::run ({ "impulse", impulse, "--seconds", "0.3", "--rate", "44100" }).exitCode, 0);
    const auto preset = convolutionProjectFile (impulse);

    // A pass-through project whose first preset slot names the convolution project.
    const auto project = HostRunner::scratchFile ("switching.PelmoraPreset");
    writeFile (project, "<VelkorProject><parameters dry=\"0\" wet=\"-oo\"/><PluginDataContainer><PluginData PresetSwitchAbs0=\""
                            + preset + "\"/></PluginDataContainer></VelkorProject>");

    const auto input = HostRunner::scratchFile ("switch-in.wav");
    ASSERT_EQ (HostRunner::run ({ "generate", input, "--channels", "2", "--seconds", "1", "--rate", "44100" }).exitCode, 0);

    const auto unswitched = HostRunner::scratchFile ("unswitched.wav");
    ASSERT_EQ (HostRunner::run ({ "render", plugin(), unswitched, "--input", input, "--rate", "44100", "--project", project }).exitCode, 0);
    EXPECT_EQ (HostRunner::run ({ "compare", input, unswitched }).exitCode, 0);

    // Slot 1 halfway through: the preset is loaded off the audio thread. The host holds its restore
    // inside the plug-in's locks until ten blocks have completed meanwhile; a block that waited
    // for the load would stand still until the hold gave up, after the hang bound.
    const auto switched = HostRunner::scratchFile ("switched.wav");
    const auto run = HostRunner::run ({ "render", plugin(), switched, "--input", input, "--rate", "44100", "--project", project,
                                        "--switch", "0.1", "--hold-restore", "10",
                                        "--hold-limit", std::to_string (PelmoraTest::blockedAfterSeconds) });
    ASSERT_EQ (run.exitCode, 0) << run.describe();
    EXPECT_TRUE (run.says ("restore held: yes, blocks completed meanwhile: 10")) << run.output;
    EXPECT_EQ (HostRunner::run ({ "compare", input, switched }).exitCode, 4);
}

TEST_P (DeliverableTest, StateSurvivesARoundTripThroughAFile)
{
    const auto stateFile = HostRunner::scratchFile ("state.bin");
    const auto saved = HostRunner::run ({ "get-state", plugin(), stateFile });
    ASSERT_EQ (saved.exitCode, 0) << saved.describe();

    const auto restored = HostRunner::run ({ "set-state", plugin(), stateFile });
    EXPECT_EQ (restored.exitCode, 0) << restored.describe();
    EXPECT_TRUE (restored.says ("state round trip: identical")) << restored.output;
}

TEST_P (DeliverableTest, StateRestoredInAnotherElementOrderCountsAsTheSame)
{
    // A restore reverses the trigger list, so the state read back holds the same project with its
    // trigger actions in the other order: a host would see the same project.
    const auto impulse = HostRunner::scratchFile ("order-impulse.wav");
    ASSERT_EQ (HostRunner::run ({ "impulse", impulse, "--seconds", "0.1", "--rate", "44100" }).exitCode, 0);
    const auto stateFile = HostRunner::scratchFile ("order-state.bin");
    const auto saved = HostRunner::run ({ "get-state", plugin(), stateFile, "--project", convolutionProjectFile (impulse) });
    ASSERT_EQ (saved.exitCode, 0) << saved.describe();

    const auto restored = HostRunner::run ({ "set-state", plugin(), stateFile });
    EXPECT_EQ (restored.exitCode, 0) << restored.describe();
    EXPECT_TRUE (restored.says ("state round trip: same content, elements in another order")) << restored.output;
}

TEST_P (DeliverableTest, StateWhoseHeaderLengthPointsPastItsEndIsUnreadable)
{
    // A component state written for VST2 compatibility starts "VstW" and the length of the header
    // that follows its first 8 bytes (big-endian); the chunk begins after that header.
    auto vstw = [] (unsigned int headerLength, const std::string& rest)
    {
        std::string bytes = "VstW";
        for (const auto shift : { 24, 16, 8, 0 })
            bytes += (char) ((headerLength >> shift) & 0xff);
        return bytes + rest;
    };

    const std::string versionAndBypass ("\0\0\0\1\0\0\0\0", 8);
    const std::string states[] = {
        vstw (64, versionAndBypass + "CcnK"),
        vstw (0xffffffffu, versionAndBypass),
        vstw (8, {}),                            // a true header length, the state cut to 8 bytes
        vstw (8, versionAndBypass.substr (0, 4)), // cut to 12
        vstw (8, versionAndBypass.substr (0, 7)), // cut to 15
        std::string ("VstW\0\0", 6),              // the length itself cut
    };

    for (size_t i = 0; i < std::size (states); ++i)
    {
        SCOPED_TRACE ("state " + std::to_string (i) + ", " + std::to_string (states[i].size()) + " bytes");
        const auto stateFile = HostRunner::scratchFile ("lying-header-" + std::to_string (i) + ".bin");
        writeFile (stateFile, states[i]);

        const auto run = HostRunner::run ({ "set-state", plugin(), stateFile });
        EXPECT_EQ (run.exitCode, 3) << run.describe();
        EXPECT_TRUE (run.says ("is unreadable: a header length points past its end")) << run.output;
    }
}

TEST_P (DeliverableTest, TwoInstancesRunSideBySideWithoutInterfering)
{
    const auto run = HostRunner::run ({ "instances", plugin(), "--count", "2", "--seconds", "0.1", "--block", "96",
                                        "--project", dryProjectFile() });
    EXPECT_EQ (run.exitCode, 0) << run.describe();

    for (const auto* line : { "instance 1: max difference from its input 0.000000000, from a lone instance 0.000000000",
                              "instance 2: max difference from its input 0.000000000, from a lone instance 0.000000000" })
        EXPECT_TRUE (run.says (line)) << run.output;
}

TEST_P (DeliverableTest, ModuleLoadsRunsAndUnloadsTwiceInOneProcess)
{
    const auto run = HostRunner::run ({ "reload", plugin(), "--cycles", "2" });
    EXPECT_EQ (run.exitCode, 0) << run.describe();
    EXPECT_TRUE (run.says ("cycle 1: loaded, processed, unloaded")) << run.output;
    EXPECT_TRUE (run.says ("cycle 2: loaded, processed, unloaded")) << run.output;
}

INSTANTIATE_TEST_SUITE_P (Formats, DeliverableTest, ::testing::ValuesIn (deliverables),
                          [] (const auto& info) { return info.param.label; });

TEST (DeliverableVst2State, BankChunkCarriesTheProjectTextBothWays)
{
    // The host stores a VST2 plug-in's state as a bank: a 160-byte 'CcnK'/'FBCh' header, then the
    // plug-in's own chunk, here the project text.
    const auto stateFile = HostRunner::scratchFile ("dry.fxb");
    const auto saved = HostRunner::run ({ "get-state", HostRunner::vst2Library(), stateFile, "--project", dryProjectFile() });
    ASSERT_EQ (saved.exitCode, 0) << saved.describe();

    const auto bank = HostRunner::readFile (stateFile);
    ASSERT_GT (bank.size(), 160u);
    EXPECT_EQ (bank.substr (0, 4), "CcnK");
    EXPECT_EQ (bank.substr (8, 4), "FBCh");
    EXPECT_EQ (bank.substr (16, 4), "PLOA");

    const auto chunk = bank.substr (160);
    const auto size = ((unsigned char) bank[156] << 24) | ((unsigned char) bank[157] << 16) | ((unsigned char) bank[158] << 8)
                      | (unsigned char) bank[159];
    EXPECT_EQ ((size_t) size, chunk.size());
    EXPECT_EQ (chunk.rfind ("<VelkorProject", 0), 0u) << chunk;
    EXPECT_NE (chunk.find ("dry=\"0\""), std::string::npos) << chunk;

    // The same bank holding a project the plug-in writes back with more in it is not the same state.
    auto sparse = bank.substr (0, 156);
    const std::string sparseText = "<VelkorProject><parameters dry=\"0\"/></VelkorProject>";
    for (const auto shift : { 24, 16, 8, 0 })
        sparse += (char) ((sparseText.size() >> shift) & 0xff);
    const auto sparseFile = HostRunner::scratchFile ("sparse.fxb");
    writeFile (sparseFile, sparse + sparseText);
    const auto changed = HostRunner::run ({ "set-state", HostRunner::vst2Library(), sparseFile });
    EXPECT_EQ (changed.exitCode, 4) << changed.describe();
    EXPECT_TRUE (changed.says ("state round trip: differs")) << changed.output;

    const auto readBack = HostRunner::scratchFile ("read-back.fxb");
    const auto restored = HostRunner::run ({ "set-state", HostRunner::vst2Library(), stateFile, "--save", readBack });
    EXPECT_EQ (restored.exitCode, 0) << restored.describe();
    EXPECT_EQ (HostRunner::readFile (readBack), bank);
}
