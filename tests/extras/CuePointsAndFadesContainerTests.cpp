// The cue-point and fade layer over a zoomable waveform: cue layout along the visible range,
// which presses the layer catches and which fall through, dragging through mouse events (last
// cue wins, positions stay in 0..1), the notifications of a moved cue, and the fades drawn
// offscreen (curve shapes, lanes, skipped fades, fades wider than the view).
#include <gtest/gtest.h>

#include "extras/CuePoint.h"
#include "extras/CuePointsAndFadesContainer.h"
#include "gui/WaveformViewContainer.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"

#include <cmath>

using QxLib::CueFade;
using QxLib::CuePoint;
using QxLib::CuePointStyle;
using QxLib::CuePointsAndFadesContainer;
using QxLib::WaveformViewContainer;
using namespace PelmoraTest;

namespace
{
const juce::Colour cueColour (0xffe03020);
const juce::Colour fillColour (0xffff0000);
const juce::Colour outlineColour (0xff0000ff);

constexpr int containerExtraWidth = 16;
constexpr int containerExtraHeight = 16 + 3;

/** The layer, remembering the commands its cues post to it. */
struct RecordingLayer : CuePointsAndFadesContainer
{
    void handleCommandMessage (int commandId) override
    {
        commands.add (commandId);
        CuePointsAndFadesContainer::handleCommandMessage (commandId);
    }

    juce::Array<int> commands;
};

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

class CueLayerTest : public ::testing::Test
{
protected:
    /** The layer in a waveform container that gives it width x height pixels. */
    void showLayer (int width, int height)
    {
        auto owned = std::make_unique<RecordingLayer>();
        layer = owned.get();
        container.addView (std::move (owned));
        container.setSize (width + containerExtraWidth, height + containerExtraHeight);
        ASSERT_EQ (layer->getWidth(), width);
    }

    CuePoint& addCue (double position, const CuePointStyle& style = {}, const juce::String& label = "C")
    {
        const int index = layer->addCuePoint (std::make_unique<CuePoint> (label, position, cueColour, style));
        return *layer->getCuePoint (index);
    }

    static int lineOf (const CuePoint& cue) { return cue.getX() + cue.getLineX(); }

    /** Press at from, drag to each point in turn (no release). */
    void pressAndDrag (juce::Point<float> from, std::initializer_list<juce::Point<float>> path)
    {
        layer->mouseDown (mouseEventAt (*layer, from, leftButton));

        for (auto to : path)
            layer->mouseDrag (mouseEventAt (*layer, to, leftButton, from));
    }

    void release (juce::Point<float> at) { layer->mouseUp (mouseEventAt (*layer, at, {}, at, true)); }

    /** Fades drawn by the layer alone (cues paint themselves as children and are left out). */
    juce::Image renderFades() const
    {
        return render (layer->getWidth(), layer->getHeight(), [this] (juce::Graphics& g) { layer->paint (g); });
    }

    /** The first row of the column with any paint, or -1. */
    static int topOfColumn (const juce::Image& image, int x)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                return y;

        return -1;
    }

    WaveformViewContainer container;
    RecordingLayer* layer = nullptr;
};

CuePointStyle styleWith (std::function<void (CuePointStyle&)> change)
{
    CuePointStyle style;
    change (style);
    return style;
}
} // namespace

