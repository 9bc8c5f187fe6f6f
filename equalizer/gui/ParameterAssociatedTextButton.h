// A text button of a band panel that carries the host parameter it edits (the bypass, channel-mode
// and filter-type name buttons), so that the editor host can find the parameter under the mouse.
#pragma once

#include "equalizer/gui/FilterBandParameterPanel.h"
#include "gui/PluginParameterAssociated.h"

namespace QxLib::Equalizer::GUI
{
class FilterBandParameterPanel::ParameterAssociatedTextButton : public juce::TextButton,
                                                                public PluginParameterAssociated
{
public:
    ParameterAssociatedTextButton (const juce::String& buttonText, int hostParameterIndex)
        : juce::TextButton (buttonText), PluginParameterAssociated (hostParameterIndex)
    {
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterAssociatedTextButton)
};
} // namespace QxLib::Equalizer::GUI
