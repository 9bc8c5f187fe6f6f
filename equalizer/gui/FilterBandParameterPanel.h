// The strip of controls for one equalizer band. Its nested controls live in headers of their own:
// FilterBandParameterSlider.h (ParameterSlider), SteepnessSelecter.h and
// ParameterAssociatedTextButton.h.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib::Equalizer::GUI
{
class FilterBandParameterPanel : public juce::Component
{
public:
    class ParameterSlider;
    class ParameterAssociatedTextButton;
};
} // namespace QxLib::Equalizer::GUI