TEST_F (CueLayerTest, CueLinesFollowTheVisibleRange)
{
    showLayer (800, 200);

    struct Case { double start, length, position; int line; };
    constexpr int parked = -10 - 100 + 10; // x = -handleWidth / 2 - 100, line at handleWidth / 2
    const Case cases[] = {
        { 0.0, 1.0, 0.5, 400 },    { 0.0, 1.0, 1.0, 799 },     { 0.0, 1.0, 0.0, 0 },
        { 0.0, 1.0, 0.25, 200 },   { 0.25, 0.5, 0.5, 400 },    { 0.25, 0.5, 0.25, 0 },
        { 0.25, 0.5, 0.75, 800 },  { 0.25, 0.5, 0.1, parked }, { 0.25, 0.5, 0.8, parked },
        { 0.75, 0.25, 1.0, 799 },
    };

    for (const auto& c : cases)
    {
        container.setVisibleRange (c.start, c.length);
        auto& cue = addCue (c.position);
        EXPECT_EQ (lineOf (cue), c.line) << c.start << " + " << c.length << " at " << c.position;
        EXPECT_EQ (cue.getBounds().getHeight(), 200);
        EXPECT_EQ (cue.getWidth(), 20);
    }

    // Every cue moves with the next range change.
    container.setVisibleRange (0.0, 1.0);

    for (int i = 0; i < layer->getNumCuePoints(); ++i)
        EXPECT_EQ (lineOf (*layer->getCuePoint (i)), juce::jmin (799, (int) (800 * cases[i].position))) << i;

    // A cue of another kind keeps the place it was given.
    auto& loose = addCue (0.5, styleWith ([] (CuePointStyle& s) { s.kind = 0; }));
    loose.setBounds (7, 8, 9, 10);
    container.setVisibleRange (0.5, 0.5);
    EXPECT_EQ (loose.getBounds(), juce::Rectangle<int> (7, 8, 9, 10));
    EXPECT_EQ (loose.getLineX(), 0);
}

TEST_F (CueLayerTest, OnlyHandlesAndLinesCatchPresses)
{
    showLayer (800, 200);

    // One cue at 0.5 (line at 400, 20 pixels wide, handle 16 high) per case.
    struct Case { const char* what; CuePointStyle style; int x, y; bool hit; };
    const auto noLine = styleWith ([] (CuePointStyle& s) { s.showLine = false; });
    const auto right = styleWith ([] (CuePointStyle& s) { s.showLine = false; s.kind = 2; });
    const auto flag = styleWith ([] (CuePointStyle& s) { s.showLine = false; s.flagStyle = true; });
    const auto bottom = styleWith ([] (CuePointStyle& s) { s.showLine = false; s.handleAtTop = false; });
    const auto fixed = styleWith ([] (CuePointStyle& s) { s.draggable = false; });

    const Case cases[] = {
        { "handle left of the line", noLine, 390, 0, true },
        { "handle's last pixel", noLine, 399, 15, true },
        { "right of the handle", noLine, 400, 5, false },
        { "below the handle", noLine, 395, 16, false },
        { "near the hidden line", noLine, 401, 100, false },
        { "6 right of the line", {}, 406, 100, true },
        { "7 right of the line", {}, 407, 100, false },
        { "6 left of the line", {}, 394, 100, true },
        { "7 left of the line", {}, 393, 100, false },
        { "far from the cue", {}, 100, 100, false },
        { "kind 2 handle right of the line", right, 409, 3, true },
        { "kind 2 left of the line", right, 395, 3, false },
        { "flag's full width", flag, 409, 11, true },
        { "below the shorter flag", flag, 395, 12, false },
        { "handle at the bottom", bottom, 395, 199, true },
        { "no handle at the top", bottom, 395, 3, false },
        { "cue that cannot be dragged", fixed, 395, 5, false },
    };

    for (const auto& c : cases)
    {
        auto owned = std::make_unique<RecordingLayer>();
        layer = owned.get();
        container.addView (std::move (owned));
        addCue (0.5, c.style);

        EXPECT_EQ (layer->hitTest (c.x, c.y), c.hit) << c.what;
        layer->setVisible (false);
    }
}

TEST_F (CueLayerTest, PressesAwayFromCuesReachTheComponentBelow)
{
    juce::Component parent, below;
    CuePointsAndFadesContainer cues;
    parent.setSize (800, 200);
    parent.setVisible (true);
    below.setBounds (parent.getLocalBounds());
    cues.setBounds (parent.getLocalBounds());
    parent.addAndMakeVisible (below);
    parent.addAndMakeVisible (cues);
    cues.addCuePoint (std::make_unique<CuePoint> ("A", 0.5, cueColour));

    EXPECT_EQ (parent.getComponentAt (100, 100), &below);
    EXPECT_EQ (parent.getComponentAt (403, 100), &cues) << "the cue itself must let the press through";
    EXPECT_EQ (parent.getComponentAt (395, 5), &cues);
}

