/*
 * Builds the windowed-sinc kernel of an oversampling FIR and installs it in a convolver chosen by
 * the fast-convolution flag and the tap count. The constructor runs the same routine once with one
 * tap, so engine is not null once construction is done.
 */
#include "filterdesign/OversamplingFirFilter.h"

#include "filterdesign/WindowedSinc.h"

namespace QxLib
{
OversamplingFirFilter::OversamplingFirFilter (bool fast)
    : useFastConvolution (fast)
{
    designWindowedSincLowPass (*this, 0, 1, 100.0, 50.0, 1024);
}

OversamplingFirFilter::~OversamplingFirFilter() = default;

void designWindowedSincLowPass (OversamplingFirFilter& filter, int numChannels, int numTaps,
                                double sampleRate, double cutOffHz, int blockSize)
{
    const int taps = juce::jlimit (1, OversamplingFirFilter::maxTaps, numTaps);
    auto kernel = std::make_unique<Convolution::Kernel> (1, taps);
    auto* samples = kernel->getWritePointer (0);
    // The cut-off as a fraction of the sample rate: 22050 Hz at 88200 Hz gives 0.25.
    const double fc = cutOffHz / sampleRate;

    if (taps % 2 == 1)
    {
        fillWindowedSinc (samples, taps, fc);
        filter.latencySamples = (taps - 1) / 2;
    }
    else
    {
        // An even length gets a leading zero and an odd sinc after it, which keeps a centre tap: 4
        // taps put it at index 2.
        samples[0] = 0.0f;
        fillWindowedSinc (samples + 1, taps - 1, fc);
        filter.latencySamples = taps / 2;
    }

    std::unique_ptr<Convolution> replacement;

    if (! filter.useFastConvolution)
    {
        if (filter.engine == nullptr)
            replacement = createConvolution (false);
    }
    else
    {
        const bool partitioned = taps >= 256;

        if (filter.engine == nullptr || filter.engine->isPartitioned() != partitioned)
            replacement = createConvolution (partitioned);
    }

    if (replacement != nullptr)
        std::swap (filter.engine, replacement);

    replacement.reset();
    filter.engine->setKernel (numChannels, numChannels, kernel, nullptr, blockSize);
}
} // namespace QxLib
