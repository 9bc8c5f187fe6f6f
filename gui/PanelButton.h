// A plain button that draws a small panel symbol: a frame with optional bars along its left,
// right, top and bottom edges. The top bar's four bar-visibility toggles are PanelButtons, each
// showing the bar it switches. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
/** Draws the look-and-feel's button background in juce::TextButton::buttonColourId and, in the
    button's text colour (textColourOnId when toggled on, else textColourOffId, half alpha when
    disabled), a 1-pixel frame (5, 5, width - 11, height - 10) with a 2-pixel bar for every flag
    that is set. Everything but the background is drawn one pixel lower while pressed or toggled on. */
class PanelButton : public juce::Button
{
public:
    explicit PanelButton (const juce::String& buttonName = {},
                          bool leftBar = false, bool rightBar = false, bool topBar = false, bool bottomBar = false);
    ~PanelButton() override;

    /** Sets the four bar flags and repaints. */
    void setBars (bool leftBar, bool rightBar, bool topBar, bool bottomBar);

    bool showLeftBar = false;
    bool showRightBar = false;
    bool showTopBar = false;
    bool showBottomBar = false;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelButton)
};
} // namespace QxLib
