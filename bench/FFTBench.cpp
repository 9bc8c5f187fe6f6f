// Speed of the engine's split-radix FFT against FFTW (single precision) and juce::dsp::FFT for the
// FFT orders the engine uses (6 to 14), in the complex form and in the two-real forms that the
// delay lines use (two real signals of 2^order samples to their half spectra, and back).
#include "engine/CpuFeatures.h"
#include "engine/SplitRadixFFT.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#if PELMORA_HAVE_FFTW
#include <fftw3.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

using ZCONVOLUTION4::SplitRadixFFT;

namespace
{
// The fixed seed 1234 gives every benchmark that asks for the same count the same values, each in
// [-1, 1).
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
    // std::aligned_alloc needs a size that is a whole multiple of the alignment, so the byte count
    // is rounded up to the next multiple of 64: 130 floats are 520 bytes and allocate 576.
    explicit AlignedFloats (size_t count)
        : data (static_cast<float*> (std::aligned_alloc (64, ((count * sizeof (float) + 63) / 64) * 64)))
    {
    }
    ~AlignedFloats() { std::free (data); }
    float* data;
};

// The first and second half of input as real signals in the real slots of x and y.
void writeRealSignals (const std::vector<float>& input, int points, float* x, float* y)
{
    // x and y are interleaved real/imaginary arrays of 2 * points floats, and input must hold 2 *
    // points values. x takes the first points values and y the rest, with every imaginary slot
    // zeroed.
    for (int i = 0; i < points; ++i)
    {
        x[2 * i] = input[(size_t) i];
        x[2 * i + 1] = 0.0f;
        y[2 * i] = input[(size_t) (points + i)];
        y[2 * i + 1] = 0.0f;
    }
}

// One item is counted per iteration, so the items-per-second rate counts transforms, or pairs of
// transforms for the two-real forms.
void setCounters (benchmark::State& state, int points)
{
    state.counters["points"] = points;
    state.SetItemsProcessed (state.iterations());
}

//==================================================================================================
// Complex transforms of 2^order points

void complexSplitRadix (benchmark::State& state)
{
    // range(0) is the order, so order 6 gives 64 complex points held as 128 interleaved floats,
    // and the transform is given that same float count.
    const int points = 1 << state.range (0);
    SplitRadixFFT fft (2 * points);
    AlignedFloats data ((size_t) (2 * points));
    const auto input = randomSignal ((size_t) (2 * points));
    std::copy (input.begin(), input.end(), data.data);
    // It is called before the loop so that its work falls outside the timed iterations.
    fft.ensureTables();

    for (auto _ : state)
    {
        // The transform runs in place with no refill, so each iteration transforms the previous
        // iteration's output.
        fft.forward (data.data);
        benchmark::DoNotOptimize (data.data);
        benchmark::ClobberMemory();
    }

    setCounters (state, points);
}

// The same on the fallback path that CPUs without AVX2/FMA take.
void complexSplitRadixFallback (benchmark::State& state)
{
    // This is a process-wide switch. It is turned back on afterwards, whatever its state was
    // before, so the benchmarks registered later take the AVX2/FMA path again.
    ZCONVOLUTION4::setAvx2FmaAllowed (false);
    complexSplitRadix (state);
    ZCONVOLUTION4::setAvx2FmaAllowed (true);
}

