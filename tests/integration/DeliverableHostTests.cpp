// Our two deliverables, the VST3 bundle and the VST2 library of this build, loaded by PelmoraHost
// the way a host loads them: identity, channel layouts, unchanged pass-through at awkward block
// sizes, state round trips, two instances side by side and the module loaded twice.
#include "HostRunner.h"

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

std::string describe (const HostRun& run)
{
    return "exit code " + std::to_string (run.exitCode) + ", output:\n" + run.output;
}

std::string readFile (const std::string& path)
{
    std::ifstream stream (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char>() };
}

void writeFile (const std::string& path, const std::string& bytes)
{
    std::ofstream (path, std::ios::binary) << bytes;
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
    ASSERT_EQ (run.exitCode, 0) << describe (run);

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
        EXPECT_EQ (run.exitCode, c.accepted ? 0 : 4) << describe (run);
        EXPECT_TRUE (run.says (c.layout + (c.accepted ? " accepted" : " refused"))) << run.output;
    }
}

TEST_P (DeliverableTest, PassesSixteenChannelsThroughUnchangedAtAnyBlockSize)
{
    const auto input = HostRunner::scratchFile ("in.wav");
    const auto generated = HostRunner::run ({ "generate", input, "--channels", "16", "--seconds", "0.25" });
    ASSERT_EQ (generated.exitCode, 0) << describe (generated);

    for (const auto* block : { "1", "64", "513", "4096" })
    {
        SCOPED_TRACE (std::string ("block ") + block);
        const auto output = HostRunner::scratchFile (std::string ("out-") + block + ".wav");
        const auto rendered = HostRunner::run ({ "render", plugin(), output, "--input", input, "--block", block });
        ASSERT_EQ (rendered.exitCode, 0) << describe (rendered);
        EXPECT_TRUE (rendered.says ("16 in, 16 out")) << rendered.output;

        const auto compared = HostRunner::run ({ "compare", input, output });
        EXPECT_EQ (compared.exitCode, 0) << describe (compared);
        EXPECT_TRUE (compared.says ("max difference: 0.000000000")) << compared.output;
    }
}

TEST_P (DeliverableTest, StateSurvivesARoundTripThroughAFile)
{
    const auto stateFile = HostRunner::scratchFile ("state.bin");
    const auto saved = HostRunner::run ({ "get-state", plugin(), stateFile });
    ASSERT_EQ (saved.exitCode, 0) << describe (saved);

    const auto restored = HostRunner::run ({ "set-state", plugin(), stateFile });
    EXPECT_EQ (restored.exitCode, 0) << describe (restored);
    EXPECT_TRUE (restored.says ("state round trip: identical")) << restored.output;
}

TEST_P (DeliverableTest, TwoInstancesRunSideBySideWithoutInterfering)
{
    const auto run = HostRunner::run ({ "instances", plugin(), "--count", "2", "--seconds", "0.1", "--block", "96" });
    EXPECT_EQ (run.exitCode, 0) << describe (run);

    for (const auto* line : { "instance 1: max difference from its input 0.000000000, from a lone instance 0.000000000",
                              "instance 2: max difference from its input 0.000000000, from a lone instance 0.000000000" })
        EXPECT_TRUE (run.says (line)) << run.output;
}

TEST_P (DeliverableTest, ModuleLoadsRunsAndUnloadsTwiceInOneProcess)
{
    const auto run = HostRunner::run ({ "reload", plugin(), "--cycles", "2" });
    EXPECT_EQ (run.exitCode, 0) << describe (run);
    EXPECT_TRUE (run.says ("cycle 1: loaded, processed, unloaded")) << run.output;
    EXPECT_TRUE (run.says ("cycle 2: loaded, processed, unloaded")) << run.output;
}

INSTANTIATE_TEST_SUITE_P (Formats, DeliverableTest, ::testing::ValuesIn (deliverables),
                          [] (const auto& info) { return info.param.label; });

TEST (DeliverableVst2State, BankChunkCarriesTheProcessorStateBothWays)
{
    // The host stores a VST2 plug-in's state as a bank: a 160-byte 'CcnK'/'FBCh' header, then the
    // plug-in's own chunk. Put a chunk of our own in and expect it to come back unchanged.
    const auto emptyState = HostRunner::scratchFile ("empty.fxb");
    const auto saved = HostRunner::run ({ "get-state", HostRunner::vst2Library(), emptyState });
    ASSERT_EQ (saved.exitCode, 0) << describe (saved);

    auto bank = readFile (emptyState);
    ASSERT_EQ (bank.size(), 160u);
    EXPECT_EQ (bank.substr (0, 4), "CcnK");
    EXPECT_EQ (bank.substr (8, 4), "FBCh");
    EXPECT_EQ (bank.substr (16, 4), "PLOA");

    const std::string payload = "state text that the processor keeps verbatim";
    const auto putBigEndian = [&bank] (size_t offset, unsigned value)
    {
        for (int i = 0; i < 4; ++i)
            bank[offset + (size_t) i] = (char) ((value >> (24 - 8 * i)) & 0xff);
    };
    putBigEndian (156, (unsigned) payload.size());   // byteSize (offset 4) stays as the host wrote it
    bank += payload;

    const auto withPayload = HostRunner::scratchFile ("payload.fxb");
    const auto readBack = HostRunner::scratchFile ("read-back.fxb");
    writeFile (withPayload, bank);

    const auto restored = HostRunner::run ({ "set-state", HostRunner::vst2Library(), withPayload, "--save", readBack });
    EXPECT_EQ (restored.exitCode, 0) << describe (restored);
    EXPECT_EQ (readFile (readBack), bank);
}
