// The templates that turn a design object into a Dsp::Filter: FilterDesignBase answers the
// design-dependent operations, FilterDesign adds the per-channel states and the processing.
// Every plain filter of the library is a FilterDesign; the oversampling manager uses
// FilterDesign<Butterworth::Design::LowPass<50>, 16, DirectFormII>. The analog-family designs
// keep a cascade state per channel, the single-biquad designs (RBJ, Custom) one DirectFormII.
#pragma once

#include "filterdesign/BiquadCascade.h"
#include "filterdesign/Filter.h"

#include <algorithm>
#include <type_traits>

namespace Dsp
{
template <class DesignClass>
class FilterDesignBase : public Filter
{
public:
    using DesignType = DesignClass;

    int getFilterKind() const override                      { return DesignClass::kind; }
    juce::String getName() const override                   { return DesignClass::getDesignName(); }
    int getNumParameters() const override                   { return (int) std::size (DesignClass::parameterIds); }

    ParamInfo getParameterInfo (int index) const override
    {
        return DesignClass::describeParameter (DesignClass::parameterIds, index);
    }

    std::vector<StagePolesZeros> getPoleZeroPairs() const override  { return design.getPoleZeroPairs(); }
    Complex getResponse (double normalizedFrequency) const override  { return design.getResponse (normalizedFrequency); }

    const DesignClass& getDesign() const noexcept           { return design; }

protected:
    void applyParameters (const FilterParams& parameters) override  { design.applyParameters (parameters); }

    DesignClass design;
};

/** The per-channel states of a design: one DirectFormII per channel for a single-biquad design,
    a cascade state of the design's stage capacity per channel otherwise. */
template <class DesignClass, int NumChannels, bool IsSingleBiquad = DesignClass::isSingleBiquad>
struct DesignChannelStates
{
    ChannelStates<NumChannels, DesignClass::maxStages> channels;

    void reset() noexcept       { channels.reset(); }

    template <typename Sample>
    void process (const DesignClass& design, int channel, int numSamples, Sample* samples) noexcept
    {
        design.process (numSamples, samples, channels[channel].state);
    }
};

template <class DesignClass, int NumChannels>
struct DesignChannelStates<DesignClass, NumChannels, true>
{
    DirectFormII channels[(std::size_t) NumChannels];

    void reset() noexcept
    {
        for (auto& c : channels)
            c.reset();
    }

    template <typename Sample>
    void process (const DesignClass& design, int channel, int numSamples, Sample* samples) noexcept
    {
        design.process (numSamples, samples, channels[channel]);
    }
};

/** NumChannels is 1, 8 or 16; the state type is DirectFormII. Holds all its storage inline, so
    the filter is one allocation and processing allocates nothing. */
template <class DesignClass, int NumChannels, class StateType = DirectFormII>
class FilterDesign : public FilterDesignBase<DesignClass>
{
public:
    static_assert (std::is_same_v<StateType, DirectFormII>, "the cascades run in Direct Form II");

    int getNumChannels() const override                     { return NumChannels; }

    void reset() override                                   { states.reset(); }

    void process (int numSamples, int numChannels, double* const* arrayOfChannels) override
    {
        processChannels (numSamples, numChannels, arrayOfChannels);
    }

    void process (int numSamples, int numChannels, float* const* arrayOfChannels) override
    {
        processChannels (numSamples, numChannels, arrayOfChannels);
    }

protected:
    /** Runs every processed channel through the main design, samples `offset` onward. */
    template <typename Sample>
    void processChannels (int numSamples, int numChannels, Sample* const* arrayOfChannels, int offset = 0) noexcept
    {
        const int n = std::min (numChannels, NumChannels);

        for (int i = 0; i < n; ++i)
            states.process (this->design, i, numSamples, arrayOfChannels[i] + offset);
    }

    DesignChannelStates<DesignClass, NumChannels> states;
};
} // namespace Dsp
