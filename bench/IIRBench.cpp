// A 16-channel order-8 Butterworth low-pass (48 kHz, 1 kHz cut-off) on 512-sample blocks: the
// library's FilterDesign against per-channel cascades of juce::dsp::IIR::Filter running the same
// four biquads. Reported as ns per sample per channel.
#include <benchmark/benchmark.h>

#include "FilterBenchSupport.h"

#include <juce_dsp/juce_dsp.h>

#include "filterdesign/ButterworthDesign.h"
#include "filterdesign/FilterDesign.h"

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int numChannels = 16;
constexpr int blockSize = 512;
constexpr int filterOrder = 8;

using LowPassFilter = Dsp::FilterDesign<Dsp::Butterworth::Design::LowPass<50>, 16, Dsp::DirectFormII>;

// The index table is built before any findParameterIndex lookup. The sample rate, cut-off and
// order are written by id into the defaults, then applied after reset.
std::unique_ptr<LowPassFilter> makeFilter()
{
    auto f = std::make_unique<LowPassFilter>();
    f->buildParameterIndexTable();
    auto p = f->getDefaultParams();
    p[f->findParameterIndex (Dsp::sampleRate)] = 48000.0;
    p[f->findParameterIndex (Dsp::frequency)] = 1000.0;
    p[f->findParameterIndex (Dsp::order)] = filterOrder;
    f->reset();
    f->setParams (p);
    return f;
}

template <typename Sample>
using Buffers = PelmoraBench::NoiseBlock<Sample, numChannels, blockSize>;

// This fixes the samples per iteration at 512 * 16 = 8192.
struct NsPerSampleCounter : PelmoraBench::NsPerSampleCounter
{
    explicit NsPerSampleCounter (benchmark::State& s) : PelmoraBench::NsPerSampleCounter (s, blockSize * numChannels) {}
};

template <typename Sample>
void dspFilterDesign (benchmark::State& state)
{
    auto filter = makeFilter();
    Buffers<Sample> buffers;

    // The counter is constructed after setup, so the reported wall time covers only the loop and
    // the rest of the function.
    NsPerSampleCounter counter (state);

    for (auto _ : state)
    {
        // Each iteration filters the same buffers in place, so one block's output is the next
        // block's input.
        filter->process (blockSize, numChannels, buffers.pointers);
        benchmark::ClobberMemory();
    }

}

// The same biquads as the library's design, one juce::dsp::IIR::Filter per stage and channel.
template <typename Sample>
void juceIIRCascade (benchmark::State& state)
{
    auto design = makeFilter();
    // The stages are taken from the library's own design, so both benchmarks run identical
    // coefficients.
    const auto& cascade = design->getDesign().getCascade();
    std::vector<juce::dsp::IIR::Filter<Sample>> filters;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        for (int k = 0; k < cascade.numStages; ++k)
        {
            const auto& c = cascade.stages[k];
            // a0 is passed as 1, which takes the cascade's a1 and a2 as already normalised.
            filters.emplace_back (new juce::dsp::IIR::Coefficients<Sample> ((Sample) c.b0, (Sample) c.b1, (Sample) c.b2,
                                                                           (Sample) 1, (Sample) c.a1, (Sample) c.a2));
        }
    }

    // Each juce filter is prepared for a single channel.
    juce::dsp::ProcessSpec spec { 48000.0, (juce::uint32) blockSize, 1 };

    for (auto& f : filters)
        f.prepare (spec);

    Buffers<Sample> buffers;
    NsPerSampleCounter counter (state);

    for (auto _ : state)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            juce::dsp::AudioBlock<Sample> block (&buffers.pointers[ch], 1, (size_t) blockSize);
            juce::dsp::ProcessContextReplacing<Sample> context (block);

            for (int k = 0; k < cascade.numStages; ++k)
                filters[(size_t) (ch * cascade.numStages + k)].process (context);
        }

        benchmark::ClobberMemory();
    }

}
} // namespace

// Each benchmark runs once on float samples and once on double.
BENCHMARK_TEMPLATE (dspFilterDesign, float)->Name ("DspFilterDesign/float");
BENCHMARK_TEMPLATE (juceIIRCascade, float)->Name ("JuceIIRFilter/float");
BENCHMARK_TEMPLATE (dspFilterDesign, double)->Name ("DspFilterDesign/double");
BENCHMARK_TEMPLATE (juceIIRCascade, double)->Name ("JuceIIRFilter/double");

BENCHMARK_MAIN();
