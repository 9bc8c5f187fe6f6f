// Host states, preset files and parameter values from outside that are damaged or hostile: the
// instance refuses what it cannot read safely and keeps its project, and limits what it reads.
#include <gtest/gtest.h>

#include "../audiopool/AudioFileFixtures.h"
#include "processor/StoredXmlText.h"
#include "processor/VelkorAudioProcessor.h"
#include "support/MessageLoop.h"
#include "support/TimeLimits.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

namespace
{
constexpr int blockSize = 512;
constexpr double rate = 44100.0;

std::string nestedProject (int depth)
{
    std::string text = "<VelkorProject>";
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text + "</VelkorProject>";
}

struct HostileInputTest : ::testing::Test
{
    HostileInputTest()
    {
        juce::AudioBuffer<float> kernel (1, 2000);
        for (int i = 0; i < kernel.getNumSamples(); ++i)
            kernel.setSample (0, i, (float) (std::exp (-i / 200.0) * std::cos (0.05 * i) * 0.5));
        EXPECT_TRUE (PelmoraTest::writeAudioFile (kernelFile, kernel, rate, PelmoraTest::FixtureFormat::wavFloat));

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::discreteChannels (2));
        layout.outputBuses.add (juce::AudioChannelSet::discreteChannels (2));
        EXPECT_TRUE (processor.setBusesLayout (layout));
        processor.prepareToPlay (rate, blockSize);

        auto& project = processor.getProject();
        auto trigger = QxLib::Trigger (0, QxLib::Trigger::ImpulseChannelTriggerType);
        EXPECT_EQ (project.addFileToImpulseChannels (trigger, kernelFile.getFullPathName(), {}), 2);
        QxLib::ChannelMixerArray<int> matrix (-1);
        matrix.set (0, 0, 0);
        project.setRoutingMatrix (matrix);
        project.requestRebuild (true);
    }

    std::string state()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block.toString().toStdString();
    }

    void setState (const std::string& bytes)
    {
        processor.setStateInformation (bytes.data(), (int) bytes.size());
    }

    /** Output 0 for a fixed noise on input 0, after a block of silence; under the callback lock. */
    std::vector<float> render()
    {
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::Random random (5);
        std::vector<float> out;

        for (int b = 0; b < 9; ++b)
        {
            buffer.clear();

            if (b > 0)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (0, i, random.nextFloat() - 0.5f);

            {
                const juce::ScopedLock sl (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }

            if (b > 0)
                out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }

        return out;
    }

    /** The chunk with the attribute of every "Action" element set to the value. */
    static std::string withActionAttribute (std::string chunk, const std::string& name, const std::string& value)
    {
        for (auto at = chunk.find ("<Action "); at != std::string::npos; at = chunk.find ("<Action ", at + 1))
        {
            auto key = chunk.find (name + "=\"", at);
            while (key != std::string::npos && ! std::isspace ((unsigned char) chunk[key - 1]))
                key = chunk.find (name + "=\"", key + 1);

            if (key == std::string::npos)
            {
                ADD_FAILURE() << "no " << name << " in an action";
                return chunk;
            }

            const auto start = key + name.size() + 2;
            chunk.replace (start, chunk.find ('"', start) - start, value);
        }

        return chunk;
    }

    static float peakOf (const std::vector<float>& v)
    {
        float peak = 0.0f;
        for (auto x : v)
            peak = std::isfinite (x) ? std::max (peak, std::abs (x)) : std::numeric_limits<float>::infinity();
        return peak;
    }

    PelmoraTest::TemporaryFolder folder;
    juce::File kernelFile { folder.getFile ("ir.wav") };
    VelkorAudioProcessor processor;
};
} // namespace

TEST_F (HostileInputTest, RefusedHostStatesLeaveThePreviousProjectPlaying)
{
    const auto before = state();
    const auto sound = render();
    ASSERT_GT (peakOf (sound), 0.01f);

    auto badCell = before;
    const auto cell = badCell.find ("0=\"", badCell.find ("<matrix "));
    ASSERT_NE (cell, std::string::npos);
    badCell.insert (cell + 3, "1;\xfd");

    std::string descendingNames = "<VelkorProject colorRotater=\"1\"><junk";
    for (int i = 400000; i > 0; --i)
        descendingNames += " a" + std::to_string (i) + "=\"\"";
    descendingNames += "/></VelkorProject>";

    std::string manyElements = "<VelkorProject colorRotater=\"1\">";
    for (std::uint64_t i = 0; i < QxLib::StoredXmlText::maxElements; ++i)
        manyElements += "<a/>";
    manyElements += "</VelkorProject>";

    struct Case
    {
        const char* what;
        std::string chunk;
    };

    const Case cases[] = {
        { "invalid UTF-8 at the root", "<V\xfd" },
        { "invalid UTF-8 in a matrix cell", badCell },
        { "10,000 nested elements", nestedProject (10000) },
        { "a recursive entity", "<!DOCTYPE VelkorProject [<!ENTITY e \"&e;&e;\">]><VelkorProject>&e;</VelkorProject>" },
        { "a character reference above U+10FFFF", "<VelkorProject colorRotater=\"&#x110000;\"/>" },
        { "a malformed reference after an instruction opened in a value",
          "<VelkorProject colorRotater=\"1\"><C s=\"<?\"&<n>&#x;?>" },
        { "... after a comment opened in a value", "<VelkorProject x=\"<!--\">&<b>&#x6;-->" },
        { "... after a CDATA section opened in a value", "<VelkorProject x=\"<![CDATA[\">&<b>&#x6;]]>" },
        { "8 MiB of references in one attribute, minutes of the reader's time",
          "<VelkorProject colorRotater=\"1\"><C a=\"" + juce::String::repeatedString ("&lt;", 2 << 20).toStdString() + "\"/></VelkorProject>" },
        { "400,000 attribute names in descending order, 15 s of the reader's time", descendingNames },
        { "one element more than the most a text may hold", manyElements },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setState (c.chunk);
        EXPECT_EQ (state(), before);
        EXPECT_EQ (render(), sound);
    }

    // A negative size from a host is an empty chunk, never a text read up to a zero byte.
    processor.setStateInformation (badCell.data(), -1);
    EXPECT_EQ (state(), before);
}

