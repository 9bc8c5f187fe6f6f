// One linear-phase band-limiting filter of the oversampling stage: a Blackman-windowed sinc
// kernel in a time-domain or partitioned convolver, and the delay of its centre tap. The
// oversampling manager keeps one per direction and redesigns it when the settings change.
#pragma once

#include "engine/Convolution.h"

#include <memory>

namespace QxLib
{
class OversamplingFirFilter
{
public:
    /** Kernels are limited to this many taps (256 x 128), whatever the settings ask. */
    static constexpr int maxTaps = 32768;

    /** Starts with a one-tap placeholder kernel in a TimeConvolution. */
    explicit OversamplingFirFilter (bool useFastConvolution);
    virtual ~OversamplingFirFilter();

    /** Index of the centre tap: the delay at the rate the kernel was designed for. */
    int latencySamples = 0;
    const bool useFastConvolution;
    std::unique_ptr<Convolution> engine;

    JUCE_DECLARE_NON_COPYABLE (OversamplingFirFilter)
};

/** Designs a windowed-sinc low-pass of numTaps taps (below 1 counts as 1, above maxTaps as
    maxTaps) for the sample rate and cut-off in Hz, symmetric about tap latencySamples (an even
    length starts with a 0), and installs it in the filter's convolver: kept when fast convolution
    is off, else a TimeConvolution below 256 taps and an OptimizedConvolution from 256 taps. */
void designWindowedSincLowPass (OversamplingFirFilter& filter, int numChannels, int numTaps,
                                double sampleRate, double cutOffHz, int blockSize);
} // namespace QxLib
