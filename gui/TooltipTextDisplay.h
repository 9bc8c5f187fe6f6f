// A status line for tooltips: on a timer it looks at the component under the mouse and shows its
// tooltip on one line in a bold font, or a default text while there is none (also while a mouse
// button is held over that component or a modal component blocks it). It repaints only when the
// text changes. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class TooltipTextDisplay : public juce::Component,
                           public juce::Timer
{
public:
    /** Starts polling at once, every timerIntervalMs. */
    TooltipTextDisplay (const juce::String& defaultText, juce::Colour textColour, int timerIntervalMs = 200);
    ~TooltipTextDisplay() override;

    const juce::String& getCurrentText() const noexcept { return currentText; }

    /** The tooltip the display shows for target: empty when target is none, no tooltip client,
        under a dragging mouse or blocked by a modal component. */
    static juce::String getTooltipShownFor (juce::Component* target);

    void paint (juce::Graphics&) override;
    void timerCallback() override;

private:
    juce::String currentText;
    juce::String defaultText;
    juce::Colour textColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipTextDisplay)
};
} // namespace QxLib
