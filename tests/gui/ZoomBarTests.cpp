// The zoom bar: the window read back from settings, handle geometry and painting, drags in both
// modes (driven through mouse events) and the mode menu on a real pop-up.
#include <gtest/gtest.h>

#include "gui/ZoomBar.h"
#include "processor/Settings.h"
#include "processor/SkinColourIdentifiers.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>

using QxLib::ZoomBar;
using namespace PelmoraTest;

namespace
{
const juce::Colour handle { 0xffff0000 }; // the default of Diagram_Marker

/** A 200 x 15 horizontal bar with 10 px handles, window 0.25 .. 0.75: the usable length is 180,
    the start handle covers 45..54, the end handle 145..154. */
struct ZoomBarFixture : ::testing::Test
{
    ZoomBarFixture()
    {
        bar.setSize (200, 15);
        bar.start = 0.25;
        bar.end = 0.75;
    }

    void press (float along, juce::ModifierKeys mods = leftButton)
    {
        pressedAt = along;
        bar.mouseDown (mouseEventAt (bar, { along, 7.0f }, mods));
    }

    void dragBy (float distance)
    {
        bar.mouseDrag (mouseEventAt (bar, { pressedAt + distance, 7.0f }, leftButton, { pressedAt, 7.0f }));
    }

    double start() const { return bar.start.getValue(); }

    struct DragCase
    {
        float pressAt, dragBy;
        double start, end;
    };

    /** Each case starts from the window 0.25 .. 0.75. */
    void expectDrags (std::initializer_list<DragCase> cases)
    {
        for (const auto& c : cases)
        {
            bar.start = 0.25;
            bar.end = 0.75;
            press (c.pressAt);
            dragBy (c.dragBy);
            EXPECT_NEAR (start(), c.start, 1e-12) << "press " << c.pressAt << ", drag " << c.dragBy;
            EXPECT_NEAR (end(), c.end, 1e-12) << "press " << c.pressAt << ", drag " << c.dragBy;
        }
    }
    double end() const { return bar.end.getValue(); }

    ZoomBar bar { true, 10, QxLib::SkinColourIds::Diagram_Marker };
    float pressedAt = 0.0f;
};
} // namespace

//==============================================================================
TEST (ZoomBar, ReadZoomRangeFromSettings)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        juce::var start, end;
        double expectedStart, expectedEnd, expectedWidth;
    };

    const Case cases[] = {
        { 0.9995, 0.9996, 0.999, 1.0, 0.001 }, // too narrow at the top: pushed down
        { -0.5, 2.0, 0.0, 1.0, 1.0 },          // clamped
        { 0.2, 0.6, 0.2, 0.6, 0.4 },
        { 0.5, 0.5, 0.5, 0.501, 0.001 },       // too narrow: widened upwards
        { 0.8, 0.3, 0.8, 0.801, 0.001 },       // reversed: treated as too narrow
        { nan, 0.4, 0.0, 0.4, 0.4 },           // non-finite values count as the defaults
        { 0.3, nan, 0.3, 1.0, 0.7 },
        { -inf, inf, 0.0, 1.0, 1.0 },
        { juce::var(), juce::var(), 0.0, 1.0, 1.0 }, // missing
    };

    EXPECT_EQ (ZoomBar::zoomStartPositionId().toString(), juce::String ("ZoomStartPosition"));
    EXPECT_EQ (ZoomBar::zoomEndPositionId().toString(), juce::String ("ZoomEndPosition"));
    EXPECT_EQ (&ZoomBar::zoomStartPositionId(), &ZoomBar::zoomStartPositionId()) << "made once";

    for (const auto& c : cases)
    {
        juce::ValueTree tree ("Zoom");
        if (! c.start.isVoid())
            tree.setProperty (ZoomBar::zoomStartPositionId(), c.start, nullptr);
        if (! c.end.isVoid())
            tree.setProperty (ZoomBar::zoomEndPositionId(), c.end, nullptr);

        QxLib::Settings settings ("Zoom");
        settings.setState (tree);
        const auto range = ZoomBar::readZoomRange (settings);
        // The framework's number text converts a NaN to int (undefined): the standard library's does not.
        auto describe = [] (const juce::var& v) { return v.isVoid() ? std::string ("missing") : std::to_string ((double) v); };
        const auto text = describe (c.start) + " .. " + describe (c.end);
        EXPECT_NEAR (range.start, c.expectedStart, 1e-12) << text;
        EXPECT_NEAR (range.end, c.expectedEnd, 1e-12) << text;
        EXPECT_NEAR (range.width, c.expectedWidth, 1e-12) << text;
    }
}

