#include "engine/SplitRadixFFT.h"

#include "engine/CpuFeatures.h"
#include "engine/MemoryManager.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

using ZCONVOLUTION4::SplitRadixFFT;

namespace
{
const std::vector<int> allSizes { 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768 };
const std::vector<int> layoutSizes { 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768 };

std::vector<float> randomFloats (int count, unsigned int seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> values ((size_t) count);

    for (auto& v : values)
        v = distribution (generator);

    return values;
}

std::vector<float> randomRealSignal (int n, unsigned int seed)
{
    auto values = randomFloats (n, seed);

    for (int i = 1; i < n; i += 2)
        values[(size_t) i] = 0.0f;

    return values;
}

// Naive DFT in double precision over interleaved data; sign -1 forward, +1 inverse.
std::vector<std::complex<double>> naiveDft (const std::vector<float>& data, int sign)
{
    const int points = (int) data.size() / 2;
    std::vector<std::complex<double>> result ((size_t) points);
    const double pi = 3.14159265358979323846;

    for (int k = 0; k < points; ++k)
    {
        std::complex<double> sum;

        for (int j = 0; j < points; ++j)
        {
            const double angle = sign * 2.0 * pi * (double) ((long long) j * k % points) / points;
            sum += std::complex<double> (data[(size_t) (2 * j)], data[(size_t) (2 * j + 1)]) * std::polar (1.0, angle);
        }

        result[(size_t) k] = sum;
    }

    return result;
}

// Radix-2 FFT in double precision over interleaved data, for the sizes the naive DFT is too slow for.
std::vector<std::complex<double>> referenceFft (const std::vector<float>& data, int sign)
{
    const int points = (int) data.size() / 2;
    std::vector<std::complex<double>> x ((size_t) points);

    for (int j = 0, r = 0; j < points; ++j)
    {
        x[(size_t) r] = { data[(size_t) (2 * j)], data[(size_t) (2 * j + 1)] };
        int bit = points >> 1;

        for (; bit > 0 && (r & bit) != 0; bit >>= 1)
            r ^= bit;

        r |= bit;
    }

    for (int length = 2; length <= points; length <<= 1)
    {
        for (int start = 0; start < points; start += length)
        {
            for (int k = 0; k < length / 2; ++k)
            {
                const auto w = std::polar (1.0, sign * 2.0 * 3.14159265358979323846 * k / length);
                const auto u = x[(size_t) (start + k)], v = x[(size_t) (start + k + length / 2)] * w;
                x[(size_t) (start + k)] = u + v;
                x[(size_t) (start + k + length / 2)] = u - v;
            }
        }
    }

    return x;
}

// Reads bin k of a half spectrum in blocks of four.
std::complex<float> blockBin (const float* data, int k)
{
    const float* block = data + 8 * (k / 4);
    return { block[k % 4], block[4 + k % 4] };
}

// Runs a test body once on the vector path (where the processor has it) and once on the fallback.
struct ScopedVectorPath
{
    explicit ScopedVectorPath (bool allowed) { ZCONVOLUTION4::setAvx2FmaAllowed (allowed); }
    ~ScopedVectorPath() { ZCONVOLUTION4::setAvx2FmaAllowed (true); }
};

const bool bothPaths[] = { true, false };

struct FFTFixture
{
    explicit FFTFixture (int size)
        : fft (size)
    {
    }

    SplitRadixFFT fft;
};

double maxAbs (const std::vector<float>& values)
{
    double m = 0.0;

    for (auto v : values)
        m = std::max (m, (double) std::abs (v));

    return m;
}
} // namespace

//==================================================================================================
// Core complex transforms

