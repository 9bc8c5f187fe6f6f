// The head line of an engine: convolves the first kernel segment in short partitions and
// delivers output in the same call, also from partially filled partitions (no latency).
// Created and run by MultiChannelConvolution.
#pragma once

#include "engine/DLine.h"

namespace ZCONVOLUTION4
{
class HDLine : public DLine
{
public:
    HDLine (int order, int numInputs, int numImpulses, int numOutputs, int partition, const int* routeTable);

    /** Consumes numSamples samples of every input and writes (replace) or adds numSamples samples
        into every output. Returns true when the last pass completed a partition (also when
        nothing was to be done). */
    bool process (bool replace, int numSamples, float** in, float** out) noexcept;
};
} // namespace ZCONVOLUTION4