//==============================================================================
TEST_F (ZoomBarFixture, HandlePixelsAndPaintingOfAHorizontalBar)
{
    EXPECT_EQ (bar.getStartPixel(), 45);
    EXPECT_EQ (bar.getEndPixel(), 145);

    const auto image = render (200, 15, [this] (juce::Graphics& g) { bar.paint (g); });

    for (const int px : { 45, 54, 145, 154 })
        for (const int py : { 0, 7, 14 })
            EXPECT_EQ (image.getPixelAt (px, py), handle) << px << ", " << py;

    for (const int px : { 44, 55, 144, 155 })
        EXPECT_NE (image.getPixelAt (px, 0), handle) << px;

    // The groove: rows 6 and 7, framed by a sunken bevel whose outer ring is transparent and whose
    // inner ring shows at half strength (the side columns at a further 0.75).
    EXPECT_EQ (image.getPixelAt (100, 4).getAlpha(), 0);
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (100, 5), juce::Colour (0x33000000), 2));
    EXPECT_EQ (image.getPixelAt (100, 6).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 7).getAlpha(), 0);
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (100, 8), juce::Colour (0x33ffffff), 2));
    EXPECT_EQ (image.getPixelAt (100, 9).getAlpha(), 0);
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (0, 6), juce::Colour (0x26000000), 2));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (199, 7), juce::Colour (0x26ffffff), 2));

    // The whole window puts the handles at both ends.
    bar.start = 0.0;
    bar.end = 1.0;
    EXPECT_EQ (bar.getStartPixel(), 0);
    EXPECT_EQ (bar.getEndPixel(), 190);
}

TEST (ZoomBar, HandlePixelsAndPaintingOfAVerticalBar)
{
    ZoomBar bar (false, 10, QxLib::SkinColourIds::Diagram_Marker);
    bar.setSize (15, 200);
    bar.start = 0.25;
    bar.end = 0.75;
    EXPECT_EQ (bar.getStartPixel(), 45);
    EXPECT_EQ (bar.getEndPixel(), 145);

    const auto image = render (15, 200, [&] (juce::Graphics& g) { bar.paint (g); });

    for (const int py : { 45, 54, 145, 154 })
        for (const int px : { 0, 7, 14 })
            EXPECT_EQ (image.getPixelAt (px, py), handle) << px << ", " << py;

    EXPECT_NE (image.getPixelAt (7, 44), handle);
    EXPECT_NE (image.getPixelAt (7, 55), handle);
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (5, 100), juce::Colour (0x26000000), 2)) << "left side at 0.75";
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (8, 100), juce::Colour (0x26ffffff), 2));
    EXPECT_EQ (image.getPixelAt (6, 100).getAlpha(), 0);
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (6, 0), juce::Colour (0x33000000), 2)) << "top edge";

    // Drags run along the bar: down moves the start handle down.
    bar.mouseDown (mouseEventAt (bar, { 7.0f, 50.0f }, leftButton));
    bar.mouseDrag (mouseEventAt (bar, { 7.0f, 68.0f }, leftButton, { 7.0f, 50.0f }));
    EXPECT_DOUBLE_EQ ((double) bar.start.getValue(), 0.35);
    EXPECT_DOUBLE_EQ ((double) bar.end.getValue(), 0.75);
}

