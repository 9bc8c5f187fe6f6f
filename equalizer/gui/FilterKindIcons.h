// The pictures of the equalizer's filter kinds: line drawings of each kind's magnitude response,
// embedded in the binary and decoded once through the image cache.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace QxLib::Equalizer::GUI
{
/** The icon of filter kind 1 to 8 (285 x 105, black on transparent); an empty image for any
    other kind. */
juce::Image getFilterKindIcon (int filterKind);
} // namespace QxLib::Equalizer::GUI
