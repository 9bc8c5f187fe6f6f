// A thin bar that the user drags to change an integer held in a juce::Value, typically the size
// or position that the parent uses in its layout (a splitter between two panes). It is drawn like
// a stretchable-layout resizer bar and, after each change, asks its parent to lay out again. The
// bar knows no limits: whoever reads the value bounds it. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class DragBar : public juce::Component
{
public:
    /** The bar refers to the value. A vertical bar is dragged sideways (x), a horizontal one up
        and down (y); inverted bars decrease the value when moved right or down. */
    DragBar (const juce::Value& valueToControl, bool isVertical, bool inverted);
    ~DragBar() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** Called after each change of the value; the default lays the parent out again. */
    virtual void dragValueChanged();

    juce::Value& getPositionValue() noexcept { return positionValue; }

private:
    juce::Value positionValue;
    int dragStartValue = 0;
    bool isVertical;
    bool inverted;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragBar)
};
} // namespace QxLib
