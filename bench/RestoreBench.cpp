// What a state restore costs the audio thread. A 16-in/16-out instance at 48 kHz runs blocks of
// 64 samples paced in real time on one thread (under the callback lock, and cleared instead of
// processed while suspended, as the framework's wrappers do), while another thread restores
// projects into it. Per block the audio thread's own CPU time (CLOCK_THREAD_CPUTIME_ID) is taken,
// so time spent waiting for a CPU or a lock does not count. Blocks that overlap a restore or the
// 150 ms after it are restore blocks; the others are steady. Counters in ms, and blocks over 1 ms
// and over 5 ms per 1000 blocks of each kind.
//
// Projects: "16ch" routes each of 16 inputs through its own impulse channel (one 16-channel
// 1.5 s impulse response) to its own output, dry -6 dB, wet -24 dB; "demo" is the stereo project
// of tools/render-demo.sh. Cases: the two restored in turn, and the demo restored over itself.
//
// Two parts of a restore are measured on their own: the first blocks of a new engine against its
// later ones (an engine of the 16ch project built on another thread, as the container builds it),
// and the hand-over of a new engine record to the audio thread (the exchange's update).
//
//   build/bench/RestoreBench
//   RESTORE_BENCH_RESTORES=40 build/bench/RestoreBench --benchmark_filter=Demo
//   RESTORE_BENCH_TRACE=1 ...   also prints every block over 0.5 ms and its distance from a restore
#include "audiopool/ChannelMixerArray.h"
#include "engine/RealtimeObjectExchange.h"
#include "engine/ZConvolution4.h"
#include "processor/VelkorAudioProcessor.h"
#include "WavFiles.h"
#include "tests/support/ThreadCpuTime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/resource.h>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;
constexpr int numChannels = 16;
constexpr int impulseLength = 72000; // 1.5 s
constexpr auto afterRestore = std::chrono::milliseconds (150);
constexpr auto betweenRestores = std::chrono::milliseconds (600);
const auto blockPeriod = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (blockSize / sampleRate));

using PelmoraTest::threadCpuSeconds;

long threadMinorFaults() noexcept
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

int numRestores()
{
    const auto* text = std::getenv ("RESTORE_BENCH_RESTORES");
    return juce::jmax (2, text != nullptr ? std::atoi (text) : 16);
}

/** Sleeps until the next block is due; a late block is not made up for. */
void waitForNextBlock (Clock::time_point& due)
{
    due += blockPeriod;
    const auto now = Clock::now();

    if (due < now)
        due = now;

    std::this_thread::sleep_until (due);
}

//==============================================================================
struct Summary
{
    std::vector<double> sorted;
    double mean = 0.0;

    explicit Summary (std::vector<double> times) : sorted (std::move (times))
    {
        std::sort (sorted.begin(), sorted.end());
        for (auto t : sorted)
            mean += t / (double) sorted.size();
    }

    double percentile (double p) const { return sorted.empty() ? 0.0 : sorted[(size_t) (p * (double) (sorted.size() - 1))]; }
    double max() const { return sorted.empty() ? 0.0 : sorted.back(); }

    double perThousandOver (double ms) const
    {
        const auto over = std::count_if (sorted.begin(), sorted.end(), [=] (double t) { return t > ms; });
        return sorted.empty() ? 0.0 : 1000.0 * (double) over / (double) sorted.size();
    }

    void report (benchmark::State& state, const std::string& prefix) const
    {
        state.counters[prefix + "_blocks"] = (double) sorted.size();
        state.counters[prefix + "_mean_ms"] = mean;
        state.counters[prefix + "_median_ms"] = percentile (0.5);
        state.counters[prefix + "_p99_ms"] = percentile (0.99);
        state.counters[prefix + "_p999_ms"] = percentile (0.999);
        state.counters[prefix + "_max_ms"] = max();
        state.counters[prefix + "_over_1ms_per_1000"] = perThousandOver (1.0);
        state.counters[prefix + "_over_5ms_per_1000"] = perThousandOver (5.0);
    }
};

