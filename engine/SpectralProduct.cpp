#include "engine/SpectralProduct.h"
#include "engine/CpuFeatures.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64)
 #define ZCONV_X86 1
 #include <immintrin.h>
#else
 #define ZCONV_X86 0
#endif

namespace ZCONVOLUTION4
{
namespace
{
//==============================================================================
// Scalar reference: one block = re[0..3], im[0..3].
void accumulateScalar (const float* a, const float* b, float* dst, int blocks) noexcept
{
    for (int blk = 0; blk < blocks; ++blk, a += 8, b += 8, dst += 8)
    {
        for (int j = 0; j < 4; ++j)
        {
            const float ar = a[j], ai = a[j + 4], br = b[j], bi = b[j + 4];
            dst[j] += ar * br - ai * bi;
            dst[j + 4] += ar * bi + ai * br;
        }
    }
}

void overwriteScalar (const float* a, const float* b, float* dst, int blocks) noexcept
{
    for (int blk = 0; blk < blocks; ++blk, a += 8, b += 8, dst += 8)
    {
        for (int j = 0; j < 4; ++j)
        {
            const float ar = a[j], ai = a[j + 4], br = b[j], bi = b[j + 4];
            dst[j] = ar * br - ai * bi;
            dst[j + 4] = ar * bi + ai * br;
        }
    }
}

void multiplySumScalar (const float* const* a, const float* const* b, int count, float* dst, int blocks,
                        bool accumulateIntoDst) noexcept
{
    for (int blk = 0; blk < blocks; ++blk)
    {
        const int off = blk * 8;
        float re[4] = {}, im[4] = {};

        if (accumulateIntoDst)
            for (int j = 0; j < 4; ++j)
            {
                re[j] = dst[off + j];
                im[j] = dst[off + j + 4];
            }

        for (int c = 0; c < count; ++c)
        {
            const float* x = a[c] + off;
            const float* y = b[c] + off;

            for (int j = 0; j < 4; ++j)
            {
                re[j] += x[j] * y[j] - x[j + 4] * y[j + 4];
                im[j] += x[j] * y[j + 4] + x[j + 4] * y[j];
            }
        }

        for (int j = 0; j < 4; ++j)
        {
            dst[off + j] = re[j];
            dst[off + j + 4] = im[j];
        }
    }
}

#if ZCONV_X86
//==============================================================================
// SSE: four bins per vector, straight from the split layout.
constexpr int prefetchAhead = 96; // bytes

inline void prefetchAll (const float* a, const float* b, const float* dst) noexcept
{
    _mm_prefetch (reinterpret_cast<const char*> (a) + prefetchAhead, _MM_HINT_NTA);
    _mm_prefetch (reinterpret_cast<const char*> (b) + prefetchAhead, _MM_HINT_NTA);
    _mm_prefetch (reinterpret_cast<const char*> (dst) + prefetchAhead, _MM_HINT_T0);
}

void accumulateSse (const float* a, const float* b, float* dst, int blocks) noexcept
{
    for (int blk = 0; blk < blocks; ++blk, a += 8, b += 8, dst += 8)
    {
        prefetchAll (a, b, dst);
        const __m128 ar = _mm_load_ps (a), ai = _mm_load_ps (a + 4);
        const __m128 br = _mm_load_ps (b), bi = _mm_load_ps (b + 4);
        const __m128 re = _mm_sub_ps (_mm_mul_ps (ar, br), _mm_mul_ps (ai, bi));
        const __m128 im = _mm_add_ps (_mm_mul_ps (ar, bi), _mm_mul_ps (ai, br));
        _mm_store_ps (dst, _mm_add_ps (_mm_load_ps (dst), re));
        _mm_store_ps (dst + 4, _mm_add_ps (_mm_load_ps (dst + 4), im));
    }
}

void overwriteSse (const float* a, const float* b, float* dst, int blocks) noexcept
{
    for (int blk = 0; blk < blocks; ++blk, a += 8, b += 8, dst += 8)
    {
        prefetchAll (a, b, dst);
        const __m128 ar = _mm_load_ps (a), ai = _mm_load_ps (a + 4);
        const __m128 br = _mm_load_ps (b), bi = _mm_load_ps (b + 4);
        _mm_store_ps (dst, _mm_sub_ps (_mm_mul_ps (ar, br), _mm_mul_ps (ai, bi)));
        _mm_store_ps (dst + 4, _mm_add_ps (_mm_mul_ps (ar, bi), _mm_mul_ps (ai, br)));
    }
}

void multiplySumSse (const float* const* a, const float* const* b, int count, float* dst, int blocks,
                     bool accumulateIntoDst) noexcept
{
    int blk = 0;

    for (; blk + 2 <= blocks; blk += 2)
    {
        const int off = blk * 8;
        __m128 re0, im0, re1, im1;

        if (accumulateIntoDst)
        {
            re0 = _mm_load_ps (dst + off);
            im0 = _mm_load_ps (dst + off + 4);
            re1 = _mm_load_ps (dst + off + 8);
            im1 = _mm_load_ps (dst + off + 12);
        }
        else
        {
            re0 = im0 = re1 = im1 = _mm_setzero_ps();
        }

        for (int c = 0; c < count; ++c)
        {
            const float* x = a[c] + off;
            const float* y = b[c] + off;
            const __m128 ar0 = _mm_load_ps (x), ai0 = _mm_load_ps (x + 4);
            const __m128 br0 = _mm_load_ps (y), bi0 = _mm_load_ps (y + 4);
            const __m128 ar1 = _mm_load_ps (x + 8), ai1 = _mm_load_ps (x + 12);
            const __m128 br1 = _mm_load_ps (y + 8), bi1 = _mm_load_ps (y + 12);
            re0 = _mm_add_ps (re0, _mm_sub_ps (_mm_mul_ps (ar0, br0), _mm_mul_ps (ai0, bi0)));
            im0 = _mm_add_ps (im0, _mm_add_ps (_mm_mul_ps (ar0, bi0), _mm_mul_ps (ai0, br0)));
            re1 = _mm_add_ps (re1, _mm_sub_ps (_mm_mul_ps (ar1, br1), _mm_mul_ps (ai1, bi1)));
            im1 = _mm_add_ps (im1, _mm_add_ps (_mm_mul_ps (ar1, bi1), _mm_mul_ps (ai1, br1)));
        }

        _mm_store_ps (dst + off, re0);
        _mm_store_ps (dst + off + 4, im0);
        _mm_store_ps (dst + off + 8, re1);
        _mm_store_ps (dst + off + 12, im1);
    }

    if (blk < blocks)
    {
        const int off = blk * 8;
        __m128 re0 = accumulateIntoDst ? _mm_load_ps (dst + off) : _mm_setzero_ps();
        __m128 im0 = accumulateIntoDst ? _mm_load_ps (dst + off + 4) : _mm_setzero_ps();

        for (int c = 0; c < count; ++c)
        {
            const float* x = a[c] + off;
            const float* y = b[c] + off;
            const __m128 ar0 = _mm_load_ps (x), ai0 = _mm_load_ps (x + 4);
            const __m128 br0 = _mm_load_ps (y), bi0 = _mm_load_ps (y + 4);
            re0 = _mm_add_ps (re0, _mm_sub_ps (_mm_mul_ps (ar0, br0), _mm_mul_ps (ai0, bi0)));
            im0 = _mm_add_ps (im0, _mm_add_ps (_mm_mul_ps (ar0, bi0), _mm_mul_ps (ai0, br0)));
        }

        _mm_store_ps (dst + off, re0);
        _mm_store_ps (dst + off + 4, im0);
    }
}

//==============================================================================
// AVX2/FMA. Per-product kernels use fused multiply-adds on four-bin vectors. The sum kernel keeps
// one whole block [re | im] per 256-bit register: with K' the block with its halves swapped,
// X·K = [ar·br | ai·bi] and X·K' = [ar·bi | ai·br], so re = lo − hi of the first sum and
// im = lo + hi of the second; the halves are combined once, after all pairs are summed.
#define ZCONV_AVX2 __attribute__ ((target ("avx2,fma")))

ZCONV_AVX2 void accumulateAvx2 (const float* a, const float* b, float* dst, int blocks) noexcept
{
    for (int blk = 0; blk < blocks; ++blk, a += 8, b += 8, dst += 8)
    {
        prefetchAll (a, b, dst);
        const __m128 ar = _mm_load_ps (a), ai = _mm_load_ps (a + 4);
        const __m128 br = _mm_load_ps (b), bi = _mm_load_ps (b + 4);
        __m128 re = _mm_load_ps (dst), im = _mm_load_ps (dst + 4);
        re = _mm_fnmadd_ps (ai, bi, _mm_fmadd_ps (ar, br, re));
        im = _mm_fmadd_ps (ai, br, _mm_fmadd_ps (ar, bi, im));
        _mm_store_ps (dst, re);
        _mm_store_ps (dst + 4, im);
    }
}

ZCONV_AVX2 void overwriteAvx2 (const float* a, const float* b, float* dst, int blocks) noexcept
{
    for (int blk = 0; blk < blocks; ++blk, a += 8, b += 8, dst += 8)
    {
        prefetchAll (a, b, dst);
        const __m128 ar = _mm_load_ps (a), ai = _mm_load_ps (a + 4);
        const __m128 br = _mm_load_ps (b), bi = _mm_load_ps (b + 4);
        _mm_store_ps (dst, _mm_fnmadd_ps (ai, bi, _mm_mul_ps (ar, br)));
        _mm_store_ps (dst + 4, _mm_fmadd_ps (ai, br, _mm_mul_ps (ar, bi)));
    }
}

ZCONV_AVX2 inline __m256 swapHalves (__m256 v) noexcept { return _mm256_permute2f128_ps (v, v, 1); }

ZCONV_AVX2 inline void storeCombined (float* dst, __m256 direct, __m256 crossed, bool accumulateIntoDst) noexcept
{
    const __m128 re = _mm_sub_ps (_mm256_castps256_ps128 (direct), _mm256_extractf128_ps (direct, 1));
    const __m128 im = _mm_add_ps (_mm256_castps256_ps128 (crossed), _mm256_extractf128_ps (crossed, 1));

    if (accumulateIntoDst)
    {
        _mm_store_ps (dst, _mm_add_ps (_mm_load_ps (dst), re));
        _mm_store_ps (dst + 4, _mm_add_ps (_mm_load_ps (dst + 4), im));
    }
    else
    {
        _mm_store_ps (dst, re);
        _mm_store_ps (dst + 4, im);
    }
}

// The sum kernels stream the pairs one after another through a tile of the spectrum whose
// running sums stay in a small scratch area (first-level cache): each spectrum is then read as
// one sequential run that the prefetchers follow, where summing all pairs per block would keep
// hundreds of streams open at once. The lines of the next pass are prefetched during the current
// one. Per bin the pairs are summed in the same order as before, so the result is unchanged.
constexpr int tileBlocks = 128;    // blocks of a tile when the spectrum is cut up
constexpr int maxTileBlocks = tileBlocks + 32; // a rest up to this size is taken into the last tile

inline int nextTileSize (int remaining) noexcept
{
    return remaining <= maxTileBlocks ? remaining : tileBlocks;
}

constexpr int pairsPerPass = 8; // pairs summed in registers before the tile's sums are updated

/** The spectra the pass after the current one reads: the next pairs in this tile, or the first
    ones in the next tile; none when nothing follows. */
struct NextPass
{
    const float* x[pairsPerPass] = {};
    const float* y[pairsPerPass] = {};
    int pairs = 0, blocks = 0;
};

inline int passWidth (int c, int count) noexcept
{
    return std::min (pairsPerPass, count - c);
}

inline NextPass nextPass (const float* const* a, const float* const* b, int count, int c, int width,
                          int tileStart, int tileSize, int blocks) noexcept
{
    NextPass next;
    int offset = tileStart * 8, first = c + width, size = tileSize;

    if (first >= count)
    {
        if (tileStart + tileSize >= blocks)
            return next;

        first = 0;
        offset = (tileStart + tileSize) * 8;
        size = nextTileSize (blocks - tileStart - tileSize);
    }

    next.blocks = size;
    next.pairs = passWidth (first, count);

    for (int p = 0; p < next.pairs; ++p)
    {
        next.x[p] = a[first + p] + offset;
        next.y[p] = b[first + p] + offset;
    }

    return next;
}

inline void prefetchLine (const float* p) noexcept
{
    _mm_prefetch (reinterpret_cast<const char*> (p), _MM_HINT_T0);
}

/** Prefetches the line of blocks k and k + 1 of every spectrum of the next pass. */
inline void prefetchNext (const NextPass& next, int k) noexcept
{
    if (k >= next.blocks)
        return;

    for (int p = 0; p < next.pairs; ++p)
    {
        prefetchLine (next.x[p] + 8 * k);
        prefetchLine (next.y[p] + 8 * k);
    }
}

/** One pass of `Width` pairs over a tile: the sums start from the first pair's products when
    `Starts`, else the pairs are added to them. */
template <int Width, bool Starts>
ZCONV_AVX2 void sumPass (const float* const* x, const float* const* y, float* sums, int tile, const NextPass& next) noexcept
{
    for (int k = 0; k < tile; ++k)
    {
        if ((k & 1) == 0)
            prefetchNext (next, k);

        const __m256 x0 = _mm256_loadu_ps (x[0] + 8 * k), y0 = _mm256_loadu_ps (y[0] + 8 * k);
        __m256 d, cr;

        if (Starts)
        {
            d = _mm256_mul_ps (x0, y0);
            cr = _mm256_mul_ps (x0, swapHalves (y0));
        }
        else
        {
            d = _mm256_fmadd_ps (x0, y0, _mm256_load_ps (sums + 16 * k));
            cr = _mm256_fmadd_ps (x0, swapHalves (y0), _mm256_load_ps (sums + 16 * k + 8));
        }

        for (int p = 1; p < Width; ++p)
        {
            const __m256 xp = _mm256_loadu_ps (x[p] + 8 * k), yp = _mm256_loadu_ps (y[p] + 8 * k);
            d = _mm256_fmadd_ps (xp, yp, d);
            cr = _mm256_fmadd_ps (xp, swapHalves (yp), cr);
        }

        _mm256_store_ps (sums + 16 * k, d);
        _mm256_store_ps (sums + 16 * k + 8, cr);
    }
}

template <bool Starts>
ZCONV_AVX2 void sumPassOf (int width, const float* const* x, const float* const* y, float* sums, int tile,
                           const NextPass& next) noexcept
{
    switch (width)
    {
        case 1: sumPass<1, Starts> (x, y, sums, tile, next); break;
        case 2: sumPass<2, Starts> (x, y, sums, tile, next); break;
        case 3: sumPass<3, Starts> (x, y, sums, tile, next); break;
        case 4: sumPass<4, Starts> (x, y, sums, tile, next); break;
        case 5: sumPass<5, Starts> (x, y, sums, tile, next); break;
        case 6: sumPass<6, Starts> (x, y, sums, tile, next); break;
        case 7: sumPass<7, Starts> (x, y, sums, tile, next); break;
        default: sumPass<8, Starts> (x, y, sums, tile, next); break;
    }
}

ZCONV_AVX2 void multiplySumAvx2 (const float* const* a, const float* const* b, int count, float* dst, int blocks,
                                 bool accumulateIntoDst) noexcept
{
    // Per block: the running sums of X·K (direct) and X·K' (crossed), 8 floats each.
    alignas (32) float sums[maxTileBlocks * 16];

    for (int tileStart = 0; tileStart < blocks;)
    {
        const int tile = nextTileSize (blocks - tileStart);
        const int offset = tileStart * 8;

        if (count == 0)
            std::fill (sums, sums + tile * 16, 0.0f);

        for (int c = 0; c < count;)
        {
            const int width = passWidth (c, count);
            const float* x[pairsPerPass];
            const float* y[pairsPerPass];

            for (int p = 0; p < width; ++p)
            {
                x[p] = a[c + p] + offset;
                y[p] = b[c + p] + offset;
            }

            const NextPass next = nextPass (a, b, count, c, width, tileStart, tile, blocks);

            if (c == 0)
                sumPassOf<true> (width, x, y, sums, tile, next);
            else
                sumPassOf<false> (width, x, y, sums, tile, next);

            c += width;
        }

        for (int k = 0; k < tile; ++k)
            storeCombined (dst + offset + 8 * k, _mm256_load_ps (sums + 16 * k), _mm256_load_ps (sums + 16 * k + 8),
                           accumulateIntoDst);

        tileStart += tile;
    }
}

#endif
} // namespace

//==============================================================================
SpectralProduct::Functions SpectralProduct::functionsFor (Implementation impl) noexcept
{
#if ZCONV_X86
    if (impl == Implementation::avx2)
        return { accumulateAvx2, overwriteAvx2, multiplySumAvx2, Implementation::avx2 };
    if (impl == Implementation::sse)
        return { accumulateSse, overwriteSse, multiplySumSse, Implementation::sse };
#endif
    (void) impl;
    return { accumulateScalar, overwriteScalar, multiplySumScalar, Implementation::scalar };
}

bool SpectralProduct::isSupported (Implementation impl) noexcept
{
#if ZCONV_X86
    if (impl == Implementation::avx2)
        return hasAvx2Fma();
    return true;
#else
    return impl == Implementation::scalar;
#endif
}

SpectralProduct::Implementation SpectralProduct::getBestImplementation() noexcept
{
    if (isSupported (Implementation::avx2))
        return Implementation::avx2;
    if (isSupported (Implementation::sse))
        return Implementation::sse;
    return Implementation::scalar;
}

bool SpectralProduct::setImplementation (Implementation impl) noexcept
{
    if (! isSupported (impl))
        return false;

    functions = functionsFor (impl);
    return true;
}

SpectralProduct::Functions SpectralProduct::functions = SpectralProduct::functionsFor (SpectralProduct::getBestImplementation());
} // namespace ZCONVOLUTION4
