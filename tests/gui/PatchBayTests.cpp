#include <gtest/gtest.h>

#include "gui/PatchBay.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"

using QxLib::PatchBay;
using QxLib::PatchBayPin;
using QxLib::PatchbayConnectorComponent;
using namespace PelmoraTest;

namespace
{
const juce::Colour wireGreen (0xFF008000);

struct Counter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** A bay that allows 1 -> 2 and 2 -> 3 only, as the routing view does. */
struct RoutingBay : PatchBay
{
    bool canConnect (int fromType, int, int toType, int) override
    {
        return (fromType == 1 && toType == 2) || (fromType == 2 && toType == 3);
    }
};

/** 400 x 200 bay: input 0 and 1 (type 1, start) on the left, impulse pins (type 2) in the middle
    with the end pin on the left and the start pin on the right, output 0 (type 3, end) on the right. */
struct PatchBayFixture : ::testing::Test
{
    RoutingBay bay;
    Counter changes;

    void SetUp() override
    {
        bay.setSize (400, 200);
        bay.addPin (new PatchBayPin (0, 1, 0, { 0.0, 0.0 }, "in 1", &bay));
        bay.addPin (new PatchBayPin (1, 1, 0, { 0.0, 1.0 }, "in 2", &bay));
        bay.addPin (new PatchBayPin (0, 2, 1, { 0.4, 0.5 }, "ir", &bay));
        bay.addPin (new PatchBayPin (0, 2, 0, { 0.6, 0.5 }, "ir", &bay));
        bay.addPin (new PatchBayPin (0, 3, 1, { 1.0, 0.0 }, "out 1", &bay));
        bay.addChangeListener (&changes);
    }

    void TearDown() override { bay.removeChangeListener (&changes); }

    juce::Point<float> centre (int type, int index, int side)
    {
        return bay.findPin (type, index, side)->getCentre (bay).toFloat();
    }

    /** Delivers the wire update and change messages; returns how many change messages arrived. */
    int settle()
    {
        bay.handleUpdateNowIfNeeded();
        const int before = changes.count;
        bay.dispatchPendingMessages();
        return changes.count - before;
    }

    juce::Array<PatchbayConnectorComponent*> wires()
    {
        juce::Array<PatchbayConnectorComponent*> result;
        for (auto* c : bay.getChildren())
            if (auto* w = dynamic_cast<PatchbayConnectorComponent*> (c))
                result.add (w);
        return result;
    }

    /** Press on a point of the bay, drag to another and release there. */
    void drawWire (juce::Point<float> from, juce::Point<float> to)
    {
        bay.mouseDown (mouseEvent (bay, from, leftButton));
        bay.mouseDrag (mouseEventAt (bay, (from + to) / 2.0f, leftButton, from, false));
        bay.mouseDrag (mouseEventAt (bay, to, leftButton, from, false));
        bay.mouseUp (mouseEventAt (bay, to, {}, from, false));
    }
};
} // namespace

TEST (PatchBayGeometry, PinCentresAndSquares)
{
    struct InsetOff : PatchBay
    {
        bool usesInsetPinArea() override { return false; }
    };

    PatchBay inset;
    InsetOff plain;
    inset.setSize (200, 100);
    plain.setSize (200, 100);

    struct Case { PatchBay& bay; juce::Point<double> rel; juce::Point<int> centre; };
    const Case cases[] = {
        { inset, { 0.0, 0.0 }, { 14, 14 } },
        { inset, { 1.0, 1.0 }, { 186, 86 } },
        { inset, { 0.5, 0.33 }, { 100, 37 } },   // 14 + 72 * 0.33 = 37.76, truncated
        { plain, { 0.0, 0.0 }, { 0, 0 } },
        { plain, { 1.0, 1.0 }, { 200, 100 } },
    };

    for (const auto& t : cases)
        EXPECT_EQ (t.bay.getPinCentre (t.rel, t.bay), t.centre) << t.rel.toString();

    auto* pin = new PatchBayPin (0, 1, 0, { 0.0, 0.0 }, {}, &inset);
    inset.addPin (pin);
    EXPECT_EQ (pin->getBounds (inset), juce::Rectangle<int> (7, 7, 14, 14));
    EXPECT_EQ (inset.getPinAt (7, 7), pin);
    EXPECT_EQ (inset.getPinAt (20, 20), pin);
    EXPECT_EQ (inset.getPinAt (21, 21), nullptr) << "right and bottom edges are outside";

    inset.addPin (new PatchBayPin (3, 0, 0, { 0.5, 0.5 }, {}, &inset));
    EXPECT_EQ (inset.getPins().size(), 1) << "a pin of type 0 is never stored";
    EXPECT_EQ (inset.findPin (0, 3, 0), nullptr);
}

