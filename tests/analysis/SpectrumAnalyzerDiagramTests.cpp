// The frame around the spectrum display: its grid and labels, the read-outs, the mouse passed on
// to the display, and the level-range control painted at the right edge.
#include "analysis/SpectrumAnalyzerDiagram.h"
#include "extras/DiagramWithAxes.h"
#include "gui/ScaleValue.h"
#include "support/MouseEvents.h"
#include "analysis/SpectrumDisplayFixture.h"
#include "support/ReviewImage.h"

#include <cmath>

namespace PelmoraTest
{
namespace
{
using Diagram = QxLib::SpectrumAnalyzerDiagram;

constexpr int stripWidth = Diagram::labelWidth, stripHeight = Diagram::labelHeight;

/** x of a frequency on the 20 Hz .. 20 kHz axis as a value 0..1. */
double axisValueOf (double hz)
{
    return (std::log (hz) - std::log (20.0)) / (std::log (20000.0) - std::log (20.0));
}

bool isBright (juce::Colour c) { return c.getPerceivedBrightness() > 0.45f; }

juce::Image paintScale (QxLib::SpectrumDisplayComponent& display, int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff404040));
    Diagram::paintLevelScale (g, w, h, colour, display);
    return image;
}
} // namespace

struct SpectrumAnalyzerDiagramTest : SpectrumDisplayFixture
{
    Diagram& makeDiagram()
    {
        makeDisplay();
        diagram = std::make_unique<Diagram> (display.get(), &thread);
        diagram->setBounds (0, 0, width + stripWidth, height + stripHeight);
        return *diagram;
    }

    ~SpectrumAnalyzerDiagramTest() override { diagram.reset(); }

    juce::Image snapshotDiagram()
    {
        return diagram->createComponentSnapshot (diagram->getLocalBounds(), true, 1.0f);
    }

    std::unique_ptr<Diagram> diagram;
};

TEST_F (SpectrumAnalyzerDiagramTest, FramesTheDisplayWithFrequencyLabelsBelowTheirGridLines)
{
    auto& d = makeDiagram();
    EXPECT_EQ (display->getParentComponent(), &d);
    EXPECT_EQ (display->getBounds(), juce::Rectangle<int> (stripWidth, 0, width, height));
    EXPECT_EQ (d.getDiagramDisplay().getBounds(), display->getBounds()) << "the grid lies over the spectrum";
    EXPECT_FALSE (d.getDiagramDisplay().isOpaque());

    const auto image = snapshotDiagram();
    const auto strip = image.getPixelAt (0, image.getHeight() - 1);
    const auto isText = [&] (juce::Colour c) { return std::abs (c.getPerceivedBrightness() - strip.getPerceivedBrightness()) > 0.3f; };
    writeReviewImage (image, "spectrum-diagram");

    // Each label's text is centred under its line: the bright columns of the strip near the line.
    for (const double hz : { 100.0, 1000.0, 10000.0 })
    {
        SCOPED_TRACE (hz);
        const int line = stripWidth + (int) (axisValueOf (hz) * width);
        int first = -1, last = -1;

        for (int x = line - 14; x <= line + 14; ++x)
            for (int y = height; y < height + stripHeight; ++y)
                if (isText (image.getPixelAt (x, y)))
                {
                    if (first < 0)
                        first = x;
                    last = x;
                }

        ASSERT_GE (first, 0) << "no label text under the line";
        EXPECT_NEAR ((first + last) / 2.0, line, 2.5);
    }

    // The strips between the labels carry no text, and the grid shows through over the spectrum.
    for (int y = height; y < height + stripHeight; ++y)
        EXPECT_FALSE (isText (image.getPixelAt (stripWidth + (int) (axisValueOf (150.0) * width), y)));

    // A dB label left of its line (-24 dB on the 200-pixel axis with the range -72 .. -12).
    const int row = (int) ((-12.0 + 24.0) / 60.0 * height);
    bool labelText = false;

    for (int x = 0; x < stripWidth; ++x)
        for (int y = row - 5; y <= row + 5; ++y)
            labelText = labelText || isText (image.getPixelAt (x, y));

    EXPECT_TRUE (labelText);
}

