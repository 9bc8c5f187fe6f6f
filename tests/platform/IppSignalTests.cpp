// Our FFT layer against a double-precision DFT: the packed real transform and its inverse, the
// complex transform, aligned allocation and the once-only start-up flag.
#include "platform/IppFFT.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
using Spectrum = std::vector<std::complex<double>>;

/** Bin k of the DFT of x (sign -1 forward), in double precision, from a table of e^(i 2 pi m / n). */
std::complex<double> dftBin (const std::vector<std::complex<double>>& x, const std::vector<std::complex<double>>& roots,
                             size_t k, int sign)
{
    // Sums x[j]·w^(jk) straight from the table. Reducing j·k mod n keeps every angle an exact
    // table entry; for n = 8, k = 3, j = 5 it reads roots[15 % 8] = roots[7].
    const size_t n = x.size();
    std::complex<double> sum;
    for (size_t j = 0; j < n; ++j)
    {
        const auto root = roots[(j * k) % n];
        // Conjugating e^(i2πm/n) gives e^(-i2πm/n), so sign -1 is the forward transform and any
        // other sign the unscaled inverse.
        sum += x[j] * (sign < 0 ? std::conj (root) : root);
    }
    return sum;
}

std::vector<std::complex<double>> rootsOfUnity (size_t n)
{
    std::vector<std::complex<double>> roots (n);
    for (size_t m = 0; m < n; ++m)
        roots[m] = std::polar (1.0, 2.0 * 3.14159265358979323846 * (double) m / (double) n);
    return roots;
}

// O(n²) per transform, so only the complex test (at most 2048 points) uses the whole spectrum; the
// real test checks chosen bins one at a time.
Spectrum naiveDft (const std::vector<std::complex<double>>& x, int sign)
{
    const auto roots = rootsOfUnity (x.size());
    Spectrum out (x.size());
    for (size_t k = 0; k < x.size(); ++k)
        out[k] = dftBin (x, roots, k, sign);
    return out;
}

/** The bins checked at size n: all of them up to 1024 points, else every bin near the ends and
    near n / 4 plus a spread of others. */
std::vector<size_t> binsToCheck (size_t n)
{
    // Only bins 0..n/2 are listed because a real input's spectrum is conjugate-symmetric. The n <=
    // 1024 test comes first, so the n/4 - 10 terms are only reached for larger n.
    std::vector<size_t> bins;
    for (size_t k = 0; k <= n / 2; ++k)
        if (n <= 1024 || k < 20 || k > n / 2 - 20 || (k > n / 4 - 10 && k < n / 4 + 10) || k % 97 == 0)
            bins.push_back (k);
    return bins;
}

std::vector<float> randomFloats (size_t n, unsigned seed)
{
    // A fixed seed makes each failing order reproduce the same input.
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> v (n);
    for (auto& x : v)
        x = dist (rng);
    return v;
}
} // namespace

TEST (IppRealFFT, PackedForwardMatchesNaiveDftAndInverseRestoresTheSignal)
{
    for (int order = 1; order <= 14; ++order)
    {
        SCOPED_TRACE (order);
        const int n = 1 << order;
        IPP::FFT_R_32 fft (order);
        ASSERT_NE (fft.spec, nullptr);
        EXPECT_EQ (fft.fftSize, n);
        EXPECT_EQ (fft.halfFftSize, n / 2);
        EXPECT_EQ (fft.fftOrder, order);

        const auto x = randomFloats ((size_t) n, 100u + (unsigned) order);
        const std::vector<std::complex<double>> input (x.begin(), x.end());
        const auto roots = rootsOfUnity ((size_t) n);

        // The transform runs in place on this 64-byte-aligned buffer, which is released with
        // free64 below.
        auto* data = static_cast<float*> (IPP::malloc64 (n * (int) sizeof (float)));
        std::copy (x.begin(), x.end(), data);
        {
            // Counts heap allocations made during forward, which must be none once the transform
            // object exists.
            PelmoraTest::ScopedAllocationCounter counter;
            fft.forward (data);
            EXPECT_EQ (counter.getCount(), 0u);
        }

        // Rounding error grows with size and depth, e.g. order 10 allows 2e-6 · 1024 · √10 ≈
        // 0.0065.
        const double tolerance = 2.0e-6 * n * std::sqrt ((double) order);

        for (size_t k : binsToCheck ((size_t) n))
        {
            const auto expected = dftBin (input, roots, k, -1);

            // Packed layout read here: data[0] holds DC, data[n-1] Nyquist, and bin k has its real
            // part at 2k-1 and imaginary part at 2k. For n = 8: bin 1 uses data[1..2], bin 3 uses
            // data[5..6], Nyquist data[7].
            if (k == 0 || k == (size_t) n / 2)
            {
                ASSERT_NEAR (data[k == 0 ? 0 : n - 1], expected.real(), tolerance) << "bin " << k;
                // A real signal's DC and Nyquist bins have no imaginary part, which is why the
                // packing can drop them.
                ASSERT_NEAR (expected.imag(), 0.0, tolerance);
                continue;
            }

            ASSERT_NEAR (data[2 * k - 1], expected.real(), tolerance) << "Re " << k;
            ASSERT_NEAR (data[2 * k], expected.imag(), tolerance) << "Im " << k;
        }

        // Comparing to x directly means the inverse already divides by n.
        fft.inverse (data);
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR (data[i], x[(size_t) i], 1.0e-5) << i;

        IPP::free64 (data);
    }
}

