// Faders: geometry, mouse, wheel and menu operation, gestures, the value bubble, the listener
// list (destroyed listeners are skipped), painting offscreen, and the trigger table's popups.
#include <gtest/gtest.h>

#include "gui/FaderDBScale.h"
#include "gui/FaderScaleLogFrequency.h"
#include "gui/FaderScaleMinMax.h"
#include "gui/SliderPopup.h"
#include "gui/StyleFader.h"
#include "gui/ValueBubbleHost.h"
#include "gui/VolumeFaderAndMeter.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"

#include <vector>

using namespace QxLib;
using PelmoraTest::mouseEvent;

namespace
{
/** A fader with a settable clock and a menu that is captured instead of shown. */
struct TestFader : StyleFader
{
    using StyleFader::StyleFader;

    juce::int64 getCurrentTimeMs() const override { return now; }

    void showMarksMenu (const juce::PopupMenu& menu, std::function<void (int)> callback) override
    {
        shownMenu = menu;
        menuCallback = std::move (callback);
        ++menusShown;
    }

    juce::int64 now = 1000000;
    juce::PopupMenu shownMenu;
    std::function<void (int)> menuCallback;
    int menusShown = 0;
};

struct Recorder : Fader::Listener
{
    void faderValueChanged (Fader*) override { events.push_back ("value"); }
    void faderGestureStarted (Fader*) override { events.push_back ("start"); }
    void faderGestureEnded (Fader*) override { events.push_back ("end"); }

