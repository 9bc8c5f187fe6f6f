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

/** A list of sums, one multiplySum call each. */
template <void (*SumOne) (const float* const*, const float* const*, int, float*, int, bool) noexcept>
void multiplySumsInTurn (const SpectralProduct::Sum* sums, int numSums) noexcept
{
    for (int i = 0; i < numSums; ++i)
        SumOne (sums[i].a, sums[i].b, sums[i].count, sums[i].dst, sums[i].blocks, sums[i].accumulate);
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
// Helpers of the AVX2 kernels are forced inline: GCC declines to inline a plain function into
// one with the target attribute, and it treats a call to a helper that only prefetches as a call
// without effect, which it drops, read-ahead and all.
#define ZCONV_AVX2_INLINE __attribute__ ((target ("avx2,fma"), always_inline)) inline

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
// hundreds of streams open at once. A tile's last pass takes up to maxFinalPairs pairs and writes
// the combined sums straight to the destination, so a sum of few pairs never touches the scratch
// area. The passes of all sums of a list form one sequence, and each pass reads ahead the lines
// of the pass after it, across tiles and sums. Per bin the pairs are summed in list order, one
// fused multiply-add after the other, however the sum is cut into passes and tiles.
constexpr int tileBlocks = 128;    // blocks of a tile when the spectrum is cut up
constexpr int maxTileBlocks = tileBlocks + 32; // a rest up to this size is taken into the last tile

inline int nextTileSize (int remaining) noexcept
{
    return remaining <= maxTileBlocks ? remaining : tileBlocks;
}

constexpr int pairsPerPass = 8;   // pairs summed in registers before the tile's sums are updated
constexpr int maxFinalPairs = 12; // pairs the last pass of a tile may take

/** Where a pass stands in a list of sums: the sum, its tile, the first pair and the width. */
struct PassCursor
{
    int sum = 0, tileStart = 0, tile = 0, first = 0, width = 0;
    bool final = false;
};

inline void setWidth (PassCursor& p, int count) noexcept
{
    const int left = count - p.first;
    p.final = left <= maxFinalPairs;
    p.width = p.final ? left : pairsPerPass;
}

/** The first pass of sum `index` or of the next one that has any pairs; sum == numSums at the end. */
inline PassCursor firstPassFrom (const SpectralProduct::Sum* sums, int numSums, int index) noexcept
{
    PassCursor p;

    while (index < numSums && (sums[index].count <= 0 || sums[index].blocks <= 0))
        ++index;

    p.sum = index;

    if (index < numSums)
    {
        p.tile = nextTileSize (sums[index].blocks);
        setWidth (p, sums[index].count);
    }

    return p;
}

inline PassCursor passAfter (const SpectralProduct::Sum* sums, int numSums, PassCursor p) noexcept
{
    const SpectralProduct::Sum& s = sums[p.sum];

    if (! p.final)
    {
        p.first += p.width;
        setWidth (p, s.count);
        return p;
    }

    p.tileStart += p.tile;

    if (p.tileStart >= s.blocks)
        return firstPassFrom (sums, numSums, p.sum + 1);

    p.tile = nextTileSize (s.blocks - p.tileStart);
    p.first = 0;
    setWidth (p, s.count);
    return p;
}

/** The spectra (and, for a last pass adding into its destination, the destination) that a pass
    reads, from its tile's first block; none past the end of the list. */
struct PassStreams
{
    const float* x[maxFinalPairs] = {};
    const float* y[maxFinalPairs] = {};
    const float* dst = nullptr;
    int pairs = 0, blocks = 0;
};

inline PassStreams streamsOf (const SpectralProduct::Sum* sums, int numSums, const PassCursor& p) noexcept
{
    PassStreams streams;

    if (p.sum >= numSums)
        return streams;

    const SpectralProduct::Sum& s = sums[p.sum];
    const int offset = p.tileStart * 8;
    streams.pairs = p.width;
    streams.blocks = p.tile;

    for (int i = 0; i < p.width; ++i)
    {
        streams.x[i] = s.a[p.first + i] + offset;
        streams.y[i] = s.b[p.first + i] + offset;
    }

    if (p.final && s.accumulate)
        streams.dst = s.dst + offset;

    return streams;
}

ZCONV_AVX2_INLINE void prefetchLine (const float* p) noexcept
{
    __builtin_prefetch (p, 0, 3);
}

/** Prefetches the line of blocks k and k + 1 of every stream of the next pass. */
ZCONV_AVX2_INLINE void prefetchNext (const PassStreams& next, int k) noexcept
{
    if (k >= next.blocks)
        return;

    for (int p = 0; p < next.pairs; ++p)
    {
        prefetchLine (next.x[p] + 8 * k);
        prefetchLine (next.y[p] + 8 * k);
    }

    if (next.dst != nullptr)
        prefetchLine (next.dst + 8 * k);
}

/** Prefetches what the loop over a tile of `tile` blocks leaves of the next pass. */
ZCONV_AVX2_INLINE void prefetchRest (const PassStreams& next, int tile) noexcept
{
    for (int k = tile + (tile & 1); k < next.blocks; k += 2)
        prefetchNext (next, k);
}

/** One pass of `Width` pairs over a tile into the scratch sums: they start from the first pair's
    products when `Starts`, else the pairs are added to them. */
template <int Width, bool Starts>
ZCONV_AVX2 void sumPass (const float* const* x, const float* const* y, float* sums, int tile, const PassStreams& next) noexcept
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

    prefetchRest (next, tile);
}

/** The last pass of a tile: `Width` pairs added to the scratch sums (or, when `Starts`, summed
    alone), combined and written (or added) to the destination. */