TEST_F (CueLayerTest, ParkedCuesCannotBeHit)
{
    showLayer (800, 200);
    container.setVisibleRange (0.5, 0.5);
    addCue (0.1);
    addCue (0.1, styleWith ([] (CuePointStyle& s) { s.kind = 2; s.flagStyle = true; }));

    for (int x = 0; x < 800; ++x)
        for (int y : { 0, 5, 100, 199 })
            ASSERT_FALSE (layer->hitTest (x, y)) << x << ", " << y;
}

TEST_F (CueLayerTest, DragMovesTheLastCueHitAndStaysWithinTheAudio)
{
    showLayer (800, 200);
    auto& first = addCue (0.5, {}, "A");
    auto& second = addCue (0.5, {}, "B");

    // Pressed 3 pixels right of the shared line: the later cue is taken and keeps that offset.
    pressAndDrag ({ 403.0f, 100.0f }, { { 603.0f, 100.0f } });
    EXPECT_EQ (layer->getDraggedCue(), &second);
    EXPECT_DOUBLE_EQ (second.getPosition(), 0.75);
    EXPECT_DOUBLE_EQ (first.getPosition(), 0.5);

    struct Step { float x; double position; };
    const Step steps[] = { { -500.0f, 0.0 }, { 2000.0f, 1.0 }, { 203.0f, 0.25 }, { 802.0f, 0.99875 } };

    for (const auto& s : steps)
    {
        layer->mouseDrag (mouseEventAt (*layer, { s.x, 100.0f }, leftButton, { 403.0f, 100.0f }));
        EXPECT_DOUBLE_EQ (second.getPosition(), s.position) << s.x;
    }

    release ({ 802.0f, 100.0f });
    EXPECT_EQ (layer->getDraggedCue(), nullptr);
    layer->mouseDrag (mouseEventAt (*layer, { 100.0f, 100.0f }, leftButton, { 802.0f, 100.0f }));
    EXPECT_DOUBLE_EQ (second.getPosition(), 0.99875);

    // The layout follows through the command the cue posted.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return lineOf (second) == 799; }));
    EXPECT_EQ (lineOf (first), 400);

    // A press on nothing starts no drag.
    layer->mouseDown (mouseEventAt (*layer, { 100.0f, 100.0f }, leftButton));
    EXPECT_EQ (layer->getDraggedCue(), nullptr);
}

TEST_F (CueLayerTest, DragWhileZoomedMapsPixelsThroughTheVisibleRange)
{
    showLayer (800, 200);
    container.setVisibleRange (0.5, 0.5);
    auto& cue = addCue (0.75);
    ASSERT_EQ (lineOf (cue), 400);

    pressAndDrag ({ 400.0f, 150.0f }, { { 0.0f, 150.0f } });
    EXPECT_DOUBLE_EQ (cue.getPosition(), 0.5);

    // Beyond the left edge: a position before the visible range, still inside the audio.
    layer->mouseDrag (mouseEventAt (*layer, { -100.0f, 150.0f }, leftButton, { 400.0f, 150.0f }));
    EXPECT_DOUBLE_EQ (cue.getPosition(), 0.4375);
    release ({ -100.0f, 150.0f });

    ASSERT_TRUE (runMessageLoopUntil ([&] { return cue.getX() == -110; })) << "parked";
}

