// The transfer-curve display: its lines in both modes with threshold lines and labels, the mode
// switch by click and its message, the curve and the marker dots rendered offscreen, and lines
// rebuilt in the new colour after a skin change.
#include <gtest/gtest.h>

#include "extras/AudioFunctionDisplay.h"
#include "extras/WaveshaperCurves.h"
#include "processor/SkinColourIdentifiers.h"
#include "support/HangGuard.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"
#include "support/TimeLimits.h"

#include <limits>
#include <utility>
#include <vector>

using QxLib::AudioFunctionDisplay;
using namespace PelmoraTest;
namespace Ids = QxLib::SkinColourIds;

namespace
{
struct LineText
{
    bool yAxis;
    double value;
    juce::String label;
    bool first, second;
};

std::vector<LineText> linesOf (const AudioFunctionDisplay& display)
{
    std::vector<LineText> found;

    for (const auto* line : display.lines)
    {
        EXPECT_TRUE (line->showLabel);
        EXPECT_FALSE (line->proportional);
        found.push_back ({ line->yAxis, (double) line->value.getValue(), line->label, line->labelAtStart,
                           line->labelAtEnd });
    }

    return found;
}

void expectLines (const AudioFunctionDisplay& display, const std::vector<LineText>& expected)
{
    const auto found = linesOf (display);
    ASSERT_EQ (found.size(), expected.size());

    for (size_t i = 0; i < found.size(); ++i)
    {
        SCOPED_TRACE (testing::Message() << "line " << i);
        EXPECT_EQ (found[i].yAxis, expected[i].yAxis);
        EXPECT_NEAR (found[i].value, expected[i].value, 1.0e-4);
        EXPECT_EQ (found[i].label, expected[i].label);
        EXPECT_EQ (found[i].first, expected[i].first);
        EXPECT_EQ (found[i].second, expected[i].second);
    }
}

struct ModeChanges : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

constexpr bool X = false, Y = true;
} // namespace

TEST (AudioFunctionDisplay, LinearLinesInOrderWithAndWithoutThreshold)
{
    AudioFunctionDisplay display;
    EXPECT_EQ (display.getDisplayMode(), 0);
    EXPECT_EQ (display.x.visibleMin, -1.5);
    EXPECT_EQ (display.x.visibleMax, 1.5);
    EXPECT_EQ (display.y.visibleMin, 1.5) << "+1.5 at the top";
    EXPECT_EQ (display.y.visibleMax, -1.5);

    expectLines (display, { { X, 0, "0", true, true },   { Y, 0, "0", true, true },   { X, 1, "+1", true, true },
                            { X, -1, "-1", true, true }, { Y, 1, "+1", true, true }, { Y, -1, "-1", true, true } });

    const auto main = display.linesColour.getColour();
    const auto dim = main.interpolatedWith (display.backgroundColour.getColour(), 0.5f);
    EXPECT_EQ (display.lines[0]->colour, main);
    EXPECT_EQ (display.lines[1]->colour, main);
    EXPECT_EQ (display.lines[2]->colour, dim);
    EXPECT_EQ (display.lines[5]->colour, dim);

    // A threshold adds labelled ±level lines in the second strip and moves the ±1 y labels out of it.
    display.threshold = 0.5f;
    display.updateCoordinateLines();
    expectLines (display, { { X, 0, "0", true, true },     { Y, 0, "0", true, true },     { X, 1, "+1", true, true },
                            { X, -1, "-1", true, true },   { Y, 1, "+1", true, false },  { Y, -1, "-1", true, false },
                            { Y, 0.5, "0.5", false, true }, { Y, -0.5, "-0.5", false, true } });
    EXPECT_EQ (display.lines[6]->colour, display.thresholdColour.getColour());

    display.scale = 2.0f;
    display.threshold = 0.35f;
    display.updateCoordinateLines();
    EXPECT_EQ (display.lines[6]->label, "0.7");
    EXPECT_EQ (display.lines[7]->label, "-0.7");
}

