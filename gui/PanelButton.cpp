/*
 * Paints a button as a small panel symbol: the look-and-feel background first, then a frame and up
 * to four bars in the content colour. setBars changes the bar flags and repaints.
 */
#include "gui/PanelButton.h"

#include "gui/IconRecolouring.h"

namespace QxLib
{
PanelButton::PanelButton (const juce::String& buttonName, bool leftBar, bool rightBar, bool topBar, bool bottomBar)
    : juce::Button (buttonName),
      showLeftBar (leftBar),
      showRightBar (rightBar),
      showTopBar (topBar),
      showBottomBar (bottomBar)
{
}

PanelButton::~PanelButton() = default;

void PanelButton::setBars (bool leftBar, bool rightBar, bool topBar, bool bottomBar)
{
    showLeftBar = leftBar;
    showRightBar = rightBar;
    showTopBar = topBar;
    showBottomBar = bottomBar;
    repaint();
}

void PanelButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    getLookAndFeel().drawButtonBackground (g, *this, findColour (juce::TextButton::buttonColourId), highlighted, down);

    const bool on = getToggleState();
    g.setColour (getButtonContentColour (*this, on));

    // The origin moves only after the background is drawn, so just the frame and bars drop one
    // pixel and a pressed or toggled-on button looks pushed in.
    if (down || on)
        g.setOrigin (0, 1);

    const int w = getWidth(), h = getHeight();
    // For a 40 x 30 button the frame covers x 5..33 and y 5..24.
    g.drawRect (5, 5, w - 11, h - 10, 1);

    if (showLeftBar)
        g.fillRect (7, 7, 2, h - 14);
    if (showRightBar)
        g.fillRect (w - 10, 7, 2, h - 14);
    if (showTopBar)
        g.fillRect (7, 7, w - 15, 2);
    if (showBottomBar)
        g.fillRect (7, h - 14, w - 14, 2);
}
} // namespace QxLib