TEST_F (ZoomBarFixture, ThePressPositionChoosesWhatTheDragMoves)
{
    expectDrags ({
        { 50.0f, 18.0f, 0.35, 0.75 },   // on the start handle: mode 1
        { 55.0f, 18.0f, 0.35, 0.75 },   // its right edge still counts
        { 56.0f, 18.0f, 0.35, 0.85 },   // just right of it: the whole window (mode 3)
        { 144.0f, -18.0f, 0.15, 0.65 }, // just left of the end handle: mode 3
        { 145.0f, 18.0f, 0.25, 0.85 },  // on the end handle: mode 2
        { 199.0f, 17.6f, 0.25, 0.85 },  // the offset is rounded to a whole pixel
        { 10.0f, -90.0f, 0.0, 0.75 },   // the start stops at 0
        { 50.0f, 180.0f, 0.75, 0.75 },  // ... and at the end
        { 150.0f, -180.0f, 0.25, 0.25 }, // the end stops at the start
        { 100.0f, 90.0f, 0.75, 1.0 },   // the window shrinks at the border instead of stopping
        { 100.0f, -90.0f, 0.0, 0.25 },
    });

    // Every drag counts from the press, not from the previous drag.
    bar.start = 0.25;
    bar.end = 0.75;
    press (145.0f);
    dragBy (9.0f);
    dragBy (18.0f);
    EXPECT_NEAR (end(), 0.85, 1e-12);
}

TEST_F (ZoomBarFixture, CentredModeMovesBothHandlesSymmetrically)
{
    bar.centred = true;

    expectDrags ({
        { 50.0f, 18.0f, 0.35, 0.65 },    // first half: the start leads
        { 50.0f, 180.0f, 0.5, 0.5 },     // never past the middle
        { 50.0f, -90.0f, 0.0, 1.0 },
        { 150.0f, 18.0f, 0.15, 0.85 },   // second half: the end leads
        { 150.0f, -180.0f, 0.5, 0.5 },
        { 100.0f, 18.0f, 0.15, 0.85 },   // the middle counts as the second half
    });

    // An uneven window becomes centred with the first drag.
    bar.start = 0.1;
    bar.end = 0.6;
    press (100.0f);
    dragBy (0.0f);
    EXPECT_NEAR (start(), 0.4, 1e-12);
    EXPECT_NEAR (end(), 0.6, 1e-12);
}

TEST_F (ZoomBarFixture, NormaliseRange)
{
    struct Case
    {
        bool centred;
        double start, end, expectedStart, expectedEnd;
    };

    const Case cases[] = {
        { false, 0.6, 0.4, 0.6, 0.6 }, { false, 0.2, 0.4, 0.2, 0.4 }, { true, 0.2, 0.4, 0.2, 0.8 },
        { true, 0.7, 0.9, 0.5, 0.5 },  { true, -0.2, 0.3, 0.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        bar.centred = c.centred;
        bar.start = c.start;
        bar.end = c.end;
        bar.normaliseRange();
        EXPECT_NEAR (start(), c.expectedStart, 1e-12) << c.start << " .. " << c.end;
        EXPECT_NEAR (end(), c.expectedEnd, 1e-12) << c.start << " .. " << c.end;
    }
}

TEST (ZoomBar, ABarShorterThanItsHandlesIgnoresDrags)
{
    for (const int width : { 20, 15, 0 })
    {
        ZoomBar bar (true, 10, QxLib::SkinColourIds::Diagram_Marker);
        bar.setSize (width, 15);
        bar.start = 0.25;
        bar.end = 0.75;

        for (const bool centred : { false, true })
        {
            bar.centred = centred;
            bar.mouseDown (mouseEventAt (bar, { 5.0f, 7.0f }, leftButton));
            bar.mouseDrag (mouseEventAt (bar, { 12.0f, 7.0f }, leftButton, { 5.0f, 7.0f }));
            EXPECT_EQ ((double) bar.start.getValue(), 0.25) << width;
            EXPECT_EQ ((double) bar.end.getValue(), 0.75) << width;
        }
    }
}

TEST_F (ZoomBarFixture, DragsWriteThroughToTheOwnersValues)
{
    juce::Value ownerStart (0.25), ownerEnd (0.75);
    bar.start.referTo (ownerStart);
    bar.end.referTo (ownerEnd);

    press (50.0f);
    dragBy (18.0f);
    EXPECT_NEAR ((double) ownerStart.getValue(), 0.35, 1e-12);

    ownerEnd = 0.5;
    EXPECT_EQ (bar.getEndPixel(), 100);
}

TEST (ZoomBar, RepaintsWhenAValueChanges)
{
    PELMORA_REQUIRE_DISPLAY();

    juce::Component window;
    window.setBounds (100, 100, 220, 40);
    PelmoraTest::PaintCounting<ZoomBar> bar (true, 10, QxLib::SkinColourIds::Diagram_Marker);
    bar.setBounds (10, 10, 200, 15);
    window.addAndMakeVisible (bar);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return bar.paints > 0; }));

    juce::Value external (0.0);
    bar.start.referTo (external);
    paintPendingRepaints (window);

    for (auto* value : { &external, &bar.end, &bar.centred })
    {
        const int before = bar.paints;
        *value = value == &bar.centred ? juce::var (true) : juce::var (0.4);
        EXPECT_TRUE (runMessageLoopUntil ([&] { return bar.paints > before; }));
    }

    window.removeChildComponent (&bar);
}

