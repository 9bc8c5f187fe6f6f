// The engine status field in the top right of the plug-in's editor window: a text on a neutral,
// red (error) or yellow (warning) background, with moving stripes while the engine builds (the
// editor runs the field's timer during a build).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BusyStat : public juce::Component,
                 public juce::Timer
{
public:
    enum State
    {
        normal = 0,
        error = 1,
        warning = 2
    };

    BusyStat() = default;

    /** Stores the state and repaints when it differs. */
    void setState (int newState);
    int getState() const noexcept { return state; }

    /** Stores the text and repaints when it differs; returns whether it did. */
    bool setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    int getPhase() const noexcept { return phase; }

    void paint (juce::Graphics& g) override;

    /** One animation step: the stripes move by a pixel. */
    void timerCallback() override;

private:
    int state = normal;
    juce::String text;
    int phase = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BusyStat)
};
