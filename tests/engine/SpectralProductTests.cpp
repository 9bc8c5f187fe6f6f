#include "engine/MemoryManager.h"
#include "engine/SpectralProduct.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

using ZCONVOLUTION4::MemoryManager;
using ZCONVOLUTION4::SpectralProduct;

TEST (SpectralProduct, MultipliesSplitBlocksComplexWise)
{
    // Block counts around the two-block vector step (the implementations are compared below).
    for (int blocks : { 1, 2, 3, 4, 7, 129 })
    {
        SCOPED_TRACE (blocks);
        MemoryManager memory;
        const int floats = 8 * blocks;
        auto* a = static_cast<float*> (memory.allocate (floats * 4, "a"));
        auto* b = static_cast<float*> (memory.allocate (floats * 4, "b"));
        auto* product = static_cast<float*> (memory.allocate (floats * 4, "product"));
        auto* sum = static_cast<float*> (memory.allocate (floats * 4, "sum"));
        std::mt19937 generator ((unsigned) blocks);
        std::uniform_real_distribution<float> distribution (-2.0f, 2.0f);

        for (int i = 0; i < floats; ++i)
        {
            a[i] = distribution (generator);
            b[i] = distribution (generator);
            product[i] = 1000.0f;
            sum[i] = (float) i;
        }

        PelmoraTest::ScopedAllocationCounter counter;
        SpectralProduct::multiply (a, b, product, blocks, true);
        SpectralProduct::multiply (a, b, sum, blocks, false);
        EXPECT_EQ (counter.getCount(), 0u);

        for (int block = 0; block < blocks; ++block)
        {
            for (int k = 0; k < 4; ++k)
            {
                const int re = 8 * block + k, im = re + 4;
                const double expectedRe = (double) a[re] * b[re] - (double) a[im] * b[im];
                const double expectedIm = (double) a[re] * b[im] + (double) a[im] * b[re];
                ASSERT_NEAR (product[re], expectedRe, 1e-5);
                ASSERT_NEAR (product[im], expectedIm, 1e-5);
                ASSERT_NEAR (sum[re], re + expectedRe, 1e-4);
                ASSERT_NEAR (sum[im], im + expectedIm, 1e-4);
            }
        }
    }
}

// Every multiply-accumulate implementation the CPU runs gives the scalar result.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

using ZCONVOLUTION4::SpectralProduct;

namespace
{
struct AlignedSpectrum
{
    explicit AlignedSpectrum (int blocks, unsigned seed)
        : storage ((size_t) blocks * 8 + 8)
    {
        auto address = reinterpret_cast<std::uintptr_t> (storage.data());
        data = storage.data() + ((16 - address % 16) % 16) / sizeof (float);
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
        for (int i = 0; i < blocks * 8; ++i)
            data[i] = dist (rng);
    }

    std::vector<float> storage;
    float* data;
};

struct ImplementationGuard
{
    SpectralProduct::Implementation saved = SpectralProduct::getImplementation();
    ~ImplementationGuard() { SpectralProduct::setImplementation (saved); }
};
} // namespace

TEST (SpectralProduct, ImplementationsAgreeWithScalar)
{
    using Impl = SpectralProduct::Implementation;
    ImplementationGuard guard;

    // Block counts of the delay lines' spectra and quarters, including ones that the sum kernels
    // cut into several tiles; pair counts that end on a pair and on a single product.
    for (auto [blocks, pairs] : { std::pair { 1, 5 }, { 3, 4 }, { 17, 1 }, { 129, 5 }, { 257, 4 }, { 300, 3 }, { 513, 6 }, { 33, 19 } })
    {
        std::vector<AlignedSpectrum> a, b;
        for (int p = 0; p < pairs; ++p)
        {
            a.emplace_back (blocks, 10u + (unsigned) p);
            b.emplace_back (blocks, 20u + (unsigned) p);
        }
        std::vector<const float*> ap, bp;
        for (int p = 0; p < pairs; ++p)
        {
            ap.push_back (a[(size_t) p].data);
            bp.push_back (b[(size_t) p].data);
        }

        // Structured bindings are copied in by name: C++17 (and clang before 16) cannot capture them.
        auto run = [&, blocks = blocks, pairs = pairs] (Impl impl, int operation)
        {
            SpectralProduct::setImplementation (impl);
            AlignedSpectrum dst (blocks, 99);

            if (operation == 0)
                SpectralProduct::multiply (ap[0], bp[0], dst.data, blocks, true);
            else if (operation == 1)
                SpectralProduct::multiply (ap[0], bp[0], dst.data, blocks, false);
            else
                SpectralProduct::multiplySum (ap.data(), bp.data(), pairs, dst.data, blocks, operation == 3);

            return std::vector<float> (dst.data, dst.data + blocks * 8);
        };

        for (int operation = 0; operation < 4; ++operation)
        {
            const auto expected = run (Impl::scalar, operation);

            for (Impl impl : { Impl::sse, Impl::avx2 })
            {
                if (! SpectralProduct::isSupported (impl))
                    continue;

                const auto actual = run (impl, operation);

                for (size_t i = 0; i < expected.size(); ++i)
                    ASSERT_NEAR (expected[i], actual[i], 1.0e-5f)
                        << "implementation " << (int) impl << ", operation " << operation << ", blocks " << blocks << ", pairs " << pairs << ", float " << i;
            }
        }
    }
}

