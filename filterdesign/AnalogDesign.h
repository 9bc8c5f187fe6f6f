// The storage and the shared operations of an analog-family design object: a biquad cascade,
// the digital layout and the analog prototype, all held inline and sized for the design's
// maximum order. The family designs (Dsp::Butterworth::Design::LowPass<50> …) derive from it and
// add their design procedure; FilterDesignBase turns them into a Dsp::Filter.
#pragma once

#include "filterdesign/BiquadCascade.h"
#include "filterdesign/DesignParameters.h"

#include <array>
#include <vector>

namespace Dsp
{
/** Pole and stage capacities: low-pass, high-pass and shelf kinds hold MaxOrder digital poles in
    (MaxOrder + 1) / 2 stages; band kinds (and the one shelf sized like them) twice the poles in
    MaxOrder stages. NamesCentreFrequency picks the long name of the frequency parameter. */
template <class Prototype, int MaxOrder, bool IsBandSized, bool NamesCentreFrequency = IsBandSized>
class AnalogDesign
{
public:
    using PrototypeType = Prototype;
    static constexpr int maxOrder = MaxOrder;
    static constexpr int maxStages = IsBandSized ? MaxOrder : (MaxOrder + 1) / 2;
    static constexpr int maxDigitalPoles = IsBandSized ? 2 * MaxOrder : MaxOrder;
    static constexpr bool isBandSized = IsBandSized;
    static constexpr bool isSingleBiquad = false;

    AnalogDesign() noexcept
        : cascade (stageStorage.data(), maxStages),
          digital (digitalStorage.data(), maxDigitalPoles),
          analog (analogStorage.data(), MaxOrder)
    {
    }

    AnalogDesign (const AnalogDesign&) = delete;
    AnalogDesign& operator= (const AnalogDesign&) = delete;

    const BiquadCascade& getCascade() const noexcept        { return cascade; }
    const PoleZeroLayout& getDigitalLayout() const noexcept { return digital; }
    const Prototype& getAnalogPrototype() const noexcept    { return analog; }

    Complex getResponse (double normalizedFrequency) const noexcept
    {
        return cascade.getResponse (normalizedFrequency);
    }

    /** The sections of the digital layout, in order. */
    std::vector<StagePolesZeros> getPoleZeroPairs() const
    {
        return std::vector<StagePolesZeros> (digital.pairs, digital.pairs + digital.getNumSections());
    }

    template <typename Sample>
    void process (int numSamples, Sample* samples, DirectFormII* state) const noexcept
    {
        cascade.process (numSamples, samples, state);
    }

    /** The description of parameter index `index` of a design with the parameter ids `ids`:
        the built-in one, with the order limited to MaxOrder and the frequency named after the
        kind. */
    template <std::size_t NumParams>
    static ParamInfo describeParameter (const ParamId (&ids)[NumParams], int index)
    {
        return describeDesignParameter (ids, index, MaxOrder, NamesCentreFrequency);
    }

private:
    std::array<BiquadCoefficients, (std::size_t) maxStages> stageStorage;
    std::array<StagePolesZeros, (std::size_t) (MaxOrder + 1) / 2> analogStorage {};
    std::array<StagePolesZeros, (std::size_t) (maxDigitalPoles + 1) / 2> digitalStorage {};

protected:
    BiquadCascade cascade;
    PoleZeroLayout digital;
    Prototype analog;
};
} // namespace Dsp