    std::vector<std::string> events;
};

std::unique_ptr<FaderScale> dbScale()
{
    auto scale = FaderDBScale_00_minus64dB_plus24dB::create();
    scale->updateMarks();
    return scale;
}

ScaleValue dB (double v)
{
    return ScaleValue::fromDouble (v);
}

juce::MouseWheelDetails wheel (float deltaY, float deltaX = 0.0f, bool reversed = false)
{
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = reversed;
    details.isSmooth = false;
    details.isInertial = false;
    return details;
}

const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys alt (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys ctrlAlt (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys shiftDrag (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);

/** A -64..+24 dB fader of 80 x 400 (border 3, knob 39, scale 45) inside a host window. */
struct FaderFixture : ::testing::Test
{
    FaderFixture()
    {
        host.setSize (300, 500);
        host.addAndMakeVisible (*fader);
        fader->setBounds (10, 20, 80, 400);
        fader->addListener (&recorder);
    }

    juce::Component host;
    std::unique_ptr<TestFader> fader = std::make_unique<TestFader> (FaderStyle::makeLineStyle (true, 45, juce::Colours::black), dbScale());
    Recorder recorder;
};
} // namespace

//==============================================================================
TEST (FaderStyle, LineStyle)
{
    const auto style = FaderStyle::makeLineStyle (false, 35, juce::Colours::red);
    EXPECT_TRUE (style.bubbleInEditor);
    EXPECT_FALSE (style.vertical);
    EXPECT_TRUE (style.scaleOnLeft);
    EXPECT_EQ (style.knobLength, 39);
    EXPECT_EQ (style.scaleWidth, 35);
    EXPECT_EQ (style.border, 3);
    EXPECT_EQ (style.fontHeight, 13.1f);
    EXPECT_EQ (style.knobImage, 3);
    EXPECT_EQ (style.lineColour.getIdentifier().toString(), "__StyleFader_lineColour_");
    EXPECT_EQ (style.lineColour.getColour(), juce::Colours::red); // not a registered skin colour
}

TEST (FaderStyle, GeneralConstructorDiffersFromTheLineStyleInColourAndKnobOnly)
{
    const QxLib::SkinColourReference colour (juce::Identifier ("FaderStyleTest_Colour"), juce::Colours::orange);

    for (const bool vertical : { true, false })
    {
        const FaderStyle general (vertical, 27, colour);
        const auto line = FaderStyle::makeLineStyle (vertical, 27, juce::Colours::orange);

        EXPECT_EQ (general.bubbleInEditor, line.bubbleInEditor);
        EXPECT_EQ (general.vertical, vertical);
        EXPECT_EQ (general.scaleOnLeft, line.scaleOnLeft);
        EXPECT_EQ (general.knobLength, line.knobLength);
        EXPECT_EQ (general.scaleWidth, 27);
        EXPECT_EQ (general.border, line.border);
        EXPECT_EQ (general.fontHeight, line.fontHeight);
        EXPECT_EQ (general.lineColour.getColour(), line.lineColour.getColour());

        EXPECT_EQ (general.lineColour.getIdentifier().toString(), "FaderStyleTest_Colour");
        EXPECT_EQ (general.knobImage, 2);
        EXPECT_EQ (line.knobImage, 3);
    }
}

TEST_F (FaderFixture, GeometryOfA400PixelFader)
{
    EXPECT_EQ (fader->getTravel(), 355);
    EXPECT_EQ (fader->getPixelOffset (fader->getScale().valueToPosition (dB (0.0))), 87);
    EXPECT_EQ (fader->getPixelOffset (1.0), 0);
    EXPECT_EQ (fader->getPixelOffset (0.0), 355);

    EXPECT_EQ (fader->getTrackBounds(), juce::Rectangle<int> (45, 3, 32, 394));
    EXPECT_EQ (fader->getScaleBounds(), juce::Rectangle<int> (3, 3, 42, 394));
    EXPECT_EQ (fader->getInnerBounds(), juce::Rectangle<int> (3, 3, 74, 394));
    EXPECT_EQ (fader->getKnobBounds (0.0), juce::Rectangle<int> (45, 358, 32, 39));
    EXPECT_EQ (fader->getKnobBounds (1.0), juce::Rectangle<int> (45, 3, 32, 39));

    // The scale path lies in the strip, its 0 dB tick at the knob centre of 0 dB.
    const auto pathBounds = fader->getScalePath().getBounds();
    EXPECT_TRUE (fader->getScaleBounds().toFloat().expanded (1.0f).contains (pathBounds)) << pathBounds.toString();
    EXPECT_TRUE (fader->getScalePath().contains (40.0f, 3.0f + 19.0f + 87.0f + 0.5f));
    EXPECT_FALSE (fader->getScalePath().contains (40.0f, 3.0f + 19.0f + 84.0f + 0.5f));
}

TEST (Fader, GeometryOfHorizontalAndRightHandFaders)
{
    auto style = FaderStyle::makeLineStyle (false, 30, juce::Colours::black);
    Fader horizontal (style, dbScale());
    horizontal.setSize (400, 80);
    EXPECT_EQ (horizontal.getTravel(), 355);
    EXPECT_EQ (horizontal.getPixelOffset (1.0), 355);
    EXPECT_EQ (horizontal.getTrackBounds(), juce::Rectangle<int> (3, 30, 394, 47));
    EXPECT_EQ (horizontal.getScaleBounds(), juce::Rectangle<int> (3, 3, 394, 27));
    EXPECT_EQ (horizontal.getKnobBounds (1.0), juce::Rectangle<int> (358, 30, 39, 47));

    style = FaderStyle::makeLineStyle (true, 30, juce::Colours::black);
    style.scaleOnLeft = false;
    Fader rightHand (style, dbScale());
    rightHand.setSize (80, 200);
    EXPECT_EQ (rightHand.getTrackBounds(), juce::Rectangle<int> (3, 3, 47, 194));
    EXPECT_EQ (rightHand.getScaleBounds(), juce::Rectangle<int> (50, 3, 27, 194));

    // A fader too short for its knob has no travel.
    rightHand.setSize (80, 40);
    EXPECT_EQ (rightHand.getTravel(), -5);
}

//==============================================================================
TEST_F (FaderFixture, MarksMenuByRightClickOrCtrlClick)
{
    for (auto mods : { right, ctrl })
    {
        fader->mouseDown (mouseEvent (*fader, { 60, 100 }, mods));
        EXPECT_FALSE (fader->isDragging());
        fader->mouseUp (mouseEvent (*fader, { 60, 100 }, mods));
    }

    ASSERT_EQ (fader->menusShown, 2);

    juce::StringArray texts;
    juce::Array<int> ids;

    for (juce::PopupMenu::MenuItemIterator it (fader->shownMenu); it.next();)
    {
        texts.add (it.getItem().text);
        ids.add (it.getItem().itemID);
    }

    EXPECT_EQ (texts, juce::StringArray ({ "24dB", "12dB", "6dB", "0dB", "-6dB", "-12dB", "-24dB", "-48dB", "-64dB", "-oodB" }));
    EXPECT_EQ (ids, juce::Array<int> ({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
    EXPECT_TRUE (recorder.events.empty()); // a menu click is no gesture

    fader->setScaleValue (dB (0.0), false);
    fader->menuCallback (10);
    EXPECT_EQ (fader->getNormalisedPosition(), 0.0);
    EXPECT_TRUE (fader->getScaleValue().isMinusInfinity());
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "start", "value" }));

    fader->menuCallback (0); // dismissed
    fader->menuCallback (4);
    EXPECT_EQ (fader->getScaleValue().value, 0.0);

    // The menu may answer after the fader is gone.
    auto callback = fader->menuCallback;
    fader.reset();
    callback (2);
}

TEST_F (FaderFixture, AltClickResetsAndCtrlAltClickDoesNothing)
{
    fader->setScaleValue (dB (-12.0), false);

    fader->mouseDown (mouseEvent (*fader, { 60, 100 }, ctrlAlt));
    fader->mouseUp (mouseEvent (*fader, { 60, 100 }, ctrlAlt));
    EXPECT_EQ (fader->getScaleValue().value, -12.0);
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_EQ (fader->menusShown, 0);

    fader->mouseDown (mouseEvent (*fader, { 60, 100 }, alt));
    EXPECT_FALSE (fader->isDragging());
    EXPECT_EQ (fader->getScaleValue().value, 0.0);
    fader->mouseUp (mouseEvent (*fader, { 60, 100 }, alt));
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "start", "value", "end" }));

    // A double-click at the default changes nothing and tells nobody.
    fader->mouseDoubleClick (mouseEvent (*fader, { 60, 100 }, left));
    EXPECT_EQ (recorder.events.size(), 3u);
}