TEST (SpectralProduct, ComplexProductOfOneBin)
{
    AlignedSpectrum a (1, 1), b (1, 2), dst (1, 3);
    for (int j = 0; j < 8; ++j)
        a.data[j] = b.data[j] = 0.0f;

    a.data[2] = 1.0f; a.data[6] = 2.0f;   // bin 2: 1 + 2i
    b.data[2] = 3.0f; b.data[6] = -1.0f;  // bin 2: 3 - i
    dst.data[2] = 10.0f; dst.data[6] = 20.0f;

    SpectralProduct::accumulate (a.data, b.data, dst.data, 1);
    EXPECT_FLOAT_EQ (10.0f + 5.0f, dst.data[2]);
    EXPECT_FLOAT_EQ (20.0f + 5.0f, dst.data[6]);

    SpectralProduct::overwrite (a.data, b.data, dst.data, 1);
    EXPECT_FLOAT_EQ (5.0f, dst.data[2]);
    EXPECT_FLOAT_EQ (5.0f, dst.data[6]);
    EXPECT_FLOAT_EQ (0.0f, dst.data[0]);
}

TEST (SpectralProduct, SumListGivesEachSumInTurn)
{
    // A delay line's step: sums of few and many pairs (around the widths of the kernel's passes),
    // replacing and adding, one and several tiles, and sums without pairs, which zero a replaced
    // destination and leave an added one alone. The list must give what each sum gives alone.
    using Impl = SpectralProduct::Implementation;
    ImplementationGuard guard;

    struct SumCase
    {
        int blocks, pairs;
        bool accumulate;
    };
    const SumCase cases[] = { { 17, 1, false }, { 17, 15, true },  { 129, 8, false }, { 33, 0, false },
                              { 513, 12, true }, { 300, 13, false }, { 33, 0, true }, { 129, 20, true },
                              { 161, 9, false }, { 2, 30, false },  { 257, 4, true } };

    std::vector<std::vector<AlignedSpectrum>> a, b;
    std::vector<std::vector<const float*>> ap, bp;
    unsigned seed = 100;

    for (const auto& c : cases)
    {
        a.emplace_back();
        b.emplace_back();
        ap.emplace_back();
        bp.emplace_back();

        for (int p = 0; p < c.pairs; ++p)
        {
            a.back().emplace_back (c.blocks, seed++);
            b.back().emplace_back (c.blocks, seed++);
        }

        for (int p = 0; p < c.pairs; ++p)
        {
            ap.back().push_back (a.back()[(size_t) p].data);
            bp.back().push_back (b.back()[(size_t) p].data);
        }
    }

    // The scalar kernel's sums, one at a time.
    std::vector<AlignedSpectrum> reference;
    SpectralProduct::setImplementation (Impl::scalar);

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        reference.emplace_back (cases[i].blocks, 500u + (unsigned) i);
        SpectralProduct::multiplySum (ap[i].data(), bp[i].data(), cases[i].pairs, reference[i].data, cases[i].blocks,
                                      cases[i].accumulate);
    }

    for (Impl impl : { Impl::scalar, Impl::sse, Impl::avx2 })
    {
        if (! SpectralProduct::setImplementation (impl))
            continue;

        SCOPED_TRACE ((int) impl);
        std::vector<AlignedSpectrum> alone, listed;
        std::vector<SpectralProduct::Sum> list;

        for (size_t i = 0; i < std::size (cases); ++i)
        {
            alone.emplace_back (cases[i].blocks, 500u + (unsigned) i);
            listed.emplace_back (cases[i].blocks, 500u + (unsigned) i);
        }

        for (size_t i = 0; i < std::size (cases); ++i)
        {
            const auto& c = cases[i];
            SpectralProduct::multiplySum (ap[i].data(), bp[i].data(), c.pairs, alone[i].data, c.blocks, c.accumulate);
            list.push_back ({ ap[i].data(), bp[i].data(), c.pairs, listed[i].data, c.blocks, c.accumulate });
        }

        PelmoraTest::ScopedAllocationCounter counter;
        SpectralProduct::multiplySums (list.data(), (int) list.size());
        EXPECT_EQ (counter.getCount(), 0u);

        for (size_t i = 0; i < std::size (cases); ++i)
        {
            const AlignedSpectrum before (cases[i].blocks, 500u + (unsigned) i);

            for (int f = 0; f < 8 * cases[i].blocks; ++f)
            {
                ASSERT_EQ (alone[i].data[f], listed[i].data[f]) << "sum " << i << ", float " << f;
                ASSERT_NEAR (reference[i].data[f], listed[i].data[f], 1.0e-4f) << "sum " << i << ", float " << f;

                if (cases[i].pairs == 0)
                {
                    ASSERT_EQ (listed[i].data[f], cases[i].accumulate ? before.data[f] : 0.0f) << "sum " << i;
                }
            }
        }
    }
}