TEST_F (PatchBayFixture, PinsLabelsAndWireAreDrawn)
{
    bay.findPin (1, 0, 0)->labelPlacement = 2;   // right of the pin
    bay.findPin (3, 0, 1)->labelPlacement = 1;   // left of the pin
    bay.findPin (1, 1, 0)->labelPlacement = 7;   // no label
    bay.addConnection (new PatchBay::Connection (2, 0, 3, 0), false);
    bay.removeConnection (2, 0, 3, 0);
    bay.addConnection (new PatchBay::Connection (1, 0, 2, 0), false);
    settle();

    const auto image = bay.createComponentSnapshot (bay.getLocalBounds(), true, 1.0f);
    const auto dark = [] (int, int, juce::Colour c) { return c.getAlpha() > 128 && c.getBrightness() < 0.5f; };

    // Input 0: square (7, 7, 14, 14), white inside a 1-pixel black outline.
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (8, 8), juce::Colours::white));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (7, 9), juce::Colours::black));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (20, 9), juce::Colours::black));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (22, 9), juce::Colour (0)));
    EXPECT_GT (countPixels (image, { 23, 7, 54, 14 }, dark), 10) << "label right of the pin";

    // Output 0: square (379, 7, 14, 14), label to its left.
    EXPECT_GT (countPixels (image, { 323, 7, 54, 14 }, dark), 10) << "label left of the pin";
    EXPECT_EQ (countPixels (image, { 395, 7, 5, 14 }, dark), 0);

    // Input 1 has no label.
    EXPECT_EQ (countPixels (image, { 23, 179, 54, 14 }, dark), 0);

    // The wire from input 0 (14, 14) to the impulse end pin (162, 100) has its arrow at the midpoint
    // (88, 57) pointing towards the end: a wide base behind the middle, a tip in front of it.
    const auto green = [] (int, int, juce::Colour c) { return nearlyEqual (c, wireGreen, 8); };
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (88, 57), wireGreen, 8));
    const int behind = countPixels (image, { 82, 48, 5, 18 }, green);
    const int ahead = countPixels (image, { 91, 48, 5, 18 }, green);
    EXPECT_GT (behind, ahead + 5) << "behind " << behind << ", ahead " << ahead;
    EXPECT_EQ (countPixels (image, { 100, 0, 60, 30 }, green), 0);
}

TEST_F (PatchBayFixture, AWireIsHitAlongItsLengthButNotAtItsEnds)
{
    bay.addConnection (new PatchBay::Connection (1, 0, 2, 0), false);
    settle();
    ASSERT_EQ (wires().size(), 1);
    auto* wire = wires()[0];
    const auto origin = wire->getPosition().toFloat();
    const auto start = centre (1, 0, 0) - origin, end = centre (2, 0, 1) - origin;
    const auto middle = (start + end) / 2.0f;

    EXPECT_TRUE (wire->hitTest ((int) middle.x, (int) middle.y));
    EXPECT_FALSE (wire->hitTest ((int) start.x + 3, (int) start.y)) << "the pin below gets the click";
    EXPECT_FALSE (wire->hitTest ((int) end.x - 3, (int) end.y));
    EXPECT_FALSE (wire->hitTest ((int) middle.x, (int) middle.y - 30));
}

