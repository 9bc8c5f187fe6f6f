#include <gtest/gtest.h>

#include "gui/ArrayOfVar.h"
#include "gui/LayoutVisibleComponentsInColumns.h"
#include "gui/QLayout.h"
#include "processor/GuiIdentifiers.h"

using namespace QxLib;

namespace
{
/** A parent with n visible children, each with a layout size. */
struct Parent : juce::Component
{
    Parent (int width, int height, int numChildren, int childWidth, int childHeight)
    {
        setSize (width, height);
        for (int i = 0; i < numChildren; ++i)
        {
            auto* c = children.add (new juce::Component());
            QLayout::setSize (*c, childWidth, childHeight);
            addAndMakeVisible (c);
        }
    }

    juce::Component& operator[] (int i) { return *children[i]; }

    juce::OwnedArray<juce::Component> children;
};

using R = juce::Rectangle<int>;
} // namespace

TEST (QLayout, FlowsVisibleChildrenIntoRows)
{
    struct Case
    {
        const char* what;
        juce::BorderSize<int> defaults;
        int childWidth, childHeight;
        std::vector<R> expected;
        int contentHeight;
    };

    const Case cases[] = {
        { "no borders", {}, 100, 100, { { 0, 0, 100, 100 }, { 100, 0, 100, 100 }, { 0, 100, 100, 100 } }, 200 },
        { "default borders (top 5, left 4, bottom 3, right 2)", { 5, 4, 3, 2 }, 100, 50,
          { { 4, 5, 100, 50 }, { 110, 5, 100, 50 }, { 4, 63, 100, 50 } }, 116 },
        { "a child exactly filling the row stays in it", {}, 125, 10, { { 0, 0, 125, 10 }, { 125, 0, 125, 10 }, { 0, 10, 125, 10 } }, 20 },
    };

    for (const auto& c : cases)
    {
        Parent parent (250, 400, 3, c.childWidth, c.childHeight);
        QLayout layout;
        layout.defaultBorders = c.defaults;
        QLayout::layoutChildren (layout, &parent);

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (parent[i].getBounds(), c.expected[(size_t) i]) << c.what << ", child " << i;
        EXPECT_EQ (layout.contentHeight, c.contentHeight) << c.what;
    }
}

TEST (QLayout, ChildPropertiesOverrideTheDefaults)
{
    Parent parent (1000, 400, 0, 0, 0);
    juce::Component sized, heightOnly, plain, own, hidden;
    for (auto* c : { &sized, &heightOnly, &plain, &own, &hidden })
        parent.addAndMakeVisible (c);

    QLayout::setSize (sized, 50, 20);
    QLayout::setHeight (heightOnly, 40);
    QLayout::setBorder (own, { 1, 2, 3, 4 });
    hidden.setBounds (500, 300, 7, 7);
    hidden.setVisible (false);

    QLayout layout;
    layout.defaultWidth = 80;
    layout.defaultHeight = 30;
    layout.defaultBorders = juce::BorderSize<int> (10);
    QLayout::layoutChildren (layout, &parent);

    EXPECT_EQ (sized.getBounds(), R (10, 10, 50, 20));
    EXPECT_EQ (heightOnly.getBounds(), R (80, 10, 80, 40));
    EXPECT_EQ (plain.getBounds(), R (180, 10, 80, 30));
    EXPECT_EQ (own.getBounds(), R (272, 10, 80, 30)) << "a child's border replaces the default one";
    EXPECT_EQ (hidden.getBounds(), R (500, 300, 7, 7)) << "hidden children take no part";
    EXPECT_EQ (layout.contentHeight, 60);

    EXPECT_EQ (QLayout::getBorder (layout, own), juce::BorderSize<int> (1, 2, 3, 4));
    plain.getProperties().set (GuiIds::QLayout_BorderLeft, 7);
    EXPECT_EQ (QLayout::getBorder (layout, plain), juce::BorderSize<int> (10, 7, 10, 10)) << "missing sides default";

    QLayout keepSizes; // default sizes -1 keep the children's own
    sized.getProperties().clear();
    sized.setSize (33, 44);
    QLayout::layoutChildren (keepSizes, &parent);
    EXPECT_EQ (sized.getBounds(), R (0, 0, 33, 44));
}

