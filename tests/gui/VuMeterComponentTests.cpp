// Bar meters and the needle, painted offscreen: the colour zones of the bar, the hold line, the RMS
// marker, the clip band, the deviation bar, flat and shaded backgrounds, and gains that are 0,
// infinite or not a number. A 20 x 300 meter over -60..+12 dB puts -12 dB at row 100 and 0 dB at
// row 50; the shaded meter darkens odd rows, so colours are read on even rows.
#include <gtest/gtest.h>

#include "gui/SkinStoreInternal.h"
#include "gui/VuMeterComponent.h"
#include "gui/VuNeedle.h"
#include "processor/SkinColourIdentifiers.h"
#include "support/RenderProbe.h"

#include <cmath>
#include <limits>

using QxLib::VuMeterComponent;
using QxLib::VuNeedle;
using namespace PelmoraTest;

namespace
{
const juce::Colour green (0xff32cd32), yellow (0xffffff00), red (0xffff0000);
const juce::Colour shadedBackground (0xff555555); // even rows of a shaded meter
const juce::Colour flatBackground (0xff000000);
constexpr int width = 20, height = 300;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

struct Options
{
    bool flat = false, clipIndicator = false, deviationBar = false;
};

std::unique_ptr<VuMeterComponent> makeMeter (Options options = {})
{
    auto meter = std::make_unique<VuMeterComponent> ("1", options.flat, -60.0f, 12.0f, options.clipIndicator, options.deviationBar);
    meter->setSize (width, height);
    return meter;
}

juce::Image paint (VuMeterComponent& meter)
{
    return render (meter.getWidth(), meter.getHeight(), [&meter] (juce::Graphics& g) { meter.paint (g); });
}

juce::Colour at (const juce::Image& image, int row, int x = width / 2)
{
    return image.getPixelAt (x, row);
}
} // namespace

TEST (VuMeterComponent, BarFillsItsZonesFromTheBottom)
{
    // Rows from each zone's top downwards carry its colour; rows above the highest zone show the
    // background. A zone that is absent has its top at the next zone's top.
    struct Case
    {
        const char* name;
        float gain;
        int redTop, yellowTop, greenTop;
    };

    const Case cases[] = {
        { "full scale: green to -12 dB, yellow to 0 dB", 1.0f, 50, 50, 100 },
        { "+6 dB: red above the 0 dB line", 2.0f, 25, 50, 100 },
        { "-24 dB: green only", 0.063095734f, 150, 150, 150 },
        { "silence", 0.0f, height, height, height },
        { "not a number", notANumber, height, height, height },
        { "negative gain (not a number in dB)", -0.5f, height, height, height },
        { "infinite: the whole height", inf, 0, 50, 100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto meter = makeMeter();
        meter->setLevels (c.gain, 0.0f);
        const auto image = paint (*meter);

        for (int row = 2; row < height; row += 2)
        {
            const bool nearEdge = std::abs (row - c.redTop) <= 1 || std::abs (row - c.yellowTop) <= 1
                               || std::abs (row - c.greenTop) <= 1;

            if (nearEdge)
                continue;

            const auto expected = row >= c.greenTop ? green : row >= c.yellowTop ? yellow : row >= c.redTop ? red : shadedBackground;
            ASSERT_EQ (at (image, row), expected) << "row " << row;
        }
    }
}

TEST (VuMeterComponent, HoldLineTakesTheColourOfItsZone)
{
    struct Case
    {
        float holdGain;
        int evenRow; // the even one of the line's two rows
        juce::Colour colour;
    };

    const Case cases[] = {
        { 0.1f, 134, green },  // -20 dB
        { 0.5f, 76, yellow },  // -6 dB
        { 1.5f, 36, red },     // +3.5 dB
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.holdGain);
        auto meter = makeMeter();
        meter->setLevels (0.0f, c.holdGain);
        const auto image = paint (*meter);

        EXPECT_EQ (at (image, c.evenRow), c.colour);
        EXPECT_EQ (at (image, c.evenRow - 2), shadedBackground);
        EXPECT_EQ (at (image, c.evenRow + 2), shadedBackground);
    }

    for (const float hold : { 0.0f, notANumber, inf, 100.0f })
    {
        SCOPED_TRACE (hold);
        auto meter = makeMeter();
        meter->setLevels (0.0f, hold);
        EXPECT_EQ (countPixels (paint (*meter), { width / 2, 0, 1, height }, [] (int, int y, juce::Colour c)
                                { return y % 2 == 0 && y > 0 && c != shadedBackground; }),
                   0)
            << "no hold line below, above or beyond the meter";
    }
}

