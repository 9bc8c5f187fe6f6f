// Holds one equalizer view (or any one component) and gives it the whole of its area, so that an
// editor can place and resize the equalizer as a single child. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QxLib::Equalizer::GUI
{
class EqualizerContainer : public juce::Component
{
public:
    /** Owns the child and shows it. */
    explicit EqualizerContainer (std::unique_ptr<juce::Component> child);
    ~EqualizerContainer() override;

    juce::Component* getChild() const noexcept { return child.get(); }

    void resized() override;

private:
    std::unique_ptr<juce::Component> child;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqualizerContainer)
};
} // namespace QxLib::Equalizer::GUI
