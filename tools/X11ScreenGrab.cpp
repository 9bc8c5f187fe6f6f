/*
 * Opens the default X display, checks that the requested rectangle lies on its default screen, and
 * copies it from the root window with XGetImage. Each pixel is then converted into opaque
 * 0xAARRGGBB using the image's own colour masks. Every failure path closes the display before
 * returning false.
 */
#include "X11ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// Counts the zero bits below the lowest set bit, e.g. mask 0xff00 gives 8; a zero mask gives 0.
int maskShift (unsigned long mask)
{
    int shift = 0;

    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }

    return shift;
}

// Scales one channel to 0–255 with rounding: a 5-bit mask 0xf800 has maximum 31, so value 16
// becomes (4080 + 15) / 31 = 132.
std::uint32_t channel (unsigned long pixel, unsigned long mask)
{
    const auto value = (pixel & mask) >> maskShift (mask);
    const auto maximum = mask >> maskShift (mask);
    return maximum == 0 ? 0 : (std::uint32_t) ((value * 255 + maximum / 2) / maximum);
}
}

bool X11ScreenGrab::grab (int x, int y, int width, int height, std::vector<std::uint32_t>& pixels, std::string& error)
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        error = "cannot open the X display";
        return false;
    }

    const auto screen = DefaultScreen (display);
    const auto screenWidth = DisplayWidth (display, screen);
    const auto screenHeight = DisplayHeight (display, screen);

    // XGetImage is only asked for an area inside the root window.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > screenWidth || y + height > screenHeight)
    {
        error = "area " + std::to_string (width) + "x" + std::to_string (height) + "+" + std::to_string (x) + "+"
              + std::to_string (y) + " is not on the " + std::to_string (screenWidth) + "x"
              + std::to_string (screenHeight) + " screen";
        XCloseDisplay (display);
        return false;
    }

    // Waits until the server has handled all earlier requests, so the grab sees everything drawn
    // so far.
    XSync (display, False);
    XImage* image = XGetImage (display, RootWindow (display, screen), x, y, (unsigned) width, (unsigned) height,
                               AllPlanes, ZPixmap);

    if (image == nullptr)
    {
        error = "XGetImage failed";
        XCloseDisplay (display);
        return false;
    }

    // The caller's vector is resized and overwritten, row-major with a stride of width.
    pixels.resize ((size_t) width * (size_t) height);

    for (int row = 0; row < height; ++row)
    {
        for (int column = 0; column < width; ++column)
        {
            const auto pixel = XGetPixel (image, column, row);
            pixels[(size_t) row * (size_t) width + (size_t) column] = 0xff000000u
                                                                    | (channel (pixel, image->red_mask) << 16)
                                                                    | (channel (pixel, image->green_mask) << 8)
                                                                    | channel (pixel, image->blue_mask);
        }
    }

    XDestroyImage (image);
    XCloseDisplay (display);
    return true;
}
