#include <gtest/gtest.h>

#include "processor/PelmoraAppProperties.h"
#include "processor/VelkorAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/NonUtf8Names.h"
#include "support/ScopedEnvironment.h"
#include "support/TimeLimits.h"

TEST (VelkorAudioProcessor, IdentityMatchesThePlugIn)
{
    VelkorAudioProcessor p;
    EXPECT_EQ (p.getName(), "Pelmora");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getNumPrograms(), 1);
    ASSERT_EQ (p.getParameters().size(), 1);
    EXPECT_EQ (p.getParameters()[0]->getName (100), "Preset Switch");
    EXPECT_EQ (p.getTotalNumInputChannels(), 16);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 16);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
}

TEST (VelkorAudioProcessor, AcceptsAnyLayoutWithinSixteenChannels)
{
    VelkorAudioProcessor p;
    struct Case { int ins, outs; bool accepted; };
    const Case cases[] = { { 16, 16, true }, { 1, 1, true }, { 2, 4, true }, { 16, 1, true },
                           { 17, 16, false }, { 16, 17, false } };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::discreteChannels (c.ins));
        layout.outputBuses.add (juce::AudioChannelSet::discreteChannels (c.outs));
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted) << c.ins << " in, " << c.outs << " out";
    }
}

namespace
{
juce::AudioBuffer<float> makeSignal (int numChannels, int numSamples, int seed)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    juce::Random random (seed);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
    return buffer;
}

void prepare (VelkorAudioProcessor& p, int ins, int outs, double rate = 44100.0, int block = 512)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::discreteChannels (ins));
    layout.outputBuses.add (juce::AudioChannelSet::discreteChannels (outs));
    ASSERT_TRUE (p.setBusesLayout (layout));
    p.prepareToPlay (rate, block);
}

juce::String propertyText (const juce::Identifier& key)
{
    juce::SharedResourcePointer<VelkorAudioProcessor::PelmoraAppProperties> properties;
    return properties->getPropertiesFile().getValue (key.toString(), "<absent>");
}
} // namespace

TEST (VelkorAudioProcessor, WithoutImpulseChannelsOnlyTheDryPathSoundsAndNothingAllocates)
{
    VelkorAudioProcessor p;
    prepare (p, 2, 4);
    juce::MidiBuffer midi;

    for (bool dryOn : { false, true })
    {
        SCOPED_TRACE (dryOn ? "dry at 0 dB" : "dry off");
        p.getProject().getAutomationParameters().setDryLevel (dryOn ? QxLib::ScaleValue::fromDouble (0.0)
                                                                     : QxLib::ScaleValue::minusInfinityValue());
        // Two blocks: the first ramps the dry gain from the previous block's value.
        for (int block = 0; block < 2; ++block)
        {
            auto buffer = makeSignal (4, 512, block);
            const auto input = buffer;

            {
                // As a host calls it: under the callback lock, which the job thread's fades take.
                const juce::ScopedLock sl (p.getCallbackLock());
                PelmoraTest::ScopedAllocationCounter allocations;
                p.processBlock (buffer, midi);
                EXPECT_EQ (allocations.getCount(), 0u);
            }

            if (block == 1)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; i += 31)
                        ASSERT_EQ (buffer.getSample (ch, i), dryOn ? input.getSample (ch, i) : 0.0f);

                // Outputs beyond the inputs are cleared before the project adds to them.
                EXPECT_EQ (buffer.getMagnitude (2, 0, 512), 0.0f);
                EXPECT_EQ (buffer.getMagnitude (3, 0, 512), 0.0f);
            }
        }
    }

    EXPECT_GT (p.getInputMeter().getMaxPeak(), 0.0f);
}

TEST (VelkorAudioProcessor, StoredImpulseChannelCountOutsideOneToTwoHundredIsReplacedBy25)
{
    struct Case
    {
        const char* stored; // nullptr: absent
        int expected;
        const char* writtenBack;
    };

    const Case cases[] = { { nullptr, 25, "25" }, { "200", 200, "200" }, { "1", 1, "1" }, { "0", 25, "25" },
                           { "-3", 25, "25" }, { "201", 25, "25" }, { "2000000000", 25, "25" },
                           // The framework's integer parser negates these as -2^31 (an overflow).
                           { "-2147483648", 25, "25" }, { "-6442450944", 25, "25" } };

    juce::SharedResourcePointer<VelkorAudioProcessor::PelmoraAppProperties> properties;
    auto& file = properties->getPropertiesFile();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.stored != nullptr ? c.stored : "absent");
        if (c.stored != nullptr)
            file.setValue ("max_ir_channels", c.stored);
        else
            file.removeValue ("max_ir_channels");

        VelkorAudioProcessor p;
        EXPECT_EQ (p.getProject().getMaxImpulseChannels(), c.expected);
        EXPECT_EQ (file.getValue ("max_ir_channels"), c.writtenBack);
    }

    file.removeValue ("max_ir_channels");
}

