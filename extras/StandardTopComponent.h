// The standard top bar of a product editor: logo, a status line about the processing, the name of
// the processor's aux send and a row of buttons laid out from the right edge (options, item
// selector with previous / next, aux send, four panel toggles, A/B comparison, analyser, product
// buttons, refresh). It is page 1 of StandardBasicGuiElements and opens the other pages through
// their ComponentSwitcher. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class StandardBasicGuiElements;

class StandardTopComponent : public juce::Component,
                             public juce::ChangeListener,
                             public juce::Button::Listener,
                             public juce::Timer
{
public:
    // work in progress
};
} // namespace QxLib
