/*
 * Keeps the status field's state, text and animation phase, and repaints only when the state or
 * the text actually changes. The timer is started and stopped elsewhere; each tick advances the
 * phase that shifts the stripes.
 */
#include "editor/BusyStat.h"

void BusyStat::setState (int newState)
{
    if (newState == state)
        return;

    state = newState;
    repaint();
}

bool BusyStat::setText (const juce::String& newText)
{
    if (newText == text)
        return false;

    text = newText;
    repaint();
    return true;
}

void BusyStat::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (state == error)
        g.fillAll (juce::Colour (0xFFFF0000));
    else if (state == warning)
        g.fillAll (juce::Colour (0xFFFFFF00));

    if (isTimerRunning() && w > 10)
    {
        g.setColour (juce::Colour (0x33000000));
        // For w = 100 this gives jmax (6, 2) + 1 = 7 bars, 10 px wide and 20 px apart. They start
        // at x = -20 at phase 0, so the bars cover the width whatever the phase.
        const auto bars = juce::jmax (w / 20 + 1, 2) + 1;

        for (int k = 0; k < bars; ++k)
            g.fillRect ((phase % 20) - 20 + 20 * k, 0, 10, h);
    }

    g.setColour (juce::Colour (0xFF000000));
    g.setFont (juce::Font ("DejaVu Sans", 15.0f, juce::Font::plain));
    g.drawText (text, 0, 0, w, h, juce::Justification::centred, true);
}

void BusyStat::timerCallback()
{
    ++phase;
    repaint();
}
