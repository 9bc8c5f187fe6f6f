// The one value bubble of the process, shared by every fader through a shared-resource pointer:
// created on demand by the first fader that shows a value, owned here, and removed whenever a
// fader is destroyed. Message thread only.
#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

namespace QxLib
{
struct FaderValueBubble
{
    std::unique_ptr<juce::BubbleMessageComponent> bubble;
    juce::Component::SafePointer<juce::Component> owner; // the fader that showed it last
};
} // namespace QxLib