TEST (VelkorAudioProcessor, PresetFolderSkinAndVersion)
{
    juce::SharedResourcePointer<VelkorAudioProcessor::PelmoraAppProperties> properties;
    const auto folder = properties->getPropertiesFile().getFile().getParentDirectory().getChildFile ("Presets");
    properties->getPropertiesFile().removeValue ("GUIAPPEARANCE");

    {
        VelkorAudioProcessor p;
        EXPECT_EQ (p.getPresetFolder(), folder);
        EXPECT_EQ (p.getPresetFileExtension(), "PelmoraPreset");
        EXPECT_TRUE (folder.getChildFile ("Factory Presets").isDirectory());
        EXPECT_EQ (propertyText ("FactoryPresetHash"), "<absent>");
        EXPECT_TRUE (p.getVersionString().startsWith ("v1.0.109 R"));
        EXPECT_TRUE (p.getVersionString().endsWith ("64i  plugin J v7.0.5"));
    }

    // Deleting the processor writes the skin even when it never changed.
    const auto skin = juce::parseXML (propertyText ("GUIAPPEARANCE"));
    ASSERT_NE (skin, nullptr);
    EXPECT_TRUE (skin->hasTagName ("CurrentState"));
}

TEST (VelkorAudioProcessor, WithAHomeFolderNotInUtf8ItRunsOnDefaultsAndMakesNoFolders)
{
    const auto root = juce::File::createTempFile ("latin1-home");
    ASSERT_TRUE (root.createDirectory().wasOk());
    const auto home = PelmoraTest::makeRawFolder (root, PelmoraTest::latin1FolderName());
    ASSERT_FALSE (home.empty());
    const auto rootEntries = PelmoraTest::rawNamesIn (std::string ("/"));

    {
        PelmoraTest::ScopedEnvironmentVariable variable ("HOME", home);
        VelkorAudioProcessor p;
        EXPECT_EQ (p.getPresetFolder(), juce::File());
        EXPECT_EQ (p.getApplicationProperties()->getSettingsFile(), juce::File());
        EXPECT_EQ (p.getProject().getMaxImpulseChannels(), 25);

        prepare (p, 2, 2);
        auto buffer = makeSignal (2, 512, 7);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }

    // No settings or preset folder in the home folder, none under "/" in its place.
    EXPECT_EQ (PelmoraTest::rawNamesIn (home).count (".config"), 0u);
    EXPECT_EQ (PelmoraTest::rawNamesIn (std::string ("/")), rootEntries);
    PelmoraTest::removeRawTree (root);
}

TEST (VelkorAudioProcessor, DefaultFolderIsTheFullPathOfTheStoredFolder)
{
    struct Case
    {
        const char* stored; // nullptr: absent
        const char* expected;
    };

    // Text that is not an absolute path names no folder here and passes unchanged; the pool
    // resolves relative paths only below an absolute folder.
    const Case cases[] = { { "/srv/irs/", "/srv/irs" }, { "/srv/a/../b", "/srv/b" }, { "/srv//irs/./x", "/srv/irs/x" },
                           { "/", "/" }, { "/../irs", "/irs" }, { "", "" }, { nullptr, "" },
                           { "IRs/hall", "IRs/hall" }, { "D:\\IRs\\", "D:\\IRs\\" } };

    juce::SharedResourcePointer<VelkorAudioProcessor::PelmoraAppProperties> properties;
    auto& file = properties->getPropertiesFile();
    VelkorAudioProcessor p;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored != nullptr ? c.stored : "absent");
        if (c.stored != nullptr)
            file.setValue ("PROP_DEFAULTFOLDER", c.stored);
        else
            file.removeValue ("PROP_DEFAULTFOLDER");

        EXPECT_EQ (p.getDefaultFolder(), c.expected);
    }

    // The stored text itself is left as the file browser gave it.
    p.setDefaultFolder ("/srv/irs/");
    EXPECT_EQ (file.getValue ("PROP_DEFAULTFOLDER"), "/srv/irs/");
    EXPECT_EQ (p.getDefaultFolder(), "/srv/irs");
    file.removeValue ("PROP_DEFAULTFOLDER");
}