//==============================================================================
/** The impulse files and the two project texts, in a folder of their own. */
struct Projects
{
    Projects()
    {
        folder.createDirectory();
        juce::String error;
        const auto wide = folder.getChildFile ("impulse-16ch.wav");
        const auto stereo = folder.getChildFile ("demo-impulse.wav");
        for (const auto& [file, channels] : { std::pair { wide, 16 }, std::pair { stereo, 2 } })
        {
            if (! WavFiles::write (file, WavFiles::makeImpulseResponse (channels, impulseLength, sampleRate), sampleRate, 32, error))
            {
                std::fprintf (stderr, "RestoreBench: cannot write %s: %s\n", file.getFullPathName().toRawUTF8(), error.toRawUTF8());
                std::exit (1);
            }
        }

        sixteenChannels = projectText (wide, 16);
        demo = projectText (stereo, 2);
    }

    ~Projects() { folder.deleteRecursively(); }

    /** Input i -> impulse channel i (file channel i) -> output i, for each of the file's channels. */
    static juce::MemoryBlock projectText (const juce::File& impulse, int channels)
    {
        juce::String matrix, mapping;

        for (int i = 0; i < channels; ++i)
        {
            juce::StringArray cells;
            for (int column = 0; column < i; ++column)
                cells.add ("-1");
            cells.add (juce::String (i));
            matrix << " " << i << "=\"" << cells.joinIntoString (";") << "\"";
            mapping << "<TriggerAction><Action codeNum=\"1\" atype=\"1\" playMode=\"5\" internalIdentChannelNumber=\"" << i
                    << "\"/><Trigger codeNum=\"" << i << "\" ttype=\"20\"/></TriggerAction>";
        }

        const auto text = "<VelkorProject colorRotater=\"1\"><audioPool uniqueIdCounter=\"1\"><AudioPoolItemList>"
                          "<AudioPoolItem fileNameAbsolute=\"" + impulse.getFullPathName() + "\" uniqueID=\"1\"/>"
                          "</AudioPoolItemList></audioPool><convArray><matrix sizeIns=\"" + juce::String (channels) + "\""
                          + matrix + "/></convArray><impulseChannelMapping><KeyMappingList>" + mapping
                          + "</KeyMappingList></impulseChannelMapping><parameters dry=\"-6\" wet=\"-24\"/></VelkorProject>";
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("pelmora-restore-bench", {}) };
    juce::MemoryBlock sixteenChannels, demo;
};

struct BlockRecord
{
    Clock::time_point start, end;
    double cpuSeconds = 0.0, lockWaitSeconds = 0.0;
    long minorFaults = 0;
};

using Window = std::pair<Clock::time_point, Clock::time_point>;

void printSlowBlocks (const std::vector<BlockRecord>& blocks, size_t numBlocks, const std::vector<Window>& windows)
{
    for (size_t b = 0; b < numBlocks; ++b)
    {
        const auto& record = blocks[b];

        if (record.cpuSeconds < 0.5e-3)
            continue;

        // Seconds from the start and from the end of the latest restore that began before the block.
        double sinceStart = -1.0, sinceEnd = -1.0;

        for (const auto& [begin, end] : windows)
        {
            if (begin > record.start)
                break;

            sinceStart = std::chrono::duration<double> (record.start - begin).count();
            sinceEnd = std::chrono::duration<double> (record.start - (end - afterRestore)).count();
        }

        std::fprintf (stderr, "block %zu: %.3f ms CPU, %ld faults, lock wait %.3f ms, %.3f s after a restore began, %.3f s after it ended\n",
                      b, record.cpuSeconds * 1e3, record.minorFaults, record.lockWaitSeconds * 1e3, sinceStart, sinceEnd);
    }
}