TEST (QLayout, ShrinkPassFitsTheRowsIntoTheParent)
{
    // Two rows of one 80 x 100 child each in a 100 x 150 parent: s = 0.75.
    struct Case
    {
        const char* what;
        bool horizontally, centre, resize;
        R first, second;
    };

    const Case cases[] = {
        { "heights, transform", false, false, false, { 0, 0, 80, 75 }, { 0, 75, 80, 75 } },
        { "heights, resize", false, false, true, { 0, 0, 80, 75 }, { 0, 75, 80, 75 } },
        { "heights, centring has no effect", false, true, false, { 0, 0, 80, 75 }, { 0, 75, 80, 75 } },
        { "both, transform", true, false, false, { 0, 0, 60, 75 }, { 0, 75, 60, 75 } },
        { "both, transform, centred", true, true, false, { 10, 0, 60, 75 }, { 10, 75, 60, 75 } },
        { "both, resize", true, false, true, { 0, 0, 60, 75 }, { 0, 75, 60, 75 } },
        { "both, resize, centred", true, true, true, { 10, 0, 60, 75 }, { 10, 75, 60, 75 } },
    };

    for (const auto& c : cases)
    {
        Parent parent (100, 150, 2, 80, 100);
        QLayout layout;
        QLayout::setShrinkableByDefault (layout);
        layout.shrinkToFit = true;
        layout.shrinkHorizontally = c.horizontally;
        layout.centreHorizontally = c.centre;
        layout.resizeInsteadOfTransform = c.resize;
        QLayout::layoutChildren (layout, &parent);

        EXPECT_EQ (layout.contentHeight, 200) << c.what;
        EXPECT_EQ (parent[0].getBoundsInParent(), c.first) << c.what;
        EXPECT_EQ (parent[1].getBoundsInParent(), c.second) << c.what;
        EXPECT_EQ (parent[1].getTransform().isIdentity(), c.resize) << c.what;
    }
}

TEST (QLayout, ShrinkPassCountsEachRowOnceAndMovesFixedChildrenUp)
{
    {
        // One row of two shrinkable children: 25 px too high, the row counts once: s = 0.75.
        Parent parent (200, 75, 2, 100, 100);
        QLayout layout;
        QLayout::setShrinkableByDefault (layout);
        layout.shrinkToFit = true;
        QLayout::layoutChildren (layout, &parent);
        EXPECT_EQ (parent[0].getBoundsInParent(), R (0, 0, 100, 75));
        EXPECT_EQ (parent[1].getBoundsInParent(), R (100, 0, 100, 75));
    }
    {
        // Rows of 100, 100 and a fixed 50 in 150: s = 0.5, the fixed row moves up by 100.
        Parent parent (100, 150, 3, 100, 100);
        QLayout::setSize (parent[2], 100, 50);
        QLayout::setNotShrinkable (parent[2]);
        QLayout layout;
        QLayout::setShrinkableByDefault (layout);
        layout.shrinkToFit = true;
        QLayout::layoutChildren (layout, &parent);
        EXPECT_EQ (parent[0].getBoundsInParent(), R (0, 0, 100, 50));
        EXPECT_EQ (parent[1].getBoundsInParent(), R (0, 50, 100, 50));
        EXPECT_EQ (parent[2].getBoundsInParent(), R (0, 100, 100, 50));
    }
    {
        // Without shrinkable default, only children marked shrinkable shrink.
        Parent parent (100, 150, 2, 100, 100);
        parent[1].getProperties().set (GuiIds::QLayout_Shrinkable, true);
        QLayout layout;
        layout.shrinkToFit = true;
        QLayout::layoutChildren (layout, &parent);
        EXPECT_EQ (parent[0].getBoundsInParent(), R (0, 0, 100, 100));
        EXPECT_EQ (parent[1].getBoundsInParent(), R (0, 100, 100, 50));
    }
}

