/*
 * Builds the built-in parameter descriptions: records whose function pointers map a native value
 * to a 0..1 control value and back, and format it as text. make fills a record with the linear
 * mapping and plain text, then swaps in the pointers named by its mapping and text kinds.
 * getBuiltIn supplies each id's names, range and default. clampNativeValue bounds a value by the
 * mapped ends of the control range, and FilterParams equality compares all eight slots, used or
 * not.
 */
#include "filterdesign/ParamInfo.h"

#include <cmath>
#include <stdexcept>

namespace Dsp
{
namespace
{
    constexpr double pi = 3.141592653589793;

    double linearToControl (const ParamInfo& p, double x)   { return (x - p.minValue) / (p.maxValue - p.minValue); }
    double linearToNative (const ParamInfo& p, double u)    { return (p.maxValue - p.minValue) * u + p.minValue; }

    // Only differences of log15 values are used, so the base cancels and the control value is ln(x
    // / min) / ln(max / min); for the range 10..22040, 2000 Hz gives ln 200 / ln 2204 ≈ 5.30 /
    // 7.70 ≈ 0.69.
    double log15 (double v)                                 { return std::log (v) / std::log (1.5); }

    double logToControl (const ParamInfo& p, double x)
    {
        return (log15 (x) - log15 (p.minValue)) / (log15 (p.maxValue) - log15 (p.minValue));
    }

    double logToNative (const ParamInfo& p, double u)
    {
        return std::pow (1.5, (log15 (p.maxValue) - log15 (p.minValue)) * u + log15 (p.minValue));
    }

    // minValue and maxValue are base-2 exponents here: for Q (-4..4) a native 1 gives (0 + 4) / 8
    // = 0.5, and control 1 maps back to 2^4 = 16.
    double pow2ToControl (const ParamInfo& p, double x)
    {
        return (std::log (x) / std::log (2.0) - p.minValue) / (p.maxValue - p.minValue);
    }

    double pow2ToNative (const ParamInfo& p, double u)
    {
        return std::pow (2.0, (p.maxValue - p.minValue) * u + p.minValue);
    }

    // Adding 0.5 before flooring rounds halves up: for order 1..50, control 0.5 gives floor(24.5 +
    // 1 + 0.5) = 26. The control mapping of integer parameters stays linear.
    double intToNative (const ParamInfo& p, double u)
    {
        return std::floor ((p.maxValue - p.minValue) * u + p.minValue + 0.5);
    }

    // The cast truncates, so 2000.7 shows as "2000 Hz".
    juce::String hzText (const ParamInfo&, double x)        { return juce::String ((int) x) + " Hz"; }

    juce::String dbText (const ParamInfo&, double x)
    {
        const auto magnitude = std::abs (x);
        // Fewer decimals as the magnitude grows: 0.01 shows as "0.010 dB", -6 as "-6.00 dB" and 12
        // as "12.0 dB".
        const int decimals = magnitude < 1.0 ? 3 : (magnitude < 10.0 ? 2 : 1);
        return juce::String (x, decimals) + " dB";
    }

    juce::String plainText (const ParamInfo&, double x)     { return juce::String (x, 3); }
    juce::String intText (const ParamInfo&, double x)       { return juce::String ((int) x); }

    enum class Mapping { linear, logarithmic, base2, integer };
    enum class Text { hz, db, plain, integer };

    ParamInfo make (int id, const char* shortName, const char* name, double lo, double hi, double def,
                    Mapping mapping, Text text)
    {
        // Defaults to linear mapping and plain text; each switch case below replaces only the
        // pointers its kind changes.
        ParamInfo p { id, shortName, name, lo, hi, def, linearToControl, linearToNative, plainText };

        switch (mapping)
        {
            case Mapping::linear:       break;
            case Mapping::logarithmic:  p.toControlValue = logToControl;  p.toNativeValue = logToNative;  break;
            case Mapping::base2:        p.toControlValue = pow2ToControl; p.toNativeValue = pow2ToNative; break;
            case Mapping::integer:      p.toNativeValue = intToNative; break;
        }

        switch (text)
        {
            case Text::hz:      p.toString = hzText; break;
            case Text::db:      p.toString = dbText; break;
            case Text::plain:   p.toString = plainText; break;
            case Text::integer: p.toString = intText; break;
        }

        return p;
    }
} // namespace

const char* const ParamInfo::cutoffFrequencyName = "Cutoff Frequency";
const char* const ParamInfo::centerFrequencyName = "Center Frequency";

bool FilterParams::operator== (const FilterParams& other) const noexcept
{
    for (int i = 0; i < maxFilterParams; ++i)
        if (value[i] != other.value[i])
            return false;

    return true;
}

double ParamInfo::clampNativeValue (double nativeValue) const
{
    // The ends come from mapping control 0 and 1, not from minValue and maxValue, which matters
    // for base-2 parameters: Q clamps to 0.0625..16, not to -4..4.
    const auto lo = toNativeValue (*this, 0.0);
    const auto hi = toNativeValue (*this, 1.0);

    if (nativeValue < lo)
        return lo;

    return std::min (nativeValue, hi);
}

ParamInfo ParamInfo::getBuiltIn (int paramId)
{
    using M = Mapping;
    using T = Text;

    switch (paramId)
    {
        case sampleRate:        return make (paramId, "Fs", "Sample Rate", 11025, 192000, 44100, M::linear, T::hz);
        case frequency:         return make (paramId, "Fc", cutoffFrequencyName, 10, 22040, 2000, M::logarithmic, T::hz);
        case q:                 return make (paramId, "Q", "Resonance", -4, 4, 1, M::base2, T::plain);
        case bandwidthOctaves:  return make (paramId, "BW", "Bandwidth (Octaves)", -4, 4, 1, M::base2, T::plain);
        case bandwidthHz:       return make (paramId, "BW", "Bandwidth (Hz)", 10, 22040, 1720, M::logarithmic, T::hz);
        case gain:              return make (paramId, "Gain", "Gain", -48, 48, -6, M::linear, T::db);
        case slope:             return make (paramId, "Slope", "Slope", -2, 2, 1, M::base2, T::plain);
        case order:             return make (paramId, "Order", "Order", 1, 50, 2, M::integer, T::integer);
        case rippleDb:          return make (paramId, "Ripple", "Ripple dB", 0.001, 12, 0.01, M::linear, T::db);
        case stopbandDb:        return make (paramId, "Stop", "Stopband dB", 3, 60, 48, M::linear, T::db);
        case transitionWidth:   return make (paramId, "W", "Transition Width", -16, 4, 0, M::linear, T::plain);
        case poleDistance:      return make (paramId, "Pd", "Pole Distance", 0, 1, 0.5, M::linear, T::plain);
        case poleAngle:         return make (paramId, "Pa", "Pole Angle", 0, pi, pi / 2, M::linear, T::plain);
        case zeroDistance:      return make (paramId, "Pd", "Zero Distance", 0, 1, 0.5, M::linear, T::plain);
        case zeroAngle:         return make (paramId, "Pa", "Zero Angle", 0, pi, pi / 2, M::linear, T::plain);
        case poleReal:          return make (paramId, "A1", "Pole Real", -1, 1, 0.25, M::linear, T::plain);
        case zeroReal:          return make (paramId, "B1", "Zero Real", -1, 1, -0.25, M::linear, T::plain);
        default:                break;
    }

    // Reached for every id without a case, negative ones included.
    throw std::logic_error ("invalid usage of ParamInfo");
}
} // namespace Dsp
