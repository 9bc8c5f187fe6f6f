// How a design describes its parameters: the built-in description of each id in its list, with
// the order limited to the design's maximum and the frequency named "Cutoff Frequency" or
// "Center Frequency" by the design's kind. Used by every design object of the catalogue.
#pragma once

#include "filterdesign/ParamInfo.h"

#include <cstddef>
#include <stdexcept>

namespace Dsp
{
/** The description of parameter `index` of a design with the parameter ids `ids`. Throws
    std::logic_error ("invalid usage of ParamInfo") for an index outside the list. */
template <std::size_t NumParams>
ParamInfo describeDesignParameter (const ParamId (&ids)[NumParams], int index, int maxOrder, bool namesCentreFrequency)
{
    if (index < 0 || index >= (int) NumParams)
        throw std::logic_error ("invalid usage of ParamInfo");

    auto info = ParamInfo::getBuiltIn (ids[index]);

    if (info.id == order)
        info.maxValue = maxOrder;
    else if (info.id == frequency)
        info.name = namesCentreFrequency ? ParamInfo::centerFrequencyName : ParamInfo::cutoffFrequencyName;

    return info;
}
} // namespace Dsp
