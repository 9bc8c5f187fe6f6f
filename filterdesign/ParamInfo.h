// Parameter identifiers, the parameter record of a filter and the description of one parameter
// (range, default, control mapping, value text). Filters describe their parameters with these
// records; editors and the oversampling manager fill a FilterParams set in that order.
#pragma once

#include <juce_core/juce_core.h>

namespace Dsp
{
/** What a filter parameter means. The values index the filter's parameter index table. */
enum ParamId
{
    sampleRate = 0,
    frequency,
    q,
    bandwidthOctaves,
    bandwidthHz,
    gain,
    slope,
    order,
    rippleDb,
    stopbandDb,
    transitionWidth,
    poleDistance,
    poleAngle,
    zeroDistance,
    zeroAngle,
    poleReal,
    zeroReal
};

constexpr int numParamIds = 17;
constexpr int maxFilterParams = 8;

/** The parameter values of one filter in the order of its parameter descriptions;
    index 0 is the sample rate in every design. Entries beyond the design's count are ignored. */
struct FilterParams
{
    double value[maxFilterParams] = {};

    double& operator[] (int index) noexcept             { return value[index]; }
    double operator[] (int index) const noexcept        { return value[index]; }

    bool operator== (const FilterParams& other) const noexcept;
    bool operator!= (const FilterParams& other) const noexcept  { return ! operator== (other); }
};

/** The description of one parameter. minValue and maxValue are native values, except for the
    base-2 mapped parameters (Q, bandwidth in octaves, slope), where they are base-2 exponents. */
struct ParamInfo
{
    int id;
    const char* shortName;
    const char* name;
    double minValue;
    double maxValue;
    double defaultValue;
    double (*toControlValue) (const ParamInfo&, double nativeValue);
    double (*toNativeValue) (const ParamInfo&, double controlValue);
    juce::String (*toString) (const ParamInfo&, double nativeValue);

    /** Limits a native value to the range that the control values 0..1 span. */
    double clampNativeValue (double nativeValue) const;

    /** The built-in description of a parameter id; designs adapt the order limit and the long
        name of the frequency. Throws std::logic_error for an id outside 0..16. */
    static ParamInfo getBuiltIn (int paramId);

    /** Long names of the frequency parameter for low/high-pass and shelf designs and for
        band designs. */
    static const char* const cutoffFrequencyName;
    static const char* const centerFrequencyName;
};
} // namespace Dsp