TEST (AudioFunctionDisplay, DecibelGridStopsBeforeTheMaximumAndThresholdLabelsFollowTheirSize)
{
    AudioFunctionDisplay display;
    display.dbRangeMin = -60.0f;
    display.dbRangeMax = 0.0f;
    display.dbGridStep = 12.0f;
    display.setDisplayMode (1);

    EXPECT_EQ (display.x.visibleMin, -60.0);
    EXPECT_EQ (display.x.visibleMax, 0.0);
    EXPECT_EQ (display.y.visibleMin, 0.0) << "0 dB at the top";
    EXPECT_EQ (display.y.visibleMax, -60.0);

    std::vector<LineText> grid;

    for (double v : { -48.0, -36.0, -24.0, -12.0 })
    {
        grid.push_back ({ Y, v, juce::String (v), true, true });
        grid.push_back ({ X, v, juce::String (v), true, true });
    }

    expectLines (display, grid);
    EXPECT_EQ (display.lines[0]->label, "-48") << "a double as the framework writes it";

    struct Case
    {
        float scale, threshold;
        double level;
        const char* label;
    };

    const Case cases[] = {
        { 1.0f, 0.5f, -6.0206, "-6.0" },  { 0.5f, 1.0f, -6.0206, "-6.0" }, { 1.0f, 0.01f, -40.0, "-40" },
        { 2.0f, 0.5f, 0.0, "0.0" },       { 1.0f, 0.2f, -13.9794, "-14" },  { 1.0f, 1.0e-9f, -160.0, "-160" },
        { 1.0f, 0.3f, -10.4576, "-10" }, { 1.0f, 0.32f, -9.897, "-9.9" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "scale " << c.scale << " threshold " << c.threshold);
        display.scale = c.scale;
        display.threshold = c.threshold;
        display.updateCoordinateLines();

        auto expected = grid;
        for (auto& line : expected)
            if (line.yAxis)
                line.second = false;

        expected.push_back ({ Y, c.level, c.label, false, true });
        expectLines (display, expected);
    }

    // A grid step landing on 0 inside the range draws that line in the main colour.
    display.threshold = 0.0f;
    display.dbRangeMax = 12.0f;
    display.updateCoordinateLines();
    const auto zero = std::find_if (display.lines.begin(), display.lines.end(),
                                    [] (auto* line) { return line->yAxis && (double) line->value.getValue() == 0.0; });
    ASSERT_NE (zero, display.lines.end());
    EXPECT_EQ ((*zero)->colour, display.linesColour.getColour());
    EXPECT_EQ ((*zero)->label, "0");
}

TEST (AudioFunctionDisplay, AGridStepThatCannotAdvanceDrawsNoGrid)
{
    const float steps[] { 0.0f, -12.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0e-30f };

    for (const auto step : steps)
    {
        SCOPED_TRACE (testing::Message() << "step " << step);
        AudioFunctionDisplay display;
        display.dbGridStep = step;
        display.threshold = 0.5f;

        {
            HangGuard guard ("the decibel grid with step " + std::to_string (step), blockedAfterSeconds * 1000);
            display.setDisplayMode (1);
        }

        EXPECT_EQ (display.x.visibleMin, -60.0);
        expectLines (display, { { Y, -6.0206, "-6.0", false, true } });
    }
}

TEST (AudioFunctionDisplay, AClickSwitchesTheModeAndSendsOneMessage)
{
    AudioFunctionDisplay display;
    display.setSize (200, 200);
    ModeChanges changes;
    display.modeBroadcaster.addChangeListener (&changes);

    display.mouseDown (mouseEventAt (display, { 50.0f, 50.0f }, leftButton));
    display.modeBroadcaster.dispatchPendingMessages();
    EXPECT_EQ (display.getDisplayMode(), 1);
    EXPECT_EQ (changes.count, 1);
    EXPECT_EQ (display.lines.size(), 8) << "the decibel lines";

    display.setDisplayMode (1);
    display.modeBroadcaster.dispatchPendingMessages();
    EXPECT_EQ (changes.count, 1) << "the same mode sends nothing";

    display.mouseDown (mouseEventAt (display, { 50.0f, 50.0f }, leftButton));
    display.modeBroadcaster.dispatchPendingMessages();
    EXPECT_EQ (display.getDisplayMode(), 0);
    EXPECT_EQ (changes.count, 2);
    EXPECT_EQ (display.lines.size(), 6);

    display.modeBroadcaster.removeChangeListener (&changes);
}

