// The smoothed eight-channel designs on 512-sample float blocks at 48 kHz: the cost of a
// transition sample (a full redesign per sample plus the one-sample pass of every channel) and of
// a settled sample (the main cascade's block process), for a few designs and orders. The settled
// peer is a cascade of juce::dsp::IIR::Filter running the same biquads. Reported as ns per sample
// per channel.
#include <benchmark/benchmark.h>

#include "FilterBenchSupport.h"

#include <juce_dsp/juce_dsp.h>

#include "filterdesign/ButterworthDesign.h"
#include "filterdesign/RBJDesign.h"
#include "filterdesign/SmoothedFilterDesign.h"

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int numChannels = 8;
constexpr int blockSize = 512;

namespace BW = Dsp::Butterworth::Design;

using Buffers = PelmoraBench::NoiseBlock<float, numChannels, blockSize>;

struct NsPerSampleCounter : PelmoraBench::NsPerSampleCounter
{
    explicit NsPerSampleCounter (benchmark::State& s) : PelmoraBench::NsPerSampleCounter (s, blockSize * numChannels) {}
};

// Parameters of the two ends of the glide: Butterworth (rate, order, frequency, [gain]); PeakQX
// (rate, frequency, gain, Q).
template <class D>
Dsp::FilterParams paramsFor (int order, bool target)
{
    Dsp::FilterParams p;
    const double hz = target ? 4000.0 : 500.0;

    if constexpr (D::isSingleBiquad)
    {
        p[0] = 48000.0; p[1] = hz; p[2] = target ? 6.0 : -6.0; p[3] = 1.0;
    }
    else
    {
        p[0] = 48000.0; p[1] = order; p[2] = hz; p[3] = target ? 6.0 : -6.0;
    }

    return p;
}

template <class D>
std::unique_ptr<Dsp::SmoothedFilterDesign<D, numChannels, Dsp::DirectFormII>> makeFilter (int order)
{
    auto f = std::make_unique<Dsp::SmoothedFilterDesign<D, numChannels, Dsp::DirectFormII>>();
    f->setParams (paramsFor<D> (order, false));
    return f;
}

// Every block glides over its whole length, alternating between the two ends.
template <class D>
void transitionSamples (benchmark::State& state)
{
    auto filter = makeFilter<D> ((int) state.range (0));
    filter->setTransitionLength (blockSize);
    Buffers buffers;
    bool toTarget = true;

    NsPerSampleCounter counter (state);

    for (auto _ : state)
    {
        filter->setParams (paramsFor<D> ((int) state.range (0), toTarget));
        toTarget = ! toTarget;
        filter->process (blockSize, numChannels, buffers.pointers);
        benchmark::ClobberMemory();
    }
}

template <class D>
void settledSamples (benchmark::State& state)
{
    auto filter = makeFilter<D> ((int) state.range (0));
    Buffers buffers;
    NsPerSampleCounter counter (state);

    for (auto _ : state)
    {
        filter->process (blockSize, numChannels, buffers.pointers);
        benchmark::ClobberMemory();
    }
}

// The settled peer: the main cascade's biquads as juce::dsp::IIR::Filter, one per stage and channel.
void juceIIRCascade (benchmark::State& state)
{
    BW::LowPass<50> design;
    design.applyParameters (paramsFor<BW::LowPass<50>> ((int) state.range (0), false));
    const auto& cascade = design.getCascade();
    std::vector<juce::dsp::IIR::Filter<float>> filters;

    for (int ch = 0; ch < numChannels; ++ch)
        for (int k = 0; k < cascade.numStages; ++k)
        {
            const auto& c = cascade.stages[k];
            filters.emplace_back (new juce::dsp::IIR::Coefficients<float> ((float) c.b0, (float) c.b1, (float) c.b2,
                                                                          1.0f, (float) c.a1, (float) c.a2));
        }

    juce::dsp::ProcessSpec spec { 48000.0, (juce::uint32) blockSize, 1 };

    for (auto& f : filters)
        f.prepare (spec);

    Buffers buffers;
    NsPerSampleCounter counter (state);

    for (auto _ : state)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            juce::dsp::AudioBlock<float> block (&buffers.pointers[ch], 1, (size_t) blockSize);
            juce::dsp::ProcessContextReplacing<float> context (block);

            for (int k = 0; k < cascade.numStages; ++k)
                filters[(size_t) (ch * cascade.numStages + k)].process (context);
        }

        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK_TEMPLATE (transitionSamples, BW::LowPass<50>)->Name ("Transition/ButterworthLowPass")->Arg (4)->Arg (16);
BENCHMARK_TEMPLATE (transitionSamples, BW::LowShelf_new<50>)->Name ("Transition/ButterworthLowShelfGain")->Arg (4)->Arg (16);
BENCHMARK_TEMPLATE (transitionSamples, Dsp::RBJ::Design::PeakQX)->Name ("Transition/RBJPeak")->Arg (2);
BENCHMARK_TEMPLATE (settledSamples, BW::LowPass<50>)->Name ("Settled/ButterworthLowPass")->Arg (4)->Arg (16);
BENCHMARK_TEMPLATE (settledSamples, Dsp::RBJ::Design::PeakQX)->Name ("Settled/RBJPeak")->Arg (2);
BENCHMARK (juceIIRCascade)->Name ("Settled/JuceIIRFilter")->Arg (4)->Arg (16);

BENCHMARK_MAIN();