TEST_F (FaderFixture, DragIsOneGestureAndFollowsTheMouse)
{
    fader->setScaleValue (dB (0.0), false);
    const double start = fader->getNormalisedPosition();

    fader->mouseDown (mouseEvent (*fader, { 60.4f, 200.4f }, left));
    EXPECT_TRUE (fader->isDragging());
    EXPECT_FALSE (fader->setScaleValue (dB (-6.0), true)); // refused while dragging
    EXPECT_EQ (fader->getNormalisedPosition(), start);

    fader->mouseDrag (mouseEvent (*fader, { 60, 227 }, left)); // 27 pixels down, free of marks
    EXPECT_DOUBLE_EQ (fader->getNormalisedPosition(), start - 27.0 / 355.0);
    fader->mouseDrag (mouseEvent (*fader, { 60, 100 }, left)); // far up: clamped
    EXPECT_EQ (fader->getNormalisedPosition(), 1.0);
    fader->mouseDrag (mouseEvent (*fader, { 60, 900 }, left)); // far down: clamped
    EXPECT_EQ (fader->getNormalisedPosition(), 0.0);
    fader->mouseUp (mouseEvent (*fader, { 60, 900 }, left));

    EXPECT_EQ (recorder.events, (std::vector<std::string> { "start", "value", "value", "value", "end" }));
    EXPECT_FALSE (fader->isGestureActive());

    // The 2 s gesture timer finds no gesture to end after a drag.
    fader->timerCallback();
    EXPECT_EQ (recorder.events.size(), 5u);
}