//==============================================================================
namespace
{
/** The open pop-up menu window: the desktop component that is not the test's window. */
juce::Component* findMenuWindow (const juce::Component& except)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != &except && c->isVisible())
            return c;

    return nullptr;
}

/** Right-clicks the bar, picks the menu item by keyboard (1 = first item, 0 = dismiss) and waits
    for the menu to close. */
void chooseFromMenu (ZoomBar& bar, const juce::Component& window, int item)
{
    bar.mouseDown (mouseEventAt (bar, { 100.0f, 7.0f }, rightButton));
    juce::Component* menu = nullptr;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return (menu = findMenuWindow (window)) != nullptr; }));
    juce::Component::SafePointer<juce::Component> safeMenu (menu);

    if (item == 0)
    {
        menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    }
    else
    {
        for (int i = 0; i < item; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    ASSERT_TRUE (runMessageLoopUntil ([&] { return safeMenu == nullptr || ! safeMenu->isVisible(); }));
    ASSERT_TRUE (deliverPendingMessages()); // the menu's answer, posted as it closed
}
} // namespace

TEST_F (ZoomBarFixture, EitherMenuItemInvertsTheMode)
{
    PELMORA_REQUIRE_DISPLAY();
    juce::Component window;
    window.setBounds (100, 100, 220, 40);
    window.addAndMakeVisible (bar);
    window.addToDesktop (0);
    window.setVisible (true);

    struct Step
    {
        int item; // 1 "flexible", 2 "centered", 0 dismissed
        bool centredAfter;
    };

    // The ticked item inverts the mode just as the other one does; dismissing changes nothing.
    for (const auto& step : { Step { 1, true }, Step { 2, false }, Step { 2, true }, Step { 0, true }, Step { 1, false } })
    {
        chooseFromMenu (bar, window, step.item);
        EXPECT_EQ ((bool) bar.centred.getValue(), step.centredAfter) << "item " << step.item;
    }

    EXPECT_NEAR (start(), 0.25, 1e-12) << "the right button starts no drag";
    window.removeChildComponent (&bar);
}

TEST (ZoomBar, AMenuAnsweringAfterTheBarIsGoneIsIgnored)
{
    PELMORA_REQUIRE_DISPLAY();
    juce::Component window;
    window.setBounds (100, 100, 220, 40);
    window.addToDesktop (0);
    window.setVisible (true);

    juce::Value centred (false);
    auto bar = std::make_unique<ZoomBar> (true, 10, QxLib::SkinColourIds::Diagram_Marker);
    bar->setBounds (10, 10, 200, 15);
    bar->centred.referTo (centred);
    window.addAndMakeVisible (*bar);
    bar->mouseDown (mouseEventAt (*bar, { 100.0f, 7.0f }, rightButton));

    juce::Component* menu = nullptr;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return (menu = findMenuWindow (window)) != nullptr; }));
    bar.reset();

    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (deliverPendingMessages()); // the menu's answer, posted as it closed
    EXPECT_FALSE ((bool) centred.getValue());
}