TEST (IppRealFFT, LargestOrdersRoundTripAndOutOfRangeOrdersDoNothing)
{
    // Orders above 14 make the naive DFT too slow, so only the DC sum and the round trip are
    // checked.
    for (int order : { 15, 16 })
    {
        IPP::FFT_R_32 fft (order);
        const auto x = randomFloats ((size_t) fft.fftSize, 7);
        auto data = x;
        fft.forward (data.data());
        double dc = 0.0;
        for (float v : x)
            dc += v;
        EXPECT_NEAR (data[0], dc, 1.0e-2);
        fft.inverse (data.data());
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR (data[i], x[i], 1.0e-5) << i;
    }

    // -1 and 17 lie outside the supported orders: no spec is made and forward must leave data
    // untouched.
    for (int order : { -1, 17 })
    {
        EXPECT_EQ (IPP::getRealFFTSizes (order).specSize, 0);
        IPP::FFT_R_32 fft (order);
        EXPECT_EQ (fft.spec, nullptr);
        float data[4] = { 1, 2, 3, 4 };
        fft.forward (data);
        EXPECT_EQ (data[1], 2.0f);
    }
}

TEST (IppComplexFFT, ForwardMatchesNaiveDftAndInverseIsScaled)
{
    // Order 0 is a one-point transform, where the output equals the input.
    for (int order : { 0, 1, 2, 3, 5, 8, 11 })
    {
        SCOPED_TRACE (order);
        const int n = 1 << order;
        IPP::FFT_C_32fc fft (order);
        ASSERT_NE (fft.spec, nullptr);

        const auto re = randomFloats ((size_t) n, 200u + (unsigned) order), im = randomFloats ((size_t) n, 300u + (unsigned) order);
        std::vector<IPP::Complex32> data ((size_t) n);
        std::vector<std::complex<double>> input ((size_t) n);
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            data[i] = { re[i], im[i] };
            input[i] = { re[i], im[i] };
        }

        const auto expected = naiveDft (input, -1);
        fft.forward (data.data());
        // For n = 2048 this allows about 0.0082.
        const double tolerance = 4.0e-6 * n + 1.0e-6;
        for (size_t k = 0; k < (size_t) n; ++k)
        {
            ASSERT_NEAR (data[k].re, expected[k].real(), tolerance) << k;
            ASSERT_NEAR (data[k].im, expected[k].imag(), tolerance) << k;
        }

        fft.inverse (data.data());
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            ASSERT_NEAR (data[i].re, re[i], 1.0e-5) << i;
            ASSERT_NEAR (data[i].im, im[i], 1.0e-5) << i;
        }
    }
}

TEST (IppSignal, AlignedAllocationAndOnceOnlyStart)
{
    for (int bytes : { 1, 63, 64, 1000 })
    {
        void* p = IPP::malloc64 (bytes);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (p) % 64, 0u);
        IPP::free64 (p);
    }

    // Zero bytes yields null, and free64 must accept null.
    EXPECT_EQ (IPP::malloc64 (0), nullptr);
    IPP::free64 (nullptr);

    // Whatever the first call returns, the flag is set afterwards and a second call reports false.
    IPP::initialiseOnce();
    EXPECT_TRUE (IPP::isInitialised());
    EXPECT_FALSE (IPP::initialiseOnce());
}