TEST_F (FaderFixture, DragSnapsToMarksUnlessFine)
{
    fader->setScaleValue (dB (-6.0), false);
    const double start = fader->getNormalisedPosition();

    // -6 dB sits at pixel 108.9, 0 dB at 87.1: 22 up lands in the pixel of the 0 dB mark.
    fader->mouseDown (mouseEvent (*fader, { 60, 200 }, left));
    fader->mouseDrag (mouseEvent (*fader, { 60, 178 }, left));
    EXPECT_EQ (fader->getScaleValue().value, 0.0);

    // Shift switches to fine mode: that event still moves by the whole distance from the drag's
    // start (unsnapped); from then on movement is relative, an eighth while the key is held.
    fader->mouseDrag (mouseEvent (*fader, { 60, 171 }, shiftDrag));
    EXPECT_DOUBLE_EQ (fader->getNormalisedPosition(), start + 29.0 / 355.0);
    fader->mouseDrag (mouseEvent (*fader, { 60, 163 }, shiftDrag));
    EXPECT_DOUBLE_EQ (fader->getNormalisedPosition(), start + 29.0 / 355.0 + 0.125 * 8.0 / 355.0);

    // Released key: full speed, still relative to the last point.
    const double fine = fader->getNormalisedPosition();
    fader->mouseDrag (mouseEvent (*fader, { 60, 153 }, left));
    EXPECT_DOUBLE_EQ (fader->getNormalisedPosition(), fine + 10.0 / 355.0);
    fader->mouseUp (mouseEvent (*fader, { 60, 153 }, left));
    EXPECT_NE (fader->getNormalisedPosition(), start);
}

TEST_F (FaderFixture, WheelStepsAndSnapping)
{
    auto& scale = fader->getScale();
    fader->setScaleValue (dB (-24.0), false);
    const double start = fader->getNormalisedPosition();

    fader->mouseWheelMove (mouseEvent (*fader, { 60, 100 }, {}), wheel (1.0f));
    EXPECT_EQ (fader->getNormalisedPosition(), start + (double) 0.05f);

    fader->mouseWheelMove (mouseEvent (*fader, { 60, 100 }, shift), wheel (-1.0f));
    EXPECT_EQ (fader->getNormalisedPosition(), start + (double) 0.05f - (double) 0.0125f);

    // Reversed wheels step the other way; the horizontal delta is used when there is no vertical.
    const double p = fader->getNormalisedPosition();
    fader->mouseWheelMove (mouseEvent (*fader, { 60, 100 }, {}), wheel (1.0f, 0.0f, true));
    EXPECT_EQ (fader->getNormalisedPosition(), p - (double) 0.05f);
    fader->mouseWheelMove (mouseEvent (*fader, { 60, 100 }, {}), wheel (0.0f, 1.0f));
    EXPECT_EQ (fader->getNormalisedPosition(), p);

    // A step that ends in the pixel of a mark lands on the mark exactly.
    const double zeroDb = scale.valueToPosition (dB (0.0));
    fader->now += 1000;
    ASSERT_TRUE (fader->setScaleValue (scale.positionToValue (zeroDb - (double) 0.05f + 0.001), false));
    fader->mouseWheelMove (mouseEvent (*fader, { 60, 100 }, {}), wheel (1.0f));
    EXPECT_EQ (fader->getNormalisedPosition(), zeroDb);
    EXPECT_EQ (fader->getScaleValue().value, 0.0);

    // Clamped at the end, then snapped to the +24 dB mark in the same pixel (1 - 2.2e-8).
    fader->mouseWheelMove (mouseEvent (*fader, { 60, 100 }, {}), wheel (100.0f));
    EXPECT_EQ (fader->getNormalisedPosition(), scale.valueToPosition (dB (24.0)));
    EXPECT_EQ (fader->getScaleValue().value, 24.0);
}