//==============================================================================
namespace
{
/** A 300 x 300 display: in linear mode a value v sits at column / row 100 (v + 1.5) and 100 (1.5 − v). */
struct TransferCurveRender : ::testing::Test
{
    TransferCurveRender() { display.setSize (300, 300); }

    juce::Image snapshot() { return display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f); }

    bool isCurve (const juce::Image& image, int x, int y) const
    {
        return nearlyEqual (image.getPixelAt (x, y), display.linesColour.getColour(), 6);
    }

    bool isMarker (const juce::Image& image, int x, int y) const
    {
        return nearlyEqual (image.getPixelAt (x, y), display.markerColour.getColour(), 6);
    }

    AudioFunctionDisplay display;
};
} // namespace

TEST_F (TransferCurveRender, HardClipCurveAndNoCurveWithoutAFunction)
{
    const auto empty = snapshot();
    EXPECT_FALSE (isCurve (empty, 200, 100)) << "lines only";
    EXPECT_FALSE (isCurve (empty, 275, 50));

    display.setFunction (std::make_unique<QxLib::CurveAudioFunction<QxLib::HardClipCurve>>());
    const auto image = snapshot();

    // Through the centre with slope 1, flat at +1 beyond 1.
    EXPECT_TRUE (isCurve (image, 150, 150));
    EXPECT_TRUE (isCurve (image, 200, 100));
    EXPECT_TRUE (isCurve (image, 100, 200));
    EXPECT_TRUE (isCurve (image, 275, 50));
    EXPECT_TRUE (isCurve (image, 275, 49));
    EXPECT_FALSE (isCurve (image, 275, 30));
    EXPECT_FALSE (isCurve (image, 200, 120));

    // The function's ±1 stands for ±scale: with scale 0.5 the curve flattens at row 100.
    display.scale = 0.5f;
    const auto scaled = snapshot();
    EXPECT_TRUE (isCurve (scaled, 250, 100));
    EXPECT_FALSE (isCurve (scaled, 250, 50));

    // In decibel mode (−60..0 dB) a straight line from corner to corner.
    display.scale = 1.0f;
    display.setDisplayMode (1);
    const auto db = snapshot();
    EXPECT_TRUE (isCurve (db, 150, 150));
    EXPECT_TRUE (isCurve (db, 60, 240));
    EXPECT_FALSE (isCurve (db, 60, 200));
}

TEST_F (TransferCurveRender, MarkerDotsOnTheCurveMirroredOnlyInLinearMode)
{
    display.setFunction (std::make_unique<QxLib::CurveAudioFunction<QxLib::HardClipCurve>>());
    display.markerValue = 0.5f;
    display.showMarker = true;
    display.showMirroredMarker = true;
    display.markerColour = QxLib::SkinColourReference ("Not_A_Registered_Colour", juce::Colour (0xff00c000));

    const auto image = snapshot();
    EXPECT_TRUE (isMarker (image, 200, 100));
    EXPECT_TRUE (isMarker (image, 100, 200));
    EXPECT_FALSE (isMarker (image, 205, 100)) << "6 px wide";

    display.showMirroredMarker = false;
    EXPECT_FALSE (isMarker (snapshot(), 100, 200));

    // Decibel mode: 0.5 is −6.02 dB on both axes, column and row 270 of 300.
    display.showMirroredMarker = true;
    display.setDisplayMode (1);
    const auto db = snapshot();
    EXPECT_TRUE (isMarker (db, 270, 30));
    EXPECT_EQ (countPixels (db, db.getBounds(), [&] (int x, int y, juce::Colour) { return isMarker (db, x, y); }),
               countPixels (db, { 260, 20, 20, 20 }, [&] (int x, int y, juce::Colour) { return isMarker (db, x, y); }))
        << "no mirrored dot in decibel mode";
}

TEST (AudioFunctionDisplay, LinesTakeTheNewColourAfterASkinChange)
{
    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    const auto before = store->getColour (Ids::Diagram_Lines, {}, false);
    AudioFunctionDisplay display;
    const juce::Colour changed (0xff2050a0);

    store->setColour (Ids::Diagram_Lines, changed);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return display.lines[0]->colour == changed; }));
    EXPECT_EQ (display.lines.size(), 6);

    store->setColour (Ids::Diagram_Lines, before);
    runMessageLoopUntil ([&] { return display.lines[0]->colour == before; });
}
