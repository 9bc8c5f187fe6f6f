// Multi-channel zero-latency convolution: our engine against zita-convolver (with and without its
// vector mode) and juce::dsp::Convolution, all on the same generated kernels and input in one run.
// Reports CPU seconds per second of audio (all threads of the process counted), the worst call
// against the mean call, and the latency each engine shows on a dirac.
#include "engine/ZConvolution4.h"
#include "engine/SpectralProduct.h"
#include "tests/support/ThreadCpuTime.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#if PELMORA_HAVE_ZITA
 #include <zita-convolver.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// This rate is shared by every engine's setup, by the conversion of blocks into seconds of audio,
// and by the 200 ms warm-up.
constexpr double sampleRate = 48000.0;
constexpr int kernelLength = 144000; // 3 s

// One route: the input channel, convolved with kernel number `kernel`, is added into the output
// channel.
struct Cell
{
    int input, output, kernel;
};

struct Workload
{
    std::string name;
    int numInputs, numOutputs;
    std::vector<Cell> cells;
    // The length of audio timed per measurement. The juce engine and the small-call runs use less.
    double audioSeconds;
};

std::vector<Workload> makeWorkloads()
{
    std::vector<Workload> w;
    // Each cell gets its own kernel number, counting from 0, so numKernels equals the number of
    // cells.
    w.push_back ({ "1x1", 1, 1, { { 0, 0, 0 } }, 20.0 });
    w.push_back ({ "2x2 full", 2, 2, { { 0, 0, 0 }, { 0, 1, 1 }, { 1, 0, 2 }, { 1, 1, 3 } }, 10.0 });

    Workload diagonal { "16x16 diagonal", 16, 16, {}, 6.0 };
    for (int c = 0; c < 16; ++c)
        diagonal.cells.push_back ({ c, c, c });
    w.push_back (diagonal);

    // 200 of the 256 cells: every cell except those where (input + 3 * output) % 32 < 7, then
    // trimmed to exactly 200.
    Workload dense { "16x16 200 cells", 16, 16, {}, 3.0 };
    // For 49 of the 256 cells the remainder is below 7, so 207 cells pass, and the size check
    // stops at the 200th one in output-major order.
    for (int o = 0; o < 16; ++o)
        for (int i = 0; i < 16; ++i)
            if ((i + 3 * o) % 32 >= 7 && dense.cells.size() < 200)
                dense.cells.push_back ({ i, o, (int) dense.cells.size() });
    for (int o = 0; o < 16 && dense.cells.size() < 200; ++o)
        for (int i = 0; i < 16 && dense.cells.size() < 200; ++i)
            if ((i + 3 * o) % 32 < 7)
                dense.cells.push_back ({ i, o, (int) dense.cells.size() });
    w.push_back (dense);
    return w;
}

int numKernels (const Workload& w)
{
    return (int) w.cells.size();
}

/** Decaying noise, like a hall: the same for every engine. */
std::vector<std::vector<float>> makeKernels (int count)
{
    // The fixed seed gives identical kernels to every engine and every child process. The envelope
    // exp(-6.9 t / length) falls to about 0.001 of its start by the last sample.
    std::mt19937 rng (1234);
    std::normal_distribution<float> noise (0.0f, 1.0f);
    std::vector<std::vector<float>> k ((size_t) count, std::vector<float> (kernelLength));

    for (auto& kernel : k)
        for (int t = 0; t < kernelLength; ++t)
            kernel[(size_t) t] = 0.05f * noise (rng) * std::exp (-6.9f * (float) t / (float) kernelLength);

    return k;
}

// One second (48000 samples) per channel, with a fixed seed. Callers read it in a cycle.
std::vector<std::vector<float>> makeInput (int channels, int length)
{
    std::mt19937 rng (99);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    std::vector<std::vector<float>> in ((size_t) channels, std::vector<float> ((size_t) length));
    for (auto& c : in)
        for (auto& v : c)
            v = dist (rng);
    return in;
}

// Counts CPU time of all threads of the process, so work done on an engine's background threads is
// included.
double processCpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + 1.0e-9 * (double) ts.tv_nsec;
}