TEST (SplitRadixFFT, TransformsMatchDoublePrecisionDft)
{
    // The naive reference is quadratic, hence sizes up to 4096 floats.
    const int sizes[] = { 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096 };

    for (bool vectorPath : bothPaths)
    {
        ScopedVectorPath path (vectorPath);

        for (int sign : { -1, 1 })
        {
            for (int n : sizes)
            {
                SCOPED_TRACE (testing::Message() << (vectorPath ? "vector path" : "fallback path") << " sign " << sign << " n " << n);
                FFTFixture f (n);
                auto data = randomFloats (n, (unsigned) (n + sign));
                const auto reference = naiveDft (data, sign);
                f.fft.transform (data.data(), sign);
                const double tolerance = 2e-6 * std::sqrt ((double) n) * std::log2 ((double) n) + 1e-6;

                for (int k = 0; k < n / 2; ++k)
                {
                    ASSERT_NEAR (data[(size_t) (2 * k)], reference[(size_t) k].real(), tolerance) << "bin " << k;
                    ASSERT_NEAR (data[(size_t) (2 * k + 1)], reference[(size_t) k].imag(), tolerance) << "bin " << k;
                }
            }
        }
    }
}

TEST (SplitRadixFFT, LargeTransformsMatchDoublePrecisionReference)
{
    for (bool vectorPath : bothPaths)
    {
        ScopedVectorPath path (vectorPath);

        for (int sign : { -1, 1 })
        {
            for (int n : { 8192, 16384, 32768 })
            {
                SCOPED_TRACE (testing::Message() << (vectorPath ? "vector path" : "fallback path") << " sign " << sign << " n " << n);
                FFTFixture f (n);
                auto data = randomFloats (n, (unsigned) (3 * n + sign));
                const auto reference = referenceFft (data, sign);
                f.fft.transform (data.data(), sign);
                const double tolerance = 2e-6 * std::sqrt ((double) n) * std::log2 ((double) n);

                for (int k = 0; k < n / 2; ++k)
                {
                    ASSERT_NEAR (data[(size_t) (2 * k)], reference[(size_t) k].real(), tolerance) << "bin " << k;
                    ASSERT_NEAR (data[(size_t) (2 * k + 1)], reference[(size_t) k].imag(), tolerance) << "bin " << k;
                }
            }
        }
    }
}

TEST (SplitRadixFFT, ForwardThenInverseReturnsScaledInput)
{
    for (bool vectorPath : bothPaths)
    {
        SCOPED_TRACE (vectorPath ? "vector path" : "fallback path");
        ScopedVectorPath path (vectorPath);

        for (int n : allSizes)
        {
            SCOPED_TRACE (n);
            FFTFixture f (n);
            const auto input = randomFloats (n, 5u + (unsigned) n);
            auto data = input;
            f.fft.transform (data.data(), -1);
            f.fft.transform (data.data(), 0);
            const float points = (float) (n / 2);
            const double tolerance = 1e-6 * points * std::log2 ((double) n);

            for (int i = 0; i < n; ++i)
                ASSERT_NEAR (data[(size_t) i], points * input[(size_t) i], tolerance) << "index " << i;
        }
    }
}

TEST (SplitRadixFFT, ImpulseAndCosineGiveTheirKnownSpectra)
{
    for (bool vectorPath : bothPaths)
    {
        SCOPED_TRACE (vectorPath ? "vector path" : "fallback path");
        ScopedVectorPath path (vectorPath);

        for (int n : { 16, 64, 1024, 32768 })
        {
            SCOPED_TRACE (n);
            FFTFixture f (n);
            const int points = n / 2;
            std::vector<float> impulse ((size_t) n, 0.0f);
            impulse[0] = 1.0f;
            f.fft.forward (impulse.data());

            for (int k = 0; k < points; ++k)
            {
                ASSERT_FLOAT_EQ (impulse[(size_t) (2 * k)], 1.0f);
                ASSERT_FLOAT_EQ (impulse[(size_t) (2 * k + 1)], 0.0f);
            }

            const int bin = points / 4 + 1;
            std::vector<float> cosine ((size_t) n, 0.0f);

            for (int j = 0; j < points; ++j)
                cosine[(size_t) (2 * j)] = (float) std::cos (2.0 * 3.14159265358979323846 * bin * j / points);

            f.fft.forward (cosine.data());

            for (int k = 0; k < points; ++k)
            {
                const float expected = (k == bin || k == points - bin) ? points / 2.0f : 0.0f;
                ASSERT_NEAR (cosine[(size_t) (2 * k)], expected, 2e-4 * points) << "bin " << k;
                ASSERT_NEAR (cosine[(size_t) (2 * k + 1)], 0.0f, 2e-4 * points) << "bin " << k;
            }
        }
    }
}