void complexJuce (benchmark::State& state)
{
    const int order = (int) state.range (0);
    const int points = 1 << order;
    // juce::dsp::FFT is built from the order, not from the size.
    juce::dsp::FFT fft (order);
    const auto input = randomSignal ((size_t) (2 * points));
    std::vector<juce::dsp::Complex<float>> in ((size_t) points), out ((size_t) points);

    // The same interleaved noise as the split-radix case, packed into complex values.
    for (int i = 0; i < points; ++i)
        in[(size_t) i] = { input[(size_t) (2 * i)], input[(size_t) (2 * i + 1)] };

    for (auto _ : state)
    {
        // The transform is out of place, so in never changes and each iteration transforms the
        // same input; false selects the forward direction.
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
    // FFTW_MEASURE runs trial transforms on the arrays while planning and overwrites them, so the
    // input is copied in only after the plan is made.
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
    // n is the float count of one interleaved buffer, twice the number of real samples per signal.
    const int n = 2 * points;
    SplitRadixFFT fft (n);
    AlignedFloats x ((size_t) n), y ((size_t) n);
    const auto input = randomSignal ((size_t) n);
    fft.ensureTables();

    for (auto _ : state)
    {
        // The engine writes fresh samples into its transform buffers before every transform.
        writeRealSignals (input, points, x.data, y.data);

        // Both real signals go through one call, where the peers run two separate transforms.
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
    // performRealOnlyForwardTransform needs room for 2 * size floats, even though only points
    // samples go in.
    std::vector<float> x ((size_t) (2 * points)), y ((size_t) (2 * points));

    for (auto _ : state)
    {
        // In place, like ours: fresh samples before every transform.
        std::copy (input.begin(), input.begin() + points, x.begin());
        std::copy (input.begin() + points, input.end(), y.begin());

        // true asks only for the non-negative frequencies, the half spectrum that the two-real
        // form produces.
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
    // One plan serves both signals. The new-array execute calls reuse it on y and spectrumY, which
    // have the same sizes and, since they come from fftwf_alloc, the same alignment.
    auto plan = fftwf_plan_dft_r2c_1d (points, x, spectrumX, FFTW_MEASURE);
    const auto input = randomSignal ((size_t) (2 * points));
    // The input is copied after planning because FFTW_MEASURE overwrites the arrays. An
    // out-of-place r2c leaves its input intact, so the loop needs no refill.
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
//==================================================================================================
// Back: two half spectra to their real signals (the inverse of the two-real form)

void twoRealInverseSplitRadix (benchmark::State& state)
{
    const int points = 1 << state.range (0);
    const int n = 2 * points;
    SplitRadixFFT fft (n);
    AlignedFloats x ((size_t) n), y ((size_t) n), spectrumX ((size_t) n), spectrumY ((size_t) n);
    const auto input = randomSignal ((size_t) n);

    // The spectra come from one untimed forward pair on real noise, so the inverse sees the form
    // that the forward produces.
    writeRealSignals (input, points, spectrumX.data, spectrumY.data);

    fft.forwardPair (spectrumX.data, spectrumY.data);
    // Only the first 8 * (n / 16 + 1) floats of each spectrum are handed over, a multiple of 8.
    // Order 6 gives n = 128, so 72 of the 128 floats are copied.
    const size_t used = (size_t) (8 * (n / 16 + 1));

    for (auto _ : state)
    {
        // The delay lines hand over a fresh product spectrum before every inverse transform.
        std::copy (spectrumX.data, spectrumX.data + used, x.data);
        std::copy (spectrumY.data, spectrumY.data + used, y.data);
        // The inverse runs in place and overwrites x and y, which is why they are refilled from
        // the kept spectra in every iteration.
        fft.inversePair (x.data, y.data);
        benchmark::DoNotOptimize (x.data);
        benchmark::DoNotOptimize (y.data);
        benchmark::ClobberMemory();
    }

    setCounters (state, points);
}

void twoRealInverseJuce (benchmark::State& state)
{
    const int order = (int) state.range (0);
    const int points = 1 << order;
    juce::dsp::FFT fft (order);
    const auto input = randomSignal ((size_t) (2 * points));
    std::vector<float> spectrumX ((size_t) (2 * points)), spectrumY ((size_t) (2 * points));
    std::copy (input.begin(), input.begin() + points, spectrumX.begin());
    std::copy (input.begin() + points, input.end(), spectrumY.begin());
    // The half spectra come from one real forward transform of noise, done outside the loop.
    fft.performRealOnlyForwardTransform (spectrumX.data(), true);
    fft.performRealOnlyForwardTransform (spectrumY.data(), true);
    std::vector<float> x ((size_t) (2 * points)), y ((size_t) (2 * points));

    for (auto _ : state)
    {
        // points + 2 floats hold the points / 2 + 1 complex bins of the half spectrum. The
        // in-place inverse overwrites x and y, so they are refilled each time.
        std::copy (spectrumX.begin(), spectrumX.begin() + points + 2, x.begin());
        std::copy (spectrumY.begin(), spectrumY.begin() + points + 2, y.begin());
        fft.performRealOnlyInverseTransform (x.data());
        fft.performRealOnlyInverseTransform (y.data());
        benchmark::DoNotOptimize (x.data());
        benchmark::DoNotOptimize (y.data());
        benchmark::ClobberMemory();
    }

    setCounters (state, points);
}

#if PELMORA_HAVE_FFTW
void twoRealInverseFftw (benchmark::State& state)
{
    const int points = 1 << state.range (0);
    auto* x = fftwf_alloc_real ((size_t) points);
    auto* y = fftwf_alloc_real ((size_t) points);
    auto* spectrumX = fftwf_alloc_complex ((size_t) (points / 2 + 1));
    auto* spectrumY = fftwf_alloc_complex ((size_t) (points / 2 + 1));
    auto* work = fftwf_alloc_complex ((size_t) (points / 2 + 1));
    // c2r destroys its input: every execution gets a fresh copy, like ours.
    auto plan = fftwf_plan_dft_c2r_1d (points, work, x, FFTW_MEASURE);
    const auto input = randomSignal ((size_t) (2 * points));

    // The spectra are filled straight from noise, not from a transform. Bin 0 and bin points / 2
    // get zero imaginary parts, as a real signal's spectrum has there; order 6 fills bins 0 to 32.
    for (int i = 0; i <= points / 2; ++i)
    {
        spectrumX[i][0] = input[(size_t) i];
        spectrumX[i][1] = i == 0 || i == points / 2 ? 0.0f : input[(size_t) (points + i)];
        spectrumY[i][0] = input[(size_t) (points / 2 + i)];
        spectrumY[i][1] = i == 0 || i == points / 2 ? 0.0f : input[(size_t) (points / 4 + i)];
    }

    for (auto _ : state)
    {
        // One work buffer serves both inverses and is refilled just before each execute. For y,
        // the plan's output array is swapped through the new-array call.
        std::memcpy (work, spectrumX, sizeof (fftwf_complex) * (size_t) (points / 2 + 1));
        fftwf_execute_dft_c2r (plan, work, x);
        std::memcpy (work, spectrumY, sizeof (fftwf_complex) * (size_t) (points / 2 + 1));
        fftwf_execute_dft_c2r (plan, work, y);
        benchmark::DoNotOptimize (x);
        benchmark::DoNotOptimize (y);
        benchmark::ClobberMemory();
    }

    fftwf_destroy_plan (plan);
    fftwf_free (x);
    fftwf_free (y);
    fftwf_free (spectrumX);
    fftwf_free (spectrumY);
    fftwf_free (work);
    setCounters (state, points);
}
#endif
} // namespace

// DenseRange (6, 14) runs every order from 6 to 14, that is 64 to 16384 points, passed in as
// range(0).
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
BENCHMARK (twoRealInverseSplitRadix)->DenseRange (6, 14);
BENCHMARK (twoRealInverseJuce)->DenseRange (6, 14);
#if PELMORA_HAVE_FFTW
BENCHMARK (twoRealInverseFftw)->DenseRange (6, 14);
#endif

BENCHMARK_MAIN();
