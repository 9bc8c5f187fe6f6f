// The framed diagram: strips and diagram area, the display moving between this component and the
// extra container, grabbing and dragging markers through mouse events, the value bubble on the
// desktop, and what the strips show (marker triangles, label positions) rendered offscreen.
#include <gtest/gtest.h>

#include "extras/DiagramWithAxes.h"
#include "support/Display.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"

#include <algorithm>
#include <vector>

using QxLib::DiagramDisplay;
using QxLib::DiagramWithAxes;
using namespace PelmoraTest;

namespace
{
/** A display without a curve that records the values it was asked to label. */
struct PlainDiagram : DiagramDisplay
{
    void paintDiagram (juce::Graphics&) override {}

    juce::AttributedString valueToLabel (double value) override
    {
        labelledValues.push_back (value);
        return DiagramDisplay::valueToLabel (value);
    }

    std::vector<double> labelledValues;
};

std::unique_ptr<DiagramWithAxes> makeFrame (int width, int height, int labelWidth, int labelHeight, bool top,
                                            bool left, bool bottom, bool right,
                                            std::unique_ptr<juce::Component> container = nullptr)
{
    auto frame = std::make_unique<DiagramWithAxes> (std::make_unique<PlainDiagram>(), std::move (container),
                                                    labelWidth, labelHeight, top, left, bottom, right);
    frame->setSize (width, height);
    return frame;
}

DiagramDisplay::CoordinateLine& addMarker (DiagramDisplay& d, bool yAxis, double value, int key, int shape = 0,
                                           juce::Colour colour = juce::Colours::red)
{
    auto& line = d.addCoordinateLine (yAxis, value, {}, true, colour, true, true, false);
    line.key = key;
    line.markerShape = shape;
    return line;
}

double valueOf (const DiagramDisplay::CoordinateLine& line)
{
    return line.value.getValue();
}

/** A 230 x 220 frame with strips of 30 / 10 at the top, left and bottom: a 200 x 200 display whose
    x axis runs 0 .. 200 and y axis 200 .. 0, so that an x value is its pixel. */
struct GrabFixture : ::testing::Test
{
    GrabFixture() : frame (makeFrame (230, 220, 30, 10, true, true, true, false))
    {
        display().setRanges (0.0, 200.0, 200.0, 0.0);
    }

    // Grabbing an x marker puts the value bubble on the desktop.
    void SetUp() override { PELMORA_REQUIRE_DISPLAY(); }

    ~GrabFixture() override
    {
        if (frame->getValueBubble().isOnDesktop())
            frame->getValueBubble().removeFromDesktop();
    }

    PlainDiagram& display() { return static_cast<PlainDiagram&> (frame->getDisplay()); }

    DiagramDisplay::CoordinateLine& lineWithKey (int key)
    {
        return **std::find_if (display().lines.begin(), display().lines.end(), [key] (auto* l) { return l->key == key; });
    }

    void press (juce::Point<float> at, juce::ModifierKeys mods = leftButton)
    {
        pressPoint = at;
        frame->mouseDown (mouseEventAt (*frame, at, mods));
    }

    void dragBy (float dx, float dy, juce::ModifierKeys mods = leftButton)
    {
        frame->mouseDrag (mouseEventAt (*frame, pressPoint + juce::Point<float> (dx, dy), mods, pressPoint));
    }

    void release() { frame->mouseUp (mouseEventAt (*frame, pressPoint, {}, pressPoint)); }

    std::unique_ptr<DiagramWithAxes> frame;
    juce::Point<float> pressPoint;
};
} // namespace