//==============================================================================
/** One engine under test: set up for a workload and block size, then fed block after block. */
struct EngineUnderTest
{
    virtual ~EngineUnderTest() = default;
    // Returns false when the engine cannot be set up. measure and measureLatency then report
    // failure.
    virtual bool prepare (const Workload&, const std::vector<std::vector<float>>& kernels, int blockSize) = 0;
    /** Reads blockSize samples per input from in[i] + offset, writes blockSize per output to out[o]. */
    virtual void processBlock (float** in, float** out) = 0;
    /** Blocks processed before timing starts: 200 ms for every engine (zita needs its threads
        running; for the others it takes the first, cold-cache calls out of the per-call figures). */
    int warmUpBlocks (int bs) const { return (int) (0.2 * sampleRate) / bs; }
};

struct OurEngine : EngineUnderTest
{
    std::unique_ptr<ZConvolution4> engine;
    int blockSize = 0;

    // Routes are set before setup. The kernels are passed as a float* array, hence the const_cast,
    // and setup returning 0 means success.
    bool prepare (const Workload& w, const std::vector<std::vector<float>>& kernels, int bs) override
    {
        blockSize = bs;
        engine = std::make_unique<ZConvolution4>();
        std::vector<float*> k;
        for (auto& kernel : kernels)
            k.push_back (const_cast<float*> (kernel.data()));
        for (const auto& c : w.cells)
            engine->setRoute (c.input, c.kernel, c.output);
        return engine->setup (w.numInputs, (int) kernels.size(), w.numOutputs, bs, nullptr, kernelLength, k.data()) == 0;
    }

    // blockSize is read on every call, so measureCallSize can change it after prepare to feed
    // smaller calls.
    void processBlock (float** in, float** out) override { engine->process (true, blockSize, in, out); }
};

#if PELMORA_HAVE_ZITA
struct ZitaEngine : EngineUnderTest
{
    explicit ZitaEngine (bool vectorMode) : vector (vectorMode) {}

    // stop_process is followed by polling check_stop every 1 ms, up to 2000 times (about 2 s).
    ~ZitaEngine() override
    {
        if (conv == nullptr)
            return;

        conv->stop_process();

        for (int waited = 0; waited < 2000 && ! conv->check_stop(); ++waited)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        if (! conv->check_stop())
        {
            // A level whose thread had not started when it was stopped never ends; the
            // measurement runs in a child process, which exits soon, so leave it.
            conv.release();
            return;
        }

        // A level marks itself idle just before its thread ends: let the threads finish
        // before the levels are deleted.
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        // cleanup runs only once every level has reported stopped and the 50 ms pause has passed.
        conv->cleanup();
    }

    bool prepare (const Workload& w, const std::vector<std::vector<float>>& kernels, int bs) override
    {
        blockSize = bs;
        numInputs = w.numInputs;
        numOutputs = w.numOutputs;
        conv = std::make_unique<Convproc>();
        conv->set_options (vector ? Convproc::OPT_VECTOR_MODE : 0);
        // The share of the input × output matrix in use: 16/256 = 0.0625 for the diagonal, 200/256
        // ≈ 0.78 for the dense workload.
        const float density = (float) w.cells.size() / (float) (w.numInputs * w.numOutputs);

        // Arguments: inputs, outputs, maximum kernel length, processing quantum, minimum partition
        // (both the block size) and maximum partition.
        if (conv->configure ((uint32_t) w.numInputs, (uint32_t) w.numOutputs, kernelLength, (uint32_t) bs,
                             (uint32_t) bs, Convproc::MAXPART, density) != 0)
            return false;

        // Each cell loads its kernel in full, from sample 0 to kernelLength, with a step of 1.
        for (const auto& c : w.cells)
            conv->impdata_create ((uint32_t) c.input, (uint32_t) c.output, 1,
                                  const_cast<float*> (kernels[(size_t) c.kernel].data()), 0, kernelLength);

        // Threads start at priority 0 with normal, non-realtime scheduling.
        return conv->start_process (0, SCHED_OTHER) == 0;
    }

    void processBlock (float** in, float** out) override
    {
        // zita reads from its own input buffers, so each block is copied in and the result copied
        // out.
        for (int i = 0; i < numInputs; ++i)
            std::copy (in[i], in[i] + blockSize, conv->inpdata ((uint32_t) i));

        conv->process (true); // wait for due background work: the result is complete

        for (int o = 0; o < numOutputs; ++o)
            std::copy (conv->outdata ((uint32_t) o), conv->outdata ((uint32_t) o) + blockSize, out[o]);
    }


