// The X server's pointer driven through the XTest extension: motion and left-button presses that
// arrive at the windows exactly as a user's mouse would. Plain Xlib, no framework types (the X
// headers and the framework's do not mix).
#pragma once

struct XTestPointer
{
    /** Moves the pointer to (x, y) in physical screen pixels; false without a display or XTest. */
    static bool move (int x, int y);
    /** Presses (down) or releases the left button; false without a display or XTest. */
    static bool press (bool down);
};
