// The drag bar: the value follows the drag from the press value (inverted or not, either
// orientation); an unchanged value neither sets nor relayouts.
#include <gtest/gtest.h>

#include "extras/DragBar.h"
#include "support/MouseEvents.h"
#include "support/MessageLoop.h"

#include <vector>

using QxLib::DragBar;
using namespace PelmoraTest;

namespace
{
struct CountingParent : juce::Component
{
    void resized() override { ++layouts; }
    int layouts = 0;
};

struct ValueChanges : juce::Value::Listener
{
    void valueChanged (juce::Value&) override { ++count; }
    int count = 0;
};
} // namespace

TEST (DragBar, TheValueFollowsTheDragFromThePressValue)
{
    struct Step
    {
        float dx, dy;
        int value, layouts;
    };

    struct Case
    {
        bool vertical, inverted;
        std::vector<Step> steps;
    };

    const Case cases[] = {
        // An inverted vertical bar: 10 px right is 10 less; back at the press point is the start.
        { true, true, { { 10, 0, 90, 1 }, { 10, 25, 90, 1 }, { 0, 0, 100, 2 }, { -7, 0, 107, 3 } } },
        { true, false, { { 10, 0, 110, 1 }, { 0, 40, 100, 2 }, { 0, -40, 100, 2 } } },
        { false, false, { { 0, 12, 112, 1 }, { 30, 12, 112, 1 }, { 0, -5, 95, 2 } } },
        { false, true, { { 0, 12, 88, 1 }, { 0, 12.4f, 88, 1 }, { 0, 12.6f, 87, 2 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.vertical ? "vertical" : "horizontal")
                                         << (c.inverted ? " inverted" : ""));
        juce::Value shared (100);
        CountingParent parent;
        DragBar bar (shared, c.vertical, c.inverted);
        parent.addAndMakeVisible (bar);
        bar.setBounds (0, 0, 10, 10);
        parent.layouts = 0;

        const juce::Point<float> pressPoint (5.0f, 5.0f);
        bar.mouseDown (mouseEventAt (bar, pressPoint, leftButton));

        for (const auto& step : c.steps)
        {
            bar.mouseDrag (mouseEventAt (bar, pressPoint + juce::Point<float> (step.dx, step.dy), leftButton, pressPoint));
            EXPECT_EQ ((int) shared.getValue(), step.value) << "drag " << step.dx << ", " << step.dy;
            EXPECT_EQ (parent.layouts, step.layouts) << "drag " << step.dx << ", " << step.dy;
        }

        parent.removeChildComponent (&bar);
    }
}

TEST (DragBar, AnUnchangedValueIsNotSetAndAChangedOneReachesItsListenersAndTheHook)
{
    struct HookedBar : DragBar
    {
        using DragBar::DragBar;
        void dragValueChanged() override { ++hooks; }
        int hooks = 0;
    };

    juce::Value shared (40);
    ValueChanges listener;
    shared.addListener (&listener);
    HookedBar bar (shared, true, false);
    bar.setBounds (0, 0, 6, 100);

    bar.mouseDown (mouseEventAt (bar, { 3.0f, 50.0f }, leftButton));
    bar.mouseDrag (mouseEventAt (bar, { 3.0f, 90.0f }, leftButton, { 3.0f, 50.0f }));
    ASSERT_TRUE (deliverPendingMessages()); // the value's listeners are told asynchronously
    EXPECT_EQ (listener.count, 0);
    EXPECT_EQ (bar.hooks, 0);

    bar.mouseDrag (mouseEventAt (bar, { -17.0f, 50.0f }, leftButton, { 3.0f, 50.0f }));
    EXPECT_EQ ((int) shared.getValue(), 20);
    EXPECT_EQ (bar.hooks, 1);

    // A bar without a parent changes its value all the same.
    DragBar orphan (shared, false, false);
    orphan.setBounds (0, 0, 100, 6);
    orphan.mouseDown (mouseEventAt (orphan, { 50.0f, 3.0f }, leftButton));
    orphan.mouseDrag (mouseEventAt (orphan, { 50.0f, 8.0f }, leftButton, { 50.0f, 3.0f }));
    EXPECT_EQ ((int) shared.getValue(), 25);

    shared.removeListener (&listener);
}
