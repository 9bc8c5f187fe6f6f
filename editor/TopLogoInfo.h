// The product logo with its version text, shown in the top left of the plug-in's editor window.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TopLogoInfo : public juce::Component
{
public:
    static constexpr const char* versionNumber = "1.0.109";

    /** Loads the embedded 400 x 22 logo through the image cache. */
    TopLogoInfo();

    /** The logo unscaled at the top left; "version " and the number centred in the rest. */
    void paint (juce::Graphics& g) override;

    const juce::Image& getLogo() const noexcept { return logo; }

private:
    juce::Image logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopLogoInfo)
};
