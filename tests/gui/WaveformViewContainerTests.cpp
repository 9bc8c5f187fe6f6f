// The waveform zoom model and its container: clamping of stored and requested ranges, the zoom
// slider, zoom drags through mouse events on a small test view, pixel mapping, linked containers,
// layout and the release order of the container that holds a play-plan action.
#include <gtest/gtest.h>

#include "gui/PlayPlanActionAssociatedWaveformViewContainerAndLocaters.h"
#include "gui/WaveformViewContainer.h"
#include "gui/ZoomableWaveformViewModel.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"

#include <cmath>
#include <vector>

using QxLib::WaveformViewContainer;
using QxLib::ZoomableWaveformViewModel;
using namespace PelmoraTest;

namespace
{
const double lnMin = std::log (0.0001);

/** A view that zooms by dragging and counts the range changes it is told about. */
struct TestView : juce::Component, ZoomableWaveformViewModel
{
    void visibleRangeChanged() override { ++rangeChanges; }
    void mouseDown (const juce::MouseEvent& e) override { beginZoomDrag (e); }
    void mouseDrag (const juce::MouseEvent& e) override { zoomDrag (e); }

    int rangeChanges = 0;
};

struct Counter : juce::ChangeListener, juce::ScrollBar::Listener, juce::Slider::Listener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    void scrollBarMoved (juce::ScrollBar*, double) override { ++scrollBarMoves; }
    void sliderValueChanged (juce::Slider*) override { ++sliderMoves; }

    int changes = 0, scrollBarMoves = 0, sliderMoves = 0;
};

/** A container 416 x 219 with two test views: the views are 400 x 200 (scroll bar 16 high,
    side slider 16 wide). */
struct Container
{
    Container()
    {
        auto first = std::make_unique<TestView>();
        auto second = std::make_unique<TestView>();
        view = first.get();
        other = second.get();
        container.addView (std::move (first));
        container.addView (std::move (second));
        container.setSize (416, 219);
        container.addChangeListener (&counter);
    }

    ~Container() { container.removeChangeListener (&counter); }

    /** Delivers the pending asynchronous notifications (of the scroll bar and the sliders, then
        the container's own). */
    void settle()
    {
        ASSERT_TRUE (deliverPendingMessages());
        container.dispatchPendingMessages();
    }

    /** Puts the container at a range through a request, as the user would. */
    void showRange (double start, double length)
    {
        container.requestVisibleRange (start, length);
        settle();
    }

    WaveformViewContainer container;
    TestView* view = nullptr;
    TestView* other = nullptr;
    Counter counter;
};

double zoomFor (double length) { return std::log (length) / lnMin; }
} // namespace

//==============================================================================
TEST (WaveformViewContainer, SetVisibleRangeClampsNotifiesAndStopsOnEqualValues)
{
    struct Case
    {
        double start, length, storedStart, storedLength;
    };

    const Case cases[] = {
        { 0.95, 0.2, 0.8, 0.2 },
        { -0.1, 0.5, 0.0, 0.5 },
        { 0.3, 0.00001, 0.3, 0.0001 },
        { 0.25, 1.5, 0.0, 1.0 },
        { 1.2, 0.3, 0.7, 0.3 },
        { 0.1, 0.4, 0.1, 0.4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + ", " + juce::String (c.length));
        Container fixture;
        auto& container = fixture.container;

        container.setVisibleRange (c.start, c.length);
        container.dispatchPendingMessages();
        EXPECT_NEAR (container.getVisibleStart(), c.storedStart, 1e-12);
        EXPECT_NEAR (container.getVisibleLength(), c.storedLength, 1e-12);
        EXPECT_EQ (fixture.counter.changes, 1);
        EXPECT_EQ (fixture.view->rangeChanges, 1);
        EXPECT_EQ (fixture.other->rangeChanges, 1);
        EXPECT_EQ (fixture.view->getVisibleStart(), container.getVisibleStart());
        EXPECT_EQ (fixture.view->getVisibleLength(), container.getVisibleLength());

        // The stored values again: nothing happens.
        container.setVisibleRange (container.getVisibleStart(), container.getVisibleLength());
        container.dispatchPendingMessages();
        EXPECT_EQ (fixture.counter.changes, 1);
        EXPECT_EQ (fixture.view->rangeChanges, 1);
    }
}