    bool vector;
    std::unique_ptr<Convproc> conv;
    int blockSize = 0, numInputs = 0, numOutputs = 0;
};
#endif

// One mono juce::dsp::Convolution per cell, with the cell results summed into the outputs. Cost
// grows with the number of cells, since cells on the same input share nothing.
struct JuceEngine : EngineUnderTest
{
    std::vector<std::unique_ptr<juce::dsp::Convolution>> convolutions;
    std::vector<Cell> cells;
    juce::AudioBuffer<float> scratch;
    int blockSize = 0, numOutputs = 0;

    bool prepare (const Workload& w, const std::vector<std::vector<float>>& kernels, int bs) override
    {
        blockSize = bs;
        numOutputs = w.numOutputs;
        cells = w.cells;
        scratch.setSize (1, bs);
        // Each convolution processes a single channel, because each one serves only one cell.
        juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) bs, 1 };

        for (const auto& c : w.cells)
        {
            // Non-uniform partitioning with a head of one block size.
            auto conv = std::make_unique<juce::dsp::Convolution> (juce::dsp::Convolution::NonUniform { bs });
            conv->prepare (spec);
            juce::AudioBuffer<float> ir (1, kernelLength);
            ir.copyFrom (0, 0, kernels[(size_t) c.kernel].data(), kernelLength);
            conv->loadImpulseResponse (std::move (ir), sampleRate, juce::dsp::Convolution::Stereo::no,
                                       juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
            convolutions.push_back (std::move (conv));
        }

        // The impulse responses are installed by the audio thread once loaded in the background.
        juce::AudioBuffer<float> silence (1, bs);
        // Up to 20000 rounds with a 1 ms sleep each: at least 20 s before giving up.
        for (int attempt = 0; attempt < 20000; ++attempt)
        {
            bool allLoaded = true;
            for (auto& conv : convolutions)
            {
                silence.clear();
                juce::dsp::AudioBlock<float> block (silence);
                conv->process (juce::dsp::ProcessContextReplacing<float> (block));
                // The impulse response counts as installed only once the reported size equals the
                // full kernel length, since Trim::no keeps it uncut.
                allLoaded = allLoaded && conv->getCurrentIRSize() == kernelLength;
            }
            if (allLoaded)
            {
                // reset clears the state left by the silent probing blocks, so timing starts from
                // cleared history.
                for (auto& conv : convolutions)
                    conv->reset();
                return true;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        return false;
    }

    void processBlock (float** in, float** out) override
    {
        // Outputs are cleared first because every cell adds into them.
        for (int o = 0; o < numOutputs; ++o)
            std::fill (out[o], out[o] + blockSize, 0.0f);

        for (size_t c = 0; c < cells.size(); ++c)
        {
            const float* src = in[cells[c].input];
            juce::dsp::AudioBlock<const float> inBlock (&src, 1, (size_t) blockSize);
            juce::dsp::AudioBlock<float> outBlock (scratch);
            // The non-replacing context writes the cell's result into scratch, which is then added
            // to its output.
            convolutions[c]->process (juce::dsp::ProcessContextNonReplacing<float> (inBlock, outBlock));
            juce::FloatVectorOperations::add (out[cells[c].output], scratch.getReadPointer (0), blockSize);
        }
    }
};

//==============================================================================
struct Result
{
    // worstTypicalCall is the highest, over positions in the 8192-sample cycle, of the median call
    // time at that position. All fields are plain values, since the struct crosses the pipe as raw
    // bytes.
    double cpuPerSecond = 0.0, meanCall = 0.0, worstCall = 0.0, worstTypicalCall = 0.0;
    // -1 when the dirac engine cannot be set up; -2 when no output rises above half within the
    // search window.
    int latency = -1;
    bool ok = false;
};

// measureInChild routes this name to measureCallSize, and makeEngine does not know it.
const std::string callSizeEngine = "ours-calls"; // our engine, small calls, no per-call timing
const int callSizes[] = { 1, 4, 16, 64 };

// Filled in the parent process by runEngine, with each repetition appended under the same key.
std::map<std::string, std::vector<Result>> results; // key: workload | block | engine; one per repetition
std::vector<std::string> engineNames;

std::unique_ptr<EngineUnderTest> makeEngine (const std::string& name)
{
    if (name == "ours")
        return std::make_unique<OurEngine>();
#if PELMORA_HAVE_ZITA
    if (name == "zita-vector")
        return std::make_unique<ZitaEngine> (true);
    if (name == "zita-scalar")
        return std::make_unique<ZitaEngine> (false);
#endif
    if (name == "juce")
        return std::make_unique<JuceEngine>();
    // An unknown name gives null, which callers treat as a failed setup.
    return {};
}

/** Output sample of the first value above half the peak after a dirac at `at` through a
    dirac kernel, minus `at`: the latency the engine adds. */
int measureLatency (const std::string& name, int blockSize)
{
    Workload w { "dirac", 1, 1, { { 0, 0, 0 } }, 0.0 };
    std::vector<std::vector<float>> kernels (1, std::vector<float> (kernelLength, 0.0f));
    kernels[0][0] = 1.0f;
    auto engine = makeEngine (name);
    if (engine == nullptr || ! engine->prepare (w, kernels, blockSize))
        return -1;

    std::vector<float> in ((size_t) blockSize), out ((size_t) blockSize);
    float* ip[] = { in.data() };
    float* op[] = { out.data() };
    // The dirac sits at sample 1000. Example with blocks of 64: it falls at index 40 of the block
    // that starts at 960.
    const int warm = engine->warmUpBlocks (blockSize), at = 1000;
    std::fill (in.begin(), in.end(), 0.0f);
    for (int b = 0; b < warm; ++b)
        engine->processBlock (ip, op);

    // The search covers 20 blocks past the dirac.
    for (int pos = 0; pos < 20 * blockSize + at; pos += blockSize)
    {
        for (int j = 0; j < blockSize; ++j)
            in[(size_t) j] = pos + j == at ? 1.0f : 0.0f;
        engine->processBlock (ip, op);
        for (int j = 0; j < blockSize; ++j)
            if (std::abs (out[(size_t) j]) > 0.5f)
                return pos + j - at;
    }
    return -2;
}

using PelmoraTest::threadCpuSeconds;

Result measure (const Workload& w, int blockSize, const std::string& name)
{
    const auto kernels = makeKernels (numKernels (w));
    // The juce engine gets at most 1 s on workloads over 100 cells and 2 s otherwise. Example: 1x1
    // runs 2 s instead of 20 s.
    const double seconds = name == "juce" ? std::min (w.audioSeconds, w.cells.size() > 100 ? 1.0 : 2.0) : w.audioSeconds;
    // Example: 20 s in blocks of 64 is 15000 timed blocks.
    const int blocks = (int) (seconds * sampleRate) / blockSize;
    const auto input = makeInput (w.numInputs, 48000);
    std::vector<std::vector<float>> output ((size_t) w.numOutputs, std::vector<float> ((size_t) blockSize));
    std::vector<float*> ip ((size_t) w.numInputs), op ((size_t) w.numOutputs);
    for (int o = 0; o < w.numOutputs; ++o)
        op[(size_t) o] = output[(size_t) o].data();
    std::vector<double> callTimes ((size_t) blocks);

    Result r;
    {
        auto engine = makeEngine (name);
        if (engine == nullptr || ! engine->prepare (w, kernels, blockSize))
            return r;

        auto feed = [&] (int b)
        {
            // The offset wraps so each block lies inside the 48000 input samples. With blocks of
            // 256 the modulus is 47744.
            const int offset = (b * blockSize) % (48000 - blockSize);
            for (int i = 0; i < w.numInputs; ++i)
                ip[(size_t) i] = const_cast<float*> (input[(size_t) i].data()) + offset;
        };

        for (int b = 0; b < engine->warmUpBlocks (blockSize); ++b)
        {
            feed (b);
            engine->processBlock (ip.data(), op.data());
        }

        // Process CPU time covers all threads across the whole timed loop, including the per-call
        // clock reads.
        const double cpuStart = processCpuSeconds();

        for (int b = 0; b < blocks; ++b)
        {
            feed (b);
            // Per-call time counts only the calling thread, so work an engine hands to background
            // threads is missing from these figures but present in cpuPerSecond.
            const double t0 = threadCpuSeconds();
            engine->processBlock (ip.data(), op.data());
            callTimes[(size_t) b] = threadCpuSeconds() - t0;
        }

        const double cpu = processCpuSeconds() - cpuStart;
        // Keeps the output writes from being optimised away.
        benchmark::DoNotOptimize (output[0][0]);
        // CPU seconds per second of audio processed. Example: 15000 blocks of 64 at 48 kHz is 20 s
        // of audio.
        r.cpuPerSecond = cpu / ((double) blocks * blockSize / sampleRate);
        double sum = 0.0;
        for (double t : callTimes)
            sum += t;
        r.meanCall = sum / blocks;
        r.worstCall = *std::max_element (callTimes.begin(), callTimes.end());

        // The work of every engine repeats with its longest partition (8192 samples): the median
        // per position in that cycle shows the cost pattern without the machine's random spikes.
        const int period = std::max (1, 8192 / blockSize);
        std::vector<double> samePosition;

        for (int p = 0; p < period && p < blocks; ++p)
        {
            samePosition.clear();
            for (int b = p; b < blocks; b += period)
                samePosition.push_back (callTimes[(size_t) b]);
            // nth_element puts the median at the middle without a full sort. The result is the
            // largest of these medians over all positions.
            std::nth_element (samePosition.begin(), samePosition.begin() + (long) samePosition.size() / 2, samePosition.end());
            r.worstTypicalCall = std::max (r.worstTypicalCall, samePosition[samePosition.size() / 2]);
        }

        r.ok = true;
    }

    // Latency is measured after the timed engine's scope has closed, so it has been destroyed and
    // its threads stopped before a second engine is built.
    r.latency = measureLatency (name, blockSize);
    return r;
}

/** CPU seconds per second of audio of our engine alone, prepared for blocks of 64 samples and
    fed in calls of `blockSize` samples (hosts split their blocks at automation points), without
    per-call timing, whose clock reads would dominate calls of a few samples. */
Result measureCallSize (const Workload& w, int blockSize)
{
    const auto kernels = makeKernels (numKernels (w));
    const int blocks = (int) (w.audioSeconds * sampleRate) / blockSize;
    const auto input = makeInput (w.numInputs, 48000);
    std::vector<std::vector<float>> output ((size_t) w.numOutputs, std::vector<float> ((size_t) blockSize));
    std::vector<float*> ip ((size_t) w.numInputs), op ((size_t) w.numOutputs);
    for (int o = 0; o < w.numOutputs; ++o)
        op[(size_t) o] = output[(size_t) o].data();

    Result r;
    OurEngine engine;
    // The engine is prepared for blocks of 64. The call size is set only afterwards, so every call
    // size runs on the same setup.
    if (! engine.prepare (w, kernels, 64))
        return r;

    engine.blockSize = blockSize; // the samples of each call

    auto run = [&] (int from, int count)
    {
        for (int b = from; b < from + count; ++b)
        {
            const int offset = (b * blockSize) % (48000 - blockSize);
            for (int i = 0; i < w.numInputs; ++i)
                ip[(size_t) i] = const_cast<float*> (input[(size_t) i].data()) + offset;
            engine.processBlock (ip.data(), op.data());
        }
    };

    // Warm-up counts calls of the small size: 9600 calls of 1 sample, or 150 of 64.
    const int warm = engine.warmUpBlocks (blockSize);
    run (0, warm);
    const double cpuStart = threadCpuSeconds();
    // Timed calls continue the input offsets where warm-up stopped.
    run (warm, blocks);
    r.cpuPerSecond = (threadCpuSeconds() - cpuStart) / ((double) blocks * blockSize / sampleRate);
    benchmark::DoNotOptimize (output[0][0]);
    r.ok = true;
    return r;
}

/** Runs one measurement in a child process, so that an engine's threads, a hang or a crash
    cannot touch the next measurement; gives up after four minutes. */
Result measureInChild (const Workload& w, int blockSize, const std::string& name)
{
    int fds[2];
    // Failure to create the pipe gives a Result with ok false, which runEngine counts as a failed
    // attempt.
    if (pipe (fds) != 0)
        return {};

    // The child builds its own engine and kernels, so no engine state is left in the parent.
    const pid_t child = fork();

    if (child == 0)
    {
        close (fds[0]);
        const Result r = name == callSizeEngine ? measureCallSize (w, blockSize) : measure (w, blockSize, name);
        // The Result is sent as raw bytes, so parent and child must share its layout; they do,
        // being the same program.
        [[maybe_unused]] auto written = write (fds[1], &r, sizeof (r));
        close (fds[1]);
        // _exit ends the child without running static destructors or exit handlers.
        _exit (0);
    }

    // The parent closes its write end, so if the child dies without writing, poll reports a
    // hang-up and read returns 0 bytes.
    close (fds[1]);
    Result r;
    pollfd p { fds[0], POLLIN, 0 };

    // Waits up to 240000 ms. A timeout, a short read or a failed fork all leave r with ok false.
    if (child > 0 && poll (&p, 1, 240 * 1000) == 1 && read (fds[0], &r, sizeof (r)) != (ssize_t) sizeof (r))
        r = {};

    close (fds[0]);

    if (child > 0)
    {
        // The child is killed in every case, including after it has written, so a hung child or
        // leftover threads end here; waitpid then reaps it.
        kill (child, SIGKILL);
        waitpid (child, nullptr, 0);
    }

    return r;
}

void runEngine (benchmark::State& state, const Workload& w, int blockSize, const std::string& name)
{
    Result r;

    // Each benchmark runs one iteration, and each iteration tries up to two child processes until
    // one succeeds.
    for (auto _ : state)
        for (int attempt = 0; attempt < 2 && ! r.ok; ++attempt)
            r = measureInChild (w, blockSize, name);

    if (! r.ok)
    {
        state.SkipWithError ("engine failed, hung or could not be set up");
        return;
    }

    state.counters["cpu_s_per_audio_s"] = r.cpuPerSecond;

    // Small-call runs have no per-call times, so the ratios and latency are left out for them.
    if (name != callSizeEngine)
    {
        state.counters["worst_over_mean"] = r.worstCall / r.meanCall;
        state.counters["cycle_worst_over_mean"] = r.worstTypicalCall / r.meanCall;
        state.counters["latency"] = r.latency;
    }

    // The key has the form "workload|block|engine", the form that medianResult and both tables
    // look up.
    results[w.name + "|" + std::to_string (blockSize) + "|" + name].push_back (r);
}

/** The repetition with the median CPU figure (run with --benchmark_repetitions=N), or null. */
const Result* medianResult (const std::string& key)
{
    auto it = results.find (key);
    if (it == results.end() || it->second.empty())
        return nullptr;
    auto& runs = it->second;
    // Sorts the runs in place by CPU. With an even count it picks the upper middle; for example,
    // with 4 runs it picks index 2.
    std::sort (runs.begin(), runs.end(), [] (const Result& x, const Result& y) { return x.cpuPerSecond < y.cpuPerSecond; });
    return &runs[runs.size() / 2];
}

/** Our engine fed in calls of 1 to 64 samples: CPU per second of audio, and the extra cost per
    sample over calls of 64 samples. */
void printCallSizeTable (const std::vector<Workload>& workloads)
{
    std::printf ("\nOur engine prepared for blocks of 64, fed in calls of 1 to 64 samples (thread CPU, no per-call "
                 "timing): CPU seconds per second of audio, and the extra cost per sample over calls of 64 samples "
                 "in nanoseconds.\n\n");
    std::printf ("| workload | call size | ours | extra ns per sample over call size 64 |\n|---|---|---|---|\n");

    for (const auto& w : workloads)
    {
        // Calls of 64 samples are the reference, matching the block size the engine was prepared
        // for.
        const Result* reference = medianResult (w.name + "|64|" + callSizeEngine);

        for (int size : callSizes)
        {
            const Result* r = medianResult (w.name + "|" + std::to_string (size) + "|" + callSizeEngine);
            if (r == nullptr)
                continue;
            const std::string extra = reference == nullptr ? std::string ("-")
                                                           : juce::String ((r->cpuPerSecond - reference->cpuPerSecond) / sampleRate * 1.0e9, 1).toStdString();
            std::printf ("| %s | %d | %s | %s |\n", w.name.c_str(), size, juce::String (r->cpuPerSecond, 4).toStdString().c_str(), extra.c_str());
        }
    }
}

void printTable (const std::vector<Workload>& workloads)
{
    std::printf ("\nCPU seconds per second of audio (48 kHz, 3 s kernels, all threads counted); "
                 "worst/mean = CPU time of the calling thread: the slowest position in the 8192-sample cycle (median over cycles) over the mean call, in brackets the single slowest call; latency in samples measured on a dirac "
                 "(every engine claims 0); with --benchmark_repetitions=N each row shows the repetition with the median CPU figure. Spectral product: %s.\n\n",
                 ZCONVOLUTION4::SpectralProduct::getImplementation() == ZCONVOLUTION4::SpectralProduct::Implementation::avx2 ? "AVX2/FMA" : "SSE");
    std::printf ("| workload | block | ours | zita vector | zita scalar | juce | ours / zita vector | worst/mean ours | worst/mean zita vector | worst/mean juce | latency ours / zita vector / zita scalar / juce |\n");
    std::printf ("|---|---|---|---|---|---|---|---|---|---|---|\n");

    for (const auto& w : workloads)
    {
        for (int bs : { 64, 256 })
        {
            auto get = [&] (const std::string& e) { return medianResult (w.name + "|" + std::to_string (bs) + "|" + e); };
            auto cpu = [&] (const std::string& e)
            {
                const Result* r = get (e);
                return r == nullptr ? std::string ("-") : juce::String (r->cpuPerSecond, 4).toStdString();
            };
            auto ratio = [&] (const std::string& e)
            {
                const Result* r = get (e);
                return r == nullptr ? std::string ("-")
                                    : juce::String (r->worstTypicalCall / r->meanCall, 1).toStdString() + " (" + std::to_string (std::lround (r->worstCall / r->meanCall)) + ")";
            };
            auto latency = [&] (const std::string& e)
            {
                const Result* r = get (e);
                return r == nullptr ? std::string ("-") : std::to_string (r->latency);
            };
            const Result* ours = get ("ours");
            const Result* zv = get ("zita-vector");
            // A value below 1 means our engine used less CPU than zita in vector mode.
            const std::string rel = ours != nullptr && zv != nullptr ? juce::String (ours->cpuPerSecond / zv->cpuPerSecond, 2).toStdString() : "-";

            std::printf ("| %s | %d | %s | %s | %s | %s | %s | %s | %s | %s | %s / %s / %s / %s |\n", w.name.c_str(), bs,
                         cpu ("ours").c_str(), cpu ("zita-vector").c_str(), cpu ("zita-scalar").c_str(), cpu ("juce").c_str(),
                         rel.c_str(), ratio ("ours").c_str(), ratio ("zita-vector").c_str(), ratio ("juce").c_str(),
                         latency ("ours").c_str(), latency ("zita-vector").c_str(), latency ("zita-scalar").c_str(), latency ("juce").c_str());
        }
    }
}
} // namespace

