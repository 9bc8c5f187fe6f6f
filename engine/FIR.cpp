/*
 * Picks the convolver for each kernel: over 127 samples means partitioned, and the convolver is
 * rebuilt only when that kind changes.
 */
#include "engine/FIR.h"

namespace QxLib
{
void FIR::setKernel (std::unique_ptr<Convolution::Kernel> kernel)
{
    if (kernel == nullptr)
        return;

    const bool partitioned = kernel->getNumSamples() > 127;

    if (convolution == nullptr || convolution->isPartitioned() != partitioned)
        convolution = createConvolution (partitioned);

    const int channels = kernel->getNumChannels();
    convolution->setKernel (channels, channels, kernel, nullptr, 0);
}
} // namespace QxLib
