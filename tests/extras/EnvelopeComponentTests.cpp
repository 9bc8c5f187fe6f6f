// Envelope editor: points added, dragged and deleted through synthesised mouse events with the
// change messages they send, the handle search in value space, the menu and its patterns, and the
// offscreen paint (half-opacity layer, handles, read-out box, "neutral" badge).
#include <gtest/gtest.h>

#include "extras/EnvelopeComponent.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"
#include "support/ThreadCpuTime.h"
#include "support/ThreadHold.h"
#include "support/TimeLimits.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using namespace QxLib;
using namespace PelmoraTest;

namespace
{
constexpr juce::uint32 mainArgb = 0xff2060c0;

struct Counter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** A 200 x 100 editor with a 5-pixel border: the plot is 190 x 90, value (x, y) lies at pixel
    (5 + 190 x, 5 + 90 (1 - y)); start point at (5, 5), end point at (195, 5). */
struct EnvelopeEditor : ::testing::Test
{
    EnvelopeComponent editor;
    Counter changes;

    void SetUp() override
    {
        editor.setBounds (0, 0, 200, 100);
        editor.setBorder (5);
        editor.setCurveColour (juce::Colour (mainArgb));
        editor.addChangeListener (&changes);
    }

    void TearDown() override { editor.removeChangeListener (&changes); }

    /** Change messages delivered since the last call. */
    int newChanges()
    {
        const int before = changes.count;
        editor.dispatchPendingMessages();
        return changes.count - before;
    }

    void enter (float x, float y) { editor.mouseEnter (mouseEventAt (editor, { x, y })); }
    void down (float x, float y, juce::ModifierKeys mods = leftButton)
    {
        pressPoint = { x, y };
        editor.mouseDown (mouseEventAt (editor, pressPoint, mods));
    }
    void drag (float x, float y) { editor.mouseDrag (mouseEventAt (editor, { x, y }, leftButton, pressPoint)); }
    void up (float x, float y) { editor.mouseUp (mouseEventAt (editor, { x, y }, {}, pressPoint)); }

    juce::Image snapshot() { return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f); }

    juce::Point<float> pressPoint;
};

const EnvelopePoint& pointAt (EnvelopeComponent& editor, int index)
{
    return *editor.getEnvelope().getPointAt (index);
}
} // namespace

TEST_F (EnvelopeEditor, ClickOnEmptySpaceAddsAPointThatTheSamePressDrags)
{
    down (100, 50);
    EXPECT_EQ (newChanges(), 0) << "adding sends nothing before the release";
    ASSERT_EQ (editor.getEnvelope().getNumPoints(), 3);
    const auto& added = pointAt (editor, 1);
    EXPECT_DOUBLE_EQ (added.x, 0.5);
    EXPECT_DOUBLE_EQ (added.y, 0.5);
    EXPECT_EQ (editor.getDraggedPointId(), added.id);

    drag (138, 68);
    EXPECT_EQ (newChanges(), 1);
    drag (157, 77);
    EXPECT_EQ (newChanges(), 1);
    EXPECT_DOUBLE_EQ (pointAt (editor, 1).x, 0.8);
    EXPECT_DOUBLE_EQ (pointAt (editor, 1).y, 0.2);

    up (157, 77);
    EXPECT_EQ (newChanges(), 1) << "the release sends exactly one more";
    EXPECT_EQ (editor.getDraggedPointId(), -1);
    EXPECT_EQ (editor.getEnvelope().getNumPoints(), 3);

    // A press on the new handle drags it without adding another.
    down (157, 77);
    EXPECT_EQ (editor.getEnvelope().getNumPoints(), 3);
    EXPECT_EQ (editor.getDraggedPointId(), pointAt (editor, 1).id);
    up (157, 77);
    EXPECT_EQ (newChanges(), 1);
}

TEST_F (EnvelopeEditor, MenuClickOnAHandleDeletesAllButPinnedPoints)
{
    const struct
    {
        const char* what;
        juce::ModifierKeys mods;
    } clicks[] { { "right button", rightButton },
                 { "control key", juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                      | juce::ModifierKeys::ctrlModifier) } };

    for (const auto& click : clicks)
    {
        const int id = editor.getEnvelope().addPoint (0.5, 0.5);
        Envelope before;
        before.copyFrom (editor.getEnvelope());

        for (auto pinned : { juce::Point<float> (5, 5), juce::Point<float> (195, 5) })
        {
            down (pinned.x, pinned.y, click.mods);
            EXPECT_TRUE (editor.getEnvelope().equals (before)) << click.what;
            EXPECT_EQ (newChanges(), 1) << click.what << ": a change message all the same";
            EXPECT_EQ (editor.getDraggedPointId(), -1);
        }

        down (100, 50, click.mods);
        EXPECT_EQ (editor.getEnvelope().getPoint (id), nullptr) << click.what;
        EXPECT_EQ (editor.getEnvelope().getNumPoints(), 2);
        EXPECT_EQ (newChanges(), 1);
    }
}