int main (int argc, char** argv)
{
    const auto workloads = makeWorkloads();
    // The zita engines are listed only when the build has zita-convolver.
    engineNames = { "ours" };
#if PELMORA_HAVE_ZITA
    engineNames.push_back ("zita-vector");
    engineNames.push_back ("zita-scalar");
#endif
    engineNames.push_back ("juce");

    // Every workload, block size and engine gets its own benchmark. The lambda captures copies,
    // because the loop variables end before the benchmarks run.
    for (const auto& w : workloads)
        for (int bs : { 64, 256 })
            for (const auto& e : engineNames)
                benchmark::RegisterBenchmark ((w.name + "/" + std::to_string (bs) + "/" + e).c_str(),
                                              [w, bs, e] (benchmark::State& s) { runEngine (s, w, bs, e); })
                    ->Iterations (1)
                    ->Unit (benchmark::kMillisecond)
                    ->MeasureProcessCPUTime()
                    ->UseRealTime();

    // Small calls: one second of audio of each workload.
    for (const auto& w : workloads)
    {
        // Small calls get one second of audio each, since calls of 1 sample make many calls.
        Workload shortRun = w;
        shortRun.audioSeconds = 1.0;

        for (int size : callSizes)
            benchmark::RegisterBenchmark ((w.name + "/" + std::to_string (size) + "/" + callSizeEngine).c_str(),
                                          [shortRun, size] (benchmark::State& s) { runEngine (s, shortRun, size, callSizeEngine); })
                ->Iterations (1)
                ->Unit (benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
    }

    // Flags such as --benchmark_repetitions are read here, after registration and before anything
    // runs.
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both tables are printed after all runs, from the medians in the results map.
    printTable (workloads);
    printCallSizeTable (workloads);
    return 0;
}