TEST (VuMeterComponent, RmsMarkerIsADiamondOrWithSineWeightingACircle)
{
    // -24 dB sits at row 150 of a flat meter: a 3-pixel line across, the 7-pixel marker centred on
    // (10, 150.5). The turned square reaches 4.9 pixels up and down, the circle 3.5.
    for (const bool sine : { false, true })
    {
        SCOPED_TRACE (sine ? "sine weighted" : "square wave");
        auto meter = makeMeter ({ true });
        meter->setRmsLevel (-24.0f, sine);
        const auto image = paint (*meter);

        for (const int row : { 149, 150, 151 })
            EXPECT_EQ (at (image, row, 0), red) << "line row " << row;

        EXPECT_EQ (at (image, 148, 0), flatBackground);
        EXPECT_EQ (at (image, 152, 0), flatBackground);
        EXPECT_GT (at (image, 147, 10).getRed(), 0x80) << "both markers reach 3 pixels above the line's centre";
        EXPECT_EQ (at (image, 146, 10).getRed() > 0x80, ! sine) << "only the diamond reaches 4 pixels up";
        EXPECT_EQ (at (image, 154, 10).getRed() > 0x80, ! sine) << "and 4 pixels down";
        EXPECT_EQ (at (image, 144, 10), flatBackground);
    }

    auto meter = makeMeter ({ true });
    meter->setLevels (2.0f, 0.0f);
    meter->setRmsLevel (6.0f, false);
    EXPECT_EQ (at (paint (*meter), 25, 0), juce::Colours::white) << "on the red bar the marker takes red's contrasting colour";

    for (const float rms : { notANumber, inf, -inf, 12.0f })
    {
        SCOPED_TRACE (rms);
        meter = makeMeter ({ true });
        meter->setRmsLevel (rms, false);
        EXPECT_EQ (countPixels (paint (*meter), { 0, 0, width, height }, [] (int, int, juce::Colour c) { return c != flatBackground; }), 0);
    }
}

TEST (VuMeterComponent, ClipBandNeedsTheIndicatorAndAHoldAboveFullScale)
{
    struct Case
    {
        bool clipIndicator;
        float holdGain;
        bool band;
    };

    const Case cases[] = { { true, 1.01f, true }, { true, 1.0f, false }, { false, 1.01f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.holdGain) + (c.clipIndicator ? " with indicator" : " without"));
        auto meter = makeMeter ({ true, c.clipIndicator });
        meter->setLevels (0.5f, c.holdGain);
        const auto image = paint (*meter);

        EXPECT_EQ (meter->isClipped(), c.band);
        EXPECT_EQ (countPixels (image, { 0, 0, width, 14 }, [] (int, int, juce::Colour col) { return col == red; }) == width * 14, c.band);
        EXPECT_NE (at (image, 14, 0), red) << "the band is 14 pixels high";
    }
}

TEST (VuMeterComponent, DeviationBarRunsBetweenTheZeroDecibelLineAndThePeak)
{
    struct Case
    {
        float gain;
        int firstRow, lastRow; // green rows
    };

    const Case cases[] = {
        { 2.0f, 25, 50 },  // +6 dB: from the peak down to the 0 dB line, both included
        { 0.5f, 50, 74 },  // -6 dB: from the 0 dB line down to the peak
        { 1.0f, 50, 50 },  // at 0 dB: a single row
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.gain);
        auto meter = makeMeter ({ true, false, true });
        meter->setLevels (c.gain, c.gain);
        const auto image = paint (*meter);

        for (int row = 0; row < height; ++row)
            ASSERT_EQ (at (image, row), (row >= c.firstRow && row <= c.lastRow) ? green : flatBackground) << "row " << row << " (no hold line either)";
    }
}