TEST_F (EnvelopeEditor, DragsStayInsideTheUnitSquareAndPinnedPointsOnlyChangeValue)
{
    enter (100, 50);
    down (100, 50);
    drag (-40, 300);
    EXPECT_EQ (pointAt (editor, 1).x, 0.0);
    EXPECT_EQ (pointAt (editor, 1).y, 0.0);
    drag (500, -20);
    EXPECT_EQ (pointAt (editor, 1).x, 1.0) << "still before the end point";
    EXPECT_EQ (pointAt (editor, 1).y, 1.0);
    EXPECT_TRUE (pointAt (editor, 2).isEnd);
    up (500, -20);

    // The start handle dragged sideways and down keeps x = 0.
    down (5, 5);
    EXPECT_EQ (editor.getDraggedPointId(), pointAt (editor, 0).id);
    drag (120, 50);
    EXPECT_TRUE (pointAt (editor, 0).isStart);
    EXPECT_EQ (pointAt (editor, 0).x, 0.0);
    EXPECT_DOUBLE_EQ (pointAt (editor, 0).y, 0.5);
    up (120, 50);
}

TEST_F (EnvelopeEditor, OverlappingPointsHoverAndDragTheFirstInOrder)
{
    auto& envelope = editor.getEnvelope();
    const int first = envelope.addPoint (0.5, 0.5);
    const int second = envelope.addPoint (0.5, 0.5);

    enter (20, 80);
    EXPECT_TRUE (editor.isMouseInside());
    EXPECT_EQ (editor.getHoveredPointId(), -1);
    editor.mouseMove (mouseEventAt (editor, { 101, 51 }));
    EXPECT_EQ (editor.getHoveredPointId(), first);
    down (101, 51);
    drag (119, 59);
    EXPECT_DOUBLE_EQ (envelope.getPoint (first)->x, 0.6);
    EXPECT_DOUBLE_EQ (envelope.getPoint (second)->x, 0.5);

    // Leaving ends the drag without a change message of its own; the release then sends nothing.
    newChanges();
    editor.mouseExit (mouseEventAt (editor, { 250, 50 }));
    EXPECT_FALSE (editor.isMouseInside());
    EXPECT_EQ (editor.getDraggedPointId(), -1);
    EXPECT_EQ (editor.getHoveredPointId(), -1);
    up (250, 50);
    EXPECT_EQ (newChanges(), 0);
}

TEST_F (EnvelopeEditor, HandleSearchRunsInValueSpaceWithStrictRadii)
{
    auto& envelope = editor.getEnvelope();
    const int id = envelope.addPoint (0.5, 0.5); // pixel (100, 50); radii 6/200 and 6/100 of the values

    const struct
    {
        int x, y;
        bool hit;
    } probes[] { { 100, 50, true }, { 105, 50, true }, { 106, 50, false }, { 94, 50, false },
                 { 100, 55, true }, { 100, 56, false }, { 100, 45, true }, { 100, 44, false } };

    for (const auto& p : probes)
        EXPECT_EQ (editor.findPointAt (p.x, p.y), p.hit ? id : -1) << p.x << ", " << p.y;

    // With a square-root x axis, the value 0.25 lies in the middle of the plot.
    editor.setMappings ([] (double x) { return std::sqrt (x); }, {}, [] (double p) { return p * p; }, {});
    EXPECT_FLOAT_EQ (editor.valueToPixelX (0.25), 100.0f);
    EXPECT_DOUBLE_EQ (editor.pixelToValueX (100), 0.25);
    EXPECT_EQ (editor.findPointAt (100, 50), -1);
    const int quarter = envelope.addPoint (0.25, 0.5);
    EXPECT_EQ (editor.findPointAt (100, 50), quarter);

    // A click adds its point through the inverse mapping.
    down (43, 77);
    EXPECT_DOUBLE_EQ (envelope.getPoint (editor.getDraggedPointId())->x, 0.04);
    EXPECT_DOUBLE_EQ (envelope.getPoint (editor.getDraggedPointId())->y, 0.2);
}

