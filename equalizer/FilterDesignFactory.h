// Turns an equalizer filter type identifier into filter designs: a pooled one-channel plain design
// (a band's response, the linear-phase kernel's sampling, a type's parameter list) and a pooled
// eight-channel smoothed design (a band's audio). Stateless; each design class keeps its own pool,
// so the bands and the kernels' build threads may call it at the same time.
#pragma once

#include <juce_core/juce_core.h>

namespace Dsp
{
class Filter;
}

namespace QxLib::Equalizer
{
/** Fills each given slot (which must hold null) with a new design of the type, the one-channel
    design first, each with its equalizerTypeId set to the type; a type without a design leaves
    the slots null. The caller owns and deletes what it gets. A failed allocation throws
    std::bad_alloc. */
void createFilterDesign (juce::int32 filterType, Dsp::Filter** displaySlot, Dsp::Filter** processingSlot);

/** The catalogue index of the type's design, or -1 for a type without one. */
int getCatalogueIndexForFilterType (juce::int32 filterType) noexcept;
} // namespace QxLib::Equalizer