TEST_F (FaderFixture, WheelGestureEndsAfterItsTimerAndGuardsAgainstSetScaleValue)
{
    fader->mouseWheelMove (mouseEvent (*fader, { 60, 100 }, {}), wheel (1.0f));
    fader->mouseWheelMove (mouseEvent (*fader, { 60, 100 }, {}), wheel (1.0f));
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "start", "value", "value" }));
    EXPECT_TRUE (fader->isTimerRunning());

    const double p = fader->getNormalisedPosition();
    fader->now += 499;
    EXPECT_FALSE (fader->setScaleValue (dB (-6.0), true));
    EXPECT_EQ (fader->getNormalisedPosition(), p);
    fader->now += 1;
    EXPECT_TRUE (fader->setScaleValue (dB (-6.0), true));
    EXPECT_EQ (fader->getScaleValue().value, -6.0);

    fader->timerCallback();
    EXPECT_FALSE (fader->isTimerRunning());
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "start", "value", "value", "value", "end" }));

    // Setting the value it already has succeeds without notification.
    EXPECT_TRUE (fader->setScaleValue (dB (-6.0), true));
    EXPECT_EQ (recorder.events.size(), 5u);
}

TEST (Fader, HorizontalFaderTakesTheWheelOnlyWithAlt)
{
    TestFader fader (FaderStyle::makeLineStyle (false, 30, juce::Colours::black), dbScale());
    fader.setSize (400, 80);

    fader.mouseWheelMove (mouseEvent (fader, { 100, 40 }, {}), wheel (1.0f));
    EXPECT_EQ (fader.getNormalisedPosition(), 0.0);

    fader.mouseWheelMove (mouseEvent (fader, { 100, 40 }, juce::ModifierKeys (juce::ModifierKeys::altModifier)), wheel (1.0f));
    EXPECT_EQ (fader.getNormalisedPosition(), (double) 0.05f);

    fader.setWheelWithoutAlt (true);
    fader.mouseWheelMove (mouseEvent (fader, { 100, 40 }, {}), wheel (1.0f));
    EXPECT_EQ (fader.getNormalisedPosition(), 2.0 * (double) 0.05f);
}

TEST_F (FaderFixture, NotifyingSetScaleValueSendsAChangeMessage)
{
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } counter;

    fader->addChangeListener (&counter);
    fader->setScaleValue (dB (-6.0), false);
    fader->dispatchPendingMessages();
    EXPECT_EQ (counter.count, 0);
    EXPECT_TRUE (recorder.events.empty());

    fader->setScaleValue (dB (6.0), true);
    fader->dispatchPendingMessages();
    EXPECT_EQ (counter.count, 1);
    EXPECT_EQ (fader->getValueText(), "6dB");
    fader->removeChangeListener (&counter);
}

//==============================================================================
TEST_F (FaderFixture, ListenersAreCalledOnceLastFirstAndDestroyedOnesAreSkipped)
{
    std::vector<int> order;

    struct Tagged : Fader::Listener
    {
        Tagged (std::vector<int>& o, int t)
            : out (o)
            , tag (t)
        {
        }
        void faderValueChanged (Fader*) override { out.push_back (tag); }
        std::vector<int>& out;
        int tag;
    };

    Tagged first (order, 1);
    auto second = std::make_unique<Tagged> (order, 2);
    Tagged third (order, 3);

    fader->addListener (&first);
    fader->addListener (&first);
    fader->addListener (second.get());
    fader->addListener (&third);
    fader->addListener (nullptr);
    EXPECT_EQ (fader->getNumListeners(), 4); // with the fixture's recorder

    fader->setScaleValue (dB (-6.0), true);
    EXPECT_EQ (order, (std::vector<int> { 3, 2, 1 }));

    // A listener that dies without unregistering (the trigger table closing under its popup).
    second.reset();
    order.clear();
    fader->now += 1000;
    fader->setScaleValue (dB (-12.0), true);
    EXPECT_EQ (order, (std::vector<int> { 3, 1 }));
    EXPECT_EQ (fader->getNumListeners(), 3);
}

