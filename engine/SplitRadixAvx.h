// AVX2/FMA versions of SplitRadixFFT's radix-4 stages (internal to the engine). They compute the
// same stages as the scalar code, four complex points per vector, and are only called when
// hasAvx2Fma() is true and the stage has at least 64 floats.
#pragma once

namespace ZCONVOLUTION4
{
namespace SplitRadixAvx
{
    /** The first stage of a transform of n floats; w is the table of half its size. */
    void firstStage (int n, float* a, const float* w, bool conjugateInput) noexcept;
    /** The stage of a plain block of n floats. */
    void stage1 (int n, float* a, const float* w) noexcept;
    /** The stage of a block that still needs its parent's odd-half twiddle. */
    void stage2 (int n, float* a, const float* w) noexcept;
    /** The 16-point kernel of a leaf block of 32 floats: a plain block, or (`twisted`) one that
        still needs its parent's odd-half twiddle. Results in bit-reversed order. */
    void kernel16 (float* a, bool twisted) noexcept;
    /** The 8-point kernel of a leaf block of 16 floats. */
    void kernel8 (float* a, bool twisted) noexcept;
    /** Negates the imaginary parts of n / 2 interleaved complex values (n a multiple of 8). */
    void conjugate (int n, float* a) noexcept;
} // namespace SplitRadixAvx
} // namespace ZCONVOLUTION4