template <int Width, bool Starts>
ZCONV_AVX2 void finalPass (const float* const* x, const float* const* y, const float* sums, float* dst, int tile,
                           bool accumulateIntoDst, const PassStreams& next) noexcept
{
    for (int k = 0; k < tile; ++k)
    {
        if ((k & 1) == 0)
            prefetchNext (next, k);

        __m256 d, cr;
        int p = 0;

        if (Starts)
        {
            const __m256 x0 = _mm256_loadu_ps (x[0] + 8 * k), y0 = _mm256_loadu_ps (y[0] + 8 * k);
            d = _mm256_mul_ps (x0, y0);
            cr = _mm256_mul_ps (x0, swapHalves (y0));
            p = 1;
        }
        else
        {
            d = _mm256_load_ps (sums + 16 * k);
            cr = _mm256_load_ps (sums + 16 * k + 8);
        }

        for (; p < Width; ++p)
        {
            const __m256 xp = _mm256_loadu_ps (x[p] + 8 * k), yp = _mm256_loadu_ps (y[p] + 8 * k);
            d = _mm256_fmadd_ps (xp, yp, d);
            cr = _mm256_fmadd_ps (xp, swapHalves (yp), cr);
        }

        storeCombined (dst + 8 * k, d, cr, accumulateIntoDst);
    }

    prefetchRest (next, tile);
}

template <bool Starts>
ZCONV_AVX2 void finalPassOf (int width, const float* const* x, const float* const* y, const float* sums, float* dst,
                             int tile, bool accumulateIntoDst, const PassStreams& next) noexcept
{
    switch (width)
    {
        case 1: finalPass<1, Starts> (x, y, sums, dst, tile, accumulateIntoDst, next); break;
        case 2: finalPass<2, Starts> (x, y, sums, dst, tile, accumulateIntoDst, next); break;
        case 3: finalPass<3, Starts> (x, y, sums, dst, tile, accumulateIntoDst, next); break;
        case 4: finalPass<4, Starts> (x, y, sums, dst, tile, accumulateIntoDst, next); break;
        case 5: finalPass<5, Starts> (x, y, sums, dst, tile, accumulateIntoDst, next); break;
        case 6: finalPass<6, Starts> (x, y, sums, dst, tile, accumulateIntoDst, next); break;
        case 7: finalPass<7, Starts> (x, y, sums, dst, tile, accumulateIntoDst, next); break;
        case 8: finalPass<8, Starts> (x, y, sums, dst, tile, accumulateIntoDst, next); break;
        case 9: finalPass<9, Starts> (x, y, sums, dst, tile, accumulateIntoDst, next); break;
        case 10: finalPass<10, Starts> (x, y, sums, dst, tile, accumulateIntoDst, next); break;
        case 11: finalPass<11, Starts> (x, y, sums, dst, tile, accumulateIntoDst, next); break;
        default: finalPass<12, Starts> (x, y, sums, dst, tile, accumulateIntoDst, next); break;
    }
}

ZCONV_AVX2 void multiplySumsAvx2 (const SpectralProduct::Sum* list, int numSums) noexcept
{
    // Per block: the running sums of X·K (direct) and X·K' (crossed), 8 floats each.
    alignas (64) float sums[maxTileBlocks * 16];

    // Sums without pairs: zero when they replace, nothing when they add.
    for (int i = 0; i < numSums; ++i)
        if (list[i].count <= 0 && ! list[i].accumulate && list[i].blocks > 0)
            std::fill (list[i].dst, list[i].dst + 8 * list[i].blocks, 0.0f);

    PassCursor pass = firstPassFrom (list, numSums, 0);
    PassStreams current = streamsOf (list, numSums, pass);

    while (pass.sum < numSums)
    {
        const SpectralProduct::Sum& s = list[pass.sum];
        const PassCursor following = passAfter (list, numSums, pass);
        const PassStreams next = streamsOf (list, numSums, following);

        if (pass.final)
        {
            float* dst = s.dst + pass.tileStart * 8;

            if (pass.first == 0)
                finalPassOf<true> (pass.width, current.x, current.y, sums, dst, pass.tile, s.accumulate, next);
            else
                finalPassOf<false> (pass.width, current.x, current.y, sums, dst, pass.tile, s.accumulate, next);
        }
        else if (pass.first == 0)
        {
            sumPass<pairsPerPass, true> (current.x, current.y, sums, pass.tile, next);
        }
        else
        {
            sumPass<pairsPerPass, false> (current.x, current.y, sums, pass.tile, next);
        }

        pass = following;
        current = next;
    }
}

ZCONV_AVX2 void multiplySumAvx2 (const float* const* a, const float* const* b, int count, float* dst, int blocks,
                                 bool accumulateIntoDst) noexcept
{
    const SpectralProduct::Sum sum { a, b, count, dst, blocks, accumulateIntoDst };
    multiplySumsAvx2 (&sum, 1);
}

#endif
} // namespace

//==============================================================================
SpectralProduct::Functions SpectralProduct::functionsFor (Implementation impl) noexcept
{
#if ZCONV_X86
    if (impl == Implementation::avx2)
        return { accumulateAvx2, overwriteAvx2, multiplySumAvx2, multiplySumsAvx2, Implementation::avx2 };
    if (impl == Implementation::sse)
        return { accumulateSse, overwriteSse, multiplySumSse, multiplySumsInTurn<multiplySumSse>, Implementation::sse };
#endif
    (void) impl;
    return { accumulateScalar, overwriteScalar, multiplySumScalar, multiplySumsInTurn<multiplySumScalar>,
             Implementation::scalar };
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