//==============================================================================
TEST (DiagramWithAxes, DiagramAreaLeavesOutTheStripsThatExist)
{
    struct Case
    {
        int labelWidth, labelHeight;
        bool top, left, bottom, right;
        juce::Rectangle<int> area;
        bool hasTop, hasLeft, hasBottom, hasRight;
    };

    const Case cases[] = {
        { 30, 10, true, true, true, false, { 30, 10, 270, 180 }, true, true, true, false },
        { 30, 10, true, true, true, true, { 30, 10, 240, 180 }, true, true, true, true },
        { 30, 10, false, false, false, false, { 0, 0, 300, 200 }, false, false, false, false },
        { 30, 10, false, false, true, true, { 0, 0, 270, 190 }, false, false, true, true },
        { 0, 10, true, true, true, true, { 0, 10, 300, 180 }, true, false, true, false },
        { 30, 0, true, true, true, true, { 30, 0, 240, 200 }, false, true, false, true },
    };

    for (const auto& c : cases)
    {
        const auto frame = makeFrame (300, 200, c.labelWidth, c.labelHeight, c.top, c.left, c.bottom, c.right);
        SCOPED_TRACE (testing::Message() << "strips " << c.labelWidth << " x " << c.labelHeight << " asked "
                                         << c.top << c.left << c.bottom << c.right);
        EXPECT_EQ (frame->getDiagramArea(), c.area);
        EXPECT_EQ (frame->getDisplay().getBounds(), c.area);
        EXPECT_EQ (frame->getDisplay().getParentComponent(), frame.get());
        EXPECT_EQ (frame->hasTopLabels(), c.hasTop);
        EXPECT_EQ (frame->hasLeftLabels(), c.hasLeft);
        EXPECT_EQ (frame->hasBottomLabels(), c.hasBottom);
        EXPECT_EQ (frame->hasRightLabels(), c.hasRight);
    }
}

TEST (DiagramWithAxes, TheDisplayFollowsTheVisibilityOfTheExtraContainer)
{
    auto containerToOwn = std::make_unique<juce::Component>();
    auto* container = containerToOwn.get();
    container->setVisible (false);
    const auto frame = makeFrame (300, 200, 30, 10, true, true, true, false, std::move (containerToOwn));
    auto& display = frame->getDisplay();

    // The constructor makes the container visible and moves the display into it.
    EXPECT_TRUE (container->isVisible());
    EXPECT_EQ (container->getParentComponent(), frame.get());
    EXPECT_EQ (display.getParentComponent(), container);
    EXPECT_EQ (container->getBounds(), juce::Rectangle<int> (30, 10, 270, 180));
    EXPECT_EQ (display.getBounds(), juce::Rectangle<int> (0, 0, 270, 180));

    container->setVisible (false);
    EXPECT_EQ (display.getParentComponent(), frame.get());
    EXPECT_TRUE (display.isVisible());
    EXPECT_EQ (display.getBounds(), juce::Rectangle<int> (30, 10, 270, 180));

    frame->setSize (400, 300);
    EXPECT_EQ (display.getBounds(), juce::Rectangle<int> (30, 10, 370, 280));

    container->setVisible (true);
    EXPECT_EQ (display.getParentComponent(), container);
    EXPECT_EQ (container->getBounds(), juce::Rectangle<int> (30, 10, 370, 280));
    EXPECT_EQ (display.getBounds(), juce::Rectangle<int> (0, 0, 370, 280));
}

//==============================================================================
TEST_F (GrabFixture, APressInTheBottomStripGrabsTheNearestXMarkerAndADragMovesOnlyIt)
{
    addMarker (display(), false, 50.0, 1);
    addMarker (display(), false, 100.0, 2);
    auto& ymarker = addMarker (display(), true, 100.0, 3);

    // The display keeps its own order of markers; the tie goes to the earlier one in that order.
    const auto order = display().getMarkerPixels (false);
    ASSERT_EQ (order.size(), 2);
    const int earlierKey = order[0].first;
    auto& earlier = lineWithKey (earlierKey);
    auto& later = lineWithKey (order[1].first);
    const double earlierStart = valueOf (earlier), laterStart = valueOf (later);

    // x 105 is pixel 75 of the display: as near to 50 as to 100.
    press ({ 105.0f, 215.0f });
    EXPECT_EQ (frame->getGrabbedLineKey(), earlierKey);
    EXPECT_FALSE (frame->isGrabbedOnYAxis());

    dragBy (15.0f, 7.0f);
    EXPECT_DOUBLE_EQ (valueOf (earlier), earlierStart + 15.0);
    EXPECT_DOUBLE_EQ (valueOf (later), laterStart);
    EXPECT_DOUBLE_EQ (valueOf (ymarker), 100.0);

    // Each drag is measured from the press, not from the previous drag.
    dragBy (-10.0f, 0.0f);
    EXPECT_DOUBLE_EQ (valueOf (earlier), earlierStart - 10.0);

    // The display limits the line to its axis.
    dragBy (-180.0f, 0.0f);
    EXPECT_DOUBLE_EQ (valueOf (earlier), 0.0);

    release();
    EXPECT_EQ (frame->getGrabbedLineKey(), -1);
    dragBy (30.0f, 0.0f);
    EXPECT_DOUBLE_EQ (valueOf (earlier), 0.0) << "a drag after the release moves nothing";

    // In the top strip: the nearest to pixel 95 is the line that was not moved.
    press ({ 125.0f, 5.0f });
    EXPECT_EQ (frame->getGrabbedLineKey(), order[1].first);
}

