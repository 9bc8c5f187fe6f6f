/*
 * Stores explicit ints and answers any other index with a default. set pads with that default: {5}
 * with default 0 becomes {5, 0, 0, 7} after set (3, 7).
 */
#include "IntArrayWithDefault.h"

namespace QxLib
{
IntArrayWithDefault IntArrayWithDefault::fromVar (const juce::var& array, int defaultValue)
{
    IntArrayWithDefault result ({}, defaultValue);

    if (const auto* elements = array.getArray())
        for (const auto& e : *elements)
            result.values.add ((int) e);

    return result;
}

int IntArrayWithDefault::get (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, values.size()) ? values.getUnchecked (index) : defaultValue;
}

void IntArrayWithDefault::set (int index, int value)
{
    if (index < 0)
        return;

    while (values.size() <= index)
        values.add (defaultValue);

    values.set (index, value);
}

bool IntArrayWithDefault::operator== (const IntArrayWithDefault& other) const noexcept
{
    // Trailing defaults count, so {5} and {5, 0} differ although get returns the same for every
    // index.
    return defaultValue == other.defaultValue && values == other.values;
}
} // namespace QxLib
