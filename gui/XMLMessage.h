// A text and four values passed along with the waveform containers' messages.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib
{
struct XMLMessage
{
    virtual ~XMLMessage() = default;

    juce::String text;
    juce::var value1, value2, value3, value4;
};
} // namespace QxLib
