// Three texts in a fixed order; the update check passes its product identifier, version and
// additional text in one.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib
{
struct TextTriple
{
    TextTriple (juce::String firstText, juce::String secondText, juce::String thirdText);

    juce::String first;
    juce::String second;
    juce::String third;
};
} // namespace QxLib
