/*
 * Lays out a parent's visible children from per-child component properties in up to three passes
 * over one list of children: flow into rows, an optional shrink to the parent's height, then
 * justification against the whole parent. The static setters only write properties, and nothing
 * moves until layoutChildren runs. Each pass takes missing properties from the QLayout record's
 * defaults. Flow stores contentHeight in the record and shrink reads it, so shrink depends on a
 * flow of the same children having just run.
 */
#include "gui/QLayout.h"

#include "processor/GuiIdentifiers.h"

#include <vector>

namespace QxLib
{
namespace
{
// Reads an integer property, returning the fallback when the child lacks the key; a present
// property always wins over the record's defaults.
int intProperty (const juce::Component& c, const juce::Identifier& key, int fallback)
{
    const auto* value = c.getProperties().getVarPointer (key);
    return value != nullptr ? (int) *value : fallback;
}

// The child's own Shrinkable property decides; without one, the child is shrinkable only when the
// record's shrinkMode is 1 (the default -1 means not shrinkable).
bool isShrinkable (const QLayout& layout, const juce::Component& c)
{
    const auto* value = c.getProperties().getVarPointer (GuiIds::QLayout_Shrinkable);
    return value != nullptr ? (bool) *value : layout.shrinkMode == 1;
}

/** Rows: each child is placed after the previous one, or at the start of a new row when it does
    not fit into the parent's width. */
void flow (QLayout& layout, const std::vector<juce::Component*>& children, int parentWidth)
{
    int x = 0, y = 0, rowHeight = 0;

    for (auto* c : children)
    {
        // Size source per axis: the child's property, else the record default, else (when the
        // default is -1) the child's current size.
        const auto size = [c] (const juce::Identifier& key, int defaultSize, int ownSize)
        { return intProperty (*c, key, defaultSize != -1 ? defaultSize : ownSize); };
        c->setSize (size (GuiIds::QLayout_Width, layout.defaultWidth, c->getWidth()),
                    size (GuiIds::QLayout_Height, layout.defaultHeight, c->getHeight()));

        const auto b = QLayout::getBorder (layout, *c);

        // Only a first child placed at y 0 adds its top border here; a wrapped row adds the new
        // child's top border below the previous row instead. A child at the start of a row is
        // never wrapped, even if it is wider than the parent.
        if (x == 0)
        {
            if (y == 0)
                y = b.getTop();
        }
        else if (x + b.getLeftAndRight() + c->getWidth() > parentWidth)
        {
            // Example: width 200, children 80x24 with borders 3,2,3,2. The first lands at (2,3)
            // and the second at (86,3), leaving x at 168. The third needs 168+4+80 = 252 > 200, so
            // it wraps to (2,33), since y = 3+27+3.
            x = 0;
            y += rowHeight + b.getTop();
            rowHeight = 0;
        }

        x += b.getLeft();
        c->setTopLeftPosition (x, y);
        // rowHeight includes the bottom border, so the next row starts below the tallest child's
        // bottom border plus the next child's top border.
        rowHeight = juce::jmax (rowHeight, c->getHeight() + b.getBottom());
        x += c->getWidth() + b.getRight();
    }

    // In the example contentHeight is 33+27 = 60, which includes the last row's bottom border.
    layout.contentHeight = y + rowHeight;
}

/** Shrinks the shrinkable children by one factor so that the rows fit into the parent's height;
    every later row moves up by what the rows above it lost. */
void shrink (const QLayout& layout, juce::Component& parent, const std::vector<juce::Component*>& children)
{
    // Clears every child's transform, hidden ones too, so each layout starts from unscaled
    // children and a layout that no longer overflows undoes the previous shrink.
    for (auto* c : parent.getChildren())
        c->setTransform ({});

    const int excess = layout.contentHeight - parent.getHeight();
    if (excess <= 0)
        return;

    // Sums one shrinkable height per row: that of the first shrinkable child at each new y. Flow
    // keeps the children of a row consecutive, so comparing with the last counted y is enough.
    int rowSum = 0;
    bool counted = false;
    int lastY = 0;
    for (auto* c : children)
    {
        if (! isShrinkable (layout, *c) || (counted && c->getY() == lastY))
            continue;

        rowSum += c->getHeight();
        lastY = c->getY();
        counted = true;
    }

    // Without a shrinkable child no factor can reduce the height.
    if (rowSum <= 0)
        return;

    // One factor for all rows, chosen so the counted heights together lose the excess. Example: an
    // excess of 12 over two rows of 24 gives s = 1 - 12/48 = 0.75. The floor of 0.01 keeps the
    // scale positive.
    const double s = juce::jmax (1.0 - (double) excess / (double) rowSum, 0.01);
    double shift = 0.0;

    for (size_t i = 0; i < children.size(); ++i)
    {
        auto* c = children[i];
        const double x = c->getX(), y = c->getY(), w = c->getWidth(), h = c->getHeight();

        // Non-shrinkable children keep their size and only move up by the height lost in the rows
        // above.
        if (! isShrinkable (layout, *c))
        {
            c->setTransform (juce::AffineTransform::translation (0.0f, (float) -shift));
            continue;
        }

        if (layout.shrinkHorizontally)
        {
            // Centring offset is half the lost width, e.g. 80 wide at s 0.75 gives dx 10.
            const double dx = layout.centreHorizontally ? w * (1.0 - s) / 2.0 : 0.0;

            // Both branches put the child's top-left at (x + dx, y - shift). The transform scales
            // about the parent origin, then translates by x·(1-s)+dx and y·(1-s)-shift, and x·s +
            // x·(1-s) = x.
            if (layout.resizeInsteadOfTransform)
                c->setBounds ((int) (x + dx), (int) (y - shift), (int) (w * s), (int) (h * s));
            else
                c->setTransform (juce::AffineTransform::scale ((float) s)
                                     .translated ((float) (x * (1.0 - s) + dx), (float) (y * (1.0 - s) - shift)));
        }
        else
        {
            if (layout.resizeInsteadOfTransform)
                c->setBounds ((int) x, (int) (y - shift), (int) w, (int) (h * s));
            else
                c->setTransform (juce::AffineTransform::scale (1.0f, (float) s)
                                     .translated (0.0f, (float) (y * (1.0 - s) - shift)));
        }

        // y is the flow position saved before any change, so the row test still holds after
        // resizeInsteadOfTransform has moved this child. At the end of a row, later rows move up
        // by what this child lost: a row of 24 at 0.75 shifts them by 6, so a child flowed at y 33
        // ends at 27.
        const bool lastOfRow = i + 1 == children.size() || children[i + 1]->getY() != (int) y;
        if (lastOfRow)
            shift += (1.0 - s) * h;
    }
}

/** Places each child that has a justification property against the whole parent. */
void justify (const QLayout& layout, const juce::Component& parent, const std::vector<juce::Component*>& children)
{
    const int parentWidth = parent.getWidth(), parentHeight = parent.getHeight();

    for (auto* c : children)
    {
        const auto* value = c->getProperties().getVarPointer (GuiIds::QLayout_Justification);
        if (value == nullptr)
            continue;

        // The property holds the Justification flags as an int.
        const juce::Justification f ((int) *value);
        const auto b = QLayout::getBorder (layout, *c);
        const int w = c->getWidth(), h = c->getHeight();
        const int outerWidth = w + b.getLeftAndRight(), outerHeight = h + b.getTopAndBottom();

        // Places the bordered box: centred wins over right or bottom, otherwise left or top.
        // Example: parent 200 wide, child 80 with side borders 2 gives outer 84, centred dx = 58,
        // so x = 60. The child keeps its size; its flow position is replaced.
        const int dx = f.testFlags (juce::Justification::horizontallyCentred) ? (parentWidth - outerWidth) / 2
                     : f.testFlags (juce::Justification::right)               ? parentWidth - outerWidth
                                                                              : 0;
        const int dy = f.testFlags (juce::Justification::verticallyCentred) ? (parentHeight - outerHeight) / 2
                     : f.testFlags (juce::Justification::bottom)            ? parentHeight - outerHeight
                                                                            : 0;
        c->setBounds (b.getLeft() + dx, b.getTop() + dy, w, h);
    }
}
} // namespace

void QLayout::setHeight (juce::Component& component, int height)
{
    // Writes a property only; the child moves at the next layoutChildren.
    component.getProperties().set (GuiIds::QLayout_Height, height);
}

void QLayout::setSize (juce::Component& component, int width, int height)
{
    component.getProperties().set (GuiIds::QLayout_Width, width);
    setHeight (component, height);
}

void QLayout::setBorder (juce::Component& component, juce::BorderSize<int> border)
{
    auto& properties = component.getProperties();
    properties.set (GuiIds::QLayout_BorderTop, border.getTop());
    properties.set (GuiIds::QLayout_BorderLeft, border.getLeft());
    properties.set (GuiIds::QLayout_BorderBottom, border.getBottom());
    properties.set (GuiIds::QLayout_BorderRight, border.getRight());
}

void QLayout::setNotShrinkable (juce::Component& component)
{
    component.getProperties().set (GuiIds::QLayout_Shrinkable, false);
}

void QLayout::setGroupVisible (juce::Component& parent, int group, bool visible)
{
    // Walks all children, visible or not. Nothing is laid out here; the remaining children move
    // only at the next layoutChildren.
    for (auto* c : parent.getChildren())
        if (intProperty (*c, GuiIds::QLayout_Group, -1) == group)
            c->setVisible (visible);
}

juce::BorderSize<int> QLayout::getBorder (const QLayout& layout, const juce::Component& component)
{
    const auto& d = layout.defaultBorders;
    return { intProperty (component, GuiIds::QLayout_BorderTop, d.getTop()),
             intProperty (component, GuiIds::QLayout_BorderLeft, d.getLeft()),
             intProperty (component, GuiIds::QLayout_BorderBottom, d.getBottom()),
             intProperty (component, GuiIds::QLayout_BorderRight, d.getRight()) };
}

void QLayout::setShrinkableByDefault (QLayout& layout)
{
    layout.shrinkMode = 1;
}

juce::Label* QLayout::addLabel (QLayout& layout, juce::Component& parent, const juce::String& text)
{
    // The label has an empty component name and is deleted with the record's ownedComponents.
    auto* label = new juce::Label ({}, text);
    layout.ownedComponents.add (label);
    parent.addAndMakeVisible (label);
    return label;
}

void QLayout::layoutChildren (QLayout& layout, juce::Component* parent)
{
    if (parent == nullptr)
        return;

    // Visible children are collected once, so all three passes see the same order, and hidden
    // children keep their bounds.
    std::vector<juce::Component*> visible;
    for (auto* c : parent->getChildren())
        if (c->isVisible())
            visible.push_back (c);

    flow (layout, visible, parent->getWidth());

    if (layout.shrinkToFit)
        shrink (layout, *parent, visible);

    // Justification runs last, so it replaces the flow or shrink position of each child that
    // carries the property.
    justify (layout, *parent, visible);
}
} // namespace QxLib
