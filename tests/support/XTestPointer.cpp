#include "support/XTestPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{
template <typename Action>
bool withDisplay (Action&& action)
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    const bool ok = XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor) == True
                 && action (display) != 0;

    XSync (display, False);
    XCloseDisplay (display);
    return ok;
}
} // namespace

bool XTestPointer::move (int x, int y)
{
    return withDisplay ([&] (Display* display) { return XTestFakeMotionEvent (display, DefaultScreen (display), x, y, CurrentTime); });
}

bool XTestPointer::press (bool down)
{
    return withDisplay ([&] (Display* display) { return XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime); });
}