TEST (WaveformViewContainer, RequestsMoveScrollBarAndZoomSliderAndTheRangeFollowsAsynchronously)
{
    struct Case
    {
        double start, length, expectedStart, expectedLength;
    };

    const Case cases[] = {
        { -0.1, 0.3, 0.0, 0.2 },
        { 0.5, 0.00001, 0.5, 0.0001 },
        { 0.7, 0.5, 0.7, 0.3 },
        { 1.2, 0.5, 0.9999, 0.0001 },
        { -2.0, 0.5, 0.0, 0.0001 },
        { 0.0, 1.0, 0.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + ", " + juce::String (c.length));
        Container fixture;
        auto& container = fixture.container;
        container.setVisibleRange (0.1, 0.5); // away from every expected result
        container.getScrollBar().setCurrentRange (0.1, 0.5, juce::dontSendNotification);

        fixture.view->requestVisibleRange (c.start, c.length);
        EXPECT_DOUBLE_EQ (container.getVisibleStart(), 0.1) << "the range waits for the scroll bar";
        EXPECT_NEAR (container.getScrollBar().getCurrentRangeStart(), c.expectedStart, 1e-12);
        EXPECT_NEAR (container.getScrollBar().getCurrentRangeSize(), c.expectedLength, 1e-12);

        // At the very end 1 - 0.9999 falls a rounding step below 0.0001, whose exponent is just
        // above 1: the slider keeps its place there.
        if (c.start < 1.0)
        {
            EXPECT_NEAR (container.getZoomSlider().getValue(), zoomFor (c.expectedLength), 1e-12);
        }

        fixture.settle();
        EXPECT_NEAR (container.getVisibleStart(), c.expectedStart, 1e-9);
        EXPECT_NEAR (container.getVisibleLength(), c.expectedLength, 1e-9);
    }

    // Without a container a request goes nowhere and the whole sound is visible.
    TestView loose;
    loose.requestVisibleRange (0.2, 0.1);
    EXPECT_EQ (loose.getVisibleStart(), 0.0);
    EXPECT_EQ (loose.getVisibleLength(), 1.0);
}

TEST (WaveformViewContainer, ZoomSliderKeepsTheCentreUnlessTheWindowHitsABorder)
{
    struct Case
    {
        double start, length, newLength, expectedStart;
    };

    const Case cases[] = {
        { 0.4, 0.2, 0.1, 0.45 },    // zoom in around 0.5
        { 0.4, 0.1, 0.3, 0.3 },     // zoom out around 0.45
        { 0.0, 0.2, 0.5, 0.0 },     // the left border stops it
        { 0.8, 0.2, 0.5, 0.5 },     // the right border stops it
        { 0.3, 0.2, 1.0, 0.0 },     // everything
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + ", " + juce::String (c.length) + " -> " + juce::String (c.newLength));
        Container fixture;
        fixture.showRange (c.start, c.length);
        ASSERT_NEAR (fixture.container.getVisibleStart(), c.start, 1e-9);

        fixture.container.getZoomSlider().setValue (zoomFor (c.newLength), juce::sendNotificationSync);
        EXPECT_NEAR (fixture.container.getVisibleLength(), c.newLength, 1e-9);
        EXPECT_NEAR (fixture.container.getVisibleStart(), c.expectedStart, 1e-9);

        fixture.settle();
        EXPECT_NEAR (fixture.container.getVisibleLength(), c.newLength, 1e-9);
        EXPECT_NEAR (fixture.container.getVisibleStart(), c.expectedStart, 1e-9);
    }
}

