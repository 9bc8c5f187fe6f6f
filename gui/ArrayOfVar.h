// Conversions between arrays of int and arrays of juce::var (the form in which int lists travel
// through vars and value trees); the analyser panels use them.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib::ArrayOfVar
{
/** Each element's integer value, in order. */
juce::Array<int> toIntArray (const juce::Array<juce::var>& values);

/** A var holding each integer, in order. */
juce::Array<juce::var> fromIntArray (const juce::Array<int>& values);
} // namespace QxLib::ArrayOfVar
