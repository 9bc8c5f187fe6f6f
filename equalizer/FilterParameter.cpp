/*
 * Defines exact equality of a band's parameter record, which the FIR kernel's equivalence check
 * uses to compare band states.
 */
#include "EqualizerCoreFilter.h"

namespace QxLib::Equalizer
{
bool Core::Filter::FilterParameter::operator== (const FilterParameter& other) const noexcept
{
    // Exact floating comparison: any change, however small, counts as a new state, and a NaN field
    // makes a record unequal even to itself.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wfloat-equal")
    return filterType == other.filterType
        && bypassed == other.bypassed
        && gainDb == other.gainDb
        && frequency == other.frequency
        && q == other.q
        && bandwidthOctaves == other.bandwidthOctaves
        && slope == other.slope
        && order == other.order
        && rippleDb == other.rippleDb
        && stopBandDb == other.stopBandDb
        && transitionWidth == other.transitionWidth
        && clampToParameterRanges == other.clampToParameterRanges
        && sampleRate == other.sampleRate
        && processingSampleRate == other.processingSampleRate
        && phaseMode == other.phaseMode
        && linkMode == other.linkMode;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}
} // namespace QxLib::Equalizer