//==============================================================================
TEST (WaveformViewContainer, ZoomDragZoomsAroundThePressedPointAndPans)
{
    Container fixture;
    auto& view = *fixture.view;
    ASSERT_EQ (view.getWidth(), 400);

    // Dragging up by a quarter of the width from the whole sound: exponent 0.2.
    view.mouseDown (mouseEventAt (view, { 100.0f, 150.0f }, leftButton));
    view.mouseDrag (mouseEventAt (view, { 100.0f, 50.0f }, leftButton, juce::Point<float> { 100.0f, 150.0f }));
    fixture.settle();

    const double zoomed = std::pow (0.0001, 0.2);
    EXPECT_NEAR (fixture.container.getVisibleLength(), zoomed, 1e-9);
    EXPECT_NEAR (fixture.container.getZoomSlider().getValue(), 0.2, 1e-9);
    EXPECT_NEAR (view.pixelToPosition (400, 100), 0.25, 1.0 / view.positionToPixel (400, 1.0))
        << "the pressed point stays under the mouse";

    // Dragging down by the same amount restores the whole sound.
    view.mouseDown (mouseEventAt (view, { 100.0f, 50.0f }, leftButton));
    view.mouseDrag (mouseEventAt (view, { 100.0f, 150.0f }, leftButton, juce::Point<float> { 100.0f, 50.0f }));
    fixture.settle();
    EXPECT_NEAR (fixture.container.getVisibleStart(), 0.0, 1e-9);
    EXPECT_NEAR (fixture.container.getVisibleLength(), 1.0, 1e-9);

    // Sideways only: the window keeps its length and moves against the mouse by the dragged
    // fraction of itself.
    fixture.showRange (0.4, 0.1);
    view.mouseDown (mouseEventAt (view, { 200.0f, 100.0f }, leftButton));
    view.mouseDrag (mouseEventAt (view, { 240.0f, 100.0f }, leftButton, juce::Point<float> { 200.0f, 100.0f }));
    fixture.settle();
    EXPECT_NEAR (fixture.container.getVisibleLength(), 0.1, 1e-9);
    EXPECT_NEAR (fixture.container.getVisibleStart(), 0.39, 1e-9);
}

