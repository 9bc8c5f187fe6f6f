// AVX2/FMA versions of SplitRadixFFT's radix-4 stages (internal to the engine). They compute the
// same stages as the scalar code, four complex points per vector, and are only called when
// hasAvx2Fma() is true and the stage has at least 64 floats. Stages of up to 2048 floats and the
// leaves use twiddle constants of their own instead of the table.
#pragma once

namespace ZCONVOLUTION4
{
namespace SplitRadixAvx
{
/** The first stage of a transform of n floats; w is the table of half its size. */
void firstStage (int n, float* a, const float* w, bool conjugateInput) noexcept;
/** The forward first stage with the real slots of y packed into the imaginary slots of a first. */
void firstStagePacking (int n, float* a, const float* y, const float* w) noexcept;
/** The stage of a plain block of n floats. */
void stage1 (int n, float* a, const float* w) noexcept;
/** The stage of a block that still needs its parent's odd-half twiddle. */
void stage2 (int n, float* a, const float* w) noexcept;
/** A leaf of n = 512 or 256 floats after its top stage; `plainLast` tells whether its last
    quarter is a plain block. Results in bit-reversed order. */
void leaf (int n, bool plainLast, float* a) noexcept;
/** Transforms of 128 or 64 floats after their first stage. */
void smallBody (int n, float* a) noexcept;
// Layout functions of SplitRadixFFT for n >= 64 floats (same contracts).
void toBlocks (float* data, int n) noexcept;
void expand (float* data, int n) noexcept;
void split (float* z, float* b, int n) noexcept;
void join (float* a, const float* b, int n) noexcept;
void packSecond (float* x, const float* y, int n) noexcept;
void unpackSecond (const float* x, float* y, int n) noexcept;
/** split, then toBlocks of both arrays, in one pass (the same floats). */
void splitToBlocks (float* x, float* y, int n) noexcept;
/** expand of both arrays, then join, in one pass (the same floats). */
void expandJoin (float* x, float* y, int n) noexcept;

/** Bit reversal of the n / 2 complex points (n >= 64), conjugating them when `conjugate`. */
void bitReverse (int n, float* a, bool conjugate) noexcept;

/** The plain bit reversal, the imaginary parts of the results also copied into the real slots of y. */
void bitReverseUnpacking (int n, float* a, float* y) noexcept;

/** Negates the imaginary parts of n / 2 interleaved complex values (n a multiple of 8). */
void conjugate (int n, float* a) noexcept;
} // namespace SplitRadixAvx
} // namespace ZCONVOLUTION4
