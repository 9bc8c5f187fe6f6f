#include "FuzzHarness.h"

#include "processor/VelkorAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace juce
{
// The platform dispatcher behind MessageManager::runDispatchLoop (juce_linux_Messaging.cpp).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace PelmoraFuzz
{
namespace
{
struct Environment
{
    Environment()
    {
        folder = juce::File::createTempFile ("pelmora-fuzz");
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    ~Environment()
    {
        dispatchPendingMessages();
        initialiser.reset();
        folder.deleteRecursively();
    }

    juce::File folder;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};

Environment& environment()
{
    // The framework's function-local statics that shutdown uses are made first, so that they
    // outlive the environment and the targets' objects when the process exits.
    static const bool frameworkStaticsFirst = []
    {
        struct Probe : juce::DeletedAtShutdown {};
        delete new Probe();
        juce::ignoreUnused (juce::Thread::getCurrentThread());
        return true;
    }();
    juce::ignoreUnused (frameworkStaticsFirst);

    static Environment env;
    return env;
}
} // namespace

void initialise()
{
    environment();
}

juce::File getWorkFolder()
{
    return environment().folder;
}

juce::File getImpulseFile()
{
    static const juce::File file = []
    {
        auto f = getWorkFolder().getChildFile ("ir.wav");
        juce::AudioBuffer<float> kernel (2, 3000);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kernel.getNumSamples(); ++i)
                kernel.setSample (ch, i, (float) (std::exp (-i / 300.0) * std::cos (0.03 * i * (ch + 1)) * 0.5));

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> stream (f.createOutputStream().release());

        if (stream != nullptr)
            if (std::unique_ptr<juce::AudioFormatWriter> writer { wav.createWriterFor (stream.get(), 44100.0, 2, 32, {}, 0) })
            {
                stream.release();
                writer->writeFromAudioSampleBuffer (kernel, 0, kernel.getNumSamples());
            }

        return f;
    }();

    return file;
}

juce::MemoryBlock withImpulsePath (const std::uint8_t* data, std::size_t size)
{
    static const juce::String placeholder ("@IR@");
    const auto path = getImpulseFile().getFullPathName();
    const auto* p = reinterpret_cast<const char*> (data);

    juce::MemoryOutputStream out (size + 64);
    std::size_t i = 0;

    while (i < size)
    {
        if (i + 4 <= size && std::memcmp (p + i, placeholder.toRawUTF8(), 4) == 0)
        {
            out.write (path.toRawUTF8(), path.getNumBytesAsUTF8());
            i += 4;
        }
        else
        {
            out.writeByte (p[i++]);
        }
    }

    return out.getMemoryBlock();
}

void dispatchPendingMessages()
{
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

void prepareProcessor (VelkorAudioProcessor& processor, int blockSize)
{
    processor.getProject().setRestoreSettleTime (0);

    if (blockSize <= 0)
        return;

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::discreteChannels (2));
    layout.outputBuses.add (juce::AudioChannelSet::discreteChannels (2));
    processor.setBusesLayout (layout);
    processor.prepareToPlay (44100.0, blockSize);
}

void checkAudio (const juce::AudioBuffer<float>& buffer, float limit, const char* what)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = buffer.getSample (ch, i);

            if (! std::isfinite (x) || std::abs (x) > limit)
            {
                std::fprintf (stderr, "%s: output sample %g at channel %d, index %d\n", what, (double) x, ch, i);
                std::abort();
            }
        }
}
} // namespace PelmoraFuzz