void runRestores (benchmark::State& state, bool alternate)
{
    const int restores = numRestores();
    Projects projects;
    const auto& first = alternate ? projects.sixteenChannels : projects.demo;

    for (auto _ : state)
    {
        VelkorAudioProcessor processor;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::discreteChannels (numChannels));
        layout.outputBuses.add (juce::AudioChannelSet::discreteChannels (numChannels));
        processor.setBusesLayout (layout);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        processor.setStateInformation (first.getData(), (int) first.getSize());

        // Room for every block of the run, so that the audio thread never allocates.
        std::vector<BlockRecord> blocks ((size_t) (restores + 2) * 10 * 750);
        std::atomic<size_t> numBlocks { 0 };
        std::atomic<bool> stop { false };

        std::thread audio ([&]
        {
            pthread_setname_np (pthread_self(), "bench-audio");
            juce::AudioBuffer<float> buffer (numChannels, blockSize);
            juce::MidiBuffer midi;
            juce::Random random (7);
            auto due = Clock::now();

            while (! stop && numBlocks < blocks.size())
            {
                for (int ch = 0; ch < numChannels; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, 0.25f * (random.nextFloat() - 0.5f));

                auto& record = blocks[numBlocks];
                const auto faults = threadMinorFaults();
                record.start = Clock::now();
                const auto cpu = threadCpuSeconds();
                {
                    const juce::ScopedLock sl (processor.getCallbackLock());
                    record.lockWaitSeconds = std::chrono::duration<double> (Clock::now() - record.start).count();

                    if (processor.isSuspended())
                        buffer.clear();
                    else
                        processor.processBlock (buffer, midi);
                }
                record.cpuSeconds = threadCpuSeconds() - cpu;
                record.end = Clock::now();
                record.minorFaults = threadMinorFaults() - faults;
                ++numBlocks;
                waitForNextBlock (due);
            }
        });

        // A second of steady blocks (the first engine settles), then the restores.
        std::vector<Window> windows;
        windows.reserve ((size_t) restores);
        std::this_thread::sleep_for (std::chrono::seconds (1));
        const auto firstRestore = Clock::now();

        for (int r = 0; r < restores; ++r)
        {
            const auto& project = alternate && r % 2 == 0 ? projects.demo : first;
            const auto begin = Clock::now();
            processor.setStateInformation (project.getData(), (int) project.getSize());
            windows.push_back ({ begin, Clock::now() + afterRestore });
            std::this_thread::sleep_for (afterRestore + betweenRestores);
        }

        stop = true;
        audio.join();

        std::vector<double> steady, restore;
        long restoreFaults = 0;
        double restoreLockWait = 0.0;

        for (size_t b = 0; b < numBlocks; ++b)
        {
            const auto& record = blocks[b];

            if (record.start < firstRestore)
                continue;

            const bool nearRestore = std::any_of (windows.begin(), windows.end(), [&] (const auto& w)
                                                  { return record.end >= w.first && record.start <= w.second; });

            if (nearRestore)
            {
                restore.push_back (record.cpuSeconds * 1000.0);
                restoreFaults = std::max (restoreFaults, record.minorFaults);
                restoreLockWait = std::max (restoreLockWait, record.lockWaitSeconds * 1000.0);
            }
            else
            {
                steady.push_back (record.cpuSeconds * 1000.0);
            }
        }

        if (std::getenv ("RESTORE_BENCH_TRACE") != nullptr)
            printSlowBlocks (blocks, numBlocks, windows);

        const Summary steadySummary (steady), restoreSummary (restore);
        steadySummary.report (state, "steady");
        restoreSummary.report (state, "restore");
        state.counters["restores"] = (double) restores;
        state.counters["restore_blocks_over_steady_max"] = (double) std::count_if (restore.begin(), restore.end(),
                                                                                  [&] (double t) { return t > steadySummary.max(); });
        state.counters["restore_max_faults"] = (double) restoreFaults;
        state.counters["restore_max_lock_wait_ms"] = restoreLockWait;
    }
}