TEST (Fader, ListenerMayDeleteTheFader)
{
    juce::Component host;
    host.setSize (200, 500);
    auto fader = std::make_unique<TestFader> (FaderStyle::makeLineStyle (true, 45, juce::Colours::black), dbScale());
    host.addAndMakeVisible (*fader);
    fader->setBounds (0, 0, 80, 400);

    struct Deleter : Fader::Listener
    {
        void faderValueChanged (Fader*) override
        {
            ++calls;
            owner.reset();
        }
        std::unique_ptr<TestFader>& owner;
        int calls = 0;
        explicit Deleter (std::unique_ptr<TestFader>& o)
            : owner (o)
        {
        }
    };

    Recorder before;
    Deleter deleter (fader);
    fader->addListener (&before);
    fader->addListener (&deleter);

    fader->mouseWheelMove (mouseEvent (*fader, { 60, 100 }, {}), wheel (1.0f));
    EXPECT_EQ (fader, nullptr);
    EXPECT_EQ (deleter.calls, 1);
    EXPECT_EQ (before.events, (std::vector<std::string> { "start" })); // the loop stopped
}

//==============================================================================
TEST_F (FaderFixture, ValueBubbleShowsTheValueBesideTheKnob)
{
    fader->setScaleValue (dB (-6.5), false);
    fader->mouseEnter (mouseEvent (*fader, { 60, 100 }, {}));
    ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([this]
                                                   { return fader->getSharedBubble() != nullptr; }));

    auto* bubble = fader->getSharedBubble();
    EXPECT_EQ (fader->getBubbleHost(), &host); // the topmost ancestor when nothing better is found
    EXPECT_FALSE (fader->isBubbleHostAnEditor());
    EXPECT_EQ (bubble->getParentComponent(), &host);
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_EQ (fader->getBubbleText(), "-6.50dB");

    // Placed left of the knob, whose centre is at x 10 + 61, y 20 + knob centre.
    const auto knob = fader->getKnobBounds (fader->getNormalisedPosition()).getCentre() + juce::Point<int> (10, 20);
    EXPECT_LT (bubble->getRight(), knob.x);
    EXPECT_GE (bubble->getBottom(), knob.y - 2);
    EXPECT_LE (bubble->getY(), knob.y + 2);

    // Destroying any fader removes the bubble.
    {
        Fader other (FaderStyle::makeLineStyle (true, 45, juce::Colours::black), dbScale());
    }
    EXPECT_EQ (fader->getSharedBubble(), nullptr);
}

TEST (Fader, BubbleTextOfTheIdentityScaleIsPadded)
{
    Fader fader (FaderStyle::makeLineStyle (true, 45, juce::Colours::black), nullptr);
    EXPECT_EQ (fader.getBubbleText(), " 0 ");
    EXPECT_EQ (fader.getScale().getLabels().size(), 6); // the identity scale, marks built
}

TEST (Fader, BubbleGoesIntoTheEditorThatHostsIt)
{
    struct Editor : juce::Component, ValueBubbleHost
    {
    };

    juce::Component window;
    Editor editor;
    juce::Component panel;
    window.setSize (600, 600);
    window.addAndMakeVisible (editor);
    editor.setBounds (50, 50, 500, 500);
    editor.setTransform (juce::AffineTransform::scale (0.5f));
    editor.addAndMakeVisible (panel);
    panel.setBounds (100, 0, 200, 500);

    TestFader fader (FaderStyle::makeLineStyle (true, 45, juce::Colours::black), dbScale());
    panel.addAndMakeVisible (fader);
    fader.setBounds (10, 20, 80, 400);

    fader.mouseWheelMove (mouseEvent (fader, { 60, 100 }, {}), wheel (-1.0f));
    ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([&]
                                                   { return fader.getSharedBubble() != nullptr; }));
    EXPECT_EQ (fader.getBubbleHost(), &editor);
    EXPECT_TRUE (fader.isBubbleHostAnEditor());
    EXPECT_EQ (fader.getSharedBubble()->getParentComponent(), &editor);

    // In the editor's own coordinates, left of the knob.
    const auto knobInEditor = editor.getLocalPoint (&fader, fader.getKnobBounds (fader.getNormalisedPosition()).getCentre());
    EXPECT_LT (fader.getSharedBubble()->getRight(), knobInEditor.x);

    // A value set from outside moves the visible bubble of its owner along.
    fader.now += 1000;
    EXPECT_TRUE (fader.setScaleValue (dB (12.0), false));
    ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([&]
                                                   {
        auto* b = fader.getSharedBubble();
        return b != nullptr && b->getBottom() < editor.getLocalPoint (&fader, juce::Point<int> (0, 200)).y; }));
}

