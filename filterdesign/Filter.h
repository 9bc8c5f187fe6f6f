// The abstract IIR filter of the filter-design library. Every design (plain, smoothed, pooled) is
// a Dsp::Filter; the oversampling manager, the equalizer bands and the analog spectrum analyser
// talk to filters only through this interface and describe parameters with ParamInfo.
#pragma once

#include "filterdesign/BiquadCoefficients.h"
#include "filterdesign/ParamInfo.h"

#include <vector>

namespace Dsp
{
/** What getFilterKind answers. The band-pass and band-stop designs of the analog families
    answer highPass. */
enum FilterKind
{
    lowPass = 0,
    highPass,
    bandPass,
    bandStop,
    lowShelf,
    highShelf,
    bandShelf,
    other
};

/** Clients call, in this order: buildParameterIndexTable; getDefaultParams, with the entries
    found through getParameterIndex or findParameterIndex overwritten; reset; setParams; then
    process. A filter is not synchronised: its owner serialises setParams, reset and process. */
class Filter
{
public:
    Filter() noexcept;
    virtual ~Filter();

    virtual int getFilterKind() const = 0;
    virtual juce::String getName() const = 0;
    virtual int getNumParameters() const = 0;

    /** Throws std::logic_error ("invalid usage of ParamInfo") for an index outside the
        design's parameters. */
    virtual ParamInfo getParameterInfo (int index) const = 0;

    virtual void setTransitionStartParameters (const FilterParams&)          {}
    virtual void setTransitionLength (int /*numSamples*/)                    {}
    virtual double getFrequencyDistanceInOctaves (const FilterParams&) const { return -1.0; }
    virtual double getBandwidthDistanceInOctaves (double /*octaves*/) const  { return -1.0; }
    virtual bool isInTransition() const                                      { return false; }

    virtual std::vector<StagePolesZeros> getPoleZeroPairs() const = 0;

    /** The transfer value at e^(j 2 pi normalizedFrequency); normalizedFrequency is the
        frequency divided by the sample rate. */
    virtual Complex getResponse (double normalizedFrequency) const = 0;

    virtual int getNumChannels() const = 0;
    virtual void reset() = 0;

    /** Filters the first min (numChannels, getNumChannels()) channels in place; further
        channels are left untouched. Allocates nothing. */
    virtual void process (int numSamples, int numChannels, double* const* arrayOfChannels) = 0;
    virtual void process (int numSamples, int numChannels, float* const* arrayOfChannels) = 0;

    /** Stores the parameters as the current set and designs the filter from them. Values are
        not range-checked: clamp them with ParamInfo::clampNativeValue. */
    void setParams (const FilterParams& parameters);

    const FilterParams& getParams() const noexcept      { return params; }

    /** Entry i is the default of parameter i; the rest is 0. */
    FilterParams getDefaultParams() const;

    /** Fills the id -> index table once; later calls change nothing. */
    void buildParameterIndexTable();

    /** The index of the parameter with that id, or -1; scans without the table. */
    int findParameterIndex (int paramId) const;

    /** The table entry for that id: valid after buildParameterIndexTable. */
    int getParameterIndex (int paramId) const noexcept
    {
        return paramId >= 0 && paramId < numParamIds ? parameterIndexTable[paramId] : -1;
    }

    /** Which equalizer filter type created this filter; -1 until its factory sets it. */
    int equalizerTypeId = -1;

protected:
    virtual void applyParameters (const FilterParams& parameters) = 0;

private:
    int parameterIndexTable[numParamIds];
    FilterParams params;
};
} // namespace Dsp
