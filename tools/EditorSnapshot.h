// Opens a hosted plug-in's editor in a window of its own on the X display, lets it draw until
// what the screen shows has settled, and saves that as a PNG file. Used by PelmoraHost's snapshot command; needs a
// display (Xvfb in the tests).
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

struct EditorSnapshot
{
    struct Result
    {
        bool saved = false;
        juce::String error;
        juce::Rectangle<int> area;    // on screen, in physical pixels
        int distinctColours = 0;
        bool settled = false;         // two grabs in a row agreed (see capture)
    };

    /** How long capture waits at most for the editor's picture to settle. */
    static constexpr int maxSettleMs = 20000;

    /** Shows the editor for `settleMs` milliseconds of message-loop time, then grabs it every
        100 ms of message-loop time until the picture holds more than one colour and is the same
        twice in a row (at most maxSettleMs more), and saves the last grab into `pngFile`. */
    static Result capture (juce::AudioPluginInstance&, const juce::File& pngFile, int settleMs);
};
