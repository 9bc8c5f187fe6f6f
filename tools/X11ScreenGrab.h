// Reads pixels straight from the X server's root window. The test host uses it to photograph a
// hosted plug-in editor: such an editor is a foreign X window embedded into ours, so painting our
// own component into an image would show an empty frame. Plain Xlib, no framework types.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct X11ScreenGrab
{
    /** Copies the area (x, y, width, height) of the screen of $DISPLAY as 0xAARRGGBB pixels, row by
        row. False with `error` set when there is no display or the area lies off screen. */
    static bool grab (int x, int y, int width, int height, std::vector<std::uint32_t>& pixels, std::string& error);
};