TEST (SplitRadixFFT, TablesAreBuiltForTheLargestSizeAndReused)
{
    for (bool vectorPath : bothPaths)
    {
        SCOPED_TRACE (vectorPath ? "vector path" : "fallback path");
        ScopedVectorPath path (vectorPath);

        const int tableSize = 8192;
        std::vector<int> workArea ((size_t) tableSize, 0);
        std::vector<float> table ((size_t) tableSize, 0.0f);
        auto data = randomFloats (4096, 1u);

        SplitRadixFFT::complexForward (4096, data.data(), workArea.data(), table.data());
        EXPECT_EQ (workArea[0], 1024);
        EXPECT_EQ (workArea[1], 1);
        const std::vector<float> tableFor4096 (table.begin(), table.begin() + 1024);

        // A smaller transform reuses the tables unchanged.
        std::vector<float> small (1024);
        auto expected = randomFloats (1024, 2u);
        small = expected;
        SplitRadixFFT::complexForward (1024, small.data(), workArea.data(), table.data());
        EXPECT_EQ (workArea[0], 1024);
        EXPECT_EQ (std::memcmp (tableFor4096.data(), table.data(), 1024 * sizeof (float)), 0);

        // ... and gives the same result as with tables of its own size.
        FFTFixture own (1024);
        own.fft.forward (expected.data());

        for (int i = 0; i < 1024; ++i)
            ASSERT_NEAR (small[(size_t) i], expected[(size_t) i], 1e-4) << i;

        // A larger one rebuilds them.
        auto large = randomFloats (8192, 3u);
        SplitRadixFFT::complexForward (8192, large.data(), workArea.data(), table.data());
        EXPECT_EQ (workArea[0], 2048);

        // Sizes whose stages read the larger table give the results of their own tables, both ways.
        for (int n : { 4096, 2048, 64 })
        {
            for (int sign : { -1, 1 })
            {
                SCOPED_TRACE (testing::Message() << n << " sign " << sign);
                auto shared = randomFloats (n, 4u);
                auto alone = shared;
                SplitRadixFFT::complexTransform (n, sign, shared.data(), workArea.data(), table.data());
                FFTFixture fixture (n);
                fixture.fft.transform (alone.data(), sign);

                for (int i = 0; i < n; ++i)
                    ASSERT_NEAR (shared[(size_t) i], alone[(size_t) i], 1e-4) << i;
            }
        }

        EXPECT_EQ (workArea[0], 2048);
    }
}

TEST (SplitRadixFFT, TwiddleTableHoldsTheDocumentedEntries)
{
    SplitRadixFFT fft (64); // 16 twiddles: h = 8
    fft.ensureTables();
    const float* w = fft.getTable();
    const double delta = std::atan (1.0) / 8;

    EXPECT_EQ (fft.getWorkArea()[0], 16);
    EXPECT_FLOAT_EQ (w[0], 1.0f);
    EXPECT_FLOAT_EQ (w[1], (float) std::cos (delta * 8));
    EXPECT_FLOAT_EQ (w[2], (float) (0.5 / std::cos (delta * 2)));
    EXPECT_FLOAT_EQ (w[3], (float) (0.5 / std::cos (delta * 6)));
    EXPECT_FLOAT_EQ (w[4], (float) std::cos (delta * 4));
    EXPECT_FLOAT_EQ (w[5], (float) std::sin (delta * 4));
    EXPECT_FLOAT_EQ (w[6], (float) std::cos (3 * delta * 4));
    EXPECT_FLOAT_EQ (w[7], (float) -std::sin (3 * delta * 4));
}

//==================================================================================================
// Layout functions and composites

