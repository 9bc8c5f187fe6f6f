// Writes the seed corpora of the fuzz targets from what the system itself writes: host states and
// preset files of real instances (a new one, and one with a pooled impulse file, routing, levels
// and preset-switch paths; the file's path replaced by the placeholder "@IR@"), matrix texts, and
// short audio files in every pooled format, and the settings file the instances saved. Run once; the corpora are kept in fuzz/corpus.
//   PelmoraFuzzSeeds OUTPUT_FOLDER
#include "FuzzHarness.h"
#include "audiopool/AudioFileFixtures.h"
#include "audiopool/ChannelMixerArray.h"
#include "processor/PluginProperties.h"
#include "processor/VelkorAudioProcessor.h"

#include <cstdio>

namespace
{
void write (const juce::File& file, std::uint8_t selector, const juce::MemoryBlock& bytes)
{
    juce::MemoryBlock out (&selector, 1);
    out.append (bytes.getData(), bytes.getSize());
    file.getParentDirectory().createDirectory();
    file.replaceWithData (out.getData(), out.getSize());
}

juce::MemoryBlock withPlaceholder (const juce::MemoryBlock& state, const juce::String& path)
{
    const auto text = state.toString().replace (path, "@IR@");
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::MemoryBlock stateOf (VelkorAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

template <typename T>
juce::MemoryBlock textOf (QxLib::ChannelMixerArray<T>& matrix)
{
    juce::MemoryBlock block;
    matrix.writeXml (block);
    return block;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: PelmoraFuzzSeeds OUTPUT_FOLDER\n");
        return 1;
    }

    PelmoraFuzz::initialise();
    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto ir = PelmoraFuzz::getImpulseFile();

    {
        VelkorAudioProcessor fresh;
        write (out.getChildFile ("HostState/new-instance"), 0, stateOf (fresh));
        write (out.getChildFile ("PresetFile/new-instance"), 1, stateOf (fresh));

        VelkorAudioProcessor p;
        auto& project = p.getProject();
        auto trigger = QxLib::Trigger (0, QxLib::Trigger::ImpulseChannelTriggerType);
        project.addFileToImpulseChannels (trigger, ir.getFullPathName(), {});
        QxLib::ChannelMixerArray<int> matrix (-1);
        matrix.set (0, 0, 0);
        matrix.set (1, 1, 1);
        project.setRoutingMatrix (matrix);
        project.getAutomationParameters().setDryLevel (QxLib::ScaleValue::fromDouble (-12.0));
        project.getAutomationParameters().setWetLevel (QxLib::ScaleValue::fromDouble (-6.0));
        p.setPresetSwitchPath (0, "/presets/Hall.PelmoraPreset");

        const auto state = withPlaceholder (stateOf (p), ir.getFullPathName());
        write (out.getChildFile ("HostState/stereo-impulse"), 0, state);
        write (out.getChildFile ("HostState/stereo-impulse-program"), 1, state);
        write (out.getChildFile ("PresetFile/stereo-impulse"), 1, state);
        write (out.getChildFile ("PresetFile/stereo-impulse-host-load"), 0, state);
        PelmoraFuzz::dispatchPendingMessages();
    }

    {
        QxLib::ChannelMixerArray<int> routing (-1);
        routing.set (0, 0, 0);
        routing.set (1, 2, 1);
        routing.set (3, 0, 5);
        write (out.getChildFile ("MatrixText/routing-int"), 0, textOf (routing));

        auto mix = QxLib::ChannelMixerArray<float>::createStereoIdentity();
        mix.set (2, 3, 2.0f);
        write (out.getChildFile ("MatrixText/gains-float"), 1, textOf (mix));

        QxLib::ChannelMixerArray<bool> loose (false);
        loose.set (0, 1, true);
        loose.set (2, 0, true);
        write (out.getChildFile ("MatrixText/loose-bool"), 2, textOf (loose));
    }

    {
        const auto signal = PelmoraTest::makeSines (2, 300, 44100.0);
        const auto tmp = PelmoraFuzz::getWorkFolder();

        struct Seed
        {
            const char* name;
            std::uint8_t selector;
            PelmoraTest::FixtureFormat format;
        };

        for (const auto& s : { Seed { "wav16", 0, PelmoraTest::FixtureFormat::wav16 }, Seed { "wav24", 0, PelmoraTest::FixtureFormat::wav24 },
                               Seed { "wavFloat", 0, PelmoraTest::FixtureFormat::wavFloat }, Seed { "flac24", 1, PelmoraTest::FixtureFormat::flac24 },
                               Seed { "aiff16", 2, PelmoraTest::FixtureFormat::aiff16 }, Seed { "ogg", 3, PelmoraTest::FixtureFormat::ogg } })
        {
            const auto file = tmp.getChildFile (s.name);
            juce::MemoryBlock bytes;

            if (PelmoraTest::writeAudioFile (file, signal, 44100.0, s.format) && file.loadFileAsData (bytes))
                write (out.getChildFile (juce::String ("AudioFile/") + s.name), s.selector, bytes);
        }

        const auto mp3 = tmp.getChildFile ("seed.mp3");
        juce::MemoryBlock bytes;

        if (PelmoraTest::writeMp3File (mp3, PelmoraTest::makeSines (2, 4000, 44100.0), 44100.0) && mp3.loadFileAsData (bytes))
            write (out.getChildFile ("AudioFile/mp3"), 4, bytes);
    }

    {
        // The settings file the instances above saved when the last one closed, and the same
        // with a skin stored as escaped text.
        const auto settings = QxLib::PluginProperties::chooseSettingsFile ("Pelmora", "Orvane");
        juce::MemoryBlock bytes;

        if (settings.loadFileAsData (bytes))
        {
            const auto seeds = out.getChildFile ("SettingsFile");
            seeds.createDirectory();
            seeds.getChildFile ("written-by-instance").replaceWithData (bytes.getData(), bytes.getSize());

            const auto text = bytes.toString();
            const auto start = text.indexOf ("<VALUE name=\"GUIAPPEARANCE\">");
            const auto end = text.indexOf (start, "</VALUE>");

            if (start >= 0 && end > start)
            {
                const auto opening = juce::String ("<VALUE name=\"GUIAPPEARANCE\">");
                const auto skin = text.substring (start + opening.length(), end);
                const auto escaped = text.substring (0, start) + "<VALUE name=\"GUIAPPEARANCE\" val=\""
                                     + skin.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;").replace ("\"", "&quot;")
                                     + "\"/>" + text.substring (end + 8);
                seeds.getChildFile ("escaped-skin").replaceWithText (escaped, false, false, "\n");
            }
        }
    }

    return 0;
}