//==============================================================================
TEST_F (FaderFixture, PaintsOffscreen)
{
    fader->setScaleValue (dB (0.0), false);

    juce::Image image (juce::Image::ARGB, 80, 400, true);
    {
        juce::Graphics g (image);
        fader->paintEntireComponent (g, false);
    }

    // The 0 dB tick in the scale's tick zone (x 31..44) at the knob centre row.
    const int row = 3 + 19 + 87;
    EXPECT_EQ (image.getPixelAt (40, row).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (40, row).getBrightness(), 0.0f);
    EXPECT_EQ (image.getPixelAt (40, row - 6).getAlpha(), 0);

    // The knob picture is centred on the knob: opaque at the centre, transparent far from it.
    EXPECT_EQ (image.getPixelAt (61, row).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (61, row + 30).getAlpha(), 0); // below the 43-pixel cap, inside the groove
    EXPECT_GT (image.getPixelAt (60, row + 30).getAlpha(), 0); // the groove's bevel (its outer ring fades to nothing)
    EXPECT_TRUE (fader->getKnobImage().isValid());
    EXPECT_EQ (fader->getKnobImage().getWidth(), 40);
    EXPECT_EQ (fader->getKnobImage().getHeight(), 53);

    // No red border on a StyleFader.
    EXPECT_NE (image.getPixelAt (0, 0), juce::Colour (0xffff0000));

    // A base fader draws its red frame.
    Fader plain (FaderStyle::makeLineStyle (true, 45, juce::Colours::black), dbScale());
    plain.setSize (80, 400);
    juce::Image plainImage (juce::Image::ARGB, 80, 400, true);
    {
        juce::Graphics g (plainImage);
        plain.paintEntireComponent (g, false);
    }
    EXPECT_EQ (plainImage.getPixelAt (0, 200), juce::Colour (0xffff0000));
    EXPECT_EQ (plainImage.getPixelAt (2, 200), juce::Colour (0xffff0000));
}

TEST (StyleFader, KnobPicturesBySize)
{
    const struct
    {
        int index;
        int capWidth, capHeight;
    } cases[] = { { 3, 32, 43 }, { 2, 28, 37 }, { 4, 26, 43 }, { 7, 32, 43 } };

    for (auto& c : cases)
    {
        const auto image = StyleFader::loadKnobImage (c.index);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 40, 53));

        int minX = 40, maxX = -1, minY = 53, maxY = -1;
        for (int y = 0; y < 53; ++y)
            for (int x = 0; x < 40; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                {
                    minX = juce::jmin (minX, x);
                    maxX = juce::jmax (maxX, x);
                    minY = juce::jmin (minY, y);
                    maxY = juce::jmax (maxY, y);
                }

        EXPECT_EQ (maxX - minX + 1, c.capWidth) << c.index;
        EXPECT_EQ (maxY - minY + 1, c.capHeight) << c.index;
    }

    // One decoded picture shared by every fader.
    EXPECT_EQ (StyleFader::loadKnobImage (3).getPixelData(), StyleFader::loadKnobImage (3).getPixelData());
}