TEST (QLayout, ShrinkFactorNeverFallsBelowOnePercent)
{
    // 100 px shrinkable and 100 px fixed in 50 px: 150 px excess, more than there is to shrink.
    for (bool resize : { false, true })
    {
        Parent parent (100, 50, 2, 100, 100);
        QLayout::setNotShrinkable (parent[1]);
        QLayout layout;
        QLayout::setShrinkableByDefault (layout);
        layout.shrinkToFit = true;
        layout.resizeInsteadOfTransform = resize;
        QLayout::layoutChildren (layout, &parent);

        EXPECT_EQ (parent[0].getBoundsInParent().getHeight(), 1) << resize;
        if (! resize)
        {
            EXPECT_FLOAT_EQ (parent[0].getTransform().mat11, 0.01f);
        }
        EXPECT_EQ (parent[1].getBoundsInParent(), R (0, 1, 100, 100)) << resize;
    }
}

TEST (QLayout, ShrinkPassResetsEveryTransformFirst)
{
    Parent parent (100, 500, 2, 100, 100);
    parent[1].setVisible (false);
    for (int i = 0; i < 2; ++i)
        parent[i].setTransform (juce::AffineTransform::scale (0.5f));

    QLayout layout;
    QLayout::layoutChildren (layout, &parent);
    EXPECT_FALSE (parent[0].getTransform().isIdentity()) << "without shrinkToFit transforms stay";

    layout.shrinkToFit = true;
    QLayout::layoutChildren (layout, &parent);
    EXPECT_TRUE (parent[0].getTransform().isIdentity());
    EXPECT_TRUE (parent[1].getTransform().isIdentity()) << "hidden children are reset too";
}

TEST (QLayout, JustifiedChildrenArePlacedAgainstTheWholeParent)
{
    struct Case
    {
        int flags;
        juce::BorderSize<int> border;
        R expected;
    };

    const Case cases[] = {
        { juce::Justification::bottom, {}, { 0, 120, 50, 30 } },
        { juce::Justification::centred, {}, { 75, 60, 50, 30 } },
        { juce::Justification::right | juce::Justification::bottom, { 1, 2, 3, 4 }, { 146, 117, 50, 30 } },
        { juce::Justification::topLeft, { 1, 2, 3, 4 }, { 2, 1, 50, 30 } },
        { juce::Justification::horizontallyCentred | juce::Justification::right, {}, { 75, 0, 50, 30 } },
    };

    for (const auto& c : cases)
    {
        Parent parent (200, 150, 2, 50, 30);
        QLayout::setBorder (parent[1], c.border);
        parent[1].getProperties().set (GuiIds::QLayout_Justification, c.flags);
        QLayout layout;
        QLayout::layoutChildren (layout, &parent);

        EXPECT_EQ (parent[0].getBounds(), R (0, 0, 50, 30)) << c.flags;
        EXPECT_EQ (parent[1].getBounds(), c.expected) << c.flags;
    }
}

TEST (QLayout, GroupsLabelsAndNullParent)
{
    Parent parent (300, 100, 4, 10, 10);
    parent[0].getProperties().set (GuiIds::QLayout_Group, 2);
    parent[1].getProperties().set (GuiIds::QLayout_Group, 3);
    parent[2].getProperties().set (GuiIds::QLayout_Group, 2);

    QLayout::setGroupVisible (parent, 2, false);
    EXPECT_FALSE (parent[0].isVisible());
    EXPECT_TRUE (parent[1].isVisible());
    EXPECT_FALSE (parent[2].isVisible());
    EXPECT_TRUE (parent[3].isVisible()) << "a child without a group is group -1";

    QLayout::setGroupVisible (parent, 2, true);
    EXPECT_TRUE (parent[0].isVisible());

    juce::Component::SafePointer<juce::Label> label;
    {
        QLayout layout;
        label = QLayout::addLabel (layout, parent, "Gain");
        ASSERT_NE (label.getComponent(), nullptr);
        EXPECT_EQ (label->getText(), "Gain");
        EXPECT_TRUE (label->getName().isEmpty());
        EXPECT_TRUE (label->isVisible());
        EXPECT_EQ (label->getParentComponent(), &parent);

        QLayout::layoutChildren (layout, nullptr); // nothing happens
    }
    EXPECT_EQ (label.getComponent(), nullptr) << "labels die with the record";
    EXPECT_EQ (parent.getNumChildComponents(), 4);
}

