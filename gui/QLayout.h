// A flow layout driven by properties on the child components: each child carries its size, border,
// group, shrinkability and justification as component properties ("__QLayout_Width__" etc., see
// GuiIds), and the owner embeds one QLayout record with the defaults and switches and calls
// QLayout::layoutChildren from its resized(). The oversampling panel, the analyser set-up and the
// equalizer panels lay themselves out with it. Message thread only.
//
//     QLayout::setSize (button, 80, 24);
//     QLayout::setBorder (button, { 3, 2, 3, 2 });
//     layout.shrinkToFit = true;
//     QLayout::layoutChildren (layout, this);
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
struct QLayout
{
    /** Border of children without border properties. */
    juce::BorderSize<int> defaultBorders { 0 };
    /** Size given to children without a width / height property; -1 keeps their own. */
    int defaultWidth = -1;
    int defaultHeight = -1;
    /** 1: children are shrinkable unless their property says otherwise. */
    int shrinkMode = -1;
    /** Height of all rows after the last layoutChildren. */
    int contentHeight = 0;
    /** Shrink the rows when they are higher than the parent. */
    bool shrinkToFit = false;
    /** The shrink pass scales widths too. */
    bool shrinkHorizontally = false;
    /** Horizontally shrunk children stay centred on their old box. */
    bool centreHorizontally = false;
    /** The shrink pass changes bounds instead of setting a scaling transform. */
    bool resizeInsteadOfTransform = false;
    /** Labels made by addLabel; deleted with the record. */
    juce::OwnedArray<juce::Component> ownedComponents;

    //==============================================================================
    /** Sets the child's layout height. */
    static void setHeight (juce::Component& component, int height);
    /** Sets the child's layout width and height. */
    static void setSize (juce::Component& component, int width, int height);
    /** Sets the child's four border properties. */
    static void setBorder (juce::Component& component, juce::BorderSize<int> border);
    /** Excludes the child from the shrink pass, whatever the record's shrinkMode. */
    static void setNotShrinkable (juce::Component& component);
    /** Shows or hides every child of the parent whose group property equals the group (children
        without a group property are group -1). */
    static void setGroupVisible (juce::Component& parent, int group, bool visible);

    /** The child's border from its properties, each missing side taken from defaultBorders. */
    static juce::BorderSize<int> getBorder (const QLayout& layout, const juce::Component& component);
    /** Makes children shrinkable unless their property says otherwise (shrinkMode = 1). */
    static void setShrinkableByDefault (QLayout& layout);
    /** Creates a visible label child of the parent, owned by the record, and returns it. */
    static juce::Label* addLabel (QLayout& layout, juce::Component& parent, const juce::String& text);

    /** Lays out the visible children of the parent, in child order: flows them into rows, shrinks
        the rows to the parent's height when shrinkToFit is set, then places every child with a
        justification property against the whole parent. Sets contentHeight. Does nothing for null. */
    static void layoutChildren (QLayout& layout, juce::Component* parent);
};
} // namespace QxLib