TEST_F (PatchBayFixture, DrawingWiresWithTheMouse)
{
    struct Case { const char* what; juce::Point<float> from, to; int connections, messages; };
    const Case cases[] = {
        { "input to impulse end", centre (1, 0, 0), centre (2, 0, 1), 1, 1 },
        { "backwards, impulse end to input", centre (2, 0, 1), centre (1, 1, 0), 1, 1 },
        { "impulse start to output", centre (2, 0, 0), centre (3, 0, 1), 1, 1 },
        { "onto nothing", centre (1, 0, 0), { 200.0f, 20.0f }, 0, 0 },
        { "onto another start pin", centre (1, 0, 0), centre (1, 1, 0), 0, 0 },
        { "refused, input to output", centre (1, 0, 0), centre (3, 0, 1), 0, 0 },
        { "refused, impulse start to impulse end", centre (2, 0, 0), centre (2, 0, 1), 0, 0 },
    };

    for (const auto& t : cases)
    {
        bay.clear();
        SetUp();
        settle();
        drawWire (t.from, t.to);
        EXPECT_EQ (bay.getConnections().size(), t.connections) << t.what;
        EXPECT_EQ (settle(), t.messages) << t.what;
        EXPECT_EQ (bay.getCurrentDragWire(), nullptr) << t.what;
        EXPECT_EQ (wires().size(), t.connections) << t.what;

        if (t.connections == 1)
        {
            EXPECT_TRUE (bay.getConnections()[0]->isNew);
            EXPECT_EQ (wires()[0]->getBounds(), juce::Rectangle<float> (t.from, t.to).toNearestInt().expanded (4))
                << t.what;
        }
        bay.removeChangeListener (&changes);
    }
}

TEST_F (PatchBayFixture, TheLooseEndSnapsOnlyToAnAcceptedPin)
{
    const auto from = centre (1, 0, 0);
    bay.mouseDown (mouseEvent (bay, from, leftButton));
    auto* wire = bay.getCurrentDragWire();
    ASSERT_NE (wire, nullptr);

    float x1, y1, x2, y2;
    const auto accepted = centre (2, 0, 1);
    bay.mouseDrag (mouseEventAt (bay, accepted + juce::Point<float> (4.0f, 3.0f), leftButton, from, false));
    wire->getEndPoints (x1, y1, x2, y2);
    EXPECT_EQ (juce::Point<float> (x1, y1), from);
    EXPECT_EQ (juce::Point<float> (x2, y2), accepted);

    const auto refused = centre (3, 0, 1);
    bay.mouseDrag (mouseEventAt (bay, refused + juce::Point<float> (4.0f, 3.0f), leftButton, from, false));
    wire->getEndPoints (x1, y1, x2, y2);
    EXPECT_EQ (juce::Point<float> (x2, y2), refused + juce::Point<float> (4.0f, 3.0f)) << "follows the mouse";
    EXPECT_TRUE (wire->isVisible());

    bay.mouseUp (mouseEventAt (bay, refused, {}, from, false));
    EXPECT_EQ (bay.getConnections().size(), 0);
}

TEST_F (PatchBayFixture, DraggingAWireOffDetachesItsNearerEnd)
{
    struct Case { const char* what; float along; bool startComesLoose; juce::Point<float> dropOffset; bool dropOnOtherInput; int remaining; };
    const Case cases[] = {
        { "grabbed near the start, dropped on nothing", 0.3f, true, { 0.0f, -60.0f }, false, 0 },
        { "grabbed near the end, dropped on nothing", 0.8f, false, { 0.0f, 60.0f }, false, 0 },
        { "start moved to another input", 0.3f, true, {}, true, 1 },
    };

    for (const auto& t : cases)
    {
        bay.clear();
        bay.removeChangeListener (&changes);
        SetUp();
        bay.addConnection (new PatchBay::Connection (1, 0, 2, 0), false);
        bay.addConnection (new PatchBay::Connection (1, 0, 2, 0), false);   // stored twice, drawn once
        EXPECT_EQ (settle(), 0) << "programmatic connections send no change message";
        ASSERT_EQ (wires().size(), 1);
        ASSERT_EQ (bay.getConnections().size(), 2);

        // Event positions are relative to the wire, which moves while it is dragged.
        auto* wire = wires()[0];
        const auto grabInBay = centre (1, 0, 0) + (centre (2, 0, 1) - centre (1, 0, 0)) * t.along;
        const auto dropInBay = t.dropOnOtherInput ? centre (1, 1, 0) : grabInBay + t.dropOffset;
        const auto grab = grabInBay - wire->getPosition().toFloat();

        wire->mouseDown (mouseEvent (*wire, grab, leftButton));
        wire->mouseDrag (mouseEventAt (*wire, grab + juce::Point<float> (0.0f, 5.0f), leftButton, grab, false));
        EXPECT_EQ (bay.getConnections().size(), 0) << "detaching removes both records";
        EXPECT_EQ (bay.getCurrentDragWire(), wire) << "the wire itself is dragged";
        EXPECT_EQ (wire->getStartType() == 0, t.startComesLoose) << t.what;
        EXPECT_EQ (wire->getEndType() == 0, ! t.startComesLoose) << t.what;
        wire->mouseDrag (mouseEventAt (*wire, dropInBay - wire->getPosition().toFloat(), leftButton, grab, false));
        wire->mouseUp (mouseEventAt (*wire, dropInBay - wire->getPosition().toFloat(), {}, grab, false));

        EXPECT_EQ (bay.getConnections().size(), t.remaining) << t.what;
        EXPECT_EQ (settle(), 1) << t.what;
        EXPECT_EQ (wires().size(), t.remaining) << t.what;
        if (t.remaining == 1)
        {
            EXPECT_TRUE (bay.hasConnection (1, 1, 2, 0));
        }
    }
}

