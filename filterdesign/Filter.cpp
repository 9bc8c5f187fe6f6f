/*
 * Keeps a filter's current parameters and its table from parameter id to index. setParams stores
 * the set before designing from it.
 */
#include "filterdesign/Filter.h"

#include <algorithm>

namespace Dsp
{
Filter::Filter() noexcept
{
    // A -1 in entry 0 marks the table as not yet built.
    for (auto& index : parameterIndexTable)
        index = -1;
}

Filter::~Filter() = default;

void Filter::setParams (const FilterParams& parameters)
{
    params = parameters;
    applyParameters (parameters);
}

FilterParams Filter::getDefaultParams() const
{
    FilterParams result;

    for (int i = 0; i < std::min (getNumParameters(), maxFilterParams); ++i)
        result[i] = getParameterInfo (i).defaultValue;

    return result;
}

void Filter::buildParameterIndexTable()
{
    if (parameterIndexTable[0] != -1)
        return;

    for (int id = 0; id < numParamIds; ++id)
        parameterIndexTable[id] = findParameterIndex (id);
}

int Filter::findParameterIndex (int paramId) const
{
    // Scanning from the end returns the highest index when an id appears twice.
    for (int i = getNumParameters() - 1; i >= 0; --i)
        if (getParameterInfo (i).id == paramId)
            return i;

    return -1;
}
} // namespace Dsp