TEST_F (EnvelopeEditor, MenuItems)
{
    auto itemsOf = [] (const juce::PopupMenu& menu)
    {
        juce::StringArray items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            auto text = juce::String (item.itemID) + " " + item.text;

            if (item.subMenu != nullptr)
                for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
                    text << " [" << sub.getItem().itemID << " " << sub.getItem().text << "]";

            items.add (text);
        }

        return items.joinIntoString ("; ");
    };

    editor.setCurveName ("volume");
    EXPECT_EQ (itemsOf (editor.createMenu()), "1 reset volume; 2 reverse volume");

    editor.setPatternMenuEnabled (true);
    EXPECT_EQ (itemsOf (editor.createMenu()),
               "1 reset volume; 2 reverse volume; "
               "0 sawtooth [10 1/1] [11 1/2] [12 1/3] [13 1/4] [14 1/8] [15 1/12] [16 1/16]; "
               "0 triangle [20 1/1] [21 1/2] [22 1/3] [23 1/4] [24 1/8] [25 1/12] [26 1/16]");
}

TEST_F (EnvelopeEditor, ResetReverseAndDismiss)
{
    auto& envelope = editor.getEnvelope();
    envelope.addPoint (0.25, 0.5);
    envelope.movePoint (0.0, 0.2, 1);

    editor.menuItemChosen (0, 50);
    EXPECT_EQ (envelope.getNumPoints(), 3);
    EXPECT_EQ (newChanges(), 0) << "a dismissed menu changes nothing";

    editor.menuItemChosen (2, 50);
    EXPECT_EQ (newChanges(), 1);
    EXPECT_TRUE (pointAt (editor, 0).isStart);
    EXPECT_EQ (pointAt (editor, 0).y, 1.0);
    EXPECT_DOUBLE_EQ (pointAt (editor, 1).x, 0.75);
    EXPECT_EQ (pointAt (editor, 2).y, 0.2);

    editor.menuItemChosen (1, 50);
    EXPECT_EQ (newChanges(), 1);
    EXPECT_TRUE (envelope.equals (editor.getNeutralEnvelope()));
}

TEST_F (EnvelopeEditor, SawtoothPattern)
{
    editor.setPatternMenuEnabled (true);
    editor.setTempo (120.0, 4, 4);
    editor.setLengthSeconds (4.0f);
    editor.getEnvelope().addPoint (0.3, 0.3); // replaced by the neutral copy

    editor.menuItemChosen (13, 50); // "1/4": a period of 0.5 s, v = 0.5 at row 50
    EXPECT_EQ (newChanges(), 1);

    auto& envelope = editor.getEnvelope();
    ASSERT_EQ (envelope.getNumPoints(), 17);
    EXPECT_TRUE (pointAt (editor, 0).isStart);
    EXPECT_EQ (pointAt (editor, 0).y, 1.0);

    for (int k = 1; k <= 8; ++k)
    {
        const auto& low = pointAt (editor, 2 * k - 1);
        EXPECT_EQ (low.x, (double) (float) ((0.5 * k - 0.0001) / 4.0)) << k;
        EXPECT_EQ (low.y, 0.5) << k;

        if (k < 8)
        {
            const auto& high = pointAt (editor, 2 * k);
            EXPECT_EQ (high.x, 0.125 * k) << k;
            EXPECT_EQ (high.y, 1.0) << k;
        }
    }

    EXPECT_NEAR (pointAt (editor, 1).x, 0.124975, 1e-7);
    EXPECT_NEAR (pointAt (editor, 15).x, 0.999975, 1e-7);
    EXPECT_TRUE (pointAt (editor, 16).isEnd);
    EXPECT_EQ (pointAt (editor, 16).y, 0.5) << "the end point takes v";
}