TEST_F (CueLayerTest, MovedCueNotifiesOncePerEffectiveMove)
{
    showLayer (800, 200);
    auto& repainting = addCue (0.5);
    auto& quiet = addCue (0.5, styleWith ([] (CuePointStyle& s) { s.repaintParentOnMove = false; }));

    struct Case { CuePoint* cue; double to, stored; int changes; juce::Array<int> commands; };
    const Case cases[] = {
        { &repainting, 0.3, 0.3, 1, { 2 } },
        { &repainting, 0.3, 0.3, 0, {} },
        { &repainting, 1.7, 1.0, 1, { 2 } },
        { &repainting, 5.0, 1.0, 0, {} },
        { &quiet, -0.5, 0.0, 1, { 1 } },
        { &quiet, 0.0, 0.0, 0, {} },
        { &quiet, 0.125, 0.125, 1, { 1 } },
    };

    for (const auto& c : cases)
    {
        ChangeCounter counter;
        c.cue->addChangeListener (&counter);
        layer->commands.clear();

        c.cue->setPosition (c.to);
        c.cue->dispatchPendingMessages();
        ASSERT_TRUE (deliverPendingMessages());

        EXPECT_DOUBLE_EQ (c.cue->getPosition(), c.stored) << c.to;
        EXPECT_EQ (counter.count, c.changes) << c.to;
        EXPECT_EQ (layer->commands, c.commands) << c.to;
        EXPECT_EQ (lineOf (*c.cue), juce::jmin (799, (int) (800 * c.stored))) << c.to;
        c.cue->removeChangeListener (&counter);
    }
}

