// A mid or tail line of an engine: convolves a later kernel segment in partitions of half the
// FFT size and spreads the transforms and spectral products of each partition evenly over the
// calls that deliver the next one. Its output lags by two partitions, which equals the segment's
// start, so the engine as a whole adds no latency. Created and run by MultiChannelConvolution
// and by the engine container's inlined process.
#pragma once

#include "engine/DLine.h"

namespace ZCONVOLUTION4
{
class TDLine : public DLine
{
public:
    /** kind is tailKind or midKind; the partition is always half the FFT size. */
    TDLine (int kind, int order, int numInputs, int numImpulses, int numOutputs, const int* routeTable);

    /** Consumes numSamples samples of every input and writes (replace) or adds numSamples samples
        into every output; nothing when numSamples <= 0 or the line is empty. */
    void process (bool replace, int numSamples, float** in, float** out) noexcept;

    /** Runs step s of the stepped forward (sign -1) or inverse (sign +1) transform of input or
        output pair k (a single transform when 2k + 1 is past the last channel). */
    void transformStep (bool forward, int pair, int step) noexcept;

    /** Runs the step schedule for the current position: forward steps, spectral products and
        inverse steps up to the share of the partition received so far. */
    void runSchedule() noexcept;

    int getForwardStepsDone() const noexcept { return forwardDone; }
    int getInverseStepsDone() const noexcept { return inverseDone; }
    int getQuartersDone() const noexcept { return quartersDone; }
    int getCompletionPosition() const noexcept { return completionPosition; }

private:
    void partitionBoundary() noexcept;
};
} // namespace ZCONVOLUTION4