TEST_F (EnvelopeEditor, TrianglePattern)
{
    editor.setPatternMenuEnabled (true);
    editor.setTempo (120.0, 3, 8);
    editor.setLengthSeconds (4.0f);

    editor.menuItemChosen (23, 77); // "1/4" and v = 0.2
    EXPECT_EQ (newChanges(), 1);

    const auto& envelope = editor.getEnvelope();
    EXPECT_EQ (envelope.getNumPoints(), 17);

    for (int k = 0; k < 8; ++k)
    {
        if (k > 0)
        {
            EXPECT_DOUBLE_EQ (envelope.getValueAt (0.125 * k), 1.0) << "peak at period start " << k;
        }

        EXPECT_DOUBLE_EQ (envelope.getValueAt (0.125 * k + 0.0625), 0.2) << "dip in the middle " << k;
    }

    EXPECT_DOUBLE_EQ (envelope.getValueAt (0.125 * 7 + 0.03125), 0.6);
    EXPECT_DOUBLE_EQ (envelope.getValueAt (1.0), 0.2);
}

TEST_F (EnvelopeEditor, PatternsNeedTempoSignatureAndLength)
{
    editor.setPatternMenuEnabled (true);
    const int kept = editor.getEnvelope().addPoint (0.3, 0.3);

    const struct
    {
        double bpm;
        int numerator, denominator;
        float length;
    } settings[] { { 0.0, 4, 4, 4.0f }, { -120.0, 4, 4, 4.0f }, { 120.0, 0, 4, 4.0f },
                   { 120.0, 4, 0, 4.0f }, { 120.0, 4, 4, 0.0f }, { std::nan (""), 4, 4, 4.0f } };

    for (const auto& s : settings)
    {
        editor.setTempo (s.bpm, s.numerator, s.denominator);
        editor.setLengthSeconds (s.length);

        for (int id : { 10, 16, 20, 26 })
        {
            editor.menuItemChosen (id, 50);
            EXPECT_NE (editor.getEnvelope().getPoint (kept), nullptr) << "not even a reset, bpm " << s.bpm;
            EXPECT_EQ (editor.getEnvelope().getNumPoints(), 3);
            EXPECT_EQ (newChanges(), 0);
        }
    }
}

TEST_F (EnvelopeEditor, PatternWithAnEndlessTempoEnds)
{
    editor.setPatternMenuEnabled (true);
    editor.setTempo (std::numeric_limits<double>::infinity(), 4, 4);
    editor.menuItemChosen (16, 50);
    EXPECT_EQ (editor.getEnvelope().getNumPoints(), 2);
    EXPECT_EQ (pointAt (editor, 1).y, 0.5);
}

TEST_F (EnvelopeEditor, LongPatternAddsEveryPointInOrder)
{
    editor.setPatternMenuEnabled (true);
    editor.setTempo (120.0, 4, 4);
    editor.setLengthSeconds (600.0f);

    const auto started = threadCpuSeconds();
    editor.menuItemChosen (16, 50); // "1/16": 4,800 periods of 0.125 s
    const auto cpuSeconds = threadCpuSeconds() - started;

    const auto& envelope = editor.getEnvelope();
    ASSERT_EQ (envelope.getNumPoints(), 9599 + 2);

    for (int i = 1; i + 1 < envelope.getNumPoints(); ++i)
    {
        const auto* p = envelope.getPointAt (i);
        ASSERT_FALSE (p->isStart || p->isEnd);
        ASSERT_LT (envelope.getPointAt (i - 1)->x, p->x) << i;
    }

    EXPECT_LT (cpuSeconds, 2.0) << "adding in order stays linear (this thread's processor time)";
}

TEST_F (EnvelopeEditor, MenuClickOnEmptySpaceOpensTheMenuAsynchronously)
{
    PELMORA_REQUIRE_DISPLAY();

    auto owner = std::make_unique<juce::Component>();
    owner->setBounds (100, 100, 200, 100);
    owner->addAndMakeVisible (editor);
    owner->addToDesktop (0);
    owner->setVisible (true);

    down (100, 50, rightButton);
    EXPECT_EQ (editor.getEnvelope().getNumPoints(), 2);
    EXPECT_EQ (editor.getDraggedPointId(), -1);
    EXPECT_TRUE (runMessageLoopUntil ([] { return juce::PopupMenu::dismissAllActiveMenus(); }))
        << "a menu was shown";
    ASSERT_TRUE (deliverPendingMessages()); // the dismissed menu's answer
    EXPECT_EQ (editor.getEnvelope().getNumPoints(), 2);
    EXPECT_EQ (newChanges(), 0);

    // The component may go away while its menu is open.
    const auto menuShown = []
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isVisible())
                return true;

        return false;
    };

    {
        EnvelopeComponent doomed;
        doomed.setBounds (0, 0, 200, 100);
        owner->addAndMakeVisible (doomed);
        doomed.mouseDown (mouseEventAt (doomed, { 100, 50 }, rightButton));
        EXPECT_TRUE (runMessageLoopUntil (menuShown));
    }
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (deliverPendingMessages());

    owner->removeChildComponent (&editor);
    owner->removeFromDesktop();
}

