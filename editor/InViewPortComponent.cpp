/*
 * Lays out the owner's items for the selected category along a main axis: downwards for vertical
 * categories, rightwards for horizontal ones. pos runs along that axis from the owner's start
 * offset. An item that ends a row advances pos, while the next item of the same row starts after
 * it on the cross axis. A fill item shrinks so that the later row-ending items still fit in the
 * view. contentWidth and contentHeight record the result. paint reads the same items to draw names
 * in the label band and highlight frames.
 */
#include "editor/InViewPortComponent.h"

#include "editor/CategoryArrangerComponent.h"
#include "gui/LabColour.h"

namespace QxLib
{
InViewPortComponent::InViewPortComponent (CategoryArrangerComponent& o)
    : owner (o)
{
}

void InViewPortComponent::resized()
{
    const auto* category = owner.getSelectedCategory();
    const bool horizontal = category != nullptr && category->horizontal;
    // Without a selected category the layout is vertical with a 50 px label band.
    const int L = category != nullptr ? category->labelSize : 50;
    const int ownerWidth = owner.getWidth();
    // Only the part of the owner below the tab bar is visible.
    const int visibleHeight = owner.getHeight() - CategoryArrangerComponent::tabBarHeight;
    const int scrollBar = owner.getViewport().getScrollBarThickness();
    const auto& items = owner.getItems();

    auto isShown = [] (const CategoryArrangerComponent::ItemLayout* item)
    { return item->component != nullptr && item->component->isVisible(); };

    // pos is the offset along the main axis. e is the cross-axis position where the next item of
    // the current row starts: the far edge of the previous one plus its border.
    int pos = owner.getStartOffset(), e = 0;
    int roomWidth = ownerWidth, roomHeight = visibleHeight;
    bool lineStart = true;

    for (int i = 0; i < items.size(); ++i)
    {
        auto* item = items[i];
        if (! isShown (item))
            continue;

        auto* c = item->component.getComponent();
        const auto& b = item->border;
        roomWidth = ownerWidth;
        roomHeight = visibleHeight;

        // The viewport shows a scroll bar over the whole side once the content (as the last layout
        // sized it) no longer fits, so every row leaves room for it, not only the rows below the
        // first screen.
        if (! item->fill)
        {
            if (! horizontal && getHeight() > visibleHeight)
                roomWidth -= scrollBar;
            if (horizontal && getWidth() > ownerWidth)
                roomHeight -= scrollBar;
        }

        if (item->fill)
        {
            // rest is what later visible row-ending items need. For example, vertical,
            // visibleHeight 400, pos 0, border 3 on each side, one later item of size 30 with
            // border 3: rest = 36, and the fill item gets min(size, 400 - 6 - 36) = 358 px.
            int rest = 0;
            for (int j = i + 1; j < items.size(); ++j)
                if (isShown (items[j]) && items[j]->endsRow)
                    rest += items[j]->size + (horizontal ? items[j]->border.getLeftAndRight()
                                                         : items[j]->border.getTopAndBottom());

            if (horizontal)
            {
                c->setBounds (pos + b.getLeft(), b.getTop(),
                              juce::jmin (item->size, juce::jmax (0, ownerWidth - b.getLeft() - b.getRight() - rest - pos)),
                              juce::jmin (item->crossSize, roomHeight - b.getTopAndBottom()));
                pos += c->getWidth() + b.getLeftAndRight();
            }
            else
            {
                // The cross size uses the full owner width: fill items reserve no room for a
                // scroll bar.
                c->setBounds (b.getLeft(), pos + b.getTop(), juce::jmin (item->crossSize, ownerWidth - b.getLeftAndRight()),
                              juce::jmin (item->size, juce::jmax (0, visibleHeight - b.getTopAndBottom() - rest - pos)));
                pos += c->getHeight() + b.getTopAndBottom();
            }
            // The item after a fill item starts again at the row's start.
            e = 0;
        }
        else
        {
            // Only a named item that starts a row is pushed past the label band; the other items
            // of the row continue at e. For example, L = 100 with a left border of 3 places the
            // item at x = 103.
            const int lab = (item->name.isNotEmpty() && lineStart) ? L : e;

            if (horizontal)
                c->setBounds (pos + b.getLeft(), b.getTop() + lab, item->size,
                              juce::jmin (item->crossSize, roomHeight - b.getTopAndBottom() - lab));
            else
                c->setBounds (b.getLeft() + lab, pos + b.getTop(),
                              juce::jmin (item->crossSize, roomWidth - b.getLeftAndRight() - lab), item->size);

            if (item->endsRow)
            {
                e = 0;
                // pos moves by the item's nominal size plus its borders, not by its clipped
                // extent.
                pos += item->size + (horizontal ? b.getLeftAndRight() : b.getTopAndBottom());
            }
            else
            {
                // The next item of this row starts right after this one and its far border.
                e = horizontal ? c->getBottom() + b.getBottom() : c->getRight() + b.getRight();
            }
        }

        // A new row begins after every item that ends one; the first item always starts a row.
        lineStart = item->endsRow;
    }

    // The cross extent is the room left by the last visible item, or the full visible side when no
    // item is shown.
    if (horizontal)
    {
        contentWidth = pos;
        contentHeight = roomHeight;
    }
    else
    {
        contentHeight = pos;
        contentWidth = roomWidth;
    }
}

void InViewPortComponent::paint (juce::Graphics& g)
{
    const auto* category = owner.getSelectedCategory();
    const bool horizontal = category != nullptr && category->horizontal;
    const int L = category != nullptr ? category->labelSize : 50;
    // Black text on backgrounds with a perceived brightness above 0.5, white otherwise.
    const auto textColour = getPerceivedBrightness (owner.getBackgroundColour()) > 0.5f ? juce::Colours::black
                                                                                        : juce::Colours::white;

    for (auto* item : owner.getItems())
    {
        auto* c = item->component.getComponent();
        if (c == nullptr || ! c->isVisible())
            continue;

        // Disabled items draw their name and frame at half alpha.
        g.setColour (item->enabled ? textColour : textColour.withAlpha ((juce::uint8) 0x80));

        if (item->highlighted)
            g.fillRect (c->getBounds().expanded (2));

        if (item->name.isNotEmpty())
        {
            if (horizontal)
                g.drawFittedText (item->name, c->getX(), 0, c->getWidth(), L, juce::Justification::centredRight, 2, 0.7f);
            else
                g.drawFittedText (item->name, 3, c->getY(), L - 3, c->getHeight(), juce::Justification::centredRight, 2, 0.7f);
        }
    }
}
} // namespace QxLib