void SixteenChannelsAndDemoInTurn (benchmark::State& state) { runRestores (state, true); }
void DemoOverItself (benchmark::State& state) { runRestores (state, false); }

//==============================================================================
/** The engine of the 16ch project: 16 inputs, each through its own kernel to its own output. */
std::unique_ptr<ZConvolution4> makeSixteenChannelEngine (std::vector<float*>& kernels)
{
    auto engine = std::make_unique<ZConvolution4>();

    for (int c = 0; c < numChannels; ++c)
        engine->setRoute (c, c, c);

    engine->setup (numChannels, numChannels, numChannels, blockSize, nullptr, impulseLength, kernels.data());
    return engine;
}

/** The blocks of the first 150 ms of a new engine against its following 850 ms: each engine is
    built on another thread, as the container builds it, and then run in real time. */
void NewEngineFirstBlocks (benchmark::State& state)
{
    const auto impulse = WavFiles::makeImpulseResponse (numChannels, impulseLength, sampleRate);
    std::vector<float*> kernels;
    for (int c = 0; c < numChannels; ++c)
        kernels.push_back (const_cast<float*> (impulse.getReadPointer (c)));

    juce::AudioBuffer<float> input (numChannels, blockSize), output (numChannels, blockSize);
    const int firstBlocks = (int) (0.15 * sampleRate) / blockSize, laterBlocks = (int) (0.85 * sampleRate) / blockSize;
    std::vector<double> first, later;
    first.reserve (8 * (size_t) firstBlocks);
    later.reserve (8 * (size_t) laterBlocks);
    juce::Random random (3);

    for (auto _ : state)
    {
        for (int round = 0; round < 8; ++round)
        {
            std::unique_ptr<ZConvolution4> engine;
            std::thread ([&] { engine = makeSixteenChannelEngine (kernels); }).join();

            std::thread ([&]
            {
                auto due = Clock::now();

                for (int b = 0; b < firstBlocks + laterBlocks; ++b)
                {
                    for (int ch = 0; ch < numChannels; ++ch)
                        for (int i = 0; i < blockSize; ++i)
                            input.setSample (ch, i, 0.25f * (random.nextFloat() - 0.5f));

                    const auto cpu = threadCpuSeconds();
                    engine->process (true, blockSize, const_cast<float**> (input.getArrayOfWritePointers()),
                                     const_cast<float**> (output.getArrayOfWritePointers()));
                    (b < firstBlocks ? first : later).push_back ((threadCpuSeconds() - cpu) * 1000.0);
                    waitForNextBlock (due);
                }
            }).join();
        }
    }

    Summary (first).report (state, "first_150ms");
    Summary (later).report (state, "later");
}

/** The audio thread's side of handing over a new engine record: the exchange's update when a new
    record waits, which retires the one it replaces. */
void EngineRecordHandOver (benchmark::State& state)
{
    QxLib::RealtimeObjectExchange<QxLib::ChannelMixerArray<float>> exchange;
    exchange.push (new QxLib::ChannelMixerArray<float> (0.0f));
    exchange.update();

    for (auto _ : state)
    {
        exchange.deleteRetired();
        exchange.push (new QxLib::ChannelMixerArray<float> (0.0f));

        const auto start = Clock::now();
        benchmark::DoNotOptimize (exchange.update());
        state.SetIterationTime (std::chrono::duration<double> (Clock::now() - start).count());
    }
}
} // namespace

BENCHMARK (SixteenChannelsAndDemoInTurn)->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK (DemoOverItself)->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK (NewEngineFirstBlocks)->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK (EngineRecordHandOver)->UseManualTime()->Unit (benchmark::kNanosecond);

int main (int argc, char** argv)
{
    // The processor reads and writes its settings file: keep it out of the user's home.
    const auto home = juce::File::createTempFile ("pelmora-bench-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

    home.deleteRecursively();
    return 0;
}
