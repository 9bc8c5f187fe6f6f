#include "engine/SpectralProduct.h"

#include "engine/CpuFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZCONV_X86 1
#endif

namespace ZCONVOLUTION4
{
namespace
{
#if ZCONV_X86
template <bool replace>
void multiplySse (const float* a, const float* b, float* dst, int blocks) noexcept
{
    for (int i = 0; i < blocks; ++i, a += 8, b += 8, dst += 8)
    {
        _mm_prefetch (reinterpret_cast<const char*> (a + 24), _MM_HINT_NTA);
        _mm_prefetch (reinterpret_cast<const char*> (b + 24), _MM_HINT_NTA);
        const __m128 ar = _mm_load_ps (a), ai = _mm_load_ps (a + 4);
        const __m128 br = _mm_load_ps (b), bi = _mm_load_ps (b + 4);
        const __m128 re = _mm_sub_ps (_mm_mul_ps (ar, br), _mm_mul_ps (ai, bi));
        const __m128 im = _mm_add_ps (_mm_mul_ps (ar, bi), _mm_mul_ps (ai, br));

        if (replace)
        {
            _mm_store_ps (dst, re);
            _mm_store_ps (dst + 4, im);
        }
        else
        {
            _mm_store_ps (dst, _mm_add_ps (_mm_load_ps (dst), re));
            _mm_store_ps (dst + 4, _mm_add_ps (_mm_load_ps (dst + 4), im));
        }
    }
}

// Two blocks per iteration in 256-bit registers: lanes 0-3 real parts, 4-7 imaginary parts of
// one block. Buffers are only 16-byte aligned, hence unaligned loads.
template <bool replace>
__attribute__ ((target ("avx2,fma"))) void multiplyAvx (const float* a, const float* b, float* dst, int blocks) noexcept
{
    int i = 0;

    for (; i + 2 <= blocks; i += 2, a += 16, b += 16, dst += 16)
    {
        _mm_prefetch (reinterpret_cast<const char*> (a + 32), _MM_HINT_NTA);
        _mm_prefetch (reinterpret_cast<const char*> (b + 32), _MM_HINT_NTA);
        const __m256 a0 = _mm256_loadu_ps (a), a1 = _mm256_loadu_ps (a + 8);
        const __m256 b0 = _mm256_loadu_ps (b), b1 = _mm256_loadu_ps (b + 8);
        // Gather the real parts of both blocks into one register and the imaginary parts into another.
        const __m256 ar = _mm256_permute2f128_ps (a0, a1, 0x20), ai = _mm256_permute2f128_ps (a0, a1, 0x31);
        const __m256 br = _mm256_permute2f128_ps (b0, b1, 0x20), bi = _mm256_permute2f128_ps (b0, b1, 0x31);
        __m256 re = _mm256_fmsub_ps (ar, br, _mm256_mul_ps (ai, bi));
        __m256 im = _mm256_fmadd_ps (ar, bi, _mm256_mul_ps (ai, br));
        __m256 d0 = _mm256_permute2f128_ps (re, im, 0x20);
        __m256 d1 = _mm256_permute2f128_ps (re, im, 0x31);

        if (! replace)
        {
            d0 = _mm256_add_ps (_mm256_loadu_ps (dst), d0);
            d1 = _mm256_add_ps (_mm256_loadu_ps (dst + 8), d1);
        }

        _mm256_storeu_ps (dst, d0);
        _mm256_storeu_ps (dst + 8, d1);
    }

    if (i < blocks)
        multiplySse<replace> (a, b, dst, blocks - i);
}
#endif

template <bool replace>
[[maybe_unused]] void multiplyScalar (const float* a, const float* b, float* dst, int blocks) noexcept
{
    for (int i = 0; i < blocks; ++i, a += 8, b += 8, dst += 8)
    {
        for (int k = 0; k < 4; ++k)
        {
            const float re = a[k] * b[k] - a[k + 4] * b[k + 4];
            const float im = a[k] * b[k + 4] + a[k + 4] * b[k];
            dst[k] = replace ? re : dst[k] + re;
            dst[k + 4] = replace ? im : dst[k + 4] + im;
        }
    }
}

template <bool replace>
void multiplyDispatched (const float* a, const float* b, float* dst, int blocks) noexcept
{
#if ZCONV_X86
    if (hasAvx2Fma())
        multiplyAvx<replace> (a, b, dst, blocks);
    else
        multiplySse<replace> (a, b, dst, blocks);
#else
    multiplyScalar<replace> (a, b, dst, blocks);
#endif
}
} // namespace

void SpectralProduct::accumulate (const float* a, const float* b, float* dst, int blocks) noexcept
{
    multiplyDispatched<false> (a, b, dst, blocks);
}

void SpectralProduct::overwrite (const float* a, const float* b, float* dst, int blocks) noexcept
{
    multiplyDispatched<true> (a, b, dst, blocks);
}
} // namespace ZCONVOLUTION4
