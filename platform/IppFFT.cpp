/*
 * Allocates and frees the memory of one FFT order: build takes the byte counts from the given
 * sizes function, allocates the set-up and work buffers, has init build the record and then frees
 * the init buffer; release frees what build kept. Both classes share these two templates.
 */
#include "platform/IppFFT.h"

namespace IPP
{
namespace
{
template <typename Object, typename Spec>
void build (Object& object, int order, FFTSizes (*sizesFor) (int), Spec* (*init) (int, void*, void*))
{
    const auto sizes = sizesFor (order);
    object.workBufferSize = sizes.workSize;
    object.specBuffer = static_cast<unsigned char*> (malloc64 (sizes.specSize));
    void* initBuffer = sizes.initSize > 0 ? malloc64 (sizes.initSize) : nullptr;

    if (sizes.workSize > 0)
        object.workBuffer = static_cast<unsigned char*> (malloc64 (sizes.workSize));

    object.spec = init (order, object.specBuffer, initBuffer);

    if (initBuffer != nullptr)
        free64 (initBuffer);
}

template <typename Object>
void release (Object& object)
{
    if (object.workBufferSize > 0)
        free64 (object.workBuffer);

    free64 (object.specBuffer);
}
} // namespace

// Shifts only for orders 0..30, keeping 1 << order within int; other orders give size 0. Order 3:
// fftSize 8, halfFftSize 4.
FFT_R_32::FFT_R_32 (int order)
    : fftSize (order >= 0 && order < 31 ? 1 << order : 0),
      halfFftSize (order >= 1 && order < 31 ? 1 << (order - 1) : 0),
      fftOrder (order)
{
    build (*this, order, getRealFFTSizes, initRealFFT);
}

FFT_R_32::~FFT_R_32()
{
    release (*this);
}

FFT_C_32fc::FFT_C_32fc (int order)
    : fftSize (order >= 0 && order < 31 ? 1 << order : 0),
      fftOrder (order)
{
    build (*this, order, getComplexFFTSizes, initComplexFFT);
}

FFT_C_32fc::~FFT_C_32fc()
{
    release (*this);
}
} // namespace IPP
