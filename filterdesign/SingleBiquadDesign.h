// The base of the designs that are one biquad computed in closed form (the RBJ and Custom
// designs): the biquad itself, its response and poles/zeros, the single-stage process, and the
// parameter descriptions. FilterDesign gives such a design one DirectFormII state per channel.
#pragma once

#include "filterdesign/BiquadCoefficients.h"
#include "filterdesign/DesignParameters.h"
#include "filterdesign/Filter.h"

#include <vector>

namespace Dsp
{
/** Kind and Name as the catalogue gives them; ParameterIds in index order. */
template <int Kind, const char* const& Name, bool NamesCentreFrequency, ParamId... ParameterIds>
class SingleBiquadDesign
{
public:
    static constexpr int kind = Kind;
    static constexpr ParamId parameterIds[] = { ParameterIds... };
    static constexpr bool isSingleBiquad = true;

    static const char* getDesignName() noexcept     { return Name; }

    template <std::size_t NumParams>
    static ParamInfo describeParameter (const ParamId (&ids)[NumParams], int index)
    {
        return describeDesignParameter (ids, index, 0, NamesCentreFrequency);
    }

    /** Until the first design the biquad passes its input unchanged. */
    SingleBiquadDesign() noexcept       { biquad.setCoefficients (1.0, 0.0, 0.0, 1.0, 0.0, 0.0); }

    const BiquadCoefficients& getBiquad() const noexcept    { return biquad; }

    Complex getResponse (double normalizedFrequency) const noexcept
    {
        return biquad.getResponse (normalizedFrequency);
    }

    std::vector<StagePolesZeros> getPoleZeroPairs() const
    {
        return { biquad.getPolesZeros() };
    }

    template <typename Sample>
    void process (int numSamples, Sample* samples, DirectFormII& state) const noexcept
    {
        biquad.process (numSamples, samples, state);
    }

protected:
    /** Takes the new coefficients unless one of them is not finite (a Q, bandwidth or sample
        rate of 0 from a client that did not clamp); then the previous biquad stays. */
    void setBiquad (const BiquadCoefficients& newBiquad) noexcept
    {
        if (newBiquad.isFinite())
            biquad = newBiquad;
    }

    BiquadCoefficients biquad;
};
} // namespace Dsp