TEST (SplitRadixFFT, ToBlocksThenExpandRestoresSymmetricSpectrum)
{
    for (bool vectorPath : bothPaths)
    {
        SCOPED_TRACE (vectorPath ? "vector path" : "fallback path");
        ScopedVectorPath path (vectorPath);

        for (int n : layoutSizes)
        {
            SCOPED_TRACE (n);
            const int points = n / 2;

            // An exactly conjugate-symmetric spectrum.
            auto spectrum = randomFloats (n, 11u + (unsigned) n);
            spectrum[1] = 0.0f;
            spectrum[(size_t) points + 1] = 0.0f;

            for (int k = points / 2 + 1; k < points; ++k)
            {
                spectrum[(size_t) (2 * k)] = spectrum[(size_t) (2 * (points - k))];
                spectrum[(size_t) (2 * k + 1)] = -spectrum[(size_t) (2 * (points - k) + 1)];
            }

            auto data = spectrum;
            SplitRadixFFT::toBlocks (data.data(), n);

            for (int k = 0; k <= points / 2; ++k)
            {
                ASSERT_EQ (blockBin (data.data(), k).real(), spectrum[(size_t) (2 * k)]) << k;
                ASSERT_EQ (blockBin (data.data(), k).imag(), spectrum[(size_t) (2 * k + 1)]) << k;
            }

            // Whatever lies beyond the blocks is ignored.
            for (int i = 8 * (n / 16 + 1); i < n; ++i)
                data[(size_t) i] = 1234.5f;

            SplitRadixFFT::expand (data.data(), n);
            EXPECT_EQ (data, spectrum);
        }
    }
}

TEST (SplitRadixFFT, PairTransformsEqualSingleTransforms)
{
    for (bool vectorPath : bothPaths)
    {
        SCOPED_TRACE (vectorPath ? "vector path" : "fallback path");
        ScopedVectorPath path (vectorPath);

        for (int n : layoutSizes)
        {
            SCOPED_TRACE (n);
            FFTFixture f (n);
            const auto a = randomRealSignal (n, 21u);
            const auto b = randomRealSignal (n, 22u);
            auto pairA = a, pairB = b, singleA = a, singleB = b;
            f.fft.forwardPair (pairA.data(), pairB.data());
            f.fft.forwardSingle (singleA.data());
            f.fft.forwardSingle (singleB.data());
            const double tolerance = 1e-5 * n;

            for (int k = 0; k <= n / 4; ++k)
            {
                ASSERT_NEAR (std::abs (blockBin (pairA.data(), k) - blockBin (singleA.data(), k)), 0.0, tolerance) << k;
                ASSERT_NEAR (std::abs (blockBin (pairB.data(), k) - blockBin (singleB.data(), k)), 0.0, tolerance) << k;
            }

            // And back: the inverse pair gives M times both signals, like two inverse singles.
            f.fft.inversePair (pairA.data(), pairB.data());
            f.fft.inverseSingle (singleA.data());
            const float points = (float) (n / 2);

            for (int j = 0; j < n / 2; ++j)
            {
                ASSERT_NEAR (pairA[(size_t) (2 * j)], points * a[(size_t) (2 * j)], tolerance) << j;
                ASSERT_NEAR (pairB[(size_t) (2 * j)], points * b[(size_t) (2 * j)], tolerance) << j;
                ASSERT_NEAR (singleA[(size_t) (2 * j)], points * a[(size_t) (2 * j)], tolerance) << j;
            }
        }
    }
}

TEST (SplitRadixFFT, SplitAndJoinRoundTrip)
{
    for (bool vectorPath : bothPaths)
    {
        SCOPED_TRACE (vectorPath ? "vector path" : "fallback path");
        ScopedVectorPath path (vectorPath);

        const int n = 256, points = 128;
        FFTFixture f (n);
        auto z = randomFloats (n, 31u);
        const auto original = z;
        std::vector<float> b ((size_t) n, 0.0f);
        SplitRadixFFT::split (z.data(), b.data(), n);

        EXPECT_EQ (z[1], 0.0f);
        EXPECT_EQ (b[1], 0.0f);
        EXPECT_EQ (z[(size_t) points + 1], 0.0f);
        EXPECT_EQ (b[(size_t) points + 1], 0.0f);

        // Rebuild full symmetric spectra from the half spectra, then join.
        for (int k = points / 2 + 1; k < points; ++k)
        {
            z[(size_t) (2 * k)] = z[(size_t) (2 * (points - k))];
            z[(size_t) (2 * k + 1)] = -z[(size_t) (2 * (points - k) + 1)];
            b[(size_t) (2 * k)] = b[(size_t) (2 * (points - k))];
            b[(size_t) (2 * k + 1)] = -b[(size_t) (2 * (points - k) + 1)];
        }

        SplitRadixFFT::join (z.data(), b.data(), n);

        for (int i = 0; i < n; ++i)
            ASSERT_NEAR (z[(size_t) i], original[(size_t) i], 1e-6) << i;
    }
}

