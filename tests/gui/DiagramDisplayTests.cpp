// The diagram base: axes and ranges, coordinate lines and markers, the grid builders, number
// texts, painting offscreen, and the mouse read-out driven through mouse events.
#include <gtest/gtest.h>

#include "gui/DiagramDisplay.h"
#include "processor/SkinColourIdentifiers.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

using QxLib::DiagramDisplay;
using namespace PelmoraTest;
namespace Ids = QxLib::SkinColourIds;

namespace
{
/** A display whose curve is a small filled square in the current colour, with a switchable
    read-out (never over the left 10 px, like a diagram with corner buttons). */
struct TestDiagram : DiagramDisplay
{
    void paintDiagram (juce::Graphics& g) override
    {
        ++diagramPaints;

        if (paintCurve)
            g.fillRect (curveArea);
    }

    bool wantsReadout (const juce::MouseEvent& e) override { return readout && e.x >= 10; }

    bool readout = false;
    bool paintCurve = false;
    juce::Rectangle<int> curveArea { 20, 20, 5, 5 };
    int diagramPaints = 0;
};

struct ChangeCount : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** A display with listeners on both broadcasters; delivers their messages on demand. */
struct DiagramFixture : ::testing::Test
{
    DiagramFixture()
    {
        diagram.changeBroadcaster.addChangeListener (&changes);
        diagram.readoutBroadcaster.addChangeListener (&readouts);
    }

    ~DiagramFixture() override
    {
        diagram.changeBroadcaster.removeChangeListener (&changes);
        diagram.readoutBroadcaster.removeChangeListener (&readouts);
    }

    int deliveredChanges()
    {
        diagram.changeBroadcaster.dispatchPendingMessages();
        return std::exchange (changes.count, 0);
    }

    int deliveredReadouts()
    {
        diagram.readoutBroadcaster.dispatchPendingMessages();
        return std::exchange (readouts.count, 0);
    }

    void moveTo (float px, float py) { diagram.mouseMove (mouseEventAt (diagram, { px, py })); }

    juce::Image snapshot() { return diagram.createComponentSnapshot (diagram.getLocalBounds(), true, 1.0f); }

    std::vector<DiagramDisplay::CoordinateLine*> linesOf (bool yAxis) const
    {
        std::vector<DiagramDisplay::CoordinateLine*> found;

        for (auto* line : diagram.lines)
            if (line->yAxis == yAxis)
                found.push_back (line);

        return found;
    }

    TestDiagram diagram;
    ChangeCount changes, readouts;
};

double valueOf (const DiagramDisplay::CoordinateLine* line)
{
    return line->value.getValue();
}

const juce::Colour gridColour { 0xff123456 };
} // namespace

//==============================================================================
TEST_F (DiagramFixture, RangeSettersDeriveProportionsAndNotify)
{
    EXPECT_EQ (diagram.x.visibleStart, 0.0);
    EXPECT_EQ (diagram.x.visibleEnd, 1.0);
    EXPECT_EQ (diagram.x.readoutValue, -1.0);
    EXPECT_TRUE (diagram.isOpaque());

    diagram.setXRange (25.0, 75.0, 0.0, 100.0);
    EXPECT_EQ (deliveredChanges(), 1);
    EXPECT_DOUBLE_EQ (diagram.x.visibleStart, 0.25);
    EXPECT_DOUBLE_EQ (diagram.x.visibleEnd, 0.75);
    EXPECT_FALSE (diagram.x.inverted);

    diagram.setYRange (6.0, -72.0, 6.0, -72.0);
    EXPECT_EQ (deliveredChanges(), 1);
    EXPECT_TRUE (diagram.y.inverted);
    EXPECT_DOUBLE_EQ (diagram.y.visibleStart, 0.0);
    EXPECT_DOUBLE_EQ (diagram.y.visibleEnd, 1.0);

    diagram.setRanges (-1.0, 1.0, 10.0, 20.0);
    EXPECT_EQ (deliveredChanges(), 1);
    EXPECT_EQ (diagram.x.totalMin, -1.0);
    EXPECT_EQ (diagram.x.visibleMax, 1.0);
    EXPECT_EQ (diagram.y.totalMax, 20.0);
    EXPECT_FALSE (diagram.y.inverted);

    // The axis mappings follow the component's size.
    diagram.setSize (200, 100);
    EXPECT_DOUBLE_EQ (diagram.x.valueToPixel (0.0, false), 100.0);
    EXPECT_DOUBLE_EQ (diagram.y.pixelToValue (50.0), 15.0);
    diagram.setXRange (25.0, 75.0, 0.0, 100.0);
    EXPECT_DOUBLE_EQ (diagram.x.valueToPixel (0.5, true), 100.0) << "proportions against 0.25 .. 0.75";
    EXPECT_DOUBLE_EQ (diagram.x.valueToPixel (50.0, false), 100.0);
}