TEST (LayoutVisibleComponentsInColumns, WrapsVisibleComponentsIntoEqualColumns)
{
    juce::OwnedArray<juce::Component> owned;
    juce::Array<juce::Component*> list;
    for (int i = 0; i < 5; ++i)
        list.add (owned.add (new juce::Component()));
    list[2]->setVisible (false);
    list[2]->setBounds (1, 2, 3, 4);
    for (auto* c : list)
        if (c != list[2])
            c->setVisible (true);

    // 4 visible in 2 rows: 2 per row, each floor((415 - 15 - 2 * 15) / 2) = 185 wide.
    layoutVisibleComponentsInColumns ({ 10, 20, 415, 315 }, list, 2, {});
    EXPECT_EQ (list[0]->getBounds(), R (25, 35, 185, 135));
    EXPECT_EQ (list[1]->getBounds(), R (225, 35, 185, 135));
    EXPECT_EQ (list[3]->getBounds(), R (25, 185, 185, 135));
    EXPECT_EQ (list[4]->getBounds(), R (225, 185, 185, 135));
    EXPECT_EQ (list[2]->getBounds(), R (1, 2, 3, 4)) << "hidden components are left alone";

    // One row per component: each gets one line of the full usable width.
    layoutVisibleComponentsInColumns ({ 0, 0, 415, 415 }, list, 4, {});
    EXPECT_EQ (list[0]->getBounds(), R (15, 15, 385, 85));
    EXPECT_EQ (list[4]->getBounds(), R (15, 315, 385, 85));

    // A zero-width area lays out nothing, and so does an empty list with 0 rows.
    layoutVisibleComponentsInColumns ({ 0, 0, 0, 400 }, list, 2, {});
    EXPECT_EQ (list[4]->getBounds(), R (15, 315, 385, 85));
    layoutVisibleComponentsInColumns ({ 0, 0, 400, 400 }, {}, 0, {});
}

TEST (LayoutVisibleComponentsInColumns, WeightsApplyByIndexInTheWholeList)
{
    juce::OwnedArray<juce::Component> owned;
    juce::Array<juce::Component*> list;
    for (int i = 0; i < 4; ++i)
        list.add (owned.add (new juce::Component()));
    for (int i = 1; i < 4; ++i)
        list[i]->setVisible (true);

    // Index 0 is hidden, so weight 5 goes unused; index 1 grows by 1, index 2 by 3, and index 3
    // (no weight) starts at the column width floor((515 - 15 - 45) / 3) = 151 and grows by 1.
    layoutVisibleComponentsInColumns ({ 0, 0, 515, 115 }, list, 1, { 5.0f, 1.0f, 3.0f });

    // Usable width 500; preferred 1 + 1 + 151 plus 3 x 15 margins = 198; 302 to share 1 : 3 : 1.
    const int w1 = list[1]->getWidth(), w2 = list[2]->getWidth(), w3 = list[3]->getWidth();
    EXPECT_NEAR (w1, 1 + 60.4, 1.0);
    EXPECT_NEAR (w2, 1 + 181.2, 1.0);
    EXPECT_NEAR (w3, 151 + 60.4, 1.0);
    EXPECT_EQ (list[1]->getX(), 15);
    EXPECT_EQ (list[2]->getX(), list[1]->getRight() + 15);
    EXPECT_EQ (list[3]->getRight(), 500);
    EXPECT_EQ (list[1]->getHeight(), 85);
}

TEST (ArrayOfVar, ConvertsIntArraysBothWays)
{
    const juce::Array<int> ints { 3, -1, 0, 2147483647 };
    const auto vars = ArrayOfVar::fromIntArray (ints);
    ASSERT_EQ (vars.size(), 4);
    EXPECT_TRUE (vars[0].isInt());
    EXPECT_EQ (ArrayOfVar::toIntArray (vars), ints);

    EXPECT_EQ (ArrayOfVar::toIntArray ({ juce::var (2.9), juce::var (true), juce::var ("12") }), juce::Array<int> ({ 2, 1, 12 }));
    EXPECT_TRUE (ArrayOfVar::toIntArray ({}).isEmpty());
}