TEST_F (GrabFixture, WithControlEveryXMarkerMovesByTheSamePixelsEachLimitedToTheAxis)
{
    auto& a = addMarker (display(), false, 20.0, 1);
    auto& b = addMarker (display(), false, 120.0, 2);
    auto& c = addMarker (display(), false, 190.0, 3);
    auto& grid = display().addCoordinateLine (false, 60.0, "60", true, juce::Colours::grey, true, true, false);
    auto& ymarker = addMarker (display(), true, 80.0, 4);

    press ({ 150.0f, 215.0f }, leftButton.withFlags (juce::ModifierKeys::ctrlModifier));
    ASSERT_EQ (frame->getGrabbedLineKey(), 2);

    dragBy (15.0f, 0.0f, leftButton.withFlags (juce::ModifierKeys::ctrlModifier));
    EXPECT_DOUBLE_EQ (valueOf (a), 35.0);
    EXPECT_DOUBLE_EQ (valueOf (b), 135.0);
    EXPECT_DOUBLE_EQ (valueOf (c), 200.0) << "limited to the end of the axis";
    EXPECT_DOUBLE_EQ (valueOf (grid), 60.0) << "grid lines are not draggable";
    EXPECT_DOUBLE_EQ (valueOf (ymarker), 80.0) << "lines of the other axis stay";
}

TEST_F (GrabFixture, APressInASideStripSearchesTheYAxis)
{
    auto& xmarker = addMarker (display(), false, 100.0, 1);

    // The y axis has no marker: nothing is grabbed.
    press ({ 10.0f, 100.0f });
    EXPECT_EQ (frame->getGrabbedLineKey(), -1);
    dragBy (0.0f, 20.0f);
    EXPECT_DOUBLE_EQ (valueOf (xmarker), 100.0);

    // Values 150 and 50 sit at display rows 50 and 150; the press at frame row 140 is row 130.
    auto& upper = addMarker (display(), true, 150.0, 2);
    auto& lower = addMarker (display(), true, 50.0, 3);
    press ({ 10.0f, 140.0f });
    EXPECT_EQ (frame->getGrabbedLineKey(), 3);
    EXPECT_TRUE (frame->isGrabbedOnYAxis());

    dragBy (40.0f, -20.0f);
    EXPECT_DOUBLE_EQ (valueOf (lower), 70.0) << "20 px up is 20 up on this axis";
    EXPECT_DOUBLE_EQ (valueOf (upper), 150.0);
    EXPECT_DOUBLE_EQ (valueOf (xmarker), 100.0);
}

TEST_F (GrabFixture, TheValueBubbleShowsWhileAnXMarkerIsHeld)
{
    display().setXRange (0.0, 200.0, 0.0, 400.0);
    addMarker (display(), false, 0.25, 1);
    addMarker (display(), true, 100.0, 2);
    auto& bubble = frame->getValueBubble();
    EXPECT_FALSE (bubble.isOnDesktop());

    press ({ 60.0f, 215.0f });
    ASSERT_EQ (frame->getGrabbedLineKey(), 1);
    EXPECT_TRUE (bubble.isOnDesktop());
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_TRUE (bubble.isAlwaysOnTop());
    ASSERT_FALSE (display().labelledValues.empty());
    EXPECT_DOUBLE_EQ (display().labelledValues.back(), 100.0) << "total minimum + total span x value";

    dragBy (20.0f, 0.0f);
    EXPECT_TRUE (bubble.isOnDesktop());
    EXPECT_GT (display().labelledValues.back(), 100.0);

    release();
    EXPECT_FALSE (bubble.isOnDesktop());
    EXPECT_FALSE (bubble.isVisible());

    // A y marker shows no bubble, and grabbing one takes a shown bubble away.
    press ({ 60.0f, 215.0f });
    ASSERT_TRUE (bubble.isOnDesktop());
    const auto asked = display().labelledValues.size();
    press ({ 10.0f, 100.0f });
    ASSERT_EQ (frame->getGrabbedLineKey(), 2);
    EXPECT_FALSE (bubble.isOnDesktop());
    EXPECT_EQ (display().labelledValues.size(), asked);
    release();
}