TEST_F (SpectrumAnalyzerDiagramTest, ReadoutTextsAndTheCornerSquares)
{
    auto& d = makeDiagram().getDiagramDisplay();

    EXPECT_EQ (d.xValueToText (axisValueOf (1234.0)), "1.234kHz");
    EXPECT_EQ (d.xValueToText (axisValueOf (523.25)), "523.25Hz");
    EXPECT_EQ (d.xValueToText (axisValueOf (100.0)), "100Hz");
    EXPECT_EQ (d.yValueToText (-24.0), "-24dB");
    EXPECT_EQ (d.yValueToText (-31.0), "-31.00dB");

    struct Case
    {
        float x, y;
        bool readout;
    };

    for (const auto& c : { Case { width - 10.0f, 10.0f, false }, Case { width - 10.0f, height - 10.0f, false },
                           Case { width - 17.0f, 5.0f, false }, Case { width - 18.0f, 10.0f, true },
                           Case { width - 4.0f, 10.0f, true }, Case { width - 10.0f, 100.0f, true },
                           Case { width - 10.0f, 4.0f, true }, Case { 50.0f, 50.0f, true } })
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        EXPECT_EQ (d.wantsReadout (mouseEventAt (d, { c.x, c.y })), c.readout);
    }

    // A move in the corner shows nothing; one elsewhere shows the cross-hair.
    d.mouseMove (mouseEventAt (d, { width - 10.0f, 10.0f }));
    EXPECT_FALSE (d.isReadoutActive());
    d.mouseMove (mouseEventAt (d, { 200.0f, 100.0f }));
    EXPECT_TRUE (d.isReadoutActive());
}

TEST_F (SpectrumAnalyzerDiagramTest, MouseReachesTheDisplayUnderneath)
{
    auto& d = makeDiagram().getDiagramDisplay();

    d.mouseDown (mouseEventAt (d, { 50.0f, 100.0f }, leftButton));
    d.mouseDrag (mouseEventAt (d, { 150.0f, 100.0f }, leftButton, { 50.0f, 100.0f }));
    EXPECT_FLOAT_EQ (thread.getFocusStart(), 50.0f / width);
    EXPECT_FLOAT_EQ (thread.getFocusEnd(), 150.0f / width);
    EXPECT_TRUE (d.isReadoutActive());
    d.mouseUp (mouseEventAt (d, { 150.0f, 100.0f }, {}, { 50.0f, 100.0f }));

    d.mouseDown (mouseEventAt (d, { width - 10.0f, 10.0f }, leftButton));
    EXPECT_EQ (display->rangeStepper->stepDirection, 1);
    d.mouseUp (mouseEventAt (d, { width - 10.0f, 10.0f }));
    EXPECT_EQ (display->rangeStepper->stepDirection, 0);
}

TEST_F (SpectrumAnalyzerDiagramTest, ALevelRangeChangeMovesTheGrid)
{
    auto& d = makeDiagram().getDiagramDisplay();
    EXPECT_DOUBLE_EQ (d.y.visibleMin, -12.0);
    EXPECT_DOUBLE_EQ (d.y.visibleMax, -72.0);

    configuration.setDisplayMinDb (-96.0f);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return d.y.visibleMax == -96.0; }));

    bool lineAtMinus84 = false;

    for (const auto* line : d.lines)
        lineAtMinus84 = lineAtMinus84 || (line->yAxis && (double) line->value.getValue() == -84.0);

    EXPECT_TRUE (lineAtMinus84);
}

TEST_F (SpectrumAnalyzerDiagramTest, LevelScaleGeometry)
{
    struct Case
    {
        int height;
        float trackY, trackHeight;
    };

    for (const auto& c : { Case { 200, 23.0f, 155.0f }, Case { 45, 23.0f, 0.0f }, Case { 30, 8.0f, 15.0f },
                           Case { 10, -12.0f, 35.0f } })
    {
        SCOPED_TRACE (c.height);
        const auto g = Diagram::getLevelScaleGeometry (width, c.height, configuration);
        EXPECT_EQ (g.up, juce::Rectangle<float> (width - 17.0f, 5.0f, 13.0f, 13.0f));
        EXPECT_EQ (g.down, juce::Rectangle<float> (width - 17.0f, c.height - 17.0f, 13.0f, 13.0f));
        EXPECT_EQ (g.track, juce::Rectangle<float> (width - 17.0f, c.trackY, 13.0f, c.trackHeight));
    }

    const auto g = Diagram::getLevelScaleGeometry (width, 200, configuration);
    EXPECT_NEAR (g.rangeTop, 23.0f + 155.0f - 108.0f * 155.0f / 180.0f, 1e-3f);
    EXPECT_NEAR (g.rangeTop, 85.0f, 0.01f);
    EXPECT_NEAR (g.rangeHeight, 51.67f, 0.01f);
}

