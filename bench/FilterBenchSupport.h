// What the filter benchmarks share: channels of fixed-seed noise in one block, and a counter that
// reports the timed loop's wall time as ns per sample per channel.
#pragma once

#include <benchmark/benchmark.h>

#include <juce_core/juce_core.h>

#include <chrono>
#include <vector>

namespace PelmoraBench
{
template <typename Sample, int NumChannels, int BlockSize>
struct NoiseBlock
{
    NoiseBlock()
    {
        juce::Random random (1);
        data.resize ((size_t) NumChannels * BlockSize);

        for (auto& s : data)
            s = (Sample) (random.nextFloat() * 2.0f - 1.0f);

        for (int ch = 0; ch < NumChannels; ++ch)
            pointers[ch] = data.data() + (size_t) ch * BlockSize;
    }

    std::vector<Sample> data;
    Sample* pointers[NumChannels];
};

/** Sets "ns_per_sample_per_channel" from the time between its construction and its destruction. */
struct NsPerSampleCounter
{
    NsPerSampleCounter (benchmark::State& s, int samplesPerIteration) : state (s), samples (samplesPerIteration) {}

    ~NsPerSampleCounter()
    {
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        const auto total = (double) state.iterations() * samples;
        state.counters["ns_per_sample_per_channel"] = total > 0 ? elapsed.count() / total : 0.0;
    }

    benchmark::State& state;
    const int samples;
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
} // namespace PelmoraBench
