#include <gtest/gtest.h>

#include "AudioFileFixtures.h"
#include "audiopool/AudioFileIssuesComponent.h"
#include "audiopool/ConvPluginMainFunctionalityAndData.h"
#include "processor/XmlReferenceCost.h"
#include "support/AllocationCounter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace QxLib;
using PelmoraTest::FixtureFormat;

namespace
{
constexpr int numImpulseChannels = 25;

Trigger impulseChannel (int k)
{
    return Trigger (k, Trigger::ImpulseChannelTriggerType);
}

/** A decaying, sign-changing kernel that a test can recognise. */
juce::AudioBuffer<float> makeKernel (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> kernel (numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            kernel.setSample (c, i, (float) (std::exp (-i / 200.0) * std::cos (0.05 * i * (c + 1)) * 0.5));
    return kernel;
}

class ProjectTest : public ::testing::Test
{
protected:
    juce::File writeFile (const juce::String& name, int numChannels, int numSamples = 2000, double rate = 44100.0)
    {
        const auto file = folder.getFile (name);
        EXPECT_TRUE (PelmoraTest::writeAudioFile (file, makeKernel (numChannels, numSamples), rate, FixtureFormat::wavFloat));
        return file;
    }

    int drop (int channel, const juce::File& file)
    {
        auto trigger = impulseChannel (channel);
        return project.addFileToImpulseChannels (trigger, file.getFullPathName(), {});
    }

    TriggerAction actionAt (int k) { return project.getTriggerMapping().getAction (impulseChannel (k)); }

    std::unique_ptr<juce::AudioBuffer<float>> renderKernel()
    {
        ConvolutionBuildData data;
        data.memoryLimitBytes = ConvolutionBuildData::defaultMemoryLimitBytes;
        project.generate (data);
        return std::move (data.kernel);
    }

    void routeThroughImpulse (int input, int impulse, int output)
    {
        ChannelMixerArray<int> matrix (-1);
        matrix.set (input, impulse, output);
        project.setRoutingMatrix (matrix);
    }

    PelmoraTest::TemporaryFolder folder;
    ConvPluginMainFunctionalityAndData project { numImpulseChannels };
};
} // namespace

TEST_F (ProjectTest, DroppedFilesBecomeImpulseChannelsWithOneColourPerFile)
{
    const auto stereo = writeFile ("stereo.wav", 2);
    const auto mono = writeFile ("mono.wav", 1);

    EXPECT_EQ (drop (5, stereo), 2);
    for (int k : { 5, 6 })
    {
        const auto action = actionAt (k);
        EXPECT_EQ (action.getPlayPlan().internalIdentChannelNumber, k - 5);
        EXPECT_EQ (action.getPlayPlan().getAudioPoolItemId(), actionAt (5).getPlayPlan().getAudioPoolItemId());
        EXPECT_EQ (action.getPlayPlan().playMode, 5);
        EXPECT_EQ (action.getColour(), ConvPluginMainFunctionalityAndData::getChannelColour (1).getARGB());
    }

    EXPECT_EQ (drop (7, mono), 2);
    EXPECT_EQ (project.getColorRotater(), 2);

    const auto first = juce::Colour (actionAt (5).getColour());
    const auto second = juce::Colour (actionAt (7).getColour());
    const auto base = juce::Colour (ConvPluginMainFunctionalityAndData::baseChannelColour);
    EXPECT_NEAR (first.getHue(), std::fmod (base.getHue() + 0.125f, 1.0f), 0.01f);
    EXPECT_NEAR (std::fmod (second.getHue() - first.getHue() + 1.0f, 1.0f), 0.125f, 0.01f);
    EXPECT_EQ (second.getAlpha(), 0xff);

    // Eight files later the hue has gone round once.
    EXPECT_EQ (ConvPluginMainFunctionalityAndData::getChannelColour (9).getARGB(),
               ConvPluginMainFunctionalityAndData::getChannelColour (1).getARGB());

    // The same file again: status 5, the pool item is mapped again to new channels.
    EXPECT_EQ (drop (10, stereo), 5);
    EXPECT_EQ (actionAt (10).getPlayPlan().getAudioPoolItemId(), actionAt (5).getPlayPlan().getAudioPoolItemId());
    EXPECT_EQ (project.getAudioPool().getNumItems(), 2);
}

TEST_F (ProjectTest, FilesStopAtTheLastImpulseChannelAndFailuresAreReported)
{
    const auto quad = writeFile ("quad.wav", 4);
    const auto later = writeFile ("later.wav", 1);
    const auto text = folder.getFile ("notes.txt");
    text.replaceWithText ("not audio");

    auto failures = project.addFilesToImpulseChannels (impulseChannel (23), { folder.getFile ("missing.wav"), text, quad, later }, {});

    ASSERT_EQ (failures.size(), 2);
    EXPECT_EQ (failures[0].first, 3);
    EXPECT_EQ (failures[1].first, 4);
    EXPECT_EQ (failures[1].second, text);

    // The failures used no channel: the 4-channel file starts at 23 and maps only two channels.
    EXPECT_EQ (actionAt (23).getPlayPlan().internalIdentChannelNumber, 0);
    EXPECT_EQ (actionAt (24).getPlayPlan().internalIdentChannelNumber, 1);
    EXPECT_EQ (project.getTriggerMapping().getNumActions(), 2);
    EXPECT_EQ (project.getAudioPool().getNumItems(), 1);

    auto trigger = impulseChannel (0);
    EXPECT_EQ (project.addFileToImpulseChannels (trigger, {}, {}), 0);
    EXPECT_EQ (project.addFilesToImpulseChannels (impulseChannel (0), { juce::File() }, {}).size(), 1);
}

TEST_F (ProjectTest, KernelHasOneChannelPerImpulseChannelUpToTheHighestReadyOne)
{
    drop (0, writeFile ("a.wav", 1, 3000));
    drop (3, writeFile ("b.wav", 2, 1000)); // channels 3 and 4

    EXPECT_FALSE (project.isSampleRateKnown());
    auto kernel = renderKernel();
    ASSERT_NE (kernel, nullptr);
    EXPECT_EQ (project.getSampleRate(), 44100.0);

    ASSERT_EQ (kernel->getNumChannels(), 5);
    EXPECT_GE (kernel->getNumSamples(), 3000);
    EXPECT_EQ (kernel->getMagnitude (1, 0, kernel->getNumSamples()), 0.0f);
    EXPECT_EQ (kernel->getMagnitude (2, 0, kernel->getNumSamples()), 0.0f);

    const auto fileB = makeKernel (2, 1000);
    for (int i = 0; i < 1000; i += 97)
    {
        EXPECT_EQ (kernel->getSample (3, i), fileB.getSample (0, i));
        EXPECT_EQ (kernel->getSample (4, i), fileB.getSample (1, i));
    }

    // Each stored action now routes its file channel to its impulse channel only.
    const auto action = actionAt (4);
    const auto& gains = action.getPlayPlan().gains;
    EXPECT_EQ (gains.getNumRows(), 2);
    EXPECT_EQ (gains.getRowLength (0), 0);
    EXPECT_EQ (gains.get (1, 4), 1.0f);
    EXPECT_EQ (gains.get (1, 3), 0.0f);

    ASSERT_NE (project.getKernelThumbnail(), nullptr);
    EXPECT_EQ (project.getKernelThumbnail()->getNumChannels(), 5);

    // No ready file at all: no kernel, the thumbnail stays.
    ConvPluginMainFunctionalityAndData empty (numImpulseChannels);
    ConvolutionBuildData data;
    empty.generate (data);
    EXPECT_EQ (data.kernel, nullptr);
    EXPECT_EQ (empty.getKernelThumbnail(), nullptr);
}

TEST_F (ProjectTest, ProjectTreeHoldsItsChildrenInOrderAndRestoresThem)
{
    drop (2, writeFile ("a.wav", 2));
    routeThroughImpulse (0, 2, 1);
    project.getAutomationParameters().setWetLevel (ScaleValue::fromDouble (-6.0));

    juce::ValueTree pluginData ("PluginData");
    pluginData.setProperty ("PresetSwitchAbs0", "/x/Presets/Hall.PelmoraPreset", nullptr);

    juce::MemoryBlock chunk;
    project.writeState (chunk, pluginData, folder.getFolder().getFullPathName());
    const auto text = chunk.toString();
    EXPECT_TRUE (text.startsWith ("<VelkorProject"));
    EXPECT_TRUE (text.contains ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    juce::StringArray tags;
    for (auto* child : xml->getChildIterator())
        tags.add (child->getTagName());
    EXPECT_EQ (tags, juce::StringArray ("audioPool", "convArray", "impulseChannelMapping", "parameters", "PluginDataContainer"));
    EXPECT_EQ (xml->getIntAttribute ("colorRotater"), 1);
    EXPECT_EQ (xml->getChildByName ("PluginDataContainer")->getChildByName ("PluginData")->getStringAttribute ("PresetSwitchAbs0"),
               "/x/Presets/Hall.PelmoraPreset");

    // Writing again gives the same text (the plug-in data tree moves, it is not duplicated).
    juce::MemoryBlock again;
    project.writeState (again, pluginData, folder.getFolder().getFullPathName());
    EXPECT_EQ (again, chunk);

    ConvPluginMainFunctionalityAndData other (numImpulseChannels);
    juce::ValueTree restored ("PluginData");
    restored.setProperty ("stale", 1, nullptr);
    EXPECT_TRUE (other.readState (chunk.getData(), (int) chunk.getSize(), restored, folder.getFolder().getFullPathName()));

    EXPECT_EQ (other.getColorRotater(), 1);
    EXPECT_EQ (other.getAutomationParameters().getWetLevel().value, -6.0);
    EXPECT_EQ (other.getTriggerMapping().getNumActions(), 2);
    EXPECT_EQ (other.getRoutingParameter().matrix.get (0, 2), 1);
    EXPECT_FALSE (restored.hasProperty ("stale"));
    EXPECT_EQ (restored["PresetSwitchAbs0"].toString(), "/x/Presets/Hall.PelmoraPreset");

    // Colours continue where they stopped.
    auto trigger = impulseChannel (10);
    other.addFileToImpulseChannels (trigger, writeFile ("b.wav", 1).getFullPathName(), {});
    EXPECT_EQ (other.getColorRotater(), 2);
}

TEST_F (ProjectTest, TextThatIsNoProjectLeavesTheProjectButRebuilds)
{
    drop (0, writeFile ("a.wav", 1));
    routeThroughImpulse (0, 0, 0);
    project.prepare (44100.0, 512, 1, 1);
    const auto builds = project.getContainer().getStatus().rebuildCount;

    juce::ValueTree pluginData ("PluginData");
    pluginData.setProperty ("kept", 1, nullptr);

    for (const juce::String text : { juce::String(), juce::String ("<Other/>"), juce::String ("not xml") })
    {
        SCOPED_TRACE (text);
        const auto before = project.toXmlString();
        project.readState (text.toRawUTF8(), (int) text.getNumBytesAsUTF8(), pluginData, {});
        EXPECT_EQ (project.toXmlString(), before);
    }

    EXPECT_EQ (project.getContainer().getStatus().rebuildCount, builds + 3);
    EXPECT_FALSE (project.getContainer().isStopped());
    EXPECT_EQ (pluginData.getNumProperties(), 0); // the project held no plug-in data
}

TEST_F (ProjectTest, WetGainFollowsTheSampleRate)
{
    struct Case
    {
        double rate;
        float factor;
    };

    const auto level = std::pow (10.0f, -12.0f / 20.0f);

    for (auto c : { Case { 44100.0, 1.0f }, Case { 88200.0, 0.5f }, Case { 48000.0, (float) (44100.0 / 48000.0) } })
    {
        SCOPED_TRACE (c.rate);
        project.prepare (c.rate, 256, 2, 2);
        EXPECT_FLOAT_EQ (project.getLastWetGain(), level * c.factor); // what the first block plays at
        EXPECT_EQ (project.getLastDryGain(), 0.0f);

        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        project.processBlock (buffer, 2, 2);
        EXPECT_FLOAT_EQ (project.getLastWetGain(), level * c.factor);
    }
}

TEST_F (ProjectTest, RequestsDuringARestoreAreDroppedAndNeedKnownChannels)
{
    project.requestRebuild (false);
    EXPECT_FALSE (project.getContainer().rebuildRequested.load());

    project.setPlaybackSettings (44100.0, 512, 2, 2);
    project.getContainer().setStopped (true);
    project.requestRebuild (false);
    EXPECT_FALSE (project.getContainer().rebuildRequested.load());

    project.getContainer().setStopped (false);
    const auto before = project.getContainer().getStatus().rebuildCount;
    project.requestRebuild (true);
    EXPECT_EQ (project.getContainer().getStatus().rebuildCount, before + 1);
}

TEST_F (ProjectTest, RoutingEditsKeepTheOtherMatrices)
{
    ChannelMixerArray<int> matrix (-1);
    matrix.set (1, 3, 2);
    project.getRoutingParameter().removedConnections.set (0, 0, 5);
    project.getRoutingParameter().looseConnectionsInput.set (0, 0, true);

    project.setRoutingMatrix (matrix);
    EXPECT_EQ (project.getRoutingParameter().matrix.get (1, 3), 2);

    project.clearRouting();
    EXPECT_EQ (project.getRoutingParameter().matrix.getNumRows(), 0);
    EXPECT_EQ (project.getRoutingParameter().looseConnectionsInput.getNumRows(), 0);
    EXPECT_EQ (project.getRoutingParameter().removedConnections.get (0, 0), 5);
}

//==============================================================================
namespace
{
/** y = gain × (x * h) by the direct sum. */
std::vector<float> convolve (const std::vector<float>& x, const float* h, int hLength, float gain)
{
    std::vector<float> y (x.size(), 0.0f);
    for (size_t n = 0; n < x.size(); ++n)
    {
        double sum = 0.0;
        for (int m = 0; m < hLength && m <= (int) n; ++m)
            sum += (double) h[m] * x[n - (size_t) m];
        y[n] = (float) (sum * gain);
    }
    return y;
}
} // namespace

TEST_F (ProjectTest, AudioIsTheConvolutionWithTheRenderedKernelAtTheWetGain)
{
    struct Case
    {
        double rate;
        int block;
    };

    const auto kernelFile = writeFile ("ir.wav", 1, 3000);

    for (auto c : { Case { 44100.0, 64 }, Case { 44100.0, 512 }, Case { 48000.0, 64 }, Case { 48000.0, 512 } })
    {
        SCOPED_TRACE (juce::String (c.rate) + " / " + juce::String (c.block));
        ConvPluginMainFunctionalityAndData p (numImpulseChannels);
        auto trigger = impulseChannel (0);
        ASSERT_EQ (p.addFileToImpulseChannels (trigger, kernelFile.getFullPathName(), {}), 2);

        ChannelMixerArray<int> matrix (-1);
        matrix.set (0, 0, 0);
        p.setRoutingMatrix (matrix);
        p.prepare (c.rate, c.block, 2, 2);
        ASSERT_TRUE (p.getContainer().getErrorMessage().isEmpty()) << p.getContainer().getErrorMessage();

        // The kernel as rendered at this rate (the file is resampled at 48 kHz).
        ConvolutionBuildData data;
        data.memoryLimitBytes = ConvolutionBuildData::defaultMemoryLimitBytes;
        p.generate (data);
        ASSERT_NE (data.kernel, nullptr);
        const auto& h = *data.kernel;

        const int total = 8192;
        std::vector<float> input ((size_t) total);
        juce::Random random (7);
        for (auto& v : input)
            v = random.nextFloat() * 2.0f - 1.0f;

        juce::AudioBuffer<float> buffer (2, c.block);
        std::vector<float> output;
        output.reserve ((size_t) total);
        {
            PelmoraTest::ScopedAllocationCounter allocations;

            for (int start = 0; start < total; start += c.block)
            {
                buffer.clear();
                for (int i = 0; i < c.block; ++i)
                {
                    buffer.setSample (0, i, input[(size_t) (start + i)]);
                    buffer.setSample (1, i, 0.25f);
                }

                p.processBlock (buffer, 2, 2);

                for (int i = 0; i < c.block; ++i)
                    output.push_back (buffer.getSample (0, i));

                EXPECT_EQ (buffer.getMagnitude (1, 0, c.block), 0.0f); // output 1 has no route, dry is off
            }

            EXPECT_EQ (allocations.getCount(), 0u);
        }

        EXPECT_TRUE (p.getContainer().getStatus().engineActive);
        const auto gain = std::pow (10.0f, -12.0f / 20.0f) * (float) (44100.0 / c.rate);
        const auto expected = convolve (input, h.getReadPointer (0), h.getNumSamples(), gain);

        double maxError = 0.0, peak = 0.0;
        for (size_t n = 0; n < expected.size(); ++n)
        {
            maxError = std::max (maxError, (double) std::abs (expected[n] - output[n]));
            peak = std::max (peak, (double) std::abs (expected[n]));
        }

        EXPECT_GT (peak, 0.1);
        EXPECT_LT (maxError, 1.0e-4 * peak);
    }
}

// The gains each block plays at, watched through a short kernel: input 0 reaches output 1 only
// through impulse channel 0 and plays on output 0 only through the dry level, input 1 is silent.
// A level change between blocks ramps over the next block from the gains of the block before; the
// first block after a prepare has no block before it and plays flat at its own gains.
TEST_F (ProjectTest, FirstBlockAfterAPrepareIsFlatAndLaterLevelChangesRampOverOneBlock)
{
    constexpr int block = 256;
    const auto kernelFile = writeFile ("short.wav", 1, 64);

    using Project = ConvPluginMainFunctionalityAndData;
    const auto gain = [] (double db) { return std::pow (10.0f, (float) db / 20.0f); };
    const auto setLevels = [] (double dryDb, double wetDb)
    {
        return [=] (Project& p)
        {
            p.getAutomationParameters().setDryLevel (ScaleValue::fromDouble (dryDb));
            p.getAutomationParameters().setWetLevel (ScaleValue::fromDouble (wetDb));
        };
    };
    const auto prepareAt = [] (double rate) { return [=] (Project& p) { p.prepare (rate, block, 2, 2); }; };
    const auto both = [] (std::function<void (Project&)> a, std::function<void (Project&)> b)
    {
        return [=] (Project& p) { a (p); b (p); };
    };

    struct Block
    {
        std::function<void (Project&)> before;   // a prepare, if any, comes first
        bool prepares;
        float dryFrom, dryTo, wetFrom, wetTo;    // the wet gains with the sample-rate factor
    };

    struct Case
    {
        const char* name;
        std::vector<Block> blocks;
    };

    const auto wet96 = (float) (44100.0 / 96000.0), wet48 = (float) (44100.0 / 48000.0);
    const Case cases[] = {
        { "first block after a prepare at 96 kHz",
          { { both (setLevels (-6.0, -24.0), prepareAt (96000.0)), true, gain (-6), gain (-6), gain (-24) * wet96, gain (-24) * wet96 },
            { {}, false, gain (-6), gain (-6), gain (-24) * wet96, gain (-24) * wet96 } } },
        { "levels changed after the prepare, before any block (a load before audio)",
          { { both (prepareAt (44100.0), setLevels (-6.0, -24.0)), true, gain (-6), gain (-6), gain (-24), gain (-24) },
            { {}, false, gain (-6), gain (-6), gain (-24), gain (-24) } } },
        { "levels changed after audio has run ramp over the next block",
          { { prepareAt (44100.0), true, 0.0f, 0.0f, gain (-12), gain (-12) },
            { setLevels (-6.0, -24.0), false, 0.0f, gain (-6), gain (-12), gain (-24) },
            { {}, false, gain (-6), gain (-6), gain (-24), gain (-24) } } },
        { "a prepare at a new rate after audio has run starts flat again",
          { { prepareAt (44100.0), true, 0.0f, 0.0f, gain (-12), gain (-12) },
            { both (setLevels (-6.0, -24.0), prepareAt (48000.0)), true, gain (-6), gain (-6), gain (-24) * wet48, gain (-24) * wet48 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Project p (numImpulseChannels);
        auto trigger = impulseChannel (0);
        ASSERT_EQ (p.addFileToImpulseChannels (trigger, kernelFile.getFullPathName(), {}), 2);

        ChannelMixerArray<int> matrix (-1);
        matrix.set (0, 0, 1);
        p.setRoutingMatrix (matrix);

        juce::Random random (11);
        std::vector<float> input;   // input 0 since the last prepare, which empties the engine
        std::vector<float> kernel;
        juce::AudioBuffer<float> buffer (2, block);

        for (size_t b = 0; b < c.blocks.size(); ++b)
        {
            SCOPED_TRACE ("block " + std::to_string (b));
            const auto& expected = c.blocks[b];

            if (expected.before)
                expected.before (p);

            if (expected.prepares)
            {
                ASSERT_TRUE (p.getContainer().getErrorMessage().isEmpty()) << p.getContainer().getErrorMessage();
                ConvolutionBuildData data;
                data.memoryLimitBytes = ConvolutionBuildData::defaultMemoryLimitBytes;
                p.generate (data);
                ASSERT_NE (data.kernel, nullptr);
                kernel.assign (data.kernel->getReadPointer (0), data.kernel->getReadPointer (0) + data.kernel->getNumSamples());
                input.clear();
            }

            buffer.clear();
            for (int i = 0; i < block; ++i)
            {
                input.push_back (random.nextFloat() * 2.0f - 1.0f);
                buffer.setSample (0, i, input.back());
            }

            p.processBlock (buffer, 2, 2);

            const auto convolution = convolve (input, kernel.data(), (int) kernel.size(), 1.0f);
            const auto first = input.size() - (size_t) block;
            double dryError = 0.0, wetError = 0.0, wetPeak = 0.0;

            for (int k = 0; k < block; ++k)
            {
                const auto dry = expected.dryFrom + (float) k * ((expected.dryTo - expected.dryFrom) / (float) block);
                const auto wet = expected.wetFrom + (float) k * ((expected.wetTo - expected.wetFrom) / (float) block);
                const auto wetExpected = (double) wet * convolution[first + (size_t) k];
                dryError = std::max (dryError, std::abs ((double) buffer.getSample (0, k) - (double) dry * input[first + (size_t) k]));
                wetError = std::max (wetError, std::abs ((double) buffer.getSample (1, k) - wetExpected));
                wetPeak = std::max (wetPeak, std::abs (wetExpected));
            }

            EXPECT_LT (dryError, 1.0e-6);
            EXPECT_GT (wetPeak, 0.01);
            EXPECT_LT (wetError, 1.0e-5 * wetPeak);
        }
    }
}

TEST_F (ProjectTest, RunningOutOfMemoryInARestoreKeepsThePreviousProject)
{
    drop (0, writeFile ("a.wav", 1));
    routeThroughImpulse (0, 0, 0);
    project.getAutomationParameters().setWetLevel (ScaleValue::fromDouble (-3.0));

    ConvPluginMainFunctionalityAndData other (numImpulseChannels);
    auto trigger = impulseChannel (4);
    other.addFileToImpulseChannels (trigger, writeFile ("b.wav", 2).getFullPathName(), {});
    juce::MemoryBlock chunk;
    other.writeState (chunk, juce::ValueTree ("PluginData"), {});

    // Every place in the restore where an allocation can fail, one at a time. The framework's
    // change broadcasters allocate in their noexcept constructors, where a failure ends the
    // process: those allocations are left alone.
    PelmoraTest::neverFailAllocationsWhere ([] { juce::ChangeBroadcaster broadcaster; });
    project.setRestoreSettleTime (0);
    int failures = 0, keptPrevious = 0;
    for (std::size_t index = 0; index < 20000; ++index)
    {
        SCOPED_TRACE (index);
        const auto previous = project.toXmlString();
        juce::ValueTree pluginData ("PluginData");
        bool restored = false, failed = false;
        {
            PelmoraTest::ScopedAllocationFailure failure (index);
            restored = project.readState (chunk.getData(), (int) chunk.getSize(), pluginData, {});
            failed = failure.hasFailed();
        }

        EXPECT_FALSE (project.getContainer().isStopped());
        if (! failed)
            break;

        ++failures;
        if (restored)
            continue; // the failure was after the restore (plug-in data) or inside a report

        EXPECT_EQ (project.toXmlString(), previous);
        ++keptPrevious;
    }

    EXPECT_GT (failures, 20);
    EXPECT_GT (keptPrevious, 0);
    // The last restore ran without a failure: the project is the other one now.
    EXPECT_EQ (project.getTriggerMapping().getAction (impulseChannel (5)).getPlayPlan().internalIdentChannelNumber, 1);
    EXPECT_EQ (project.getAudioPool().getNumChannels (1), 2);
}

namespace
{
/** A project whose pool names the file numItems times (ids 1 … numItems, in this order), with
    impulse channel 0 playing the item reloaded first (the last stored, since a restore reverses
    the list), impulse channel 1 item 1 (reloaded last) and impulse channel 2 the item reloaded
    second; inputs 0 and 1 routed through impulse channels 0 and 1 to outputs 0 and 1, dry off
    and the wet level at 0 dB. */
juce::String projectNaming (const juce::File& file, int numItems)
{
    // A stream, since appending to a String copies it whole each time.
    juce::MemoryOutputStream items;
    for (int id = 1; id <= numItems; ++id)
        items << "<AudioPoolItem fileNameAbsolute=\"" << file.getFullPathName() << "\" uniqueID=\"" << id << "\"/>";

    return "<VelkorProject colorRotater=\"3\"><audioPool uniqueIdCounter=\"" + juce::String (numItems) + "\"><AudioPoolItemList>"
           + items.toString() + "</AudioPoolItemList></audioPool><convArray><matrix sizeIns=\"2\" 0=\"0\" 1=\"-1;1\"/></convArray>"
           + "<impulseChannelMapping><KeyMappingList>"
             "<TriggerAction><Action codeNum=\"" + juce::String (numItems) + "\" atype=\"1\" playMode=\"5\"/><Trigger codeNum=\"0\" ttype=\"20\"/></TriggerAction>"
             "<TriggerAction><Action codeNum=\"1\" atype=\"1\" playMode=\"5\"/><Trigger codeNum=\"1\" ttype=\"20\"/></TriggerAction>"
             "<TriggerAction><Action codeNum=\"" + juce::String (numItems - 1) + "\" atype=\"1\" playMode=\"5\"/><Trigger codeNum=\"2\" ttype=\"20\"/></TriggerAction>"
             "</KeyMappingList></impulseChannelMapping><parameters dry=\"-oo\" wet=\"0\"/></VelkorProject>";
}

bool readProject (ConvPluginMainFunctionalityAndData& project, const juce::String& text)
{
    juce::ValueTree pluginData ("PluginData");
    return project.readState (text.toRawUTF8(), (int) text.getNumBytesAsUTF8(), pluginData, {});
}
} // namespace

// Each pool item keeps its own copy of its file, so a project that names one file many times
// needs its samples as often. A project whose files do not fit in the pool's memory limit together
// is still restored whole: the items reloaded first are loaded as far as the limit allows, the
// others stay in the pool not loaded, with a status of their own, and every item is saved again.
// Only the new project counts: restoring it over itself (a full pool) loads the same items.
TEST_F (ProjectTest, ProjectWhoseFilesExceedTheMemoryLimitIsKeptWholeWithTheFilesThatFitLoaded)
{
    const auto shared = writeFile ("shared.wav", 2, 1000);   // 8000 bytes of samples in the pool
    const auto own = writeFile ("own.wav", 1, 500);

    struct Case
    {
        int numItems;
        juce::int64 limit;
        int readyItems;
    };

    const Case cases[] = {
        { 3, 3 * 8000, 3 },
        { 4, 3 * 8000, 3 },
        { 4, 4 * 8000 - 1, 3 },
        { 500, 499 * 8000, 499 },
        { 1, 4000, 0 },     // alone beyond the limit
        { 4, 0, 0 },
        { 4, -1, 4 },       // no limit
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.numItems) + " items, limit " + juce::String (c.limit));
        AudioPoolSettings settings;
        settings.memoryLimitBytes = c.limit;
        ConvPluginMainFunctionalityAndData limited (numImpulseChannels, settings);
        limited.setRestoreSettleTime (0);
        auto trigger = impulseChannel (2);
        ASSERT_EQ (limited.addFileToImpulseChannels (trigger, own.getFullPathName(), {}), c.limit == 0 ? audioPoolOverMemoryLimit : audioPoolOpened);

        const auto text = projectNaming (shared, c.numItems);
        auto& pool = limited.getAudioPool();

        for (int pass = 0; pass < 2; ++pass)
        {
            SCOPED_TRACE (pass == 0 ? "over a small project" : "over itself");
            EXPECT_TRUE (readProject (limited, text));
            EXPECT_FALSE (limited.getContainer().isStopped());

            ASSERT_EQ (pool.getNumItems(), c.numItems);
            const auto infos = pool.createItemInfoList();
            int ready = 0, inOrder = 0;

            for (int i = 0; i < infos.size(); ++i)
            {
                // Reloaded in list order: the first readyItems of the list, then none.
                const bool isReady = pool.isItemReady (infos[i].uniqueID);
                ready += isReady ? 1 : 0;
                inOrder += isReady == (i < c.readyItems) ? 1 : 0;
                EXPECT_EQ (infos[i].status, isReady ? audioPoolOpened : audioPoolOverMemoryLimit);
            }

            EXPECT_EQ (ready, c.readyItems);
            EXPECT_EQ (inOrder, c.numItems);
            EXPECT_EQ (limited.getMemoryInfo().totalBytes.load(), (juce::int64) c.readyItems * 8000);
            EXPECT_EQ (limited.getTriggerMapping().getNumActions(), 3);
        }

        // What the host saves next holds every stored item, with its id and path.
        juce::MemoryBlock chunk;
        limited.writeState (chunk, juce::ValueTree ("PluginData"), {});
        const auto written = juce::parseXML (chunk.toString());
        ASSERT_NE (written, nullptr);
        const auto* list = written->getChildByName ("audioPool")->getChildByName ("AudioPoolItemList");
        ASSERT_NE (list, nullptr);
        ASSERT_EQ (list->getNumChildElements(), c.numItems);
        std::vector<bool> seen ((size_t) c.numItems + 1, false);

        for (auto* item : list->getChildIterator())
        {
            const auto id = item->getIntAttribute ("uniqueID");
            ASSERT_TRUE (id >= 1 && id <= c.numItems) << id;
            seen[(size_t) id] = true;
            EXPECT_EQ (item->getStringAttribute ("fileNameAbsolute"), shared.getFullPathName());
        }

        EXPECT_EQ (std::count (seen.begin() + 1, seen.end(), true), c.numItems);
        EXPECT_EQ (written->getChildByName ("impulseChannelMapping")->getChildByName ("KeyMappingList")->getNumChildElements(), 3);
        EXPECT_EQ (written->getChildByName ("convArray")->getChildByName ("matrix")->getStringAttribute ("1"), "-1;1");
        EXPECT_EQ (written->getChildByName ("parameters")->getStringAttribute ("dry"), "-oo");
        EXPECT_EQ (written->getChildByName ("parameters")->getDoubleAttribute ("wet", -1.0), 0.0);
        EXPECT_EQ (written->getIntAttribute ("colorRotater"), 3);
    }
}

// The item reloaded first plays on impulse channel 0 and is heard as its convolution; the item on
// impulse channel 1 did not fit: that channel is silent and the item is listed with its reason.
// (Impulse channel 2 plays the item reloaded second, unrouted: the kernel reaches up to the
// highest channel with a ready file, and a route through a channel beyond it would switch the
// engine off.)
TEST_F (ProjectTest, FilesLeftOutByTheMemoryLimitAreSilentAndListedWhileTheRestPlays)
{
    constexpr int kernelLength = 1000;
    const auto shared = writeFile ("shared.wav", 2, kernelLength);
    const auto file = makeKernel (2, kernelLength);

    AudioPoolSettings settings;
    settings.memoryLimitBytes = 2 * 8000;   // two of the four items
    ConvPluginMainFunctionalityAndData limited (numImpulseChannels, settings);
    limited.setRestoreSettleTime (0);
    ASSERT_TRUE (readProject (limited, projectNaming (shared, 4)));
    limited.prepare (44100.0, 256, 2, 2);

    auto& pool = limited.getAudioPool();
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ (pool.isItemReady (id), id >= 3) << id;

    auto issues = pool.createIssuesComponent ({});
    ASSERT_NE (issues, nullptr);
    EXPECT_EQ (issues->getNumRows(), 2);
    for (const auto& info : issues->getItemList())
        if (info.status != audioPoolOpened)
            EXPECT_LE (info.uniqueID, 2);

    // Each row names this pool's own limit.
    for (auto* child : issues->getContent().getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            EXPECT_EQ (label->getText(), "Not loaded: the project's audio files exceed the pool's memory limit of 15.6 KB\nFile:'"
                                             + shared.getFullPathName() + "'");

    ASSERT_TRUE (limited.getContainer().getErrorMessage().isEmpty()) << limited.getContainer().getErrorMessage();

    juce::AudioBuffer<float> buffer (2, 256);
    juce::AudioBuffer<float> output (2, 4 * 256);
    for (int start = 0; start < output.getNumSamples(); start += 256)
    {
        buffer.clear();
        if (start == 0)
        {
            buffer.setSample (0, 0, 1.0f);
            buffer.setSample (1, 0, 1.0f);
        }

        limited.processBlock (buffer, 2, 2);
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, start, buffer, ch, 0, 256);
    }

    ASSERT_TRUE (limited.getContainer().getStatus().engineActive);

    double maxError = 0.0;
    for (int i = 0; i < output.getNumSamples(); ++i)
        maxError = std::max (maxError, (double) std::abs (output.getSample (0, i) - (i < kernelLength ? file.getSample (0, i) : 0.0f)));

    EXPECT_GT (output.getMagnitude (0, 0, kernelLength), 0.4f);
    EXPECT_LT (maxError, 1.0e-4);
    EXPECT_LT (output.getMagnitude (1, 0, output.getNumSamples()), 1.0e-6f) << "silent but for rounding in the engine";
}

namespace
{
/** A project at every restore limit: the pool's most items (with files that are not there), the
    mapping's most entries, and rows in each routing matrix and in each entry's gains and
    metronome mix, by default the most. With a value, both paths of every item and the description
    of every entry are that value. With plug-in data, its element comes first in the project. */
std::string projectAtTheRestoreLimits (int rows = ChannelMixerArray<int>::maxRestoredRows, const std::string& value = {},
                                       const std::string& pluginData = {})
{
    const auto mixerArray = [rows] (const std::string& name)
    {
        auto text = "<" + name + " sizeIns=\"" + std::to_string (rows) + "\"";
        for (int i = 0; i < rows; ++i)
            text += " " + std::to_string (i) + "=\"1;0\"";
        return text + "/>";
    };

    const auto description = value.empty() ? std::string() : " textDesc=\"" + value + "\"";
    const auto action = "<Action codeNum=\"1\" atype=\"1\"" + description + ">" + mixerArray ("ChannelMixerArray") + "<metronome on=\"1\">"
                        + mixerArray ("mixConfig") + "</metronome></Action>";

    // Appended piece by piece into room made once: the text is tens of megabytes.
    std::string text;
    text.reserve (pluginData.size() + (size_t) AudioPool::maxRestoredItems * (2 * value.size() + 100)
                  + (size_t) TriggerActionMapping::maxRestoredEntries * (action.size() + 100) + 8 * mixerArray ("matrix").size() + 1000);

    text += "<VelkorProject colorRotater=\"1\">";
    text += pluginData;
    text += "<audioPool uniqueIdCounter=\"" + std::to_string (AudioPool::maxRestoredItems) + "\"><AudioPoolItemList>";

    for (int id = 1; id <= AudioPool::maxRestoredItems; ++id)
    {
        text += "<AudioPoolItem ";

        if (value.empty())
        {
            text += "fileNameAbsolute=\"/missing/" + std::to_string (id) + ".wav\"";
        }
        else
        {
            text += "fileNameAbsolute=\"";
            text += value;
            text += "\" fileNameRelative=\"";
            text += value;
            text += "\"";
        }

        text += " uniqueID=\"" + std::to_string (id) + "\"/>";
    }

    text += "</AudioPoolItemList></audioPool><convArray>";

    for (const auto* name : { "matrix", "looseConnectionsInput", "looseConnectionsOutput", "outputRerouting",
                              "inputRerouting", "removedConnections" })
        text += mixerArray (name);

    text += "</convArray><impulseChannelMapping><KeyMappingList>";

    for (int k = 0; k < TriggerActionMapping::maxRestoredEntries; ++k)
    {
        text += "<TriggerAction>";
        text += action;
        text += "<Trigger codeNum=\"" + std::to_string (k) + "\" ttype=\"20\"/></TriggerAction>";
    }

    text += "</KeyMappingList></impulseChannelMapping><parameters dry=\"-6\" wet=\"-24\"/></VelkorProject>";
    return text;
}

bool readProject (ConvPluginMainFunctionalityAndData& project, const std::string& text, juce::ValueTree& pluginData)
{
    return project.readState (text.data(), (int) text.size(), pluginData, {});
}

juce::String writtenProject (ConvPluginMainFunctionalityAndData& project, const juce::ValueTree& pluginData)
{
    juce::MemoryBlock chunk;
    project.writeState (chunk, pluginData, {});
    return chunk.toString();
}
} // namespace

// The stored-text gate bounds what the parser makes of a text; everything the project writes must
// pass it again. At every restore limit the project writes the figures it declares (a change that
// adds names, elements or attributes shows here), far within the gate's bounds. Its plug-in data
// is written back whole, so a text whose bulk is plug-in data at the gate's bounds, restored over
// such a project, keeps only as much of it as lets the written text pass the gate.
TEST_F (ProjectTest, EveryTextItWritesPassesTheGateAgainAtEveryRestoreLimit)
{
    project.setRestoreSettleTime (0);
    juce::ValueTree pluginData ("PluginData");
    ASSERT_TRUE (readProject (project, projectAtTheRestoreLimits(), pluginData));

    for (int k = 0; k < 10; ++k)
        pluginData.setProperty ("PresetSwitchAbs" + juce::String (k), "/p/" + juce::String (k) + ".PelmoraPreset", nullptr);

    const auto atLimits = StoredXmlText::countParsed (writtenProject (project, pluginData));
    constexpr auto declared = ConvPluginMainFunctionalityAndData::writtenAtRestoreLimits();
    EXPECT_EQ (atLimits.elements, declared.elements);
    EXPECT_EQ (atLimits.attributes, declared.attributes);
    EXPECT_EQ (atLimits.distinctNames, declared.distinctNames);
    EXPECT_LE (8 * atLimits.elements, StoredXmlText::maxElements);
    EXPECT_LE (8 * atLimits.distinctNames, StoredXmlText::maxDistinctNames);
    EXPECT_LE (2 * atLimits.attributes, StoredXmlText::maxAttributes);

    // Plug-in data that takes the whole of each bound: a preset-switch path, distinct attribute
    // names, then children, the first with the attributes that are left.
    constexpr auto names = StoredXmlText::maxDistinctNames, elements = StoredXmlText::maxElements,
                   attributes = StoredXmlText::maxAttributes;
    const auto distinctAttributes = names - 6; // beside VelkorProject, the container, PluginData, the path, c and x
    std::string heavy = "<VelkorProject><PluginDataContainer><PluginData PresetSwitchAbs0=\"/p/heavy.PelmoraPreset\"";
    for (std::uint64_t i = 0; i < distinctAttributes; ++i)
        heavy += " d" + std::to_string (i) + "=\"\"";
    heavy += "><c";
    for (std::uint64_t i = 0; i < attributes - 1 - distinctAttributes; ++i)
        heavy += " x=\"\"";
    heavy += "/>";
    for (std::uint64_t i = 0; i < elements - 4; ++i)
        heavy += "<c/>";
    heavy += "</PluginData></PluginDataContainer></VelkorProject>";

    const auto heavyCounts = StoredXmlText::countParsed (heavy);
    ASSERT_EQ (heavyCounts.elements, elements);
    ASSERT_EQ (heavyCounts.attributes, attributes);
    ASSERT_EQ (heavyCounts.distinctNames, names);

    // The project keeps its own content (the text has none of it) and takes the plug-in data.
    ASSERT_TRUE (readProject (project, heavy, pluginData));
    EXPECT_EQ (pluginData["PresetSwitchAbs0"].toString(), "/p/heavy.PelmoraPreset");

    // Every check of the gate, as a restore makes them.
    const auto written = writtenProject (project, pluginData);
    const auto* bytes = written.toRawUTF8();
    const auto numBytes = written.getNumBytesAsUTF8();
    EXPECT_TRUE (StoredXmlText::isWithinCountBounds (StoredXmlText::countParsed (written)));
    EXPECT_TRUE (StoredXmlText::isValidUtf8 (bytes, numBytes));
    EXPECT_TRUE (StoredXmlText::isWithinReferenceBounds (bytes, numBytes));
    EXPECT_TRUE (StoredXmlText::hasAcceptableStructureAndCounts (written));
}

namespace
{
/** A path that, written, costs the reader all but 5,504 of the gate's bound for one value: 5,792
    '>' written as "&gt;" in 23,172 bytes. Read, it costs nothing. */
std::string pathAtTheValueBound()
{
    return "/" + std::string (5792, '>') + "abc";
}
} // namespace

// What the references of a written text cost the reader stays within the gate's bound too: a
// project at every restore limit whose values kept as read (both paths of each item, each entry's
// description) are at the bound for one value each, restored with plug-in data over its own
// bound for references, and given the processor's ten paths at the bound, writes a text the gate
// accepts. Its plug-in data keeps its properties as far as its bound goes. A value at the bound
// is written in over 23 kB, so the written text has hundreds of megabytes: the project and its
// plug-in data come in one restore, and each check walks the written text once.
TEST_F (ProjectTest, WhatTheReferencesOfEveryTextItWritesCostPassesTheGateAgainAtEveryRestoreLimit)
{
    const auto value = pathAtTheValueBound();
    constexpr auto valueBound = StoredXmlText::maxAttributeReferenceCost;
    const auto valueCost = XmlReferenceCost::ofWrittenValue (value.data(), value.size());
    ASSERT_LE (valueCost, valueBound);
    ASSERT_EQ (valueBound - valueCost, 5504u);

    // 200 such values in the plug-in data, far within the count bounds.
    std::string heavy = "<PluginDataContainer><PluginData PresetSwitchAbs0=\"/p/heavy.PelmoraPreset\"";
    for (int i = 0; i < 200; ++i)
        heavy += " v" + std::to_string (i) + "=\"" + value + "\"";
    heavy += "><c/></PluginData></PluginDataContainer>";

    project.setRestoreSettleTime (0);
    juce::ValueTree pluginData ("PluginData");
    ASSERT_TRUE (readProject (project, projectAtTheRestoreLimits (0, value, heavy), pluginData));
    ASSERT_EQ (project.getAudioPool().getNumItems(), AudioPool::maxRestoredItems);
    ASSERT_EQ (project.getTriggerMapping().getNumActions(), TriggerActionMapping::maxRestoredEntries);

    constexpr auto keptValues = ConvPluginMainFunctionalityAndData::maxPluginDataReferenceCost / valueBound;
    EXPECT_EQ (pluginData.getNumProperties(), 1 + (int) keptValues);
    EXPECT_EQ (pluginData.getNumChildren(), 0);
    EXPECT_EQ (pluginData["PresetSwitchAbs0"].toString(), "/p/heavy.PelmoraPreset");
    EXPECT_TRUE (pluginData.hasProperty ("v" + juce::String (keptValues - 1)));
    EXPECT_FALSE (pluginData.hasProperty ("v" + juce::String (keptValues)));

    // The processor puts its paths back beside what was kept.
    for (std::uint64_t k = 0; k < ConvPluginMainFunctionalityAndData::processorPluginDataValues; ++k)
        pluginData.setProperty ("PresetSwitchAbs" + juce::String (k), juce::String (value), nullptr);

    juce::MemoryBlock written;
    project.writeState (written, pluginData, {});
    const auto* bytes = static_cast<const char*> (written.getData());
    const auto numBytes = written.getSize();

    // Every check of the gate, as a restore makes them; the reference bounds on one walk.
    const auto cost = XmlReferenceCost::ofReadAndWrittenBack (bytes, numBytes);
    EXPECT_GT (cost.total, StoredXmlText::pathValuesPerItem * AudioPool::maxRestoredItems * valueBound) << "more than the paths";
    EXPECT_LE (cost.total, StoredXmlText::maxReferenceCost);
    EXPECT_LE (cost.largestAttribute, valueBound);
    EXPECT_TRUE (StoredXmlText::isWithinReferenceBounds (cost));
    EXPECT_TRUE (StoredXmlText::isValidUtf8 (bytes, numBytes));
    EXPECT_TRUE (StoredXmlText::hasAcceptableStructureAndCounts (written.toString()));
}

// Plug-in data within its bounds is kept whole; larger plug-in data keeps its own properties, in
// stored order, as far as the bounds go, and nothing below it.
TEST_F (ProjectTest, PluginDataIsKeptWholeWithinItsBoundsAndOtherwiseItsPropertiesAsFarAsTheyGo)
{
    constexpr auto bounds = ConvPluginMainFunctionalityAndData::maxPluginData;

    // Properties p0, p1, ... whose values are their numbers, or the given value.
    const auto pluginDataText = [] (std::uint64_t properties, std::uint64_t children, const std::string& child,
                                    const std::string& lastChild = {}, const std::string& value = {})
    {
        std::string text = "<VelkorProject><PluginDataContainer><PluginData PresetSwitchAbs0=\"/p/0.PelmoraPreset\"";
        for (std::uint64_t i = 0; i < properties; ++i)
            text += " p" + std::to_string (i) + "='" + (value.empty() ? std::to_string (i) : value) + "'";
        text += ">";
        for (std::uint64_t i = 0; i < children; ++i)
            text += child;
        return text + lastChild + "</PluginData></PluginDataContainer></VelkorProject>";
    };

    // 129 children of 127 attributes and the path make the bound for attributes.
    static_assert (bounds.attributes == 1 + 129 * 127);
    std::string wideChild = "<c";
    for (int i = 0; i < 127; ++i)
        wideChild += " x" + std::to_string (i) + "=\"\"";
    wideChild += "/>";

    // 128 values that written cost exactly the bound for one value each (4,096 '"' written as
    // "&quot;", and 8,192 letters: 4,096 references in 32,768 bytes) make the bound for references.
    static_assert (ConvPluginMainFunctionalityAndData::maxPluginDataReferenceCost == 128 * StoredXmlText::maxAttributeReferenceCost);
    const auto valueAtTheBound = std::string (4096, '"') + std::string (8192, 'a');

    struct Case
    {
        const char* what;
        std::string text;
        int properties;
        int children;
    };

    // Names: the container, PluginData and the path's name beside those of the case.
    const Case cases[] = {
        { "children inside it", pluginDataText (2, 2, "<Extra a=\"1\"><Deeper/></Extra>"), 3, 2 },
        { "elements at the bound", pluginDataText (0, bounds.elements - 2, "<c/>"), 1, (int) bounds.elements - 2 },
        { "one element more", pluginDataText (0, bounds.elements - 1, "<c/>"), 1, 0 },
        { "attributes at the bound", pluginDataText (0, 129, wideChild), 1, 129 },
        { "one attribute more", pluginDataText (0, 129, wideChild, "<c x0=\"\"/>"), 1, 0 },
        { "names at the bound", pluginDataText (bounds.distinctNames - 3, 0, {}), (int) bounds.distinctNames - 2, 0 },
        { "one name more, in a child", pluginDataText (bounds.distinctNames - 3, 1, "<c/>"), (int) bounds.distinctNames - 2, 0 },
        { "one name more, in a property", pluginDataText (bounds.distinctNames - 2, 0, {}), (int) bounds.distinctNames - 2, 0 },
        { "references at the bound", pluginDataText (128, 1, "<c/>", {}, valueAtTheBound), 129, 1 },
        { "one reference more", pluginDataText (128, 1, "<c x='\"'/>", {}, valueAtTheBound), 129, 0 },
        { "one reference more, in a property", pluginDataText (129, 1, "<c/>", {}, valueAtTheBound), 129, 0 },
    };

    project.setRestoreSettleTime (0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::ValueTree pluginData ("PluginData");
        ASSERT_TRUE (readProject (project, c.text, pluginData));
        EXPECT_EQ (pluginData.getNumProperties(), c.properties);
        EXPECT_EQ (pluginData.getNumChildren(), c.children);
        EXPECT_EQ (pluginData["PresetSwitchAbs0"].toString(), "/p/0.PelmoraPreset");

        if (c.children == 2)
            EXPECT_TRUE (pluginData.getChild (0).getChild (0).hasType ("Deeper"));

        // What is written holds exactly what is kept.
        ConvPluginMainFunctionalityAndData other (numImpulseChannels);
        other.setRestoreSettleTime (0);
        const auto written = writtenProject (project, pluginData);
        juce::ValueTree again ("PluginData");
        ASSERT_TRUE (other.readState (written.toRawUTF8(), (int) written.getNumBytesAsUTF8(), again, {}));
        EXPECT_TRUE (again.isEquivalentTo (pluginData));
    }
}