TEST_F (SpectrumAnalyzerDiagramTest, HeldButtonShowsTrackIndicatorAndRangeValues)
{
    auto& d = makeDisplay();
    const auto white = juce::Colours::white;
    const int w = width, h = height;
    const int buttonX = w - 14, upY = 11, downY = h - 11; // inside each ellipse, beside its arrow
    const int trackX = w - 7;

    {
        const auto idle = paintScale (d, w, h, white);
        EXPECT_EQ (idle.getPixelAt (buttonX, upY), juce::Colours::black);   // fill: the contrast colour
        EXPECT_EQ (idle.getPixelAt (buttonX, downY), juce::Colours::black);
        EXPECT_EQ (idle.getPixelAt (w - 11, 11), white);                   // the arrow
        EXPECT_EQ (idle.getPixelAt (trackX, 100), juce::Colour (0xff404040)); // no track
    }

    d.rangeStepper->upFlag = true;
    const auto held = paintScale (d, w, h, white);
    writeReviewImage (held, "spectrum-level-scale-held");

    EXPECT_EQ (held.getPixelAt (buttonX, upY), white);                  // swapped while held
    EXPECT_EQ (held.getPixelAt (w - 11, 11), juce::Colours::black);
    EXPECT_EQ (held.getPixelAt (buttonX, downY), juce::Colours::black); // the other stays

    const auto track = juce::Colour (0xff404040).overlaidWith (juce::Colours::black.withAlpha ((juce::uint8) 153));
    const auto indicator = track.overlaidWith (white.withAlpha ((juce::uint8) 153));

    for (const auto& [y, expected] : { std::pair { 30, track }, { 84, track }, { 88, indicator }, { 133, indicator },
                                       { 140, track }, { 175, track } })
    {
        SCOPED_TRACE (y);
        const auto c = held.getPixelAt (trackX, y);
        EXPECT_NEAR (c.getRed(), expected.getRed(), 2);
        EXPECT_NEAR (c.getGreen(), expected.getGreen(), 2);
    }

    // The two value labels: 70 x 20 boxes centred on the range's top and bottom.
    const auto labelBackground = track;
    const auto boxes = { juce::Rectangle<int> (w - 97, 75, 70, 20), juce::Rectangle<int> (w - 97, 127, 70, 20) };

    for (const auto& box : boxes)
    {
        SCOPED_TRACE (box.toString());
        EXPECT_NEAR (held.getPixelAt (box.getX() + 1, box.getCentreY()).getRed(), labelBackground.getRed(), 2);
        EXPECT_EQ (held.getPixelAt (box.getX() - 2, box.getCentreY()), juce::Colour (0xff404040));
        int bright = 0;

        for (int x = box.getX(); x < box.getRight(); ++x)
            bright += isBright (held.getPixelAt (x, box.getCentreY())) ? 1 : 0;

        EXPECT_GT (bright, 5) << "no text in the box";
    }

    EXPECT_EQ (QxLib::ScaleValue (-12.0f, false).toDecibelText(), "-12.00dB");

    // "Auto Adjust" beside the held button only when flagged.
    const auto autoBox = juce::Rectangle<int> (w - 117, 5, 90, 13);
    EXPECT_EQ (held.getPixelAt (autoBox.getX() + 2, autoBox.getCentreY()), juce::Colour (0xff404040));
    d.rangeStepper->autoAdjustFlag = true;
    const auto adjusting = paintScale (d, w, h, white);
    EXPECT_NEAR (adjusting.getPixelAt (autoBox.getX() + 2, autoBox.getCentreY()).getRed(), labelBackground.getRed(), 2);

    // Without range values only the track; without the control only nothing.
    d.showRangeValues = false;
    EXPECT_EQ (paintScale (d, w, h, white).getPixelAt (w - 95, 85), juce::Colour (0xff404040));
    d.levelRangeControls = false;
    EXPECT_EQ (paintScale (d, w, h, white).getPixelAt (buttonX, upY), juce::Colour (0xff404040));
}

TEST_F (SpectrumAnalyzerDiagramTest, ContrastColourIsWhiteOnDarkColours)
{
    auto& d = makeDisplay();
    const auto dark = juce::Colour (0xff202060);
    const auto image = paintScale (d, width, height, dark);
    EXPECT_EQ (image.getPixelAt (width - 14, 11), juce::Colours::white);
}
TEST_F (SpectrumAnalyzerDiagramTest, InOpenGLModeTheContextCoversTheDiagramWhileItFramesTheDisplay)
{
    makeDiagram();
    auto& context = display->openGLContext;
    display->setRenderMode (3);
    EXPECT_EQ (context.getTargetComponent(), diagram.get()) << "so that the grid is painted into the picture";

    diagram.reset();
    EXPECT_EQ (context.getTargetComponent(), display.get()) << "unframed again";

    display->setRenderMode (1);
    EXPECT_EQ (context.getTargetComponent(), nullptr);
}
} // namespace PelmoraTest
