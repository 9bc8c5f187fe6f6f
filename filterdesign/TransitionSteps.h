// The per-sample steps of a smoothed design's parameter glide. Fixed once per processed block
// from the running and the target parameter set and the samples the glide has left: the
// frequency moves geometrically, or, in designs with a bandwidth in Hz, the two band edges do;
// every other parameter moves linearly. Used by SmoothedFilterDesign.
#pragma once

#include "filterdesign/ParamInfo.h"

namespace Dsp
{
class TransitionSteps
{
public:
    /** Fixes the steps that take `running` to `target` in `remainingSamples` equal steps.
        frequencyIndex and bandwidthIndex are the indices of the frequency and of the bandwidth
        in Hz, -1 where the design has none. Band edges at or below the lowest edge the band
        transforms allow (lowestBandEdgeHz) are raised to it first. Returns false when a step is
        not finite (a frequency of 0 or below, a non-finite value): the glide cannot run. */
    bool prepare (const FilterParams& running, const FilterParams& target, int numParameters,
                  int frequencyIndex, int bandwidthIndex, int remainingSamples) noexcept;

    /** Moves `running` one step, the highest parameter index first, then the band edges. */
    void advance (FilterParams& running) noexcept;

    /** The lowest band edge the band transforms accept, 1e-8 radians per sample, in Hz. */
    static double lowestBandEdgeHz (double sampleRate) noexcept;

    /** The lower and upper band edge of a centre and a width, each raised to the lowest edge. */
    static void getBandEdges (double centre, double width, double sampleRate, double& lower, double& upper) noexcept;

private:
    enum Mode : unsigned char
    {
        linear,
        geometric,
        fromBandEdges
    };

    Mode modes[maxFilterParams] {};
    double steps[maxFilterParams] {};
    int numSteppedParameters = 0;
    int centreIndex = -1, widthIndex = -1;
    double lower = 0.0, upper = 0.0, lowerRatio = 1.0, upperRatio = 1.0;
};
} // namespace Dsp
