/*
 * Gives each unweighted item a column width computed from the visible count, and lets a wrapping
 * flex box place the items row by row. Weighted items start at a width of 1 and share the row by
 * their weights.
 */
#include "gui/LayoutVisibleComponentsInColumns.h"

#include <cmath>

namespace QxLib
{
void layoutVisibleComponentsInColumns (juce::Rectangle<int> area, const juce::Array<juce::Component*>& components,
                                       int rows, juce::Array<float> weights)
{
    constexpr int gap = 15;

    // A zero-width area returns before anything is measured, so the components keep their old
    // bounds.
    if (area.getWidth() == 0)
    {
        weights.clear();
        return;
    }

    int numVisible = 0;
    for (auto* c : components)
        if (c->isVisible())
            ++numVisible;

    const float perRow = std::ceil ((float) numVisible / (float) rows);
    // Example: width 500, 7 visible and 2 rows give perRow = 4 and columnWidth = floor ((485 - 60)
    // / 4) = 106. Each item then needs 121 pixels with its margin, and 484 fits the 485-wide
    // layout area, so four items go to a row.
    const float columnWidth = std::floor (((float) (juce::jmax (area.getWidth(), 0) - gap) - perRow * (float) gap) / perRow);

    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.flexWrap = juce::FlexBox::Wrap::wrap;
    box.alignContent = juce::FlexBox::AlignContent::stretch;
    box.alignItems = juce::FlexBox::AlignItems::stretch;
    box.justifyContent = juce::FlexBox::JustifyContent::flexStart;

    for (int i = 0; i < components.size(); ++i)
    {
        auto* c = components.getUnchecked (i);
        if (! c->isVisible())
            continue;

        const bool weighted = i < weights.size();
        juce::FlexItem item (*c);
        item = item.withFlex (weighted ? weights.getUnchecked (i) : 1.0f, 1.0f, 0.0f)
                   .withWidth (weighted ? 1.0f : columnWidth)
                   .withAlignSelf (juce::FlexItem::AlignSelf::stretch)
                   .withMargin ({ (float) gap, 0.0f, 0.0f, (float) gap });
        box.items.add (item);
    }

    weights.clear();
    // Shrinking the area by the gap leaves the 15-pixel strip at its right and bottom.
    box.performLayout (juce::Rectangle<int> (area.getX(), area.getY(), juce::jmax (area.getWidth() - gap, 0),
                                             juce::jmax (area.getHeight() - gap, 0)));
}
} // namespace QxLib