TEST (CueFadeCurves, NormalisationLiftsEqualPowerShapesToTheirMidpoint)
{
    EXPECT_FLOAT_EQ (CuePointsAndFadesContainer::fadeCurveNormalisation (0.5f), std::sqrt (2.0f));
    EXPECT_NEAR (CuePointsAndFadesContainer::fadeCurveNormalisation (0.5f), 1.41421f, 1e-5f);
    EXPECT_FLOAT_EQ (CuePointsAndFadesContainer::fadeCurveNormalisation (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (CuePointsAndFadesContainer::fadeCurveNormalisation (1.0f), 1.0f);
}

TEST_F (CueLayerTest, FadeCurvesDrawLevelsThroughTheirShapes)
{
    showLayer (200, 100);
    addCue (0.0);
    addCue (1.0);

    // A constant level, drawn at the shaped level d: the outline's top row is about (1 - d) x 100.
    struct Case { int curve; double level; float drawn; };
    const Case cases[] = {
        { 0, 0.5, 0.5f },        { 2, 0.5, 0.70710678f }, { 3, 0.5, 0.70710678f }, { 2, 0.0, 0.0f },
        { 3, 0.0, 1.0f },        { 2, 1.0, 1.0f },        { 3, 1.0, 0.0f },        { 7, 0.25, 0.25f },
    };

    for (const auto& c : cases)
    {
        auto owned = std::make_unique<RecordingLayer>();
        layer = owned.get();
        container.addView (std::move (owned));
        addCue (0.0);
        addCue (1.0);
        layer->addFade ({ 0, c.level, 1, c.level, c.curve, 1, fillColour, outlineColour });

        const auto image = renderFades();
        const int expectedTop = juce::jlimit (0, 99, (int) ((1.0f - c.drawn) * 100.0f + 0.5f) - 1);

        for (int x : { 20, 100, 180 })
            EXPECT_NEAR (topOfColumn (image, x), expectedTop, 1) << "curve " << c.curve << " level " << c.level;

        if (c.drawn == 1.0f)
        {
            EXPECT_EQ (image.getPixelAt (100, 50), fillColour) << "curve " << c.curve << " level " << c.level;
        }

        layer->setVisible (false);
    }
}

TEST_F (CueLayerTest, FadeIsDrawnInEveryLaneBetweenItsCues)
{
    showLayer (200, 100);
    addCue (0.0);
    addCue (1.0);
    addCue (0.25);
    addCue (0.75);
    layer->addFade ({ 0, 0.0, 1, 1.0, 0, 2, fillColour, outlineColour });

    auto image = renderFades();

    // Near the end both lanes are filled from top to bottom.
    for (int y : { 3, 25, 47, 53, 75, 97 })
        EXPECT_EQ (image.getPixelAt (197, y), fillColour) << y;

    // Near the start almost nothing: only the outline near the bottom of each lane (the first
    // lane's outline reaches half a pixel into the second lane).
    EXPECT_EQ (countPixels (image, { 2, 0, 1, 46 }, [] (int, int, juce::Colour c) { return c.getAlpha() > 0; }), 0);
    EXPECT_EQ (countPixels (image, { 2, 51, 1, 45 }, [] (int, int, juce::Colour c) { return c.getAlpha() > 0; }), 0);
    EXPECT_GT (countPixels (image, { 2, 46, 1, 4 }, [] (int, int, juce::Colour c) { return c.getAlpha() > 0; }), 0);

    // A fade between inner cues is drawn only between their lines.
    auto owned = std::make_unique<RecordingLayer>();
    layer = owned.get();
    container.addView (std::move (owned));
    for (double p : { 0.0, 1.0, 0.25, 0.75 })
        addCue (p);
    layer->addFade ({ 2, 1.0, 3, 1.0, 0, 2, fillColour, outlineColour });

    image = renderFades();
    EXPECT_EQ (paintedBounds (image).getX(), 50);
    EXPECT_EQ (paintedBounds (image).getRight(), 151);
    EXPECT_EQ (image.getPixelAt (100, 10), fillColour);
    EXPECT_EQ (image.getPixelAt (100, 60), fillColour);
}

TEST_F (CueLayerTest, InvalidFadesDrawNothing)
{
    showLayer (200, 100);

    struct Case { const char* what; double p0, p1; CueFade fade; };
    const Case cases[] = {
        { "end cue left of the start", 0.6, 0.4, { 0, 1.0, 1, 1.0, 0, 1, fillColour, outlineColour } },
        { "end cue at the start", 0.5, 0.5, { 0, 1.0, 1, 1.0, 0, 1, fillColour, outlineColour } },
        { "no lanes", 0.2, 0.8, { 0, 1.0, 1, 1.0, 0, 0, fillColour, outlineColour } },
        { "negative lanes", 0.2, 0.8, { 0, 1.0, 1, 1.0, 0, -2, fillColour, outlineColour } },
        { "start cue missing", 0.2, 0.8, { 5, 1.0, 1, 1.0, 0, 1, fillColour, outlineColour } },
        { "end cue missing", 0.2, 0.8, { 0, 1.0, -1, 1.0, 0, 1, fillColour, outlineColour } },
        { "narrower than a pixel at the right edge", 0.999, 1.0, { 0, 1.0, 1, 1.0, 0, 1, fillColour, outlineColour } },
    };

    for (const auto& c : cases)
    {
        auto owned = std::make_unique<RecordingLayer>();
        layer = owned.get();
        container.addView (std::move (owned));
        addCue (c.p0);
        addCue (c.p1);
        layer->addFade (c.fade);

        EXPECT_TRUE (paintedBounds (renderFades()).isEmpty()) << c.what;
        layer->setVisible (false);
    }
}

TEST_F (CueLayerTest, FadeWiderThanTheViewIsInterpolatedAtTheViewEdges)
{
    showLayer (200, 100);
    addCue (0.0);
    addCue (1.0);
    layer->addFade ({ 0, 0.0, 1, 1.0, 0, 1, fillColour, outlineColour });

    // Showing 0.25..0.75: the level runs from 0.25 at the left edge to about 0.75 at the right.
    container.setVisibleRange (0.25, 0.5);
    const auto image = renderFades();
    const auto bounds = paintedBounds (image);
    EXPECT_EQ (bounds.getX(), 0);
    EXPECT_EQ (bounds.getRight(), 200);

    EXPECT_NEAR (topOfColumn (image, 0), 74, 1);
    EXPECT_NEAR (topOfColumn (image, 100), 49, 2);
    EXPECT_NEAR (topOfColumn (image, 199), 24, 1);
    EXPECT_EQ (image.getPixelAt (100, 90), fillColour);
    EXPECT_EQ (image.getPixelAt (100, 30).getAlpha(), 0);
}
