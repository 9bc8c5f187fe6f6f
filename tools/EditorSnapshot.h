// Shows a hosted plug-in's editor in a window of its own on the X display, lets it draw until
// what the screen shows has settled, and saves that as a PNG file. Used by PelmoraHost's snapshot
// command; its parts (the window, the settled grab) also by the editors command. Needs a display
// (Xvfb in the tests).
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <vector>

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

    /** Shows the editor for `settleMs` milliseconds of message-loop time and then, when
        `shownUntil` is given, until it answers true (at most maxSettleMs more); then grabs it
        every 100 ms of message-loop time until the picture holds more than one colour and is the
        same twice in a row (at most maxSettleMs more), and saves the last grab into `pngFile`. */
    static Result capture (juce::AudioPluginInstance&, const juce::File& pngFile, int settleMs,
                           const std::function<bool()>& shownUntil = {});

    //==============================================================================
    /** A plug-in's editor in a borderless window of its own, which follows the editor's size;
        made hidden, shown by showAt, and closed (the editor deleted) when this is destroyed. */
    class Shown
    {
    public:
        explicit Shown (juce::AudioPluginInstance&);
        ~Shown();

        /** Empty when the editor was made. */
        const juce::String& getError() const noexcept { return error; }

        /** The window's size, in logical pixels. */
        juce::Rectangle<int> getBounds() const;

        void showAt (juce::Point<int> topLeft);

        /** Where the window is on screen, in physical pixels. */
        juce::Rectangle<int> getScreenArea() const;

        /** The window's X window, once shown. */
        unsigned long getNativeWindow() const;

    private:
        std::unique_ptr<juce::Component> window;
        juce::String error;
    };

    /** A picture of an area of the screen. */
    struct Grab
    {
        std::vector<std::uint32_t> pixels;    // 0xAARRGGBB, row by row
        int distinctColours = 0;
        bool settled = false;
        juce::String error;
    };

    /** Grabs the area every 100 ms of message-loop time until the picture holds more than one
        colour and is the same twice in a row, for at most maxSettleMs. */
    static Grab grabWhenSettled (juce::Rectangle<int> area);

    /** Runs the message loop for this many milliseconds. */
    static void pump (int milliseconds);
};
