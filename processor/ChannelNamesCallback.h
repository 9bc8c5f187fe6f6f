// The interface through which library components ask the processor for the names of its input
// and output channels. The processor base implements it.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib
{
class ChannelNamesCallback
{
public:
    virtual ~ChannelNamesCallback() = default;

    virtual juce::String getInputChannelName (int index, bool shortForm) = 0;
    virtual juce::String getOutputChannelName (int index, bool shortForm) = 0;
};
} // namespace QxLib
