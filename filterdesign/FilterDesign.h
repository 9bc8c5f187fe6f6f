// The templates that turn a design object into a Dsp::Filter: FilterDesignBase answers the
// design-dependent operations, FilterDesign adds the per-channel states and the processing.
// Every plain filter of the library is a FilterDesign; the oversampling manager uses
// FilterDesign<Butterworth::Design::LowPass<50>, 16, DirectFormII>.
#pragma once

#include "filterdesign/BiquadCascade.h"
#include "filterdesign/Filter.h"

#include <algorithm>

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

private:
    template <typename Sample>
    void processChannels (int numSamples, int numChannels, Sample* const* arrayOfChannels) noexcept
    {
        const int n = std::min (numChannels, NumChannels);

        for (int i = 0; i < n; ++i)
            this->design.process (numSamples, arrayOfChannels[i], states[i].state);
    }

    ChannelStates<NumChannels, DesignClass::maxStages> states;
};
} // namespace Dsp