TEST (VelkorAudioProcessor, PresetSwitchSlotsAndText)
{
    struct Case
    {
        float value;
        int slot;
    };

    for (auto c : { Case { 0.0f, 0 }, Case { 0.04f, 0 }, Case { 0.05f, 1 }, Case { 0.1f, 1 }, Case { 0.34f, 3 },
                    Case { 0.95f, 10 }, Case { 1.0f, 10 } })
        EXPECT_EQ (VelkorAudioProcessor::getSlotForValue (c.value), c.slot) << c.value;

    VelkorAudioProcessor p;
    auto* parameter = p.getPresetSwitchParameter();
    ASSERT_EQ (p.getParameters()[0], parameter);
    EXPECT_EQ (parameter->getName (100), "Preset Switch");
    EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter), nullptr);

    struct TextCase
    {
        const char* path;
        const char* text;
    };

    for (auto c : { TextCase { "D:\\Presets\\Hall.PelmoraPreset", "3: Hall" }, TextCase { "/x/Presets/Hall.PelmoraPreset", "3: Hall" },
                    TextCase { "D:\\Presets\\Hall", "3: Hall" }, TextCase { "/x/my.presets/Hall", "3: Hall" },
                    TextCase { "/x/.hidden", "3: .hidden" }, TextCase { "", "3: " } })
    {
        p.setPresetSwitchPath (2, c.path);
        EXPECT_EQ (parameter->getText (0.3f, 100), c.text) << c.path;
    }

    EXPECT_EQ (parameter->getText (0.0f, 100), "");

    // A name from a state may be of any length: the text ends after as many whole characters as
    // the caller asks for.
    const auto cyrillic = "\xd0\x9f\xd1\x80\xd0\xb5\xd1\x81\xd0\xb5\xd1\x82"; // "Пресет"
    p.setPresetSwitchPath (2, juce::String::fromUTF8 ("/x/") + juce::String::fromUTF8 (cyrillic) + ".PelmoraPreset");

    struct LengthCase
    {
        int maximumLength;
        std::string text;
    };

    const LengthCase lengthCases[] = {
        { 100, std::string ("3: ") + cyrillic },
        { 9, std::string ("3: ") + cyrillic },
        { 5, "3: \xd0\x9f\xd1\x80" },
        { 2, "3:" },
        { 0, "" },
    };

    for (const auto& c : lengthCases)
        EXPECT_EQ (parameter->getText (0.3f, c.maximumLength).toStdString(), c.text) << c.maximumLength;

    // Texts a host asks to convert: slot numbers; an exponent the framework's parser cannot
    // gather, and a text that reads as no finite number, select no slot.
    EXPECT_FLOAT_EQ (parameter->getValueForText ("3"), 0.3f);
    EXPECT_FLOAT_EQ (parameter->getValueForText ("1e39"), 1.0f);

    for (auto* text : { "1e9999999999", "-1e-99999999999", "nan", "-nan", "NaN", "inf", "-inf" })
        EXPECT_EQ (parameter->getValueForText (text), 0.0f) << text;
}

TEST (VelkorAudioProcessor, SameSlotAgainDoesNotRetryAndEmptySlotsOnlyRememberTheSlot)
{
    VelkorAudioProcessor p;
    auto* parameter = p.getPresetSwitchParameter();

    parameter->setValue (0.3f); // slot 3 has no path
    EXPECT_EQ (p.getPresetSlot(), 3);
    EXPECT_FLOAT_EQ (parameter->getValue(), 0.3f);

    const auto waitIdle = [&p] { EXPECT_TRUE (PelmoraTest::waitUntil ([&p] { return ! p.isPresetLoadPending(); })); };

    waitIdle();
    const auto loads = p.getPresetLoadCount();
    EXPECT_EQ (loads, 1);

    parameter->setValue (0.31f); // the same slot
    waitIdle();
    EXPECT_EQ (p.getPresetLoadCount(), loads);

    parameter->setValue (0.0f); // no slot: nothing to load
    waitIdle();
    EXPECT_EQ (p.getPresetLoadCount(), loads);
    EXPECT_EQ (p.getPresetSlot(), 0);
}

TEST (VelkorAudioProcessor, SwitchPathsAreTakenFromAStateOnlyUntilOneWasSet)
{
    juce::MemoryBlock withPaths, withoutPaths, otherPaths;
    {
        VelkorAudioProcessor source;
        source.getStateInformation (withoutPaths);
        source.setPresetSwitchPath (0, "/x/Presets/A.PelmoraPreset");
        source.getStateInformation (withPaths);
        source.setPresetSwitchPath (0, "/x/Presets/B.PelmoraPreset");
        source.getStateInformation (otherPaths);
    }

    VelkorAudioProcessor p;
    p.setStateInformation (withoutPaths.getData(), (int) withoutPaths.getSize());
    EXPECT_EQ (p.getPresetSwitchPath (0), "");

    // Still unset: the paths of the next state are taken; from then on they stay.
    p.setStateInformation (withPaths.getData(), (int) withPaths.getSize());
    EXPECT_EQ (p.getPresetSwitchPath (0), "/x/Presets/A.PelmoraPreset");
    p.setStateInformation (otherPaths.getData(), (int) otherPaths.getSize());
    EXPECT_EQ (p.getPresetSwitchPath (0), "/x/Presets/A.PelmoraPreset");
    p.setStateInformation (withoutPaths.getData(), (int) withoutPaths.getSize());
    EXPECT_EQ (p.getPresetSwitchPath (0), "/x/Presets/A.PelmoraPreset");

    const auto text = withPaths.toString();
    EXPECT_TRUE (text.startsWith ("<VelkorProject"));
    EXPECT_TRUE (text.contains ("\r\n"));
}