//==============================================================================
namespace
{
juce::Image renderFrame (DiagramWithAxes& frame)
{
    return render (frame.getWidth(), frame.getHeight(), [&] (juce::Graphics& g) { frame.paint (g); });
}

bool isColour (const juce::Image& image, int x, int y, juce::Colour colour)
{
    return nearlyEqual (image.getPixelAt (x, y), colour, 8);
}
} // namespace

TEST (DiagramWithAxes, MarkerTrianglesLieOnTheSideTheirShapeGives)
{
    const auto frame = makeFrame (330, 230, 30, 20, true, true, true, false);
    auto& display = frame->getDisplay();
    display.setRanges (0.0, 300.0, 0.0, 200.0);

    const juce::Colour red (0xffff0000), green (0xff00ff00), blue (0xff0000ff);
    addMarker (display, false, 50.0, 1, -1, red);
    addMarker (display, false, 150.0, 2, 0, green);
    addMarker (display, false, 250.0, 3, 1, blue);

    const auto image = renderFrame (*frame);
    const int strip = 30; // the left strip shifts every x line

    // Shape -1 points right of t, shape 1 left of t + 1, shape 0 is centred on t + 0.5.
    EXPECT_TRUE (isColour (image, strip + 50 + 4, 2, red));
    EXPECT_FALSE (isColour (image, strip + 50 - 4, 2, red));
    EXPECT_TRUE (isColour (image, strip + 250 - 4, 2, blue));
    EXPECT_FALSE (isColour (image, strip + 250 + 5, 2, blue));
    EXPECT_TRUE (isColour (image, strip + 150 - 4, 2, green));
    EXPECT_TRUE (isColour (image, strip + 150 + 4, 2, green));
    EXPECT_FALSE (isColour (image, strip + 150 + 4, 17, green)) << "the triangle narrows to its tip";

    // Only the top strip gets triangles; grid lines get none.
    EXPECT_EQ (paintedBounds (image.getClippedImage ({ 0, 20, 330, 210 })), juce::Rectangle<int>());
}

TEST (DiagramWithAxes, LabelsSitInTheirStripsAndTheLastBottomLabelStaysInside)
{
    const auto frame = makeFrame (330, 240, 30, 20, true, true, true, false);
    auto& display = frame->getDisplay();
    display.setRanges (0.0, 300.0, 100.0, 0.0);
    display.labelsColour = QxLib::SkinColourReference ("Not_A_Registered_Colour", juce::Colours::black);

    display.addCoordinateLine (false, 150.0, "150", true, juce::Colours::grey, false, true, false);
    display.addCoordinateLine (false, 300.0, "300", true, juce::Colours::grey, false, true, false);
    display.addCoordinateLine (false, 400.0, "400", true, juce::Colours::grey, true, true, false); // out of view
    display.addCoordinateLine (true, 50.0, "50", true, juce::Colours::grey, true, true, false);
    display.addCoordinateLine (true, 80.0, "hidden", false, juce::Colours::grey, true, true, false);

    const auto image = renderFrame (*frame);
    const auto textIn = [&] (juce::Rectangle<int> area) { return paintedBounds (image.getClippedImage (area)).translated (area.getX(), area.getY()); };

    // Nothing in the top strip: no top labels were asked for and the 400 line is out of view.
    EXPECT_TRUE (textIn ({ 0, 0, 330, 20 }).isEmpty());

    // The middle label is centred on its line (frame x 180), the last one right-aligned at the edge.
    const auto middle = textIn ({ 100, 220, 160, 20 });
    ASSERT_FALSE (middle.isEmpty());
    EXPECT_NEAR (middle.getCentreX(), 180, 3);

    const auto last = textIn ({ 260, 220, 70, 20 });
    ASSERT_FALSE (last.isEmpty());
    EXPECT_GE (last.getRight(), 326);
    EXPECT_LE (last.getRight(), 330);
    EXPECT_GE (last.getX(), 230);

    // The y label: right-aligned in the left strip, less a tenth of its width, centred on its
    // row (frame y 20 + 100); the unshown line draws nothing there.
    const auto left = textIn ({ 0, 20, 30, 200 });
    ASSERT_FALSE (left.isEmpty());
    EXPECT_LE (left.getRight(), 27);
    EXPECT_GE (left.getRight(), 24);
    EXPECT_NEAR (left.getCentreY(), 120, 3);
    EXPECT_EQ (left.getHeight(), textIn ({ 0, 100, 30, 40 }).getHeight());
}
