#include "filterdesign/TransitionSteps.h"

#include <algorithm>
#include <cmath>

namespace Dsp
{
namespace
{
    double ratioOf (double from, double to, double m) noexcept
    {
        return std::exp ((std::log (to) - std::log (from)) * m);
    }
} // namespace

double TransitionSteps::lowestBandEdgeHz (double sampleRate) noexcept
{
    return 1e-8 * sampleRate / 6.283185307179586;
}

void TransitionSteps::getBandEdges (double centre, double width, double sampleRate, double& lowerEdge, double& upperEdge) noexcept
{
    const auto lowest = lowestBandEdgeHz (sampleRate);
    lowerEdge = centre - width * 0.5;
    upperEdge = lowerEdge + width;
    lowerEdge = std::max (lowerEdge, lowest);
    upperEdge = std::max (upperEdge, lowest);
}

bool TransitionSteps::prepare (const FilterParams& running, const FilterParams& target, int numParameters,
                               int frequencyIndex, int bandwidthIndex, int remainingSamples) noexcept
{
    numSteppedParameters = std::clamp (numParameters, 0, maxFilterParams);
    centreIndex = bandwidthIndex >= 0 ? frequencyIndex : -1;
    widthIndex = centreIndex >= 0 ? bandwidthIndex : -1;

    const double m = 1.0 / (double) remainingSamples;
    bool finite = std::isfinite (m);

    for (int k = 0; k < numSteppedParameters; ++k)
    {
        if (k == centreIndex || k == widthIndex)
        {
            modes[k] = fromBandEdges;
            steps[k] = 0.0;
        }
        else if (k == frequencyIndex)
        {
            modes[k] = geometric;
            steps[k] = ratioOf (running[k], target[k], m);
        }
        else
        {
            modes[k] = linear;
            steps[k] = (target[k] - running[k]) * m;
        }

        finite = finite && std::isfinite (steps[k]);
    }

    if (widthIndex >= 0)
    {
        double targetLower, targetUpper;
        getBandEdges (target[centreIndex], target[widthIndex], target[0], targetLower, targetUpper);
        getBandEdges (running[centreIndex], running[widthIndex], running[0], lower, upper);

        lowerRatio = ratioOf (lower, targetLower, m);
        upperRatio = ratioOf (upper, targetUpper, m);
        finite = finite && std::isfinite (lowerRatio) && std::isfinite (upperRatio);
    }

    return finite;
}

void TransitionSteps::advance (FilterParams& running) noexcept
{
    for (int k = numSteppedParameters; --k >= 0;)
    {
        if (modes[k] == linear)
            running[k] = running[k] + steps[k];
        else if (modes[k] == geometric)
            running[k] = running[k] * steps[k];
    }

    if (widthIndex >= 0)
    {
        upper = upper * upperRatio;
        lower = lower * lowerRatio;
        running[centreIndex] = (upper + lower) * 0.5;
        running[widthIndex] = upper - lower;
    }
}
} // namespace Dsp