TEST_F (EnvelopeEditor, PaintDrawsOnlyChangesAtHalfOpacity)
{
    editor.setDrawOnlyWhenChanged (true);
    enter (30, 20);
    EXPECT_TRUE (paintedBounds (snapshot()).isEmpty()) << "unchanged: nothing at all, no read-out";

    editor.getEnvelope().addPoint (0.5, 0.5);
    editor.mouseExit (mouseEventAt (editor, { 300, 20 }));
    const auto image = snapshot();
    const auto handle = image.getPixelAt (100, 50);
    EXPECT_NEAR (handle.getAlpha(), 128, 2);
    EXPECT_TRUE (nearlyEqual (handle.withAlpha ((juce::uint8) 255), juce::Colour (mainArgb), 3));
    EXPECT_EQ (countPixels (image, { 130, 78, 60, 12 }, [] (int, int, juce::Colour c) { return c.getAlpha() > 0; }),
               0)
        << "no badge";
    EXPECT_LE (countPixels (image, image.getBounds(), [] (int, int, juce::Colour c) { return c.getAlpha() > 140; }),
               0);
}

TEST_F (EnvelopeEditor, PaintHandlesLinesAndNeutralBadge)
{
    // Unchanged: the badge lies inside (w - 70, h - border - 17, 65 - border, 12) at 0.7 alpha.
    auto image = snapshot();
    const juce::Rectangle<int> badge (130, 78, 60, 12);
    const auto lowerHalf = image.getClippedImage ({ 0, 60, 200, 40 });
    EXPECT_EQ (paintedBounds (lowerHalf), badge.translated (0, -60));
    const auto badgeFill = image.getPixelAt (133, 84);
    EXPECT_EQ (badgeFill.getAlpha(), 178);
    EXPECT_TRUE (nearlyEqual (badgeFill.withAlpha ((juce::uint8) 255), juce::Colour (mainArgb), 2));
    EXPECT_GT (countPixels (image, badge, [] (int, int, juce::Colour c) { return c.getBrightness() < 0.2f && c.getAlpha() > 200; }),
               10)
        << "black text";

    // The start handle is a triangle pointing right, the end handle one pointing left.
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (2, 5), juce::Colour (mainArgb), 2));
    EXPECT_EQ (image.getPixelAt (9, 1).getAlpha(), 0);
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (197, 5), juce::Colour (mainArgb), 2));
    EXPECT_EQ (image.getPixelAt (190, 1).getAlpha(), 0);

    // A point and its lines; hovered it turns to the complement colour, and the badge goes.
    const int id = editor.getEnvelope().addPoint (0.5, 0.5);
    image = snapshot();
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (100, 50), juce::Colour (mainArgb), 2));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (52, 27), juce::Colour (mainArgb), 8)) << "on the line";
    EXPECT_EQ (image.getPixelAt (52, 40).getAlpha(), 0);
    EXPECT_EQ (countPixels (image, badge, [] (int, int, juce::Colour c) { return c.getAlpha() > 0; }), 0);

    editor.setShowValueReadout (false);
    enter (100, 50);
    ASSERT_EQ (editor.getHoveredPointId(), id);
    image = snapshot();
    const auto main = juce::Colour (mainArgb);
    const auto complement = juce::Colour (std::fmod (main.getHue() + 0.5f, 1.0f), main.getSaturation(),
                                          main.getBrightness(), main.getAlpha());
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (100, 50), complement, 3));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (103, 50), complement, 3)) << "hovered circles are larger";
}

TEST_F (EnvelopeEditor, FilledModeFillsBelowTheCurve)
{
    editor.getEnvelope().addPoint (0.5, 0.0);
    editor.setFilled (true);
    const auto image = snapshot();

    // Column 50 has the value 1 - 45/95 ≈ 0.526: filled from about row 47.6 down to row 95.
    const auto fill = image.getPixelAt (50, 70);
    EXPECT_GT (fill.getAlpha(), 60);
    EXPECT_LE (fill.getAlpha(), 103);
    EXPECT_TRUE (nearlyEqual (fill.withAlpha ((juce::uint8) 255), juce::Colour (mainArgb), 6))
        << fill.toDisplayString (true);
    EXPECT_EQ (image.getPixelAt (50, 40).getAlpha(), 0) << "no line above the area";
    EXPECT_EQ (image.getPixelAt (50, 97).getAlpha(), 0) << "nothing in the border";
}