TEST_F (HostileInputTest, DeeplyNestedPresetIsRefusedByTheFileLoadAndThePresetSwitch)
{
    const auto preset = folder.getFile ("deep.PelmoraPreset");
    const auto text = nestedProject (10000);
    ASSERT_TRUE (preset.replaceWithData (text.data(), text.size()));
    processor.setPresetSwitchPath (0, preset.getFullPathName());
    setState (state()); // every restore writes all ten switch paths back into the plug-in data
    const auto before = state();

    EXPECT_FALSE (processor.loadStateFromFile (preset, true)) << "a refused preset is a failed load";
    EXPECT_EQ (state(), before);

    const auto good = folder.getFile ("good.PelmoraPreset");
    ASSERT_TRUE (good.replaceWithText (before));
    EXPECT_TRUE (processor.loadStateFromFile (good, true));

    // The preset switch loads the slot on its own loader thread.
    processor.getPresetSwitchParameter()->setValue (0.1f);
    EXPECT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return processor.getPresetLoadCount() == 1; }));
    EXPECT_EQ (state(), before);
}

TEST_F (HostileInputTest, LevelsFromAStateStayFiniteAndAtMostTwentyFourDecibels)
{
    const auto written = state();
    const auto wetAtMinus12 = peakOf (render());
    const auto wetIndex = written.find ("wet=\"-12\"");
    ASSERT_NE (wetIndex, std::string::npos);

    struct Case
    {
        const char* text;
        double expectedDb;
    };

    for (auto c : { Case { "nan", 0.0 }, Case { "inf", 0.0 }, Case { "300", 24.0 }, Case { "-6", -6.0 } })
    {
        SCOPED_TRACE (c.text);
        auto chunk = written;
        chunk.replace (wetIndex, 9, std::string ("wet=\"") + c.text + "\"");
        setState (chunk);

        const auto peak = peakOf (render());
        const auto expected = wetAtMinus12 * std::pow (10.0f, (float) (c.expectedDb + 12.0) / 20.0f);
        EXPECT_NEAR (peak, expected, expected * 1.0e-3f);
    }
}

// An action's volume and pan from a state are limited as its faders limit them (+24 dB, full left
// or right) and read as their defaults when they are no finite number: such a state plays exactly
// as the state with the limit or the default written in. So does a number whose exponent is too
// long for the framework's parser.
TEST_F (HostileInputTest, ActionVolumeAndPanFromAStatePlayAsTheirLimits)
{
    const auto written = state();

    struct Case
    {
        const char* attribute;
        const char* hostile;
        const char* equivalent;
    };

    const Case cases[] = {
        { "volume", "300", "24" },
        { "volume", "4294967296", "24" },
        { "volume", "nan", "0" },
        { "volume", "-inf", "0" },
        { "volume", "2e4294967297", "0" },
        { "pan", "1e9", "1" },
        { "pan", "-1e9", "-1" },
        { "pan", "inf", "0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.attribute) + "=" + c.hostile);
        setState (withActionAttribute (written, c.attribute, c.equivalent));
        const auto expected = render();
        setState (withActionAttribute (written, c.attribute, c.hostile));
        const auto played = render();

        EXPECT_TRUE (std::isfinite (peakOf (played)));
        EXPECT_EQ (played, expected);
    }
}

TEST_F (HostileInputTest, SwitchValuesOutsideTheRangeSelectNoSlotAndReadBackAsZero)
{
    auto* parameter = processor.getPresetSwitchParameter();

    for (auto value : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(), 3.0e38f, -1.0f, 2.0f, 1.0e30f, -0.01f, 1.01f })
    {
        SCOPED_TRACE (value);
        parameter->setValue (0.3f);
        ASSERT_EQ (processor.getPresetSlot(), 3);

        parameter->setValue (value);
        EXPECT_EQ (VelkorAudioProcessor::getSlotForValue (value), 0);
        EXPECT_EQ (processor.getPresetSlot(), 0);
        EXPECT_EQ (parameter->getText (value, 100), "");

        EXPECT_EQ (parameter->getValue(), 0.0f);
        EXPECT_EQ (processor.getPresetSwitchValue(), 0.0f);
    }
}
