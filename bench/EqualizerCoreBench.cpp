// The equalizer core's audio path on 512-sample float blocks at 48 kHz: 1, 8 and 24 bells on 2
// and 8 channels, steady (settled kernels) and retuning (every bell's gain changes before every
// block, so every sample runs the design's glide). The peer is one juce::dsp::IIR::Filter peak
// filter per bell and channel at the same frequencies, gains and Q, steady and with its
// coefficients recomputed before every block (without a glide). Only the audio thread's work is
// timed: the core's process, and for the peer the coefficient update and the filtering. Reported
// as ns per sample per channel.
#include <benchmark/benchmark.h>

#include "FilterBenchSupport.h"

#include <juce_dsp/juce_dsp.h>

#include "equalizer/BandParameterSlots.h"
#include "equalizer/EqualizerCore.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int maxChannels = 8;
constexpr int bellType = 10;
constexpr double bellQ = 1.0;

using Core = QxLib::Equalizer::Core;
using Buffers = PelmoraBench::NoiseBlock<float, maxChannels, blockSize>;

/** Bell b of n: spread from 50 Hz to 15 kHz, gains alternating around 0 dB. */
double bellFrequency (int b, int n) { return n > 1 ? 50.0 * std::pow (300.0, (double) b / (n - 1)) : 1000.0; }
double bellGainDb (int b, bool alternate) { return ((b % 2 == 0) ? 6.0 : -6.0) * (alternate ? 0.5 : 1.0); }

/** Times each iteration's audio work by hand (manual time), and reports it per sample and channel. */
struct AudioTimer
{
    AudioTimer (benchmark::State& s, int channels) : state (s), samplesPerIteration (blockSize * channels) {}

    ~AudioTimer()
    {
        const auto total = (double) state.iterations() * samplesPerIteration;
        state.counters["ns_per_sample_per_channel"] = total > 0 ? totalNs / total : 0.0;
    }

    template <typename Work>
    void time (Work&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        totalNs += elapsed.count();
        state.SetIterationTime (elapsed.count() * 1e-9);
    }

    benchmark::State& state;
    const int samplesPerIteration;
    double totalNs = 0.0;
};

void setBellGains (Core& core, int numBells, bool alternate)
{
    for (int b = 0; b < numBells; ++b)
        core.setBandParameter (b, 3, QxLib::Equalizer::gainToNormalised (bellGainDb (b, alternate)));
}

void coreProcess (benchmark::State& state, bool retuning)
{
    const int channels = (int) state.range (0);
    const int numBells = (int) state.range (1);

    Core core (nullptr, numBells, 0);

    for (int b = 0; b < numBells; ++b)
    {
        core.setBandParameter (b, 1, QxLib::Equalizer::frequencyToNormalised (bellFrequency (b, numBells)));
        core.setBandParameter (b, 2, QxLib::Equalizer::qToNormalised (bellQ));
        core.setBandParameter (b, 0, QxLib::Equalizer::filterTypeToNormalised (bellType));
    }

    setBellGains (core, numBells, false);
    core.prepareToPlay (sampleRate, blockSize, channels);

    Buffers noise;
    juce::AudioBuffer<float> buffer (channels, blockSize);
    const auto refill = [&]
    {
        for (int ch = 0; ch < channels; ++ch)
            buffer.copyFrom (ch, 0, noise.pointers[ch], blockSize);
    };

    // A second of audio, by which the kernels' warm-ups and cross-fades are over.
    for (int n = 0; n < (int) sampleRate / blockSize; ++n)
    {
        refill();
        core.process (buffer, channels);
    }

    AudioTimer timer (state, channels);
    bool alternate = false;

    for (auto _ : state)
    {
        if (retuning)
        {
            alternate = ! alternate;
            setBellGains (core, numBells, alternate); // message-thread work, not timed
        }

        refill();
        timer.time ([&] { core.process (buffer, channels); });
        benchmark::ClobberMemory();
    }
}

void juceIIRPeaks (benchmark::State& state, bool retuning)
{
    const int channels = (int) state.range (0);
    const int numBells = (int) state.range (1);

    using Filter = juce::dsp::IIR::Filter<float>;
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;

    const auto coefficientsOf = [&] (int b, bool alternate)
    {
        return ArrayCoefficients::makePeakFilter (sampleRate, (float) bellFrequency (b, numBells), (float) bellQ,
                                                  juce::Decibels::decibelsToGain ((float) bellGainDb (b, alternate)));
    };

    std::vector<Filter> filters;
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, 1 };

    for (int ch = 0; ch < channels; ++ch)
        for (int b = 0; b < numBells; ++b)
        {
            filters.emplace_back (new Coefficients (coefficientsOf (b, false)));
            filters.back().prepare (spec);
        }

    Buffers noise;
    juce::AudioBuffer<float> buffer (channels, blockSize);
    AudioTimer timer (state, channels);
    bool alternate = false;

    for (auto _ : state)
    {
        for (int ch = 0; ch < channels; ++ch)
            buffer.copyFrom (ch, 0, noise.pointers[ch], blockSize);

        alternate = ! alternate;

        timer.time ([&]
        {
            if (retuning)
                for (int ch = 0; ch < channels; ++ch)
                    for (int b = 0; b < numBells; ++b)
                        *filters[(size_t) (ch * numBells + b)].coefficients = coefficientsOf (b, alternate);

            for (int ch = 0; ch < channels; ++ch)
            {
                float* channel = buffer.getWritePointer (ch);
                juce::dsp::AudioBlock<float> block (&channel, 1, (size_t) blockSize);
                juce::dsp::ProcessContextReplacing<float> context (block);

                for (int b = 0; b < numBells; ++b)
                    filters[(size_t) (ch * numBells + b)].process (context);
            }
        });

        benchmark::ClobberMemory();
    }
}

void arguments (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "channels", "bells" })->ArgsProduct ({ { 2, 8 }, { 1, 8, 24 } })->UseManualTime();
}
} // namespace

BENCHMARK_CAPTURE (coreProcess, steady, false)->Apply (arguments);
BENCHMARK_CAPTURE (juceIIRPeaks, steady, false)->Apply (arguments);
BENCHMARK_CAPTURE (coreProcess, retuning, true)->Apply (arguments);
BENCHMARK_CAPTURE (juceIIRPeaks, retuning, true)->Apply (arguments);

BENCHMARK_MAIN();
