#include "engine/CpuFeatures.h"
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
    struct ScopedWidePath
    {
        explicit ScopedWidePath (bool allowed) { ZCONVOLUTION4::setAvx2FmaAllowed (allowed); }
        ~ScopedWidePath() { ZCONVOLUTION4::setAvx2FmaAllowed (true); }
    };

    // Block counts around the two-block vector step, on the wide and the fallback path.
    for (auto [wide, blocks] : { std::pair { true, 1 }, { true, 2 }, { true, 3 }, { true, 4 }, { true, 7 }, { true, 129 },
                                 { false, 1 }, { false, 3 }, { false, 129 } })
    {
        ScopedWidePath path (wide);
        SCOPED_TRACE (testing::Message() << "blocks " << blocks << (wide ? " wide" : " fallback"));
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
