// A plain panel showing one image on white, scaled into a fixed 120 x 120 square.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class NewJucerComponent : public juce::Component
{
public:
    explicit NewJucerComponent (juce::Image imageToShow = {});
    ~NewJucerComponent() override;

    /** Opaque white, then the whole image scaled into (156, 124, 120, 120). */
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NewJucerComponent)
};
} // namespace QxLib
