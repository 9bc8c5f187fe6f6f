// The real single-precision FFT of our kit layer (packed order, on the engine's split-radix
// transform) against FFTW's r2c/c2r plans and juce::dsp::FFT's real-only transforms, forward and
// inverse, orders 8 to 16. Reported per transform.
#include <benchmark/benchmark.h>

#include <juce_dsp/juce_dsp.h>

#include "platform/IppFFT.h"

#if PELMORA_HAVE_FFTW
 #include <fftw3.h>
#endif

#include <random>
#include <vector>

namespace
{
// Seed 1 gives every benchmark at one order the same noise.
std::vector<float> noise (int n)
{
    std::mt19937 rng (1);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = dist (rng);
    return v;
}

void ourRealFFT (benchmark::State& state)
{
    const int order = (int) state.range (0);
    IPP::FFT_R_32 fft (order);
    // malloc64 takes a byte count, here fftSize floats times sizeof (float).
    auto* data = static_cast<float*> (IPP::malloc64 (fft.fftSize * (int) sizeof (float)));
    const auto input = noise (fft.fftSize);
    std::copy (input.begin(), input.end(), data);

    for (auto _ : state)
    {
        // A forward and an inverse run in place, so one iteration is a round trip, and its result
        // is the next iteration's input.
        fft.forward (data);
        fft.inverse (data);
        benchmark::DoNotOptimize (data);
    }

    IPP::free64 (data);
}

void juceRealFFT (benchmark::State& state)
{
    const int order = (int) state.range (0);
    juce::dsp::FFT fft (order);
    // JUCE's real-only transforms need 2 * size floats; only the first half starts as noise.
    std::vector<float> data (2 * ((size_t) 1 << order));
    const auto input = noise (1 << order);
    std::copy (input.begin(), input.end(), data.begin());

    for (auto _ : state)
    {
        fft.performRealOnlyForwardTransform (data.data(), true);
        fft.performRealOnlyInverseTransform (data.data());
        benchmark::DoNotOptimize (data.data());
    }
}

#if PELMORA_HAVE_FFTW
void fftwRealFFT (benchmark::State& state)
{
    const int n = 1 << (int) state.range (0);
    auto* real = fftwf_alloc_real ((size_t) n);
    auto* spectrum = fftwf_alloc_complex ((size_t) n / 2 + 1);
    auto forward = fftwf_plan_dft_r2c_1d (n, real, spectrum, FFTW_MEASURE);
    // The c2r plan overwrites spectrum, but the next forward rebuilds it anyway.
    auto inverse = fftwf_plan_dft_c2r_1d (n, spectrum, real, FFTW_MEASURE);
    const auto input = noise (n);
    std::copy (input.begin(), input.end(), real);

    for (auto _ : state)
    {
        fftwf_execute (forward);
        fftwf_execute (inverse);
        // FFTW's transforms are unnormalised, so the round trip returns n times the input. The
        // division by n runs inside the timed loop and counts as part of the work.
        const float scale = 1.0f / (float) n;
        for (int i = 0; i < n; ++i)
            real[i] *= scale;
        benchmark::DoNotOptimize (real);
    }

    fftwf_destroy_plan (forward);
    fftwf_destroy_plan (inverse);
    fftwf_free (real);
    fftwf_free (spectrum);
}
// This registers orders 8, 10, 12, 14 and 16.
BENCHMARK (fftwRealFFT)->DenseRange (8, 16, 2);
#endif

BENCHMARK (ourRealFFT)->DenseRange (8, 16, 2);
BENCHMARK (juceRealFFT)->DenseRange (8, 16, 2);
} // namespace

BENCHMARK_MAIN();
