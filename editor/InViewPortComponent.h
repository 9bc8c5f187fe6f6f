// The component inside the viewport of a CategoryArrangerComponent: it lays out the panel's items
// of the selected category (rows of items, labels in a column on the left, or the same turned
// by 90 degrees for horizontal categories) and paints their names and highlight frames.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class CategoryArrangerComponent;

class InViewPortComponent : public juce::Component
{
public:
    explicit InViewPortComponent (CategoryArrangerComponent& owner);

    /** Lays out the visible items and computes contentWidth and contentHeight. */
    void resized() override;
    void paint (juce::Graphics&) override;

    int contentHeight = 0;
    int contentWidth = 0;

private:
    CategoryArrangerComponent& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InViewPortComponent)
};
} // namespace QxLib