TEST (VuMeterComponent, ShadedAndFlatBackgrounds)
{
    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    auto shaded = makeMeter();
    auto flat = makeMeter ({ true });

    store->setColour (QxLib::SkinColourIds::FlatDesign_Level_Meter_Background, juce::Colour (0xff203040));
    store->getReferenceBroadcaster().dispatchPendingMessages();

    for (auto* meter : { shaded.get(), flat.get() })
        meter->setLevels (1.0f, 0.0f);

    const auto s = paint (*shaded);
    EXPECT_EQ (at (s, 20), shadedBackground);
    const auto shade = [] (juce::Colour c, juce::uint32 black) { return c.overlaidWith (juce::Colour (black)); };
    EXPECT_TRUE (nearlyEqual (at (s, 21), shade (juce::Colour (0xff383838), 0x73000000))) << "odd rows: darker grey, shaded";
    EXPECT_TRUE (nearlyEqual (at (s, 151), shade (green, 0x73000000))) << "the shade lies over the bar";
    EXPECT_TRUE (nearlyEqual (at (s, 150, 0), shade (green, 0x73000000))) << "left edge";
    EXPECT_TRUE (nearlyEqual (at (s, 150, 1), shade (green, 0x4c000000)));
    EXPECT_TRUE (nearlyEqual (at (s, 150, 2), shade (green, 0x26000000)));
    EXPECT_EQ (at (s, 150, 3), green);
    EXPECT_TRUE (nearlyEqual (at (s, 0), shade (shadedBackground, 0x73000000))) << "top edge";

    const auto f = paint (*flat);
    EXPECT_EQ (at (f, 20), juce::Colour (0xff203040)) << "the skin's meter background";
    EXPECT_EQ (at (f, 21), juce::Colour (0xff203040));
    EXPECT_EQ (at (f, 151), green);
    EXPECT_EQ (at (f, 150, 0), green);
    EXPECT_EQ (at (f, 0, 0), juce::Colour (0xff203040)) << "the default outline is transparent";

    store->setColour (QxLib::SkinColourIds::FlatDesign_Level_Meter_Outline, juce::Colours::white);
    store->getReferenceBroadcaster().dispatchPendingMessages();
    const auto outlined = paint (*flat);
    EXPECT_EQ (at (outlined, 0, 0), juce::Colours::white);
    EXPECT_EQ (at (outlined, 150, width - 1), juce::Colours::white);
    EXPECT_EQ (at (outlined, 150, 1), green);
}

//==============================================================================
TEST (VuNeedle, NeedleTurnsAboutThePivotAndTheHubSitsOnTheBottomEdge)
{
    const juce::Colour needleGrey (0xff757575);
    VuNeedle needle;
    needle.setSize (100, 100);
    needle.setNeedleLength (80);
    needle.setPivotOffset (-50.0); // pivot at (50, 50)

    auto paintNeedle = [&needle] { return render (100, 100, [&needle] (juce::Graphics& g) { needle.paint (g); }); };

    auto image = paintNeedle();
    EXPECT_EQ (image.getPixelAt (50, 40), needleGrey) << "upright: from row 20 to the bottom";
    EXPECT_EQ (image.getPixelAt (50, 15).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (57, 60).getAlpha(), 0) << "faint shadow 7 pixels right and down";
    EXPECT_LT (image.getPixelAt (57, 60).getAlpha(), 0x20);

    needle.setAngle (juce::MathConstants<double>::halfPi);
    image = paintNeedle();
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (70, 50), needleGrey)) << "a quarter turn clockwise points right";
    EXPECT_EQ (image.getPixelAt (50, 30).getAlpha(), 0);

    juce::Image hub (juce::Image::ARGB, 10, 10, true);
    hub.clear (hub.getBounds(), juce::Colours::blue);
    needle.setImage (hub);
    image = paintNeedle();
    EXPECT_EQ (image.getPixelAt (45, 99), juce::Colours::blue);
    EXPECT_EQ (image.getPixelAt (54, 95), juce::Colours::blue);
    EXPECT_EQ (image.getPixelAt (50, 94).getAlpha(), 0) << "centred on the bottom edge, half of it below";
}
