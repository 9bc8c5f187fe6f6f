#include "gui/ArrayOfVar.h"

namespace QxLib::ArrayOfVar
{
juce::Array<int> toIntArray (const juce::Array<juce::var>& values)
{
    juce::Array<int> result;
    result.ensureStorageAllocated (values.size());
    for (const auto& v : values)
        result.add ((int) v);
    return result;
}

juce::Array<juce::var> fromIntArray (const juce::Array<int>& values)
{
    juce::Array<juce::var> result;
    result.ensureStorageAllocated (values.size());
    for (auto v : values)
        result.add (v);
    return result;
}
} // namespace QxLib::ArrayOfVar
