// The direct-form FIR convolver for short kernels (up to 127 taps through FIR, up to 255 in the
// oversampling filters): one circular history per channel, each output sample computed with the
// library's dotProduct. The kernel is read circularly reversed around index 0:
// y[n] = s[0] x[n] + sum over d = 1 .. L-1 of s[L-d] x[n-d]; the filter designs rely on it.
#pragma once

#include "engine/Convolution.h"

namespace QxLib
{
class TimeConvolution : public Convolution
{
public:
    TimeConvolution();

    bool isPartitioned() const override { return false; }

    /** Channel c uses kernel channel c, or the last one when the kernel has fewer; channels
        beyond the history's are zeroed. No allocation. */
    void processReplacing (int numSamples, float* const* channels, int numChannels) override;

    void reset() override;

    /** History of numOutputs channels x kernel length; numInputs, routing and maxBlockSize are
        not used for filtering. Always resets. */
    bool setKernel (int numInputs, int numOutputs, std::unique_ptr<Kernel>& kernel,
                    std::unique_ptr<Routing> routing, int maxBlockSize) override;

    Kernel* getKernel() override { return kernel.get(); }

    int getKernelLength() const noexcept { return kernelLength; }
    int getPosition() const noexcept { return position; }
    const juce::AudioBuffer<float>& getHistory() const noexcept { return history; }

private:
    juce::AudioBuffer<float> history;
    std::unique_ptr<Kernel> kernel;
    int position = 0;
    int kernelLength = 0;
};
} // namespace QxLib
