// The colour groups that one product's skin, skin presets and skin editor cover. The processor
// builds its set once; the skin store finds the set's presets by the set's identifier.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib
{
struct SkinGroupSet
{
    juce::Identifier identifier;
    juce::String name;
    juce::Array<juce::Identifier> groups;

    bool containsGroup (const juce::Identifier& group) const { return groups.contains (group); }
};
} // namespace QxLib
