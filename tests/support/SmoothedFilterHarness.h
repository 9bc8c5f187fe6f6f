// Helpers for the smoothed and pooled filter design tests: test subclasses that open the glide's
// state, a start and a target value for every parameter id, noise channels in double and float,
// and copying channel states from a smoothed design into a plain one.
#pragma once

#include "filterdesign/DesignCatalogue.h"
#include "filterdesign/SmoothedFilterDesign.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

namespace PelmoraTest
{
template <class D>
struct SmoothedUnderTest : Dsp::SmoothedFilterDesign<D, 8, Dsp::DirectFormII>
{
    using Base = Dsp::SmoothedFilterDesign<D, 8, Dsp::DirectFormII>;
    using Base::remainingSamples;
    using Base::runningParams;
    using Base::scratchDesign;
    using Base::states;
    using Base::transitionLength;
};

template <class D>
struct PlainUnderTest : Dsp::FilterDesign<D, 8, Dsp::DirectFormII>
{
    using Dsp::FilterDesign<D, 8, Dsp::DirectFormII>::states;
};

/** Copies the channel states of `from` into `to` (both with the same design). */
template <class D, class From, class To>
void copyStates (const From& from, To& to)
{
    for (int ch = 0; ch < 8; ++ch)
    {
        if constexpr (D::isSingleBiquad)
            to.states.channels[ch] = from.states.channels[ch];
        else
            for (int s = 0; s < D::maxStages; ++s)
                to.states.channels.channels[ch].stages[s] = from.states.channels.channels[ch].stages[s];
    }
}

/** Whether every channel state is zero. */
template <class D, class Filter>
bool statesAreZero (const Filter& f)
{
    for (int ch = 0; ch < 8; ++ch)
    {
        if constexpr (D::isSingleBiquad)
        {
            if (f.states.channels[ch].w1 != 0.0 || f.states.channels[ch].w2 != 0.0)
                return false;
        }
        else
        {
            for (const auto& s : f.states.channels.channels[ch].stages)
                if (s.w1 != 0.0 || s.w2 != 0.0)
                    return false;
        }
    }

    return true;
}

/** A start and a target value per parameter id, both inside the parameter ranges. */
inline double startValue (int id)
{
    switch (id)
    {
        case Dsp::sampleRate:       return 48000.0;
        case Dsp::frequency:        return 1000.0;
        case Dsp::q:                return 0.7;
        case Dsp::bandwidthOctaves: return 1.0;
        case Dsp::bandwidthHz:      return 200.0;
        case Dsp::gain:             return -6.0;
        case Dsp::slope:            return 1.0;
        case Dsp::order:            return 5.0;
        case Dsp::rippleDb:         return 0.5;
        case Dsp::stopbandDb:       return 40.0;
        case Dsp::transitionWidth:  return 0.0;
        case Dsp::poleDistance:     return 0.5;
        case Dsp::poleAngle:        return 0.3;
        case Dsp::zeroDistance:     return 0.7;
        case Dsp::zeroAngle:        return 1.0;
        case Dsp::poleReal:         return 0.5;
        case Dsp::zeroReal:         return -0.5;
        default:                    return 0.0;
    }
}

inline double targetValue (int id)
{
    switch (id)
    {
        case Dsp::sampleRate:       return 48000.0;
        case Dsp::frequency:        return 2000.0;
        case Dsp::q:                return 2.0;
        case Dsp::bandwidthOctaves: return 2.0;
        case Dsp::bandwidthHz:      return 400.0;
        case Dsp::gain:             return 6.0;
        case Dsp::slope:            return 0.5;
        case Dsp::order:            return 5.0;
        case Dsp::rippleDb:         return 1.0;
        case Dsp::stopbandDb:       return 60.0;
        case Dsp::transitionWidth:  return 1.0;
        case Dsp::poleDistance:     return 0.9;
        case Dsp::poleAngle:        return 1.0;
        case Dsp::zeroDistance:     return 0.2;
        case Dsp::zeroAngle:        return 2.0;
        case Dsp::poleReal:         return 0.9;
        case Dsp::zeroReal:         return 0.3;
        default:                    return 0.0;
    }
}

/** The filter's parameter set with every parameter at value (its id). */
template <class Value>
Dsp::FilterParams paramsOf (const Dsp::Filter& f, Value&& value)
{
    Dsp::FilterParams p;

    for (int i = 0; i < f.getNumParameters(); ++i)
        p[i] = value (f.getParameterInfo (i).id);

    return p;
}

/** numChannels channels of numSamples noise samples (a fixed sequence), in double or float. */
template <typename Sample>
struct NoiseChannels
{
    NoiseChannels (int numChannels, int numSamples, std::uint32_t seed = 1)
        : data ((std::size_t) numChannels, std::vector<Sample> ((std::size_t) numSamples))
    {
        for (auto& channel : data)
        {
            for (auto& s : channel)
            {
                seed = seed * 1664525u + 1013904223u;
                s = (Sample) ((double) (seed >> 8) / (double) (1u << 24) * 2.0 - 1.0);
            }
        }

        for (auto& channel : data)
            pointers.push_back (channel.data());
    }

    /** Channel pointers starting at sample `offset`. */
    std::vector<Sample*> at (int offset)
    {
        std::vector<Sample*> result;

        for (auto& channel : data)
            result.push_back (channel.data() + offset);

        return result;
    }

    std::vector<std::vector<Sample>> data;
    std::vector<Sample*> pointers;
};

/** gtest's type list of the catalogue designs. */
template <class Designs>
struct TypesOf;

template <class... D>
struct TypesOf<std::tuple<D...>>
{
    using type = ::testing::Types<D...>;
};

using AllCatalogueDesigns = TypesOf<Dsp::Catalogue::Designs>::type;
} // namespace PelmoraTest
