// One band of the equalizer core and the band parameter record that the core, the design factory,
// the kernels and the GUI pass around by value.
#pragma once

#include "equalizer/EqualizerCore.h"

#include <juce_core/juce_core.h>

namespace QxLib::Equalizer
{
class Core::Filter
{
public:
    /** The values of one band. Copied by value: a band keeps the current and the last applied
        record, the linear-phase kernel one per band. */
    class FilterParameter
    {
    public:
        FilterParameter() = default;
        FilterParameter (const FilterParameter&) = default;
        FilterParameter& operator= (const FilterParameter&) = default;
        virtual ~FilterParameter() = default;

        /** Field by field; doubles compare with ==, so a NaN anywhere makes two records unequal. */
        bool operator== (const FilterParameter& other) const noexcept;
        bool operator!= (const FilterParameter& other) const noexcept { return ! operator== (other); }

        juce::int32 filterType = 0;
        bool bypassed = false;
        double gainDb = 0.0;
        double frequency = 0.0;
        double q = 0.0;
        double bandwidthOctaves = 0.0;
        double slope = 0.0;
        juce::int32 order = 0;
        double rippleDb = 0.0;
        double stopBandDb = 0.0;
        double transitionWidth = 0.0;
        /** Clamp every value handed to a design into that design parameter's native range. */
        bool clampToParameterRanges = true;
        /** Host sample rate, at least 1. */
        double sampleRate = 128000.0;
        /** Sample rate times the oversampling factor. */
        double processingSampleRate = 128000.0;
        /** 0 minimal phase (the band runs its own IIR kernel), 1 linear phase (the band is part of
            the FIR kernel). */
        juce::int32 phaseMode = 0;
        /** Mode of the link between the band's two-parameter controls: 1 none, 2 linked, 3 inverse. */
        juce::int32 linkMode = 1;
    };
};
} // namespace QxLib::Equalizer