TEST_F (PatchBayFixture, SameConnectionTwiceIsOneWireAndIsConnectedReadsTheLastRecord)
{
    bay.addConnection (new PatchBay::Connection (1, 0, 2, 0, true), false);
    bay.addConnection (new PatchBay::Connection (1, 0, 2, 0, false), false);
    settle();
    EXPECT_EQ (wires().size(), 1);
    EXPECT_FALSE (bay.isConnected (1, 0, 2, 0)) << "the last equal record decides";
    EXPECT_TRUE (bay.hasConnection (1, 0, 2, 0));
    EXPECT_FALSE (bay.isConnected (1, 1, 2, 0));

    bay.removeConnection (1, 0, 2, 0);
    EXPECT_EQ (settle(), 1);
    EXPECT_EQ (bay.getConnections().size(), 0);
    EXPECT_EQ (wires().size(), 0);
}

TEST_F (PatchBayFixture, HidingConnectionsHidesEveryWireButNoPin)
{
    bay.addConnection (new PatchBay::Connection (1, 0, 2, 0), false);
    settle();
    bay.mouseDown (mouseEvent (bay, centre (2, 0, 0), leftButton));   // a wire being dragged
    bay.mouseDrag (mouseEventAt (bay, { 300.0f, 150.0f }, leftButton, centre (2, 0, 0), false));
    ASSERT_EQ (wires().size(), 2);

    bay.showConnections = false;
    runMessageLoopUntil ([&] { return ! wires()[0]->isVisible(); });   // value changes arrive asynchronously
    for (auto* w : wires())
        EXPECT_FALSE (w->isVisible());
    EXPECT_EQ (wires().size(), 2) << "the drag wire is hidden, not deleted";

    const auto image = bay.createComponentSnapshot (bay.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (8, 8), juce::Colours::white)) << "pins stay";
    EXPECT_EQ (countPixels (image, image.getBounds(), [] (int, int, juce::Colour c) { return nearlyEqual (c, wireGreen, 8); }), 0);

    bay.showConnections = true;
    runMessageLoopUntil ([&] { return wires()[0]->isVisible(); });
    for (auto* w : wires())
        EXPECT_TRUE (w->isVisible());
}

TEST_F (PatchBayFixture, WiresFollowThePinsWhenTheBayIsResized)
{
    bay.addConnection (new PatchBay::Connection (1, 1, 2, 0), false);
    settle();
    bay.setSize (600, 300);
    settle();
    ASSERT_EQ (wires().size(), 1);

    float x1, y1, x2, y2;
    wires()[0]->getEndPoints (x1, y1, x2, y2);
    EXPECT_EQ (juce::Point<float> (x1, y1), juce::Point<float> (14.0f, 286.0f));
    EXPECT_EQ (juce::Point<float> (x2, y2), juce::Point<float> (242.0f, 150.0f));
    EXPECT_EQ (wires()[0]->getBounds(), juce::Rectangle<int> (10, 146, 236, 144));
}
