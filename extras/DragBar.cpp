/*
 * Keeps an integer in a shared juce::Value under the mouse: mouseDown records the value, and
 * mouseDrag sets it to that start plus or minus the drag distance. Only when the value actually
 * changes does it call dragValueChanged, which by default lays the parent out again.
 */
#include "extras/DragBar.h"

namespace QxLib
{
DragBar::DragBar (const juce::Value& valueToControl, bool vertical, bool invert)
    : isVertical (vertical), inverted (invert)
{
    positionValue.referTo (valueToControl);
}

DragBar::~DragBar() = default;

void DragBar::mouseDown (const juce::MouseEvent&)
{
    dragStartValue = (int) positionValue.getValue();
}

void DragBar::mouseDrag (const juce::MouseEvent& e)
{
    // Vertical bars follow the x distance, horizontal ones the y distance.
    const int d = isVertical ? e.getDistanceFromDragStartX() : e.getDistanceFromDragStartY();
    const int v = inverted ? dragStartValue - d : dragStartValue + d;

    if (v == (int) positionValue.getValue())
        return;

    positionValue = v;
    dragValueChanged();
}

void DragBar::dragValueChanged()
{
    if (auto* parent = getParentComponent())
        parent->resized();
}

void DragBar::paint (juce::Graphics& g)
{
    getLookAndFeel().drawStretchableLayoutResizerBar (g, getWidth(), getHeight(), isVertical, isMouseOver (false),
                                                      isMouseButtonDown (false));
}
} // namespace QxLib
