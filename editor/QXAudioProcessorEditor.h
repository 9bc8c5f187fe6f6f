// The library's base of product editors: a plain component (the host-facing editor is the scaling
// wrapper that owns it). Product editors report their size limits through getConstrainer.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class QXAudioProcessorEditor : public juce::Component
{
public:
    ~QXAudioProcessorEditor() override = default;

    /** The editor's size limits, or null for a fixed-size editor. */
    virtual juce::ComponentBoundsConstrainer* getConstrainer() { return nullptr; }
};
} // namespace QxLib
