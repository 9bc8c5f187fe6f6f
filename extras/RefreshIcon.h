// The library's embedded refresh icon: a black circular arrow on a transparent background,
// 120 x 120 pixels, for buttons that re-read something (file lists, the top bar).
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace QxLib
{
/** The refresh icon, decoded once and then taken from the framework's image cache; a null image
    when it cannot be decoded. */
juce::Image getRefreshIcon();
} // namespace QxLib
