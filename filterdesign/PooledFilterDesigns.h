// The equalizer's pooled filter designs: for every catalogue design D a one-channel plain design
// (for a band's response) and an eight-channel smoothed design (for a band's audio), each class
// recycling the memory of up to 30 deleted objects, so that creating and retiring band filters on
// a running equalizer stops touching the heap once warm. The equalizer's filter factory is their
// one creator; it walks Dsp::Catalogue::Designs, so no design misses its pair. A recycled object
// is constructed afresh like any new one.
#pragma once

#include "filterdesign/InheritablePool.h"
#include "filterdesign/SmoothedFilterDesign.h"

namespace Dsp
{
/** The plain design of D with pooled allocation; answers every Filter operation as
    FilterDesign<D, NumChannels, StateType> does. */
template <class D, int NumChannels, class StateType = DirectFormII>
class FilterDesignUsingObjectPool
    : public FilterDesign<D, NumChannels, StateType>,
      public virtual QxLib::InheritablePool<FilterDesignUsingObjectPool<D, NumChannels, StateType>, 30, QxLib::BasicPool>
{
public:
    FilterDesignUsingObjectPool() = default;
    ~FilterDesignUsingObjectPool() override = default;
};

/** The smoothed design of D with pooled allocation; answers every Filter operation as
    SmoothedFilterDesign<D, NumChannels, StateType> does. */
template <class D, int NumChannels, class StateType = DirectFormII>
class SmoothedFilterDesignUsingObjectPool
    : public SmoothedFilterDesign<D, NumChannels, StateType>,
      public virtual QxLib::InheritablePool<SmoothedFilterDesignUsingObjectPool<D, NumChannels, StateType>, 30, QxLib::BasicPool>
{
public:
    SmoothedFilterDesignUsingObjectPool() = default;
    ~SmoothedFilterDesignUsingObjectPool() override = default;
};
} // namespace Dsp