TEST (SplitRadixFFT, PackingHelpersMoveTheDocumentedSlots)
{
    const int n = 8;
    const float a[4] = { 1, 2, 3, 4 }, b[4] = { 5, 6, 7, 8 };
    float out[8];
    SplitRadixFFT::interleave (a, b, out, n);
    EXPECT_EQ (std::vector<float> (out, out + 8), (std::vector<float> { 1, 5, 2, 6, 3, 7, 4, 8 }));

    SplitRadixFFT::realToComplex (a, out, n);
    EXPECT_EQ (std::vector<float> (out, out + 8), (std::vector<float> { 1, 0, 2, 0, 3, 0, 4, 0 }));

    float y[8] = { 9, -1, 10, -1, 11, -1, 12, -1 };
    SplitRadixFFT::packSecond (out, y, n);
    EXPECT_EQ (std::vector<float> (out, out + 8), (std::vector<float> { 1, 9, 2, 10, 3, 11, 4, 12 }));

    float z[8] = {};
    SplitRadixFFT::unpackSecond (out, z, n);
    EXPECT_EQ (std::vector<float> (z, z + 8), (std::vector<float> { 9, 0, 10, 0, 11, 0, 12, 0 }));
}

TEST (SplitRadixFFT, TwoRealAndOneRealFormsMatchTheComplexTransform)
{
    const int n = 1024, points = 512;
    FFTFixture f (n);
    const auto a = randomFloats (points, 41u);
    const auto b = randomFloats (points, 42u);
    std::vector<float> out1 ((size_t) n), out2 ((size_t) n), fullA ((size_t) n), fullB ((size_t) n);
    f.fft.forwardTwoReal (a.data(), b.data(), out1.data(), out2.data());
    f.fft.forwardReal (a.data(), fullA.data());
    f.fft.forwardReal (b.data(), fullB.data());

    for (int i = 0; i <= points + 1; ++i)
    {
        ASSERT_NEAR (out1[(size_t) i], fullA[(size_t) i], 1e-3) << i;
        ASSERT_NEAR (out2[(size_t) i], fullB[(size_t) i], 1e-3) << i;
    }
}

//==================================================================================================
// Stepped transforms

TEST (SplitRadixFFT, StepCountsPerSize)
{
    struct Case
    {
        int n, divisions, steps, leafBlocks;
    };
    const Case cases[] = {
        { 128, 0, 15, 0 },
        { 512, 0, 15, 0 },
        { 1024, 1, 16, 3 },
        { 2048, 1, 16, 3 },
        { 4096, 2, 17, 15 },
        { 8192, 2, 17, 15 },
        { 16384, 3, 18, 63 },
        { 32768, 3, 18, 63 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.n);
        EXPECT_EQ (SplitRadixFFT::getNumDivisions (c.n), c.divisions);
        EXPECT_EQ (SplitRadixFFT::getStepsPerTransform (c.n), c.steps);

        if (c.n > 512)
        {
            EXPECT_EQ (SplitRadixFFT::getLeafBlocks (c.n), c.leafBlocks);
        }
    }
}