TEST_F (EnvelopeEditor, ReadoutBoxFollowsTheMouse)
{
    const struct
    {
        int width, mouseX, mouseY;
        juce::Point<int> box;
    } cases[] { { 300, 30, 20, { 50, 50 } },  { 300, 160, 20, { 180, 50 } }, { 300, 161, 20, { 21, 50 } },
                { 300, 100, 152, { 120, 182 } }, { 300, 100, 153, { 120, 105 } }, { 100, 50, 20, { 1, 50 } } };

    editor.setDrawOnlyWhenChanged (false);
    editor.getEnvelope().setEndValue (0.99); // no badge

    for (const auto& c : cases)
    {
        editor.setBounds (0, 0, c.width, 200);
        enter ((float) c.mouseX, (float) c.mouseY);
        const auto image = snapshot();
        const juce::Rectangle<int> box (c.box.x, c.box.y, 120, 18);
        const auto where = juce::String (c.width) + " wide, mouse " + juce::String (c.mouseX) + ", "
                         + juce::String (c.mouseY);

        EXPECT_TRUE (nearlyEqual (image.getPixelAt (box.getX() - 1, box.getCentreY()), juce::Colours::black, 2))
            << where;
        if (box.getRight() < c.width)
        {
            EXPECT_TRUE (nearlyEqual (image.getPixelAt (box.getRight(), box.getCentreY()), juce::Colours::black, 2))
                << where;
        }
        EXPECT_TRUE (nearlyEqual (image.getPixelAt (box.getX() + 1, box.getY() + 1), juce::Colour (0x80ffffff), 2))
            << where;
        EXPECT_EQ (image.getPixelAt (box.getX() - 3, box.getY() + 1).getAlpha(), 0) << where;
    }

    // The text shows the dragged point's values, or those under the mouse.
    juce::StringArray calls;
    editor.setValueToText ([&] (double x) { calls.add ("x " + juce::String (x, 2)); return juce::String(); },
                           [&] (double y) { calls.add ("y " + juce::String (y, 2)); return juce::String(); });
    editor.setBounds (0, 0, 200, 100);
    enter (43, 77);
    snapshot();
    EXPECT_EQ (calls.joinIntoString (", "), "x 0.20, y 0.20");
    calls.clear();
    down (43, 77);
    drag (100, 50);
    snapshot();
    EXPECT_EQ (calls.joinIntoString (", "), "x 0.50, y 0.50");
    calls.clear();
    editor.getEnvelope().removePoint (editor.getDraggedPointId());
    snapshot();
    EXPECT_TRUE (calls.isEmpty()) << "a vanished point shows an empty text";
}

TEST_F (EnvelopeEditor, ReaderThreadWhileTheEditorEditsAndPaints)
{
    std::atomic<bool> stop { false };
    std::atomic<int> bad { 0 }, reads { 0 };
    const auto& envelope = editor.getEnvelope();

    std::thread reader ([&]
    {
        for (double x = 0.0; ! stop.load(); x = x >= 1.0 ? 0.0 : x + 0.01)
        {
            const double v = envelope.getValueAt (x);

            if (! (v >= 0.0 && v <= 1.0))
                ++bad;

            ++reads;
        }
    });

    editor.setPatternMenuEnabled (true);

    // Edit and paint a number of rounds, and on until the reader has read plenty beside them (it
    // may start late on a busy machine).
    const auto giveUp = PelmoraTest::hangBoundFromNow();

    for (int round = 0; round < 1000 || (reads.load() < 10000 && juce::Time::getMillisecondCounter() < giveUp); ++round)
    {
        enter (60, 30);
        down ((float) (20 + round % 150), 40);
        drag ((float) (40 + round % 120), (float) (round % 90));
        up (50, 50);
        snapshot();
        editor.menuItemChosen (round % 3 == 0 ? 26 : 2, round % 100);

        if (round % 10 == 0)
            editor.menuItemChosen (1, 0);
    }

    stop = true;
    reader.join();
    EXPECT_EQ (bad.load(), 0);
    EXPECT_GE (reads.load(), 10000);
}
