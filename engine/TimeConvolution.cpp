#include "engine/TimeConvolution.h"

#if JUCE_USE_SSE_INTRINSICS || defined (__SSE2__)
 #include <pmmintrin.h>
 #define PELMORA_TIME_CONVOLUTION_SSE 1
#else
 #define PELMORA_TIME_CONVOLUTION_SSE 0
#endif

namespace QxLib
{
namespace
{
float dotScalar (const float* a, const float* b, int n) noexcept
{
    float sum = 0.0f;

    for (int i = 0; i < n; ++i)
        sum += a[i] * b[i];

    return sum;
}

#if PELMORA_TIME_CONVOLUTION_SSE
/** Four lanes wide: blocks of 32, then 8, then single samples, one horizontal add at the end. */
__attribute__ ((target ("sse3")))
float dotVector (const float* a, const float* b, int n) noexcept
{
    __m128 acc0 = _mm_setzero_ps(), acc1 = _mm_setzero_ps();
    int i = 0;

    for (; i + 32 <= n; i += 32)
    {
        for (int k = 0; k < 32; k += 8)
        {
            acc0 = _mm_add_ps (acc0, _mm_mul_ps (_mm_loadu_ps (a + i + k), _mm_loadu_ps (b + i + k)));
            acc1 = _mm_add_ps (acc1, _mm_mul_ps (_mm_loadu_ps (a + i + k + 4), _mm_loadu_ps (b + i + k + 4)));
        }
    }

    for (; i + 8 <= n; i += 8)
    {
        acc0 = _mm_add_ps (acc0, _mm_mul_ps (_mm_loadu_ps (a + i), _mm_loadu_ps (b + i)));
        acc1 = _mm_add_ps (acc1, _mm_mul_ps (_mm_loadu_ps (a + i + 4), _mm_loadu_ps (b + i + 4)));
    }

    __m128 acc = _mm_add_ps (acc0, acc1);
    acc = _mm_hadd_ps (acc, acc);
    acc = _mm_hadd_ps (acc, acc);
    float sum = _mm_cvtss_f32 (acc);

    for (; i < n; ++i)
        sum += a[i] * b[i];

    return sum;
}
#endif

float dot (bool vector, const float* a, const float* b, int n) noexcept
{
   #if PELMORA_TIME_CONVOLUTION_SSE
    if (vector)
        return dotVector (a, b, n);
   #endif
    juce::ignoreUnused (vector);
    return dotScalar (a, b, n);
}
} // namespace

TimeConvolution::TimeConvolution()
    : kernel (std::make_unique<Kernel>()),
      useVectorDotProduct (juce::SystemStats::hasSSE3())
{
}

void TimeConvolution::processReplacing (int numSamples, float* const* channels, int numChannels)
{
    const int L = kernelLength;
    const int filtered = L > 0 ? juce::jmin (history.getNumChannels(), numChannels) : 0;

    if (numSamples > 0 && filtered > 0)
    {
        const int kernelChannels = kernel->getNumChannels();

        for (int channel = 0; channel < filtered; ++channel)
        {
            const float* s = kernel->getReadPointer (juce::jmin (channel, kernelChannels - 1));
            float* h = history.getWritePointer (channel);
            float* data = channels[channel];
            int j = (position + 1) % L;

            for (int i = 0; i < numSamples; ++i)
            {
                h[j] = data[i];
                data[i] = dot (useVectorDotProduct, h + j, s, L - j) + dot (useVectorDotProduct, h, s + (L - j), j);
                j = (j + 1) % L;
            }
        }

        position = (int) (((long long) position + numSamples) % L);
    }

    for (int channel = filtered; channel < numChannels; ++channel)
        if (numSamples > 0)
            juce::FloatVectorOperations::clear (channels[channel], numSamples);
}

void TimeConvolution::reset()
{
    history.clear();
    position = 0;
}

bool TimeConvolution::setKernel (int, int numOutputs, std::unique_ptr<Kernel>& newKernel,
                                 std::unique_ptr<Routing> newRouting, int)
{
    routing = std::move (newRouting);

    if (newKernel == nullptr || newKernel->getNumSamples() < 1 || newKernel->getNumChannels() < 1)
    {
        kernel = std::make_unique<Kernel>();
        kernelLength = 0;
        history.setSize (0, 0);
        reset();
        return false;
    }

    kernel = std::move (newKernel);
    kernelLength = kernel->getNumSamples();
    numOutputs = juce::jmax (0, numOutputs);

    if (kernelLength != history.getNumSamples() || numOutputs != history.getNumChannels())
        history.setSize (numOutputs, kernelLength);

    reset();
    return true;
}
} // namespace QxLib
