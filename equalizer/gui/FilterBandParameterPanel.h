// The strip of controls for one equalizer band. Its nested controls live in headers of their own:
// FilterBandParameterSlider.h (ParameterSlider), SteepnessSelecter.h and
// ParameterAssociatedTextButton.h.
#pragma once

#include "extras/AudioProcessorParameterLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QxLib::Equalizer::GUI
{
class FilterBandParameterPanel : public juce::Component
{
public:
    class ParameterSlider;
    class ParameterAssociatedTextButton;

    /** Links the band's Gain (first) and Q (second) host parameters; the sliders keep it in step.
        Null when the band has no host parameters (an index past the last band). */
    std::unique_ptr<AudioProcessorParameterLink> parameterLink;
};
} // namespace QxLib::Equalizer::GUI
