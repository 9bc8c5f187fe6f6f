// The eight-channel form of a catalogue design whose parameter changes glide instead of jumping
// (Dsp::SmoothedFilterDesign<Dsp::RBJ::Design::PeakQX, 8, Dsp::DirectFormII>). Applying new
// parameters designs the main cascade for them at once; for the next transition-length samples
// the audio runs instead through a scratch design that is redesigned every sample from running
// parameters walking from the old values to the new ones. The equalizer's bands filter through
// these (in their pooled form) so that retuning a band makes no click.
#pragma once

#include "filterdesign/FilterDesign.h"
#include "filterdesign/TransitionSteps.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Dsp
{
template <class DesignClass, int NumChannels, class StateType = DirectFormII>
class SmoothedFilterDesign : public FilterDesign<DesignClass, NumChannels, StateType>
{
public:
    SmoothedFilterDesign() noexcept = default;

    /** The running point of the glide: the start of the next transition, or a new point for the
        one under way. */
    void setTransitionStartParameters (const FilterParams& p) override     { runningParams = p; }

    /** Samples the next transition takes; below 0 counts as 0 (the next parameters switch at
        once). A transition under way keeps its count. */
    void setTransitionLength (int numSamples) override                     { transitionLength = std::max (0, numSamples); }

    /** Octaves between the running frequency and that of p; -1 before the first parameters or
        without a frequency parameter. */
    double getFrequencyDistanceInOctaves (const FilterParams& p) const override
    {
        const int k = this->getParameterIndex (frequency);

        if (! isInTransition() || k < 0)
            return -1.0;

        return std::abs (std::log (runningParams[k]) - std::log (p[k])) / std::log (2.0);
    }

    /** How far the running bandwidth is from `octaves`: for a bandwidth in Hz the octaves between
        the running band edges, for a bandwidth in octaves the value itself; -1 before the first
        parameters and for designs without either. */
    double getBandwidthDistanceInOctaves (double octaves) const override
    {
        const int k = this->getParameterIndex (frequency);

        if (! isInTransition() || k < 0)
            return -1.0;

        if (const int b = this->getParameterIndex (bandwidthHz); b >= 0)
        {
            double lower, upper;
            TransitionSteps::getBandEdges (runningParams[k], runningParams[b], runningParams[0], lower, upper);
            return std::abs ((std::log (upper) - std::log (lower)) / std::log (2.0) - octaves);
        }

        if (const int b = this->getParameterIndex (bandwidthOctaves); b >= 0)
            return std::abs (runningParams[b] - octaves);

        return -1.0;
    }

    /** True from the first applied parameters on, also while no glide runs. */
    bool isInTransition() const override                                    { return remainingSamples >= 0; }

    /** Drops any glide, redesigns from the current parameters and clears every channel state.
        Before the first parameters it only clears the states. */
    void reset() override
    {
        if (remainingSamples >= 0)
        {
            remainingSamples = -1;
            this->applyParameters (this->getParams());
        }

        this->states.reset();
    }

    void process (int numSamples, int numChannels, double* const* arrayOfChannels) override
    {
        processSmoothed (numSamples, numChannels, arrayOfChannels);
    }

    void process (int numSamples, int numChannels, float* const* arrayOfChannels) override
    {
        processSmoothed (numSamples, numChannels, arrayOfChannels);
    }

protected:
    /** The first parameters since construction or reset take effect at once; later ones start a
        glide of the transition length from the running point, the order switching at once. The
        main design always follows the new parameters immediately. */
    void applyParameters (const FilterParams& p) override
    {
        if (this->getParameterIndex (frequency) == -1)
            this->buildParameterIndexTable();

        if (remainingSamples < 0)
        {
            remainingSamples = 0;
            runningParams = p;
        }
        else
        {
            remainingSamples = transitionLength;

            if (const int i = this->getParameterIndex (order); i >= 0)
                runningParams[i] = p[i];
        }

        designFrom (this->design, p);
    }

    FilterParams runningParams;
    DesignClass scratchDesign;
    int transitionLength = 1;
    int remainingSamples = -1;

private:
    /** A design that fails (a root search that did not converge) keeps its previous cascade; the
        failure never leaves the audio thread's operations. */
    static void designFrom (DesignClass& target, const FilterParams& p) noexcept
    {
        if constexpr (noexcept (target.applyParameters (p)))
        {
            target.applyParameters (p);
        }
        else
        {
            try
            {
                target.applyParameters (p);
            }
            catch (...)
            {
            }
        }
    }

    template <typename Sample>
    void processSmoothed (int numSamples, int numChannels, Sample* const* arrayOfChannels) noexcept
    {
        if (numSamples <= 0)
            return;

        const int numProcessed = std::min (numChannels, NumChannels);
        int n = remainingSamples > 0 ? std::min (numSamples, remainingSamples) : 0;

        if (n > 0)
        {
            TransitionSteps steps;

            if (steps.prepare (runningParams, this->getParams(), this->getNumParameters(),
                               this->getParameterIndex (frequency), this->getParameterIndex (bandwidthHz),
                               remainingSamples))
            {
                for (int i = 0; i < n; ++i)
                {
                    steps.advance (runningParams);
                    designFrom (scratchDesign, runningParams);

                    for (int ch = numProcessed; --ch >= 0;)
                    {
                        double x = (double) arrayOfChannels[ch][i];
                        this->states.process (scratchDesign, ch, 1, &x);
                        arrayOfChannels[ch][i] = (Sample) x;
                    }
                }

                remainingSamples -= n;
            }
            else
            {
                // A glide that cannot be walked (a frequency or band edge at 0 Hz or below, a value
                // that is not finite) switches to the target at once.
                remainingSamples = 0;
                n = 0;
            }

            if (remainingSamples == 0)
                runningParams = this->getParams();
        }

        if (numSamples - n > 0)
            this->processChannels (numSamples - n, numProcessed, arrayOfChannels, n);
    }
};
} // namespace Dsp