//==============================================================================
TEST (SliderPopup, TypesOneToFour)
{
    SliderPopup volume (1), time (2), lowCut (3), highCut (4), none (0), other (5);

    EXPECT_EQ (none.getFader(), nullptr);
    EXPECT_EQ (other.getFader(), nullptr);

    for (auto* popup : { &volume, &time, &lowCut, &highCut })
    {
        auto* fader = popup->getFader();
        ASSERT_NE (fader, nullptr);
        EXPECT_EQ (fader->getParentComponent(), popup);
        EXPECT_TRUE (fader->isVisible());
        EXPECT_TRUE (fader->getStyle().vertical);
        EXPECT_EQ (fader->getStyle().scaleWidth, 45);
        EXPECT_TRUE (fader->getScale().areMarksBuilt());

        int w = 0, h = 0;
        popup->getIdealSize (w, h);
        EXPECT_EQ (w, 80);
        EXPECT_EQ (h, 400);
        popup->setSize (w, h);
        EXPECT_EQ (fader->getBounds(), juce::Rectangle<int> (0, 0, 80, 400));
        EXPECT_FALSE (popup->isTriggeredAutomatically());
    }

    EXPECT_NE (dynamic_cast<FaderDBScale_00_minus64dB_plus24dB*> (&volume.getFader()->getScale()), nullptr);
    EXPECT_EQ (volume.getFader()->getScale().getLabels()[0], "24");

    EXPECT_NE (dynamic_cast<FaderScaleMinMax*> (&time.getFader()->getScale()), nullptr);
    EXPECT_EQ (time.getFader()->getScale().getLabels(), juce::StringArray ({ "0", "0.1", "0.2", "0.3", "0.4", "0.5" }));
    EXPECT_EQ (time.getFader()->getScale().getUnit(), "sec.");
    EXPECT_DOUBLE_EQ (time.getFader()->getScale().valueToPosition (dB (0.25)), std::pow (0.5, 0.6));

    EXPECT_EQ (lowCut.getFader()->getScale().getLabels()[0], "Off");
    EXPECT_EQ (lowCut.getFader()->getScale().getLabels()[10], "32.0k");
    EXPECT_EQ (highCut.getFader()->getScale().getLabels()[0], "25");
    EXPECT_EQ (highCut.getFader()->getScale().getLabels()[10], "Off");

    // The trigger table sets the value before showing the menu.
    EXPECT_TRUE (lowCut.getFader()->setScaleValue (dB (0.0), false));
    EXPECT_EQ (lowCut.getFader()->getValueText(), "Off");
    EXPECT_TRUE (highCut.getFader()->setScaleValue (dB (FaderScaleLogFrequency::frequencyToValue (440.0)), false));
    EXPECT_EQ (highCut.getFader()->getValueText(), "0.4kHz");
}

TEST (VolumeFaderAndMeter, LayoutAndLabel)
{
    VolumeFaderAndMeter strip (FaderStyle::makeLineStyle (true, 30, juce::Colours::black), dbScale(),
                               std::make_unique<juce::Component>());

    strip.setSize (300, 400);
    EXPECT_EQ (strip.getMeter()->getBounds(), juce::Rectangle<int> (100, 4, 200, 393));
    EXPECT_EQ (strip.getFader().getBounds(), juce::Rectangle<int> (0, 0, 100, 370));
    EXPECT_TRUE (strip.getFader().isVisible());
    EXPECT_EQ (strip.getLabel().getBounds(), juce::Rectangle<int> (0, 370, 153, 30));

    strip.setSize (120, 120);
    EXPECT_EQ (strip.getMeter()->getBounds(), juce::Rectangle<int> (75, 4, 45, 113));
    EXPECT_FALSE (strip.getFader().isVisible()); // 90 pixels are too few

    strip.setSize (120, 400);
    strip.getFader().setScaleValue (dB (-6.0), true);
    EXPECT_EQ (strip.getLabel().getText(), "-6dB");
}
