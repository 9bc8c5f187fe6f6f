// Opens a hosted plug-in's editor in a window of its own on the X display, lets it draw, and
// saves what the screen shows as a PNG file. Used by PelmoraHost's snapshot command; needs a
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
    };

    /** Shows the editor for `settleMs` milliseconds of message-loop time, then grabs it into `pngFile`. */
    static Result capture (juce::AudioPluginInstance&, const juce::File& pngFile, int settleMs);
};