TEST_F (DiagramFixture, IsValueVisibleAcceptsEitherOrderOfTheEnds)
{
    diagram.setRanges (0.0, 10.0, 6.0, -72.0);
    diagram.setXRange (2.0, 4.0, 0.0, 10.0);

    struct Case
    {
        bool yAxis;
        double value;
        bool proportional, visible;
    };

    const Case cases[] = {
        { true, -10.0, false, true }, { true, 6.0, false, true },  { true, -72.0, false, true },
        { true, 7.0, false, false },  { true, -73.0, false, false }, { false, 2.0, false, true },
        { false, 4.5, false, false }, { false, 0.3, true, true },  { false, 0.5, true, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (diagram.isValueVisible (c.yAxis, c.value, c.proportional), c.visible)
            << (c.yAxis ? "y " : "x ") << c.value << (c.proportional ? " proportional" : "");
}

//==============================================================================
TEST (DiagramDisplay, FormatAxisValue)
{
    struct Case
    {
        double value;
        const char* text;
    };

    const Case cases[] = {
        { 60.0, "60" },     { 0.5, "0.5" },   { 0.005, "0.005" }, { -0.5, "-0.5" }, { -12.0, "-12" },
        { 2.5, "2.5" },     { 1e-17, "0" },   { -1e-17, "0" },    { 0.0, "0" },     { 10.0, "10" },
        { 0.25, "0.25" },   { 9.999, "10" },  { 123.45, "123.5" }, { 0.0004, "0" }, { 100.0, "100" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DiagramDisplay::formatAxisValue (c.value), juce::String (c.text)) << c.value;
}

TEST (DiagramDisplay, DefaultReadoutTextsAndValueLabel)
{
    TestDiagram diagram;

    struct Case
    {
        double value;
        const char* text;
    };

    for (const auto& c : { Case { 0.1, "0.1" }, Case { 1234567.0, "1.23457e+06" }, Case { -20.0, "-20" },
                           Case { 3.14159265, "3.14159" } })
    {
        EXPECT_EQ (diagram.xValueToText (c.value), juce::String (c.text)) << c.value;
        EXPECT_EQ (diagram.yValueToText (c.value), juce::String (c.text)) << c.value;
    }

    const auto plain = diagram.valueToLabel (0.25);
    EXPECT_EQ (plain.getText(), juce::String ("0.25"));
    EXPECT_EQ (plain.getJustification(), juce::Justification (juce::Justification::left));
    EXPECT_EQ (plain.getWordWrap(), juce::AttributedString::byWord);

    diagram.labelFormatter = [] (double v) { return juce::AttributedString (juce::String (v * 1000.0) + " Hz"); };
    EXPECT_EQ (diagram.valueToLabel (0.25).getText(), juce::String ("250 Hz"));
}

//==============================================================================
TEST_F (DiagramFixture, SetupGridOnA600By300Display)
{
    diagram.setSize (600, 300);
    diagram.setupGrid (20.0, 20000.0, -72.0, 6.0, gridColour);
    EXPECT_EQ (diagram.y.visibleMin, 6.0) << "0 dB above at the top";
    EXPECT_EQ (diagram.y.visibleMax, -72.0);
    EXPECT_EQ (diagram.x.visibleMin, 0.0);
    EXPECT_EQ (diagram.x.visibleMax, 1.0);
    EXPECT_GE (deliveredChanges(), 1);

    // Decibel lines every 6 dB strictly inside the range.
    const auto dbLines = linesOf (true);
    ASSERT_EQ (dbLines.size(), 12u);

    for (size_t i = 0; i < dbLines.size(); ++i)
    {
        const auto* line = dbLines[i];
        const double expected = -66.0 + 6.0 * (double) i;
        EXPECT_EQ (valueOf (line), expected);
        EXPECT_EQ (line->label, juce::String ((int) expected));
        EXPECT_EQ (line->colour.getAlpha(), expected == 0.0 ? 0x80 : 0x40) << expected;
        EXPECT_EQ (line->colour.withAlpha ((juce::uint8) 0xff), gridColour);
        EXPECT_TRUE (line->showLabel && line->labelAtStart && line->labelAtEnd);
        EXPECT_FALSE (line->proportional);
        EXPECT_EQ (line->key, -1);
    }

    // Frequency lines 20, 30 .. 90, 100 .. 900, 1000 .. 9000, 10000, 20000 Hz at log positions.
    std::vector<int> frequencies;
    for (int decade = 10; decade <= 10000; decade *= 10)
        for (int i = 1; i <= 9; ++i)
            if (i * decade >= 20 && i * decade <= 20000)
                frequencies.push_back (i * decade);

    const auto frequencyLines = linesOf (false);
    ASSERT_EQ (frequencyLines.size(), frequencies.size());
    EXPECT_EQ (frequencies.back(), 20000) << "30000 Hz ends the list";

    const auto position = [] (double f) { return std::log (f / 20.0) / std::log (1000.0); };

    for (size_t i = 0; i < frequencies.size(); ++i)
    {
        const auto f = frequencies[i];
        const auto* line = frequencyLines[i];
        EXPECT_NEAR (valueOf (line), position (f), 1e-12) << f;
        const bool decadeStart = f == 20 || f == 100 || f == 1000 || f == 10000;
        EXPECT_EQ (line->colour.getAlpha(), decadeStart ? 0xB2 : 0x40) << f;
        EXPECT_TRUE (line->labelAtEnd && ! line->labelAtStart && ! line->proportional) << f;
    }

    EXPECT_EQ (valueOf (frequencyLines.front()), 0.0);
    EXPECT_EQ (valueOf (frequencyLines.back()), 1.0);

    // Labels: text, and shown only 27 px clear of the last shown label and of the next decade.
    struct LabelCase
    {
        int frequency;
        const char* text;
        bool shown;
    };

    const LabelCase labels[] = {
        { 20, "20", false },     // pixel 0
        { 30, "30", true },      // 35 px
        { 40, "40", false },     // 60 px: too close to 30
        { 50, "50", true },      // 80 px
        { 90, "90", false },     // 131 px: too close to the 100 Hz line at 140 px
        { 100, "100", true },
        { 2000, "2.0k", true },
        { 10000, "10.0k", true },
        { 20000, "20.0k", false }, // at the right edge, the next decade sits there too
    };

    for (const auto& c : labels)
    {
        const auto index = (size_t) (std::find (frequencies.begin(), frequencies.end(), c.frequency) - frequencies.begin());
        ASSERT_LT (index, frequencies.size());
        EXPECT_EQ (frequencyLines[index]->label, juce::String (c.text));
        EXPECT_EQ (frequencyLines[index]->showLabel, c.shown) << c.frequency;
    }
}

TEST_F (DiagramFixture, DecibelStepFollowsTheHeight)
{
    struct Case
    {
        int height;
        double lo, hi, step;
    };

    const Case cases[] = {
        { 100, -72.0, 6.0, 12.0 }, // 100 / (78 / 12) = 15
        { 300, -72.0, 6.0, 6.0 },  // 46 then 23
        { 600, -72.0, 6.0, 3.0 },  // 92, 46, then 23
        { 600, -12.0, 0.0, 1.0 },  // 600, 300, then 150 > 60
        { 600, -30.0, 0.0, 3.0 },  // 240, 120, then 60 is not above 60
    };

    for (const auto& c : cases)
    {
        diagram.lines.clear();
        diagram.setSize (100, c.height);
        diagram.addDecibelGridLines (gridColour, c.lo, c.hi);
        const auto dbLines = linesOf (true);
        ASSERT_GE (dbLines.size(), 2u) << c.height;
        EXPECT_DOUBLE_EQ (valueOf (dbLines[1]) - valueOf (dbLines[0]), c.step) << c.height << " px";
        EXPECT_DOUBLE_EQ (valueOf (dbLines.front()), c.lo + c.step) << "first line strictly above lo";
        EXPECT_LT (valueOf (dbLines.back()), c.hi);
    }

    // A fractional start: lines at the rounded-up running values.
    diagram.lines.clear();
    diagram.setSize (100, 100);
    diagram.addDecibelGridLines (gridColour, -30.5, 0.0);
    const auto dbLines = linesOf (true);
    ASSERT_EQ (dbLines.size(), 3u);
    EXPECT_EQ (valueOf (dbLines[0]), -24.0); // -30.5 - (-30 % 12) = -24.5, rounded up
    EXPECT_EQ (valueOf (dbLines[1]), -12.0);
    EXPECT_EQ (valueOf (dbLines[2]), 0.0) << "-0.5 rounds up to 0";
    EXPECT_EQ (dbLines[2]->label, juce::String ("0"));
    EXPECT_EQ (dbLines[2]->colour.getAlpha(), 0x80);
}

TEST_F (DiagramFixture, LinearGridLinesChooseTheirStepFromTheWidth)
{
    struct Case
    {
        int width;
        double lo, hi, step;
    };

    const Case cases[] = {
        { 600, 0.0, 10.0, 1.0 },      // 60 px per 1, 30 px per 0.5 is not enough
        { 600, 0.0, 1.0, 0.1 },
        { 600, 0.0, 1000.0, 60.0 },   // 36 px per 60
        { 600, 0.0, 100000.0, 60.0 }, // no step is wide enough: 60
        { 300, 0.0, 0.02, 0.0025 },
    };

    for (const auto& c : cases)
    {
        diagram.lines.clear();
        diagram.setSize (c.width, 100);
        diagram.setRanges (c.lo, c.hi, 0.0, 1.0);
        diagram.addLinearGridLines (gridColour, c.lo, c.hi);
        ASSERT_GE (diagram.lines.size(), 3) << c.hi;
        EXPECT_NEAR (valueOf (diagram.lines[2]) - valueOf (diagram.lines[1]), c.step, 1e-12) << c.hi;
    }
}

TEST_F (DiagramFixture, LinearGridLinesMarkMajorStepsAndLabelOnlyInnerLines)
{
    // 300 px over 0.3 .. 9.7: step 1, major 5; 0 and 10 lie outside the visible range.
    diagram.setSize (300, 100);
    diagram.setRanges (0.3, 9.7, 0.0, 1.0);
    diagram.addLinearGridLines (gridColour, 0.3, 9.7);

    struct Expected
    {
        double value;
        juce::uint8 alpha;
        const char* label;
    };

    const Expected expected[] = {
        { 0.3, 0x80, "0.3" }, { 1, 0x40, "" },  { 2, 0x40, "2" }, { 3, 0x40, "3" },
        { 4, 0x40, "4" },     { 5, 0x80, "5" }, { 6, 0x40, "6" },  { 7, 0x40, "7" },
        { 8, 0x40, "8" },     { 9, 0x40, "" },  { 9.7, 0x80, "9.7" },
    };

    ASSERT_EQ (diagram.lines.size(), (int) std::size (expected));

    for (int i = 0; i < diagram.lines.size(); ++i)
    {
        const auto* line = diagram.lines[i];
        EXPECT_NEAR (valueOf (line), expected[i].value, 1e-12) << i;
        EXPECT_EQ (line->colour.getAlpha(), expected[i].alpha) << i;
        EXPECT_EQ (line->label, juce::String (expected[i].label)) << i;
        EXPECT_TRUE (line->showLabel && line->labelAtEnd && ! line->labelAtStart && ! line->yAxis);
    }

    // A multiple of the major step found through rounded products (15 x 0.1) is still major.
    diagram.lines.clear();
    diagram.setSize (600, 100);
    diagram.setRanges (0.0, 1.9, 0.0, 1.0);
    diagram.addLinearGridLines (gridColour, 0.0, 1.9);

    int checked = 0;

    for (auto* line : diagram.lines)
    {
        const auto v = valueOf (line);

        if (std::abs (v - 1.5) < 1e-9)
        {
            EXPECT_EQ (line->colour.getAlpha(), 0x80);
            ++checked;
        }

        if (std::abs (v - 0.7) < 1e-9)
        {
            EXPECT_EQ (line->colour.getAlpha(), 0x40);
            ++checked;
        }
    }

    EXPECT_EQ (checked, 2);
}

TEST_F (DiagramFixture, UniformGridLinesUseAPowerOfTwoOfIntervals)
{
    struct Case
    {
        int width, lines;
    };

    for (const auto& c : { Case { 300, 9 }, Case { 29, 0 }, Case { 60, 3 }, Case { 480, 17 } })
    {
        diagram.lines.clear();
        diagram.setSize (c.width, 100);
        diagram.addUniformGridLines (gridColour, 0.0, 1000.0);
        EXPECT_EQ (diagram.lines.size(), c.lines) << c.width;
    }

    diagram.lines.clear();
    diagram.setSize (300, 100);
    diagram.addUniformGridLines (gridColour, 0.0, 1000.0);

    for (int i = 0; i < diagram.lines.size(); ++i)
    {
        const auto* line = diagram.lines[i];
        EXPECT_EQ (valueOf (line), 125.0 * i);
        EXPECT_EQ (line->label, juce::String (125 * i));
        EXPECT_EQ (line->colour, gridColour) << "the colour is used as given";
        EXPECT_TRUE (line->showLabel && line->labelAtEnd && ! line->labelAtStart && ! line->yAxis);
    }

    // Values are kept in float precision, labels rounded to whole numbers.
    diagram.lines.clear();
    diagram.addUniformGridLines (gridColour, 0.0, 0.1);
    EXPECT_EQ (valueOf (diagram.lines[1]), (double) (float) 0.0125);
    EXPECT_EQ (diagram.lines[1]->label, juce::String ("0"));
}

TEST_F (DiagramFixture, AutoLinearGridLinesOverTheVisibleYRange)
{
    struct Case
    {
        double yMin, yMax;
        std::vector<double> values;
    };

    const Case cases[] = {
        { -1.0, 1.0, { -1.0, -0.5, 0.0, 0.5 } },      // step 1 halved once (75 px is not above 78)
        { 0.0, 100.0, { 0.0, 25.0, 50.0, 75.0 } },    // step 100 halved twice
        { 0.07, 0.3, { 0.1, 0.15, 0.2, 0.25 } },     // from the first multiple not below lo
        { 1.0, -1.0, {} },                            // hi <= lo: none
        { 0.5, 0.5, {} },
    };

    diagram.setSize (100, 300);

    for (const auto& c : cases)
    {
        diagram.lines.clear();
        diagram.setRanges (0.0, 1.0, c.yMin, c.yMax);
        diagram.addAutoLinearGridLines (gridColour);
        ASSERT_EQ ((size_t) diagram.lines.size(), c.values.size()) << c.yMin << " .. " << c.yMax;

        for (size_t i = 0; i < c.values.size(); ++i)
        {
            const auto* line = diagram.lines[(int) i];
            EXPECT_NEAR (valueOf (line), c.values[i], 1e-12);
            EXPECT_EQ (line->label, DiagramDisplay::formatAxisValue (valueOf (line)));
            EXPECT_EQ (line->colour.getAlpha(), c.values[i] == 0.0 ? 0x80 : 0x40);
            EXPECT_TRUE (line->yAxis && line->showLabel && line->labelAtStart && line->labelAtEnd);
        }
    }
}

TEST_F (DiagramFixture, SetupLinearGridReplacesTheGridButKeepsMarkers)
{
    diagram.setSize (300, 300);
    diagram.addCoordinateLine (false, 0.5, "marker", true, juce::Colours::red, false, false, false).key = 4;
    diagram.setupGrid (20.0, 20000.0, -72.0, 6.0, gridColour);
    diagram.setupLinearGrid (0.0, 1000.0, -72.0, 6.0, gridColour);

    EXPECT_EQ (diagram.x.visibleMin, 0.0);
    EXPECT_EQ (diagram.x.totalMax, 1000.0);
    EXPECT_EQ (diagram.y.visibleMin, 6.0);
    EXPECT_EQ (diagram.y.visibleMax, -72.0);

    const auto xLines = linesOf (false);
    ASSERT_EQ (xLines.size(), 10u) << "9 uniform lines and the marker";
    EXPECT_EQ (xLines.back()->key, 4) << "the marker stays, after the grid";
    EXPECT_EQ (valueOf (xLines[8]), 1000.0);
    EXPECT_EQ (linesOf (true).size(), 12u);
}

//==============================================================================
TEST_F (DiagramFixture, MarkersSortAfterGridLinesAndSurviveRemovingTheGrid)
{
    diagram.setSize (100, 100);
    diagram.setRanges (0.0, 100.0, 0.0, 100.0);
    deliveredChanges();

    auto& firstGrid = diagram.addCoordinateLine (false, 10.0, "a", true, gridColour, false, true, false);
    auto& marker = diagram.addCoordinateLine (false, 50.0, "m", true, gridColour, false, true, false);
    marker.key = 0;
    marker.markerShape = 1;
    auto& laterGrid = diagram.addCoordinateLine (true, 30.0, "b", true, gridColour, true, true, false);
    auto& unkeyed = diagram.addCoordinateLine (false, 70.0, "u", true, gridColour, false, true, false);
    EXPECT_EQ (deliveredChanges(), 1) << "messages coalesce until delivered";

    EXPECT_EQ (firstGrid.key, -1);
    EXPECT_EQ (firstGrid.markerShape, 0);
    EXPECT_EQ (&firstGrid.owner, &diagram);
    ASSERT_EQ (diagram.lines.size(), 4);
    EXPECT_EQ (diagram.lines[0], &firstGrid);
    EXPECT_EQ (diagram.lines[1], &laterGrid);
    EXPECT_EQ (diagram.lines[2], &unkeyed);
    EXPECT_EQ (diagram.lines[3], &marker) << "markers paint last";

    diagram.removeUngroupedLines();
    EXPECT_EQ (deliveredChanges(), 1);
    ASSERT_EQ (diagram.lines.size(), 1);
    EXPECT_EQ (diagram.lines[0], &marker);
    EXPECT_EQ (marker.markerShape, 1);
}

TEST_F (DiagramFixture, FindingAndReadingMarkers)
{
    diagram.setSize (100, 200);
    diagram.setRanges (0.0, 100.0, 0.0, 100.0);

    EXPECT_EQ (diagram.findNearestMarker (false, 50), -1) << "no marker yet";

    // Keys are given after all lines are added, so the list keeps the order of adding.
    auto& at40 = diagram.addCoordinateLine (false, 40.0, {}, false, gridColour, false, false, false);
    auto& at60 = diagram.addCoordinateLine (false, 60.0, {}, false, gridColour, false, false, false);
    auto& onY = diagram.addCoordinateLine (true, 25.0, {}, false, gridColour, false, false, false);
    auto& proportional = diagram.addCoordinateLine (false, 0.8, {}, false, gridColour, false, false, true);
    diagram.addCoordinateLine (false, 50.0, {}, false, gridColour, false, false, false); // grid: never found
    at40.key = 1;
    at60.key = 2;
    onY.key = 3;
    proportional.key = 5;

    struct Case
    {
        bool yAxis;
        int pixel, key;
    };

    const Case cases[] = {
        { false, 50, 1 },  // 40 and 60 are both 10 px away: the earlier line wins
        { false, 51, 2 }, { false, 0, 1 }, { false, 75, 5 }, { false, 500, 5 },
        { true, 0, 3 },    { true, 199, 3 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (diagram.findNearestMarker (c.yAxis, c.pixel), c.key) << c.pixel;

    EXPECT_EQ (diagram.getMarkerPixel (1), 40);
    EXPECT_EQ (diagram.getMarkerPixel (3), 50) << "25 on a 200 px axis of 0 .. 100";
    EXPECT_EQ (diagram.getMarkerPixel (5), 80) << "a proportional marker";
    EXPECT_EQ (diagram.getMarkerPixel (9), 0) << "unknown key";

    const auto pixels = diagram.getMarkerPixels (false);
    ASSERT_EQ (pixels.size(), 3);
    EXPECT_EQ (pixels[0], std::make_pair (1, 40));
    EXPECT_EQ (pixels[1], std::make_pair (2, 60));
    EXPECT_EQ (pixels[2], std::make_pair (5, 80));
    EXPECT_EQ (diagram.getMarkerPixels (true).size(), 1);
}

TEST_F (DiagramFixture, SetMarkerFromPixelClampsBetweenTheEndsOfItsAxis)
{
    diagram.setSize (100, 300);
    diagram.setRanges (0.0, 100.0, 6.0, -72.0); // y runs from 6 at the top to -72 at the bottom
    auto& first = diagram.addCoordinateLine (true, 0.0, {}, false, gridColour, false, false, false);
    auto& second = diagram.addCoordinateLine (true, -10.0, {}, false, gridColour, false, false, false);
    auto& other = diagram.addCoordinateLine (true, -20.0, {}, false, gridColour, false, false, false);
    first.key = second.key = 3;
    other.key = 4;

    struct Case
    {
        int pixel;
        double value;
    };

    for (const auto& c : { Case { 150, -33.0 }, Case { 0, 6.0 }, Case { -50, 6.0 }, Case { 400, -72.0 },
                           Case { 300, -72.0 } })
    {
        diagram.setMarkerFromPixel (3, c.pixel);
        EXPECT_DOUBLE_EQ (valueOf (&first), c.value) << c.pixel;
        EXPECT_DOUBLE_EQ (valueOf (&second), c.value) << "every line with the key moves";
        EXPECT_EQ (valueOf (&other), -20.0);
    }

    // A proportional marker moves within the visible proportions.
    diagram.setXRange (25.0, 75.0, 0.0, 100.0);
    auto& proportional = diagram.addCoordinateLine (false, 0.3, {}, false, gridColour, false, false, true);
    proportional.key = 6;
    diagram.setMarkerFromPixel (6, 50);
    EXPECT_DOUBLE_EQ (valueOf (&proportional), 0.5);
    diagram.setMarkerFromPixel (6, 1000);
    EXPECT_DOUBLE_EQ (valueOf (&proportional), 0.75);

    // A display of no size leaves its markers alone (no division by a zero length).
    diagram.setSize (0, 0);
    diagram.setMarkerFromPixel (3, 10);
    EXPECT_DOUBLE_EQ (valueOf (&first), -72.0);
    EXPECT_TRUE (std::isfinite (valueOf (&first)));
}

TEST (DiagramDisplay, ALineReferringToAnotherValueFollowsItAndRepaints)
{
    PELMORA_REQUIRE_DISPLAY();
    TestDiagram diagram;
    diagram.setBounds (100, 100, 200, 100);
    diagram.setRanges (0.0, 200.0, 0.0, 100.0);
    auto& line = diagram.addCoordinateLine (false, 10.0, {}, false, juce::Colours::red, false, false, false);
    diagram.addToDesktop (0);
    diagram.setVisible (true);
    runMessageLoopUntil ([&] { return diagram.diagramPaints > 0; });

    juce::Value source (juce::var (10.0));
    line.value.referTo (source);
    paintPendingRepaints (diagram);
    const int paintsBefore = diagram.diagramPaints;

    source = 120.0;
    EXPECT_EQ (valueOf (&line), 120.0);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return diagram.diagramPaints > paintsBefore; }))
        << "the change of the referred value repaints the display";

    const auto image = diagram.createComponentSnapshot (diagram.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (120, 50), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (10, 50), juce::Colours::white);
    diagram.removeFromDesktop();
}

//==============================================================================
namespace
{
/** A display painted in distinct skin colours (restored afterwards). */
struct RenderFixture : DiagramFixture
{
    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    const juce::Colour background { 0xff102030 }, linesColour { 0xffe0c000 }, outline { 0xff0000ff };

    void SetUp() override
    {
        store->setColour (Ids::Diagram_Background, background);
        store->setColour (Ids::Diagram_Lines, linesColour);
        store->setColour (Ids::Diagram_Outline, outline);
        store->getReferenceBroadcaster().dispatchPendingMessages();
        ASSERT_EQ (diagram.backgroundColour.getColour(), background);

        diagram.setSize (600, 300);
        diagram.setRanges (0.0, 600.0, 0.0, 300.0); // values are pixels
    }

    void TearDown() override
    {
        for (const auto* id : { &Ids::Diagram_Background, &Ids::Diagram_Lines, &Ids::Diagram_Outline })
            store->clearInitialised (*id);
    }

    /** Pixels that are not background in the area, leaving out the cross-hair. */
    int textPixels (const juce::Image& image, juce::Rectangle<int> area, int crossX, int crossY) const
    {
        return countPixels (image, area, [&] (int px, int py, juce::Colour c)
                            { return px != crossX && py != crossY && ! nearlyEqual (c, background, 8); });
    }

    /** Columns of the area that hold text pixels: first and last (or -1, -1). */
    std::pair<int, int> textColumns (const juce::Image& image, juce::Rectangle<int> area, int crossX, int crossY) const
    {
        int first = -1, last = -1;

        for (int px = area.getX(); px < area.getRight(); ++px)
            if (textPixels (image, { px, area.getY(), 1, area.getHeight() }, crossX, crossY) > 0)
            {
                if (first < 0)
                    first = px;
                last = px;
            }

        return { first, last };
    }

    /** Text lies in the area, against its left edge, or its right edge when right-justified. */
    void expectTextIn (const juce::Image& image, juce::Rectangle<int> area, bool rightJustified, int crossX, int crossY,
                       const juce::String& what) const
    {
        const auto [first, last] = textColumns (image, area, crossX, crossY);
        ASSERT_GE (first, 0) << what;

        if (rightJustified)
            EXPECT_GE (last, area.getRight() - 4) << what;
        else
            EXPECT_LE (first, area.getX() + 3) << what;
    }
};
} // namespace

TEST_F (RenderFixture, PaintsBackgroundLinesCurveAndOutline)
{
    diagram.addCoordinateLine (true, 40.0, {}, false, juce::Colour (0xff00ff00), false, false, false);
    diagram.addCoordinateLine (false, 300.5, {}, false, juce::Colour (0xffff0000), false, false, false);
    diagram.paintCurve = true;

    const auto image = snapshot();
    EXPECT_EQ (image.getPixelAt (100, 100), background);
    EXPECT_EQ (image.getPixelAt (100, 40), juce::Colour (0xff00ff00)) << "the y line at its row";
    EXPECT_EQ (image.getPixelAt (100, 41), background);
    EXPECT_EQ (image.getPixelAt (300, 150), juce::Colour (0xffff0000)) << "truncated to pixel 300";
    EXPECT_EQ (image.getPixelAt (301, 150), background);
    EXPECT_EQ (image.getPixelAt (22, 22), linesColour) << "the curve is painted in Diagram_Lines";

    for (const auto& edge : { juce::Point<int> (0, 0), { 599, 299 }, { 0, 150 }, { 300, 0 }, { 599, 40 }, { 300, 299 } })
        EXPECT_EQ (image.getPixelAt (edge.x, edge.y), outline) << "outline over everything at " << edge.toString();

    EXPECT_FALSE (diagram.isReadoutActive());
    EXPECT_EQ (countPixels (image, { 1, 1, 598, 298 }, [&] (int, int, juce::Colour c) { return c == linesColour; }), 25)
        << "no cross-hair without a read-out: only the curve";
}

TEST_F (RenderFixture, PaintCoordinateLinesDrawsALineAtPixelZero)
{
    diagram.addCoordinateLine (false, 0.0, {}, false, juce::Colour (0xffff0000), false, false, false);
    diagram.addCoordinateLine (true, 0.0, {}, false, juce::Colour (0xff00ff00), false, false, false);
    diagram.addCoordinateLine (true, 1.0, {}, false, juce::Colour (0xff00ffff), false, false, true); // proportional: bottom

    const auto image = render (600, 300, [this] (juce::Graphics& g) { diagram.paintCoordinateLines (g); });
    EXPECT_EQ (image.getPixelAt (0, 150), juce::Colour (0xffff0000));
    EXPECT_EQ (image.getPixelAt (300, 0), juce::Colour (0xff00ff00));
    EXPECT_EQ (image.getPixelAt (1, 150).getAlpha(), 0);
    EXPECT_EQ (countPixels (image, image.getBounds(), [] (int, int, juce::Colour c) { return c.getAlpha() > 0; }),
               600 + 300 - 1)
        << "the proportional line at 1.0 lies on pixel 300, outside the component";
}

TEST_F (RenderFixture, ReadoutFollowsTheMouseAndSendsOneMessagePerChange)
{
    // A plain display never shows one.
    moveTo (200.0f, 150.0f);
    EXPECT_FALSE (diagram.isReadoutActive());
    EXPECT_EQ (deliveredReadouts(), 0);
    EXPECT_EQ (diagram.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    diagram.readout = true;
    moveTo (200.0f, 150.0f);
    EXPECT_TRUE (diagram.isReadoutActive());
    EXPECT_EQ (deliveredReadouts(), 1);
    EXPECT_EQ (diagram.x.readoutValue, 200.0);
    EXPECT_EQ (diagram.y.readoutValue, 150.0);
    EXPECT_EQ (diagram.x.readoutText, juce::String ("200"));
    EXPECT_EQ (diagram.y.readoutText, juce::String ("150"));
    EXPECT_NE (diagram.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    moveTo (200.0f, 150.0f);
    EXPECT_EQ (deliveredReadouts(), 0) << "the same place again sends nothing";

    diagram.mouseDrag (mouseEventAt (diagram, { 250.0f, 100.0f }, leftButton, { 200.0f, 150.0f }));
    EXPECT_EQ (deliveredReadouts(), 1) << "a drag updates like a move";
    EXPECT_EQ (diagram.x.readoutValue, 250.0);

    const auto image = snapshot();
    const auto crossHair = linesColour;
    EXPECT_EQ (image.getPixelAt (250, 200), crossHair);
    EXPECT_EQ (image.getPixelAt (400, 100), crossHair);
    EXPECT_EQ (image.getPixelAt (251, 200), background);

    // A position where the subclass wants no read-out ends it and restores the cursor.
    moveTo (5.0f, 100.0f);
    EXPECT_FALSE (diagram.isReadoutActive());
    EXPECT_EQ (deliveredReadouts(), 1);
    EXPECT_EQ (diagram.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    moveTo (6.0f, 100.0f);
    EXPECT_EQ (deliveredReadouts(), 0);

    // Leaving the component ends it as well, but leaves the cursor as it was.
    moveTo (300.0f, 100.0f);
    EXPECT_EQ (deliveredReadouts(), 1);
    diagram.mouseExit (mouseEventAt (diagram, { 300.0f, 100.0f }));
    EXPECT_FALSE (diagram.isReadoutActive());
    EXPECT_EQ (deliveredReadouts(), 1);
    EXPECT_NE (diagram.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    diagram.mouseExit (mouseEventAt (diagram, { 300.0f, 100.0f }));
    EXPECT_EQ (deliveredReadouts(), 0);

    const auto afterExit = snapshot();
    EXPECT_EQ (afterExit.getPixelAt (300, 200), background) << "no cross-hair";
}

TEST_F (RenderFixture, ReadoutTextsFlipAwayFromTheEdges)
{
    diagram.readout = true;

    struct Case
    {
        int px, py;
        juce::Rectangle<int> xText;
        bool xRight;
        juce::Rectangle<int> yText;
        bool yRight;
    };

    const Case cases[] = {
        // x text right of the cross-hair, y text at the left edge, above the cross-hair.
        { 200, 150, { 205, 5, 150, 20 }, false, { 5, 125, 150, 20 }, false },
        // within 170 px of the right edge: x text left of the cross-hair, right-justified.
        { 431, 150, { 276, 5, 150, 20 }, true, { 5, 125, 150, 20 }, false },
        { 430, 150, { 435, 5, 150, 20 }, false, { 5, 125, 150, 20 }, false },
        // within 155 px of the left edge: y text at the right edge, right-justified.
        { 154, 150, { 159, 5, 150, 20 }, false, { 445, 125, 150, 20 }, true },
        // near the top: x text at the bottom, y text below the cross-hair.
        { 200, 20, { 205, 275, 150, 20 }, false, { 5, 25, 150, 20 }, false },
    };

    for (const auto& c : cases)
    {
        moveTo ((float) c.px, (float) c.py);
        const auto image = snapshot();
        const auto where = juce::String (c.px) + ", " + juce::String (c.py);

        expectTextIn (image, c.xText, c.xRight, c.px, c.py, "x text at " + where);
        expectTextIn (image, c.yText, c.yRight, c.px, c.py, "y text at " + where);

        // No text pixels anywhere else (outline and cross-hair left out).
        const int total = textPixels (image, { 1, 1, 598, 298 }, c.px, c.py);
        EXPECT_EQ (textPixels (image, c.xText, c.px, c.py) + textPixels (image, c.yText, c.px, c.py), total) << where;
    }
}

TEST (DiagramDisplay, ReadoutCursorIsAFaintDot)
{
    const auto image = DiagramDisplay::createReadoutCursorImage();
    ASSERT_EQ (image.getWidth(), 15);
    ASSERT_EQ (image.getHeight(), 15);

    struct Pixel
    {
        int x, y;
        juce::uint32 argb;
    };

    const Pixel pixels[] = {
        { 6, 6, 0x33ffffff }, { 6, 8, 0x33ffffff }, { 8, 6, 0x33ffffff }, { 8, 8, 0x33ffffff },
        { 6, 7, 0x4cffffff }, { 8, 7, 0x4cffffff }, { 7, 6, 0x4cffffff }, { 7, 8, 0x4cffffff },
        { 7, 7, 0x4c000000 },
    };

    for (const auto& p : pixels)
        EXPECT_TRUE (nearlyEqual (image.getPixelAt (p.x, p.y), juce::Colour (p.argb), 3)) << p.x << ", " << p.y;

    EXPECT_EQ (countPixels (image, image.getBounds(), [] (int, int, juce::Colour c) { return c.getAlpha() > 0; }), 9);
}
