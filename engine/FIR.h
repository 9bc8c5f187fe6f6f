// A multi-channel FIR filter that keeps the right convolver for its kernel: kernels of up to 127
// taps run in the time domain, longer ones in the partitioned engine. The equalizer's
// linear-phase mode filters through it.
#pragma once

#include "engine/Convolution.h"

namespace QxLib
{
class FIR
{
public:
    FIR() = default;

    /** Installs the kernel (ownership passes; one channel serves every channel), replacing the
        convolver by the other kind when the length calls for it. A refused kernel is deleted. */
    void setKernel (std::unique_ptr<Convolution::Kernel> kernel);

    Convolution* getConvolution() const noexcept { return convolution.get(); }

private:
    std::unique_ptr<Convolution> convolution;
    juce::HeapBlock<float> samples;

    JUCE_DECLARE_NON_COPYABLE (FIR)
};
} // namespace QxLib
