// Our stand-in for the signal-processing kit that the library's FFT caches and the processor base
// were written against: 64-byte aligned allocation, the once-per-process start-up call (nothing to
// do here), and single-precision real and complex FFTs of order 0..16 run on the engine's
// split-radix transform. A transform is set up in two steps, as the caches expect: ask the sizes
// for an order, then initialise a set-up record inside memory the caller allocated.
//
// Real transforms work in place in the packed order [Re0, Re1, Im1, ..., Re(N/2-1), Im(N/2-1),
// Re(N/2)]; complex transforms on interleaved (re, im) pairs. Forward transforms are unscaled,
// inverse transforms are divided by N.
#pragma once

#include <cstddef>

namespace IPP
{
/** Memory aligned to 64 bytes, or null for a size of 0 or less (or when none is left). */
void* malloc64 (int numBytes) noexcept;
void free64 (void* memory) noexcept;

/** The kit's start-up call: the first call in the process switches the once-only flag and returns
    true; every later call returns false. There is no processor dispatch to choose here. */
bool initialiseOnce() noexcept;
bool isInitialised() noexcept;

constexpr int minOrder = 0;
constexpr int maxOrder = 16;

/** Bytes the caller provides for a transform of one order; 0 for every size when the order is
    outside minOrder..maxOrder. */
struct FFTSizes
{
    int specSize = 0;
    int initSize = 0;
    int workSize = 0;
};

struct RealFFTSpec;
struct ComplexFFTSpec;

struct Complex32
{
    float re = 0.0f;
    float im = 0.0f;
};

FFTSizes getRealFFTSizes (int order) noexcept;
/** Builds the set-up record inside specBuffer (of getRealFFTSizes().specSize bytes, 64-byte
    aligned); initBuffer may be null when its size is 0. Returns null for an order out of range. */
RealFFTSpec* initRealFFT (int order, void* specBuffer, void* initBuffer) noexcept;
/** N = 2^order real samples -> packed spectrum, in place, unscaled. Nothing for a null spec. */
void realForwardInPlace (float* data, const RealFFTSpec* spec, void* workBuffer) noexcept;
/** Packed spectrum -> N real samples divided by N, in place. Nothing for a null spec. */
void realInverseInPlace (float* data, const RealFFTSpec* spec, void* workBuffer) noexcept;

FFTSizes getComplexFFTSizes (int order) noexcept;
ComplexFFTSpec* initComplexFFT (int order, void* specBuffer, void* initBuffer) noexcept;
/** X[k] = sum x[j] e^(-2 pi i jk / N), in place, unscaled. */
void complexForwardInPlace (Complex32* data, const ComplexFFTSpec* spec, void* workBuffer) noexcept;
/** x[j] = 1/N sum X[k] e^(+2 pi i jk / N), in place. */
void complexInverseInPlace (Complex32* data, const ComplexFFTSpec* spec, void* workBuffer) noexcept;
} // namespace IPP
