/*
 * Filters each channel in place with a direct-form FIR. setKernel installs the kernel and sizes
 * one circular history per output channel. processReplacing writes each sample into that history
 * and replaces it with a dot product. Every channel of a block starts from the same index.
 */
#include "engine/TimeConvolution.h"

#include "audiopool/AudioBufferUtilities.h"

namespace QxLib
{
TimeConvolution::TimeConvolution()
    : kernel (std::make_unique<Kernel>())
{
}

void TimeConvolution::processReplacing (int numSamples, float* const* channels, int numChannels)
{
    const int L = kernelLength;
    // With no kernel or no history, filtered is 0 and the last loop zeroes every channel.
    const int filtered = L > 0 ? juce::jmin (history.getNumChannels(), numChannels) : 0;

    if (numSamples > 0 && filtered > 0)
    {
        const int kernelChannels = kernel->getNumChannels();

        for (int channel = 0; channel < filtered; ++channel)
        {
            const float* s = kernel->getReadPointer (juce::jmin (channel, kernelChannels - 1));
            float* h = history.getWritePointer (channel);
            float* data = channels[channel];
            // position is the slot of the newest sample, so the next write lands one after it.
            // With L = 4 and position 0 the write goes to h[1], and the dot products pair h[1],
            // h[2], h[3] with s[0..2] and h[0] with s[3].
            int j = (position + 1) % L;

            for (int i = 0; i < numSamples; ++i)
            {
                h[j] = data[i];
                data[i] = dotProduct (h + j, s, L - j) + dotProduct (h, s + (L - j), j);
                j = (j + 1) % L;
            }
        }

        // Widened so that position + numSamples cannot overflow before the modulo.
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

    // Reallocated only when the shape changes; reset below clears it either way.
    if (kernelLength != history.getNumSamples() || numOutputs != history.getNumChannels())
        history.setSize (numOutputs, kernelLength);

    reset();
    return true;
}
} // namespace QxLib
