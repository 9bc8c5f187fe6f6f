// Speed of the engine's split-radix FFT against FFTW (single precision) and juce::dsp::FFT for the
// FFT orders the engine uses (6 to 14), in the complex form and in the two-real form that the
// delay lines use (two real signals of 2^order samples to their half spectra).
#include "engine/CpuFeatures.h"
#include "engine/SplitRadixFFT.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#if PELMORA_HAVE_FFTW
#include <fftw3.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

using ZCONVOLUTION4::SplitRadixFFT;

namespace
{
std::vector<float> randomSignal (size_t count)
{
    std::mt19937 generator (1234);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> values (count);

    for (auto& v : values)
        v = distribution (generator);

    return values;
}

// 64-byte aligned float storage for the peers that prefer it.
struct AlignedFloats
{
    explicit AlignedFloats (size_t count)
        : data (static_cast<float*> (std::aligned_alloc (64, ((count * sizeof (float) + 63) / 64) * 64)))
    {
    }
    ~AlignedFloats() { std::free (data); }
    float* data;
};

void setCounters (benchmark::State& state, int points)
{
    state.counters["points"] = points;
    state.SetItemsProcessed (state.iterations());
}

//==================================================================================================
// Complex transforms of 2^order points

void complexSplitRadix (benchmark::State& state)
{
    const int points = 1 << state.range (0);
    SplitRadixFFT fft (2 * points);
    AlignedFloats data ((size_t) (2 * points));
    const auto input = randomSignal ((size_t) (2 * points));
    std::copy (input.begin(), input.end(), data.data);
    fft.ensureTables();

    for (auto _ : state)
    {
        fft.forward (data.data);
        benchmark::DoNotOptimize (data.data);
        benchmark::ClobberMemory();
    }

    setCounters (state, points);
}

// The same on the fallback path that CPUs without AVX2/FMA take.
void complexSplitRadixFallback (benchmark::State& state)
{
    ZCONVOLUTION4::setAvx2FmaAllowed (false);
    complexSplitRadix (state);
    ZCONVOLUTION4::setAvx2FmaAllowed (true);
}

void complexJuce (benchmark::State& state)
{
    const int order = (int) state.range (0);
    const int points = 1 << order;
    juce::dsp::FFT fft (order);
    const auto input = randomSignal ((size_t) (2 * points));
    std::vector<juce::dsp::Complex<float>> in ((size_t) points), out ((size_t) points);

    for (int i = 0; i < points; ++i)
        in[(size_t) i] = { input[(size_t) (2 * i)], input[(size_t) (2 * i + 1)] };

    for (auto _ : state)
    {
        fft.perform (in.data(), out.data(), false);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }

    setCounters (state, points);
}

#if PELMORA_HAVE_FFTW
void complexFftw (benchmark::State& state)
{
    const int points = 1 << state.range (0);
    auto* data = fftwf_alloc_complex ((size_t) points);
    const auto input = randomSignal ((size_t) (2 * points));
    auto plan = fftwf_plan_dft_1d (points, data, data, FFTW_FORWARD, FFTW_MEASURE);
    std::copy (input.begin(), input.end(), reinterpret_cast<float*> (data));

    for (auto _ : state)
    {
        fftwf_execute (plan);
        benchmark::DoNotOptimize (data);
        benchmark::ClobberMemory();
    }

    fftwf_destroy_plan (plan);
    fftwf_free (data);
    setCounters (state, points);
}
#endif

//==================================================================================================
// Two real signals of 2^order samples to their half spectra

void twoRealSplitRadix (benchmark::State& state)
{
    const int points = 1 << state.range (0);
    const int n = 2 * points;
    SplitRadixFFT fft (n);
    AlignedFloats x ((size_t) n), y ((size_t) n);
    const auto input = randomSignal ((size_t) n);
    fft.ensureTables();

    for (auto _ : state)
    {
        // The engine writes fresh samples into its transform buffers before every transform.
        for (int i = 0; i < points; ++i)
        {
            x.data[2 * i] = input[(size_t) i];
            x.data[2 * i + 1] = 0.0f;
            y.data[2 * i] = input[(size_t) (points + i)];
            y.data[2 * i + 1] = 0.0f;
        }

        fft.forwardPair (x.data, y.data);
        benchmark::DoNotOptimize (x.data);
        benchmark::DoNotOptimize (y.data);
        benchmark::ClobberMemory();
    }

    setCounters (state, points);
}

void twoRealJuce (benchmark::State& state)
{
    const int order = (int) state.range (0);
    const int points = 1 << order;
    juce::dsp::FFT fft (order);
    const auto input = randomSignal ((size_t) (2 * points));
    std::vector<float> x ((size_t) (2 * points)), y ((size_t) (2 * points));

    for (auto _ : state)
    {
        // In place, like ours: fresh samples before every transform.
        std::copy (input.begin(), input.begin() + points, x.begin());
        std::copy (input.begin() + points, input.end(), y.begin());

        fft.performRealOnlyForwardTransform (x.data(), true);
        fft.performRealOnlyForwardTransform (y.data(), true);
        benchmark::DoNotOptimize (x.data());
        benchmark::DoNotOptimize (y.data());
        benchmark::ClobberMemory();
    }

    setCounters (state, points);
}

#if PELMORA_HAVE_FFTW
void twoRealFftw (benchmark::State& state)
{
    const int points = 1 << state.range (0);
    auto* x = fftwf_alloc_real ((size_t) points);
    auto* y = fftwf_alloc_real ((size_t) points);
    auto* spectrumX = fftwf_alloc_complex ((size_t) (points / 2 + 1));
    auto* spectrumY = fftwf_alloc_complex ((size_t) (points / 2 + 1));
    auto plan = fftwf_plan_dft_r2c_1d (points, x, spectrumX, FFTW_MEASURE);
    const auto input = randomSignal ((size_t) (2 * points));
    std::copy (input.begin(), input.begin() + points, x);
    std::copy (input.begin() + points, input.end(), y);

    for (auto _ : state)
    {
        fftwf_execute_dft_r2c (plan, x, spectrumX);
        fftwf_execute_dft_r2c (plan, y, spectrumY);
        benchmark::DoNotOptimize (spectrumX);
        benchmark::DoNotOptimize (spectrumY);
        benchmark::ClobberMemory();
    }

    fftwf_destroy_plan (plan);
    fftwf_free (x);
    fftwf_free (y);
    fftwf_free (spectrumX);
    fftwf_free (spectrumY);
    setCounters (state, points);
}
#endif
} // namespace

BENCHMARK (complexSplitRadix)->DenseRange (6, 14);
BENCHMARK (complexSplitRadixFallback)->DenseRange (6, 14);
BENCHMARK (complexJuce)->DenseRange (6, 14);
#if PELMORA_HAVE_FFTW
BENCHMARK (complexFftw)->DenseRange (6, 14);
#endif
BENCHMARK (twoRealSplitRadix)->DenseRange (6, 14);
BENCHMARK (twoRealJuce)->DenseRange (6, 14);
#if PELMORA_HAVE_FFTW
BENCHMARK (twoRealFftw)->DenseRange (6, 14);
#endif

BENCHMARK_MAIN();
