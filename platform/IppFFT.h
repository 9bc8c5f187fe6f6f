// FFT objects of one order each, holding the kit's set-up record and work memory: FFT_R_32 for
// real single-precision transforms (packed spectrum) and FFT_C_32fc for complex ones. The
// process-wide recyclers cache them by order; borrowers run the kit's transforms with spec and
// workBuffer.
#pragma once

#include "platform/IppSignal.h"

namespace IPP
{
class FFT_R_32
{
public:
    /** Sizes the kit asks for at this order, allocates and initialises the set-up record; an
        order outside 0..16 leaves spec null (transforms then do nothing). */
    explicit FFT_R_32 (int order);
    /** Frees the work memory and the set-up memory. */
    virtual ~FFT_R_32();

    /** Packed real forward transform of fftSize samples in place, unscaled. */
    void forward (float* data) const noexcept { realForwardInPlace (data, spec, workBuffer); }
    /** Inverse of forward, divided by fftSize. */
    void inverse (float* data) const noexcept { realInverseInPlace (data, spec, workBuffer); }

    RealFFTSpec* spec = nullptr;
    unsigned char* specBuffer = nullptr;
    unsigned char* workBuffer = nullptr;
    int workBufferSize = 0;
    int fftSize = 0;
    int halfFftSize = 0;
    int fftOrder = 0;

    FFT_R_32 (const FFT_R_32&) = delete;
    FFT_R_32& operator= (const FFT_R_32&) = delete;
};

class FFT_C_32fc
{
public:
    explicit FFT_C_32fc (int order);
    virtual ~FFT_C_32fc();

    void forward (Complex32* data) const noexcept { complexForwardInPlace (data, spec, workBuffer); }
    void inverse (Complex32* data) const noexcept { complexInverseInPlace (data, spec, workBuffer); }

    ComplexFFTSpec* spec = nullptr;
    unsigned char* specBuffer = nullptr;
    unsigned char* workBuffer = nullptr;
    int workBufferSize = 0;
    int fftSize = 0;
    int fftOrder = 0;

    FFT_C_32fc (const FFT_C_32fc&) = delete;
    FFT_C_32fc& operator= (const FFT_C_32fc&) = delete;
};
} // namespace IPP
