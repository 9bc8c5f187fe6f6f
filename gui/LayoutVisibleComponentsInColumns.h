// A grid of equal columns for lists of panels (the file selectors): the visible components of a
// list are wrapped into rows by a flex box, with 15-pixel gaps at the left and top of each item and
// at the right and bottom of the area. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
/** Lays out the visible components, in list order, ceil(visible / rows) to a row.

    A component at index i of the whole list (hidden ones count) whose weight exists (i < weights.size())
    grows by that weight from a width of 1; the others grow by 1 from the equal column width
    floor((area width - 15 - perRow * 15) / perRow). Items share the row height. Nothing is laid out
    when the area has no width. rows must not be 0 while a component is visible.
*/
void layoutVisibleComponentsInColumns (juce::Rectangle<int> area, const juce::Array<juce::Component*>& components,
                                       int rows, juce::Array<float> weights);
} // namespace QxLib
