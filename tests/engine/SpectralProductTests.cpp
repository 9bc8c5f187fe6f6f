// Every multiply-accumulate implementation the CPU runs gives the scalar result.
#include "engine/SpectralProduct.h"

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

    for (int blocks : { 1, 3, 17, 129 })
    {
        constexpr int pairs = 5;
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

        auto run = [&] (Impl impl, int operation)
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
                        << "implementation " << (int) impl << ", operation " << operation << ", blocks " << blocks << ", float " << i;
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
