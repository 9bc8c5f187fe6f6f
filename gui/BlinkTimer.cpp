/*
 * Drives a blink rhythm by counting timer ticks in a counter and flag the caller owns, and
 * repaints only when the flag changes.
 */
#include "gui/BlinkTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
void blinkTimerCallback (juce::Component& component, int& tickCounter, bool& flag)
{
    if (tickCounter == 0)
    {
        flag = true;
        component.repaint();
    }

    ++tickCounter;

    if (tickCounter == 5)
    {
        flag = false;
        component.repaint();
    }

    if (tickCounter > 60)
        tickCounter = 0;
}
} // namespace QxLib