TEST (WaveformViewContainer, ZoomDragNeverLeavesTheWholeSound)
{
    struct Case
    {
        double start, length;
        juce::Point<float> from, to;
    };

    const Case cases[] = {
        { 0.3, 0.2, { 200.0f, 100.0f }, { 200.0f, 5000.0f } },   // far down: at most everything
        { 0.5, 0.01, { 200.0f, 100.0f }, { 200.0f, -5000.0f } }, // far up: at least 0.0001
        { 0.1, 0.2, { 200.0f, 100.0f }, { 5000.0f, 100.0f } },   // far right: stops at 0
        { 0.7, 0.2, { 200.0f, 100.0f }, { -5000.0f, 100.0f } },  // far left: stops at the end
        { 0.9, 0.1, { 390.0f, 100.0f }, { -900.0f, 2000.0f } },
        { 0.0, 0.001, { 0.0f, 100.0f }, { 300.0f, -3000.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.from.toString() + " -> " + c.to.toString());
        Container fixture;
        fixture.showRange (c.start, c.length);
        auto& view = *fixture.view;

        view.mouseDown (mouseEventAt (view, c.from, leftButton));
        view.mouseDrag (mouseEventAt (view, c.to, leftButton, c.from));
        fixture.settle();

        const double start = fixture.container.getVisibleStart();
        const double length = fixture.container.getVisibleLength();
        EXPECT_GE (start, 0.0);
        EXPECT_GE (length, 0.0001 - 1e-12);
        EXPECT_LE (start + length, 1.0 + 1e-9);
        EXPECT_NE (std::make_pair (start, length), std::make_pair (c.start, c.length)) << "the drag moved the window";
    }
}

TEST (WaveformViewContainer, ZoomDragNeedsAContainerAndAWidth)
{
    TestView loose;
    loose.setSize (100, 50);
    loose.mouseDown (mouseEventAt (loose, { 50.0f, 40.0f }, leftButton));
    loose.mouseDrag (mouseEventAt (loose, { 50.0f, 0.0f }, leftButton, juce::Point<float> { 50.0f, 40.0f }));
    EXPECT_EQ (loose.getVisibleLength(), 1.0);

    Container fixture;
    fixture.view->setSize (0, 50);
    fixture.view->mouseDown (mouseEventAt (*fixture.view, { 0.0f, 40.0f }, leftButton));
    fixture.view->mouseDrag (mouseEventAt (*fixture.view, { 0.0f, 0.0f }, leftButton, juce::Point<float> { 0.0f, 40.0f }));
    fixture.settle();
    EXPECT_EQ (fixture.container.getVisibleLength(), 1.0);
    EXPECT_EQ (fixture.counter.changes, 0);
}

//==============================================================================
TEST (ZoomableWaveformViewModel, PixelMapping)
{
    TestView loose;
    EXPECT_EQ (loose.positionToPixel (400, 0.5), 200);
    EXPECT_DOUBLE_EQ (loose.pixelToPosition (400, 100), 0.25);
    EXPECT_EQ (loose.pixelToPosition (0, 10), 0.0);

    Container fixture;
    auto& view = *fixture.view;
    fixture.container.setVisibleRange (0.3, 0.0001);
    EXPECT_EQ (view.pixelToPosition (0, 10), 0.0);
    EXPECT_EQ (view.positionToPixel (400, 0.3), 0);
    EXPECT_EQ (view.positionToPixel (400, 0.30005), 200);

    // Pixel to position and back stays within one pixel across the view and beyond it.
    for (const int width : { 400, 1000, 300000 })
        for (int pixel = -width / 2; pixel <= width * 3 / 2; pixel += juce::jmax (1, width / 97))
        {
            const double position = view.pixelToPosition (width, pixel);
            EXPECT_NEAR ((double) view.positionToPixel (width, position), (double) pixel, 1.0)
                << "width " << width << ", pixel " << pixel;
        }

    // Above 2^31 pixels per sound (width 300000 at 0.0001): the steps are 64-bit.
    EXPECT_EQ (view.positionToPixel (300000, 1.0), 3000000000LL - 900000000LL);
    EXPECT_NEAR (view.pixelToPosition (300000, 150000), 0.30005, 1e-12);
}

//==============================================================================
TEST (WaveformViewContainer, LinkedContainersFollowWithoutNotifications)
{
    Container leader, follower;
    leader.container.addLinkedContainer (follower.container);

    Counter followerControls;
    follower.container.getScrollBar().addListener (&followerControls);
    follower.container.getZoomSlider().addListener (&followerControls);
    follower.container.getSideSlider().addListener (&followerControls);

    leader.container.getSideSlider().setValue (0.7, juce::dontSendNotification);
    leader.showRange (0.2, 0.1);
    follower.settle();

    EXPECT_NEAR (follower.container.getVisibleStart(), 0.2, 1e-9);
    EXPECT_NEAR (follower.container.getVisibleLength(), 0.1, 1e-9);
    EXPECT_EQ (follower.container.getZoomSlider().getValue(), leader.container.getZoomSlider().getValue());
    EXPECT_EQ (follower.container.getSideSlider().getValue(), 0.7);
    EXPECT_EQ (follower.container.getScrollBar().getCurrentRange(), leader.container.getScrollBar().getCurrentRange());
    EXPECT_EQ (followerControls.scrollBarMoves, 0);
    EXPECT_EQ (followerControls.sliderMoves, 0);
    EXPECT_GE (follower.view->rangeChanges, 1);
    EXPECT_GE (follower.counter.changes, 1);

    // The link is one-way.
    follower.showRange (0.6, 0.3);
    EXPECT_NEAR (leader.container.getVisibleStart(), 0.2, 1e-9);

    follower.container.getScrollBar().removeListener (&followerControls);
    follower.container.getZoomSlider().removeListener (&followerControls);
    follower.container.getSideSlider().removeListener (&followerControls);

    // After clearing the links nothing follows.
    leader.container.clearLinkedContainers();
    leader.showRange (0.0, 0.5);
    EXPECT_NEAR (follower.container.getVisibleStart(), 0.6, 1e-9);
}

TEST (WaveformViewContainer, MutuallyLinkedContainersSettleAndDeletedOnesAreSkipped)
{
    Container a, b;
    auto c = std::make_unique<Container>();
    a.container.addLinkedContainer (b.container);
    b.container.addLinkedContainer (a.container);
    a.container.addLinkedContainer (c->container);
    c->container.addLinkedContainer (a.container);

    a.container.setVisibleRange (0.95, 0.2);
    for (auto* each : { &a, &b, c.get() })
    {
        EXPECT_NEAR (each->container.getVisibleStart(), 0.8, 1e-12);
        EXPECT_NEAR (each->container.getVisibleLength(), 0.2, 1e-12);
        EXPECT_EQ (each->view->rangeChanges, 1);
    }

    c.reset();
    a.container.setVisibleRange (0.1, 0.3);
    EXPECT_NEAR (b.container.getVisibleStart(), 0.1, 1e-12);
    EXPECT_NEAR (b.container.getVisibleLength(), 0.3, 1e-12);
    EXPECT_EQ (b.view->rangeChanges, 2);
}

TEST (WaveformViewContainer, LaysOutScrollBarZoomSliderSideSliderAndViews)
{
    Container fixture;
    auto& container = fixture.container;
    container.setSize (500, 300);

    // W = 500 - 16 = 484, Z = 484 * 3 / 10 = 145.
    EXPECT_EQ (container.getScrollBar().getBounds(), juce::Rectangle<int> (0, 284, 339, 16));
    EXPECT_EQ (container.getZoomSlider().getBounds(), juce::Rectangle<int> (339, 284, 145, 16));
    EXPECT_EQ (container.getSideSlider().getBounds(), juce::Rectangle<int> (484, 0, 16, 284));
    EXPECT_EQ (fixture.view->getBounds(), juce::Rectangle<int> (0, 0, 484, 281));
    EXPECT_EQ (fixture.other->getBounds(), juce::Rectangle<int> (0, 0, 484, 281));
    EXPECT_TRUE (container.getScrollBar().isVisible());
    EXPECT_FALSE (container.getScrollBar().isVertical());
    EXPECT_EQ (container.getScrollBar().getRangeLimit(), juce::Range<double> (0.0, 1.0));
    EXPECT_EQ (container.getNumViews(), 2);
    EXPECT_EQ (fixture.view->container, &container);
}

//==============================================================================
TEST (PlayPlanActionAssociatedWaveformViewContainerAndLocaters, ReleasesTheLocatersLastFirstThenTheActionThenTheViews)
{
    std::vector<juce::String> log;

    struct Tracked : juce::ReferenceCountedObject
    {
        Tracked (juce::String n, std::vector<juce::String>& l) : name (std::move (n)), log (l) {}
        ~Tracked() override { log.push_back (name); }
        juce::String name;
        std::vector<juce::String>& log;
    };

    struct LoggingView : TestView
    {
        explicit LoggingView (std::vector<juce::String>& l) : log (l) {}
        ~LoggingView() override { log.push_back ("view"); }
        std::vector<juce::String>& log;
    };

    using Holder = QxLib::PlayPlanActionAssociatedWaveformViewContainerAndLocaters;
    juce::ReferenceCountedObjectPtr<Tracked> kept = new Tracked ("kept", log);

    auto holder = std::make_unique<Holder> (new Tracked ("action", log), new Tracked ("1", log),
                                            new Tracked ("2", log), kept.get(), new Tracked ("4", log),
                                            new Tracked ("5", log));
    holder->addView (std::make_unique<LoggingView> (log));
    holder.reset();

    EXPECT_EQ (log, (std::vector<juce::String> { "5", "4", "2", "1", "action", "view" }))
        << "a locater someone else holds stays alive";
    EXPECT_EQ (kept->getReferenceCount(), 1);
}
