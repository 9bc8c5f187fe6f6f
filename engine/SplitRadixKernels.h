// Building blocks of SplitRadixFFT (internal to the engine): the twiddle and bit-reversal table
// set-up, the radix-4 stages, the leaves with their tree rule and the bit reversals of the
// split-radix decomposition. SplitRadixFFT composes whole and stepped transforms from them.
//
// All stages compute the positive-exponent transform; the forward (negative-exponent) transform
// conjugates its input in the first stage and its output in the bit reversal. Sizes are in floats.
#pragma once

namespace ZCONVOLUTION4
{
namespace SplitRadixKernels
{
/** Builds nw twiddles into w and the bit-reversal indexes into ip (ip[0] = nw, ip[1] = 1). */
void makeTables (int nw, int* ip, float* w) noexcept;

/** First radix-4 stage over all n floats; conjugates the input when `conjugateInput`. */
void firstStage (int n, float* a, const float* w, bool conjugateInput) noexcept;

/** Middle stage k (k >= 1): the radix-4 stage of size n / 4^k on the last n / 4^k floats. */
void middleStage (int n, int k, float* a, int nw, const float* w) noexcept;

/** Leaf size m = n / 4^L for n > 512. */
int leafSize (int n) noexcept;

/** The first leaf: the last m floats. */
void firstLeaf (int n, float* a, int nw, const float* w) noexcept;

/** Leaves number first .. last - 1 of the remaining ones (m-float blocks counted from the end
    of the array towards its start), each after the pending stages of the tree rule. */
void leaves (int n, int first, int last, float* a, int nw, const float* w) noexcept;

/** The middle part of a transform of n > 32 floats: middle stages and leaves (or, up to 512
    floats, the single leaf). */
void body (int n, float* a, int nw, const float* w) noexcept;

/** Bit reversal of the n / 2 complex points, conjugating all of them when `conjugate`. */
void bitReverse (int n, const int* ip, float* a, bool conjugate) noexcept;

/** Whole complex transforms (positive exponent when `inverse`, else negative). */
void transform (int n, float* a, const int* ip, int nw, const float* w, bool inverse) noexcept;

/** The transform of the pair composites: forward with the real slots of y packed into the
    imaginary slots of x first, inverse with the imaginary slots of the result unpacked into the
    real slots of y after; the same floats as packing and unpacking on their own. */
void transformPair (int n, float* x, float* y, const int* ip, int nw, const float* w, bool inverse) noexcept;
} // namespace SplitRadixKernels
} // namespace ZCONVOLUTION4
