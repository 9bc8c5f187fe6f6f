// The offline impulse render of a full project: 25 impulse channels, each one channel of a 10 s
// stereo file at 44.1 kHz (13 files), rendered at 48 kHz (resampled) into one kernel of 25
// channels. One iteration queues the 25 play actions and renders the play plan.
#include <benchmark/benchmark.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "audiopool/AudioPool.h"
#include "audiopool/AudioPoolMemoryInfo.h"
#include "audiopool/AudioSampleBufferQx.h"
#include "audiopool/PlayPlanAction.h"
#include "audiopool/Trigger.h"

#include <cmath>
#include <memory>

namespace
{
constexpr int numImpulseChannels = 25;
// 25 channels need 13 files, and file 12 is used by channel 24 alone.
constexpr int numFiles = (numImpulseChannels + 1) / 2;
constexpr double fileRate = 44100.0;
constexpr double renderRate = 48000.0;
// 10 s at the file rate is 441000 samples per channel.
constexpr int fileLength = 10 * 44100;

/** A decaying noise tail per channel, like a room response. */
juce::AudioBuffer<float> makeResponse (int seed)
{
    // exp (-3 i / fileLength) takes the envelope from 1 at the first sample to about 0.05 at the
    // last; each file gets its own seed.
    juce::Random random (seed);
    juce::AudioBuffer<float> samples (2, fileLength);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < fileLength; ++i)
            samples.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * std::exp (-3.0f * (float) i / fileLength));

    return samples;
}

struct Project
{
    Project()
    {
        folder = juce::File::createTempFile ("RenderBench");
        folder.createDirectory();

        for (int f = 0; f < numFiles; ++f)
        {
            const auto file = folder.getChildFile ("response" + juce::String (f) + ".wav");
            const auto samples = makeResponse (f + 1);
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file),
                                                                                  fileRate, 2, 32, {}, 0));
            writer->writeFromAudioSampleBuffer (samples, 0, fileLength);
            // Resetting the writer closes the file before the pool is given its path.
            writer.reset();

            int status = 0;
            ids[f] = pool.addFile (file.getFullPathName(), status);
        }

        // This is called once, after all 13 files are added.
        pool.reloadItems ({});
    }

    ~Project() { folder.deleteRecursively(); }

    std::unique_ptr<QxLib::AudioSampleBufferQx> render()
    {
        for (int k = 0; k < numImpulseChannels; ++k)
        {
            QxLib::PlayPlanAction action;
            action.atype = QxLib::PlayPlanAction::PlayPoolItemActionType;
            // Channel k takes file k / 2, with k % 2 as the first gains index. Channel 5 uses file
            // 2 with 1, and channel 24 uses file 12 with 0.
            action.codeNum = ids[k / 2];
            action.playMode = 5;
            action.gains.set (k % 2, k, 1.0f);
            pool.addPlayAction (QxLib::Trigger (k, QxLib::Trigger::ImpulseChannelTriggerType), action, renderRate);
        }

        bool truncated = false;
        return pool.renderPlayPlan (renderRate, 67108864, truncated);
    }

    juce::File folder;
    QxLib::AudioPoolMemoryInfo info;
    // pool is declared after info so that info already exists when pool is built with its address.
    QxLib::AudioPool pool { &info };
    int ids[numFiles] {};
};

void renderProject (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The files are written here, outside the timed loop, so the iterations time only the queuing
    // and the render.
    Project project;
    juce::int64 samples = 0;

    for (auto _ : state)
    {
        auto kernel = project.render();
        // Only the last render's length reaches the counter, and a null kernel reports 0.
        samples = kernel != nullptr ? kernel->getNumSamples() : 0;
        benchmark::DoNotOptimize (kernel.get());
    }

    state.counters["kernelSamples"] = (double) samples;
    state.counters["channels"] = numImpulseChannels;
}
} // namespace

// The benchmark runs exactly five iterations and reports in milliseconds.
BENCHMARK (renderProject)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK_MAIN();
