// Multiply-accumulate of half spectra in split-complex blocks of four bins (8 floats: four real
// parts, then four imaginary parts), the inner loop of every delay line's spectral product.
// Uses AVX/FMA when the processor has it (checked once at run time), otherwise SSE.
#pragma once

namespace ZCONVOLUTION4
{
struct SpectralProduct
{
    /** dst += a x b over `blocks` blocks of four bins (re = ar br - ai bi, im = ar bi + ai br).
        All three buffers 16-byte aligned; blocks >= 1. */
    static void accumulate (const float* a, const float* b, float* dst, int blocks) noexcept;

    /** dst = a x b over `blocks` blocks of four bins. */
    static void overwrite (const float* a, const float* b, float* dst, int blocks) noexcept;

    /** overwrite when `replace` is set, else accumulate. */
    static void multiply (const float* a, const float* b, float* dst, int blocks, bool replace) noexcept
    {
        if (replace)
            overwrite (a, b, dst, blocks);
        else
            accumulate (a, b, dst, blocks);
    }
};
} // namespace ZCONVOLUTION4