TEST (SplitRadixFFT, SteppedCompositesAreBitIdenticalToWholeOnes)
{
    for (bool vectorPath : bothPaths)
    {
        SCOPED_TRACE (vectorPath ? "vector path" : "fallback path");
        ScopedVectorPath path (vectorPath);

        for (int n : { 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768 })
        {
            for (int sign : { -1, 1 })
            {
                for (bool pair : { false, true })
                {
                    SCOPED_TRACE (testing::Message() << "n " << n << " sign " << sign << " pair " << pair);
                    FFTFixture whole (n);
                    std::vector<int> workArea ((size_t) n / 2, 0);
                    std::vector<float> table ((size_t) n / 2, 0.0f);

                    std::vector<float> x, y;

                    if (sign < 0)
                    {
                        x = randomRealSignal (n, 51u);
                        y = randomRealSignal (n, 52u);
                    }
                    else
                    {
                        // A product-like half spectrum in blocks.
                        x = randomRealSignal (n, 53u);
                        y = randomRealSignal (n, 54u);
                        whole.fft.forwardPair (x.data(), y.data());
                    }

                    auto steppedX = x, steppedY = y;

                    if (sign < 0)
                        pair ? whole.fft.forwardPair (x.data(), y.data()) : whole.fft.forwardSingle (x.data());
                    else
                        pair ? whole.fft.inversePair (x.data(), y.data()) : whole.fft.inverseSingle (x.data());

                    const int steps = SplitRadixFFT::getStepsPerTransform (n);
                    const int leafBlocks = n > 512 ? SplitRadixFFT::getLeafBlocks (n) : 0;

                    PelmoraTest::ScopedAllocationCounter counter;

                    for (int s = 0; s < steps; ++s)
                    {
                        if (pair)
                            SplitRadixFFT::stepPair (s, leafBlocks, n, sign, steppedX.data(), steppedY.data(), workArea.data(), table.data());
                        else
                            SplitRadixFFT::stepSingle (s, leafBlocks, n, sign, steppedX.data(), workArea.data(), table.data());
                    }

                    EXPECT_EQ (counter.getCount(), 0u);
                    EXPECT_EQ (std::memcmp (steppedX.data(), x.data(), (size_t) n * sizeof (float)), 0);

                    if (pair)
                    {
                        EXPECT_EQ (std::memcmp (steppedY.data(), y.data(), (size_t) n * sizeof (float)), 0);
                    }
                }
            }
        }
    }
}

TEST (SplitRadixFFT, StepsBeyondTheScheduleAndSmallSizesOnlyActInStepZero)
{
    const int n = 512;
    std::vector<int> workArea ((size_t) n, 0);
    std::vector<float> table ((size_t) n, 0.0f);
    auto x = randomRealSignal (n, 61u);
    const auto original = x;

    for (int s = 1; s < 15; ++s)
        SplitRadixFFT::stepSingle (s, 0, n, -1, x.data(), workArea.data(), table.data());

    EXPECT_EQ (x, original);
    SplitRadixFFT::stepSingle (0, 0, n, -1, x.data(), workArea.data(), table.data());
    EXPECT_NE (x, original);
}

TEST (SplitRadixFFT, ObjectAllocatesLabelledTablesAndReleasesThem)
{
    SplitRadixFFT fft (2048);
    EXPECT_EQ (fft.getSize(), 2048);
    ASSERT_NE (fft.getWorkArea(), nullptr);
    ASSERT_NE (fft.getTable(), nullptr);
    EXPECT_EQ (fft.getWorkArea()[0], 0);
    EXPECT_EQ (fft.getTable()[0], 0.0f);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (fft.getTable()) % 16, 0u);

    fft.release();
    EXPECT_EQ (fft.getWorkArea(), nullptr);
    EXPECT_EQ (fft.getTable(), nullptr);
    fft.release(); // harmless twice
}

TEST (SplitRadixFFT, TransformsAllocateNothing)
{
    const int n = 16384;
    FFTFixture f (n);
    auto x = randomRealSignal (n, 71u), y = randomRealSignal (n, 72u);
    f.fft.ensureTables();

    PelmoraTest::ScopedAllocationCounter counter;
    f.fft.forwardPair (x.data(), y.data());
    f.fft.inversePair (x.data(), y.data());
    f.fft.forwardSingle (x.data());
    f.fft.inverseSingle (x.data());
    EXPECT_EQ (counter.getCount(), 0u);
    EXPECT_LT (maxAbs (x), 1e12);
}
