// A blink rhythm for any component with a timer: call blinkTimerCallback from timerCallback with
// the component's own tick counter and flag, and paint the highlighted look while the flag is set.
// The flag comes on at tick 0 and goes off at tick 5 of every 61 ticks.
#pragma once

namespace juce
{
class Component;
}

namespace QxLib
{
/** One timer tick: at tick 0 sets the flag and repaints the component, counts the tick, clears
    the flag and repaints when the count reaches 5, and starts over after 60. */
void blinkTimerCallback (juce::Component& component, int& tickCounter, bool& flag);
} // namespace QxLib
