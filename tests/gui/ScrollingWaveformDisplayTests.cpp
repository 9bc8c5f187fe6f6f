// The scrolling waveform display's painting under a clock the test controls: the smoothed paint
// period and its overlay, channel colours, the zero lines and the outline.
#include <gtest/gtest.h>

#include "gui/LabColour.h"
#include "gui/ScrollingWaveformDisplay.h"
#include "processor/SkinColourIdentifiers.h"
#include "support/RenderProbe.h"

#include <algorithm>
#include <vector>

using QxLib::ScrollingWaveformDisplay;
using namespace PelmoraTest;
namespace Ids = QxLib::SkinColourIds;

namespace
{
// Test subclass whose clock is a plain field, so the display measures only the gaps the test adds
// through paintAfter and never the real time between paints.
struct TestDisplay : ScrollingWaveformDisplay
{
    using ScrollingWaveformDisplay::ScrollingWaveformDisplay;

    // The display reads its time here, so every paint sees exactly the value of nowMs.
    juce::int64 getCurrentTimeMs() const override { return nowMs; }

    // The clock moves before the paint, so this paint measures exactly `milliseconds` since the
    // previous one; render draws the display's paint into an image of the display's own size.
    juce::Image paintAfter (juce::int64 milliseconds)
    {
        nowMs += milliseconds;
        return render (getWidth(), getHeight(), [this] (juce::Graphics& g) { paint (g); });
    }

    // Only the differences added by paintAfter are under the test's control; the start is the real
    // clock.
    juce::int64 nowMs = juce::Time::currentTimeMillis();
};

/** Distinct skin colours for the display (restored afterwards) and a 120 x 100 display. */
struct ScrollingWaveformFixture : ::testing::Test
{
    // A SharedResourcePointer shares one store instance among all its holders, so colours set here
    // are the ones the display's colour lookups see.
    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    // Each element gets its own colour, so a pixel's colour shows what painted it.
    const juce::Colour background { 0xff102030 }, general { 0xff00ff00 }, outline { 0xffff00ff };
    // One colour for each of the four numbered waveform ids; the channel test shows that channels
    // past the fourth use `general` instead.
    const juce::Colour channelColours[4] { juce::Colour (0xff0000ff), juce::Colour (0xffff0000),
                                           juce::Colour (0xff00ffff), juce::Colour (0xffffff00) };

    // Colour changes reach the display only through the store's broadcaster, so pending messages
    // are dispatched before any paint reads them.
    void SetUp() override
    {
        setBackground (background);
        store->setColour (Ids::Scrolling_Waveform_Waveform, general);
        store->setColour (Ids::Scrolling_Waveform_Waveform1, channelColours[0]);
        store->setColour (Ids::Scrolling_Waveform_Waveform2, channelColours[1]);
        store->setColour (Ids::Scrolling_Waveform_Waveform3, channelColours[2]);
        store->setColour (Ids::Scrolling_Waveform_Waveform4, channelColours[3]);
        store->setColour (Ids::Scrolling_Waveform_Outline, outline);
        store->getReferenceBroadcaster().dispatchPendingMessages();
        // Every pixel coordinate in the tests assumes this 120 x 100 size.
        display.setSize (120, 100);
    }

    // The store outlives the test, so each id is returned to its default and the change is
    // dispatched; otherwise later tests would inherit these colours.
    void TearDown() override
    {
        for (const auto* id : { &Ids::Scrolling_Waveform_Background, &Ids::Scrolling_Waveform_Waveform,
                                &Ids::Scrolling_Waveform_Waveform1, &Ids::Scrolling_Waveform_Waveform2,
                                &Ids::Scrolling_Waveform_Waveform3, &Ids::Scrolling_Waveform_Waveform4,
                                &Ids::Scrolling_Waveform_Outline })
            store->clearInitialised (*id);
        store->getReferenceBroadcaster().dispatchPendingMessages();
    }

    // Dispatching at once lets the very next paint use the new background.
    void setBackground (juce::Colour colour)
    {
        store->setColour (Ids::Scrolling_Waveform_Background, colour);
        store->getReferenceBroadcaster().dispatchPendingMessages();
    }

    TestDisplay display { 1 };
};
} // namespace

// Smoothing moves the period 10% of the way toward each measured gap, so after 300 gaps of 10 ms
// the distance left from the start is scaled by 0.9^300 and is negligible.
TEST_F (ScrollingWaveformFixture, PaintsTenMillisecondsApartShowOneHundredHertz)
{
    display.setHasData (0, true);
    display.setCounter (7);
    // Level 6 turns the overlay on; the end of this test shows that level 5 does not.
    display.setDiagnosticLevel (6);

    for (int i = 0; i < 300; ++i)
        display.paintAfter (10);

    EXPECT_NEAR (display.getFramePeriodMs(), 10.0f, 1e-4f);
    // The overlay reads 1000 / 10 ms = 100.00 Hz, followed by the counter set above.
    const auto image = display.paintAfter (10);

    // The overlay, white on the background, away from the zero line and the outline.
    const auto expected = render (120, 100, [&] (juce::Graphics& g)
                                  {
                                      g.fillAll (background);
                                      g.setColour (juce::Colours::white);
                                      g.drawFittedText ("100.00Hz\n7", { 0, 0, 120, 100 }, juce::Justification::centred, 2);
                                  });
    // Starts at x 1 and row 21 and ends at row 98, leaving out the one-pixel outline and the zero
    // line at row 20 that the zero-line test finds for one whole channel.
    const juce::Rectangle<int> textArea { 1, 21, 118, 78 };
    // More than 20 white pixels shows that the overlay was drawn in white on this dark background.
    EXPECT_GT (countPixels (image, textArea, [] (int, int, juce::Colour c) { return c == juce::Colours::white; }), 20);
    EXPECT_EQ (countPixels (image, textArea, [&] (int x, int y, juce::Colour c) { return c != expected.getPixelAt (x, y); }), 0)
        << "the overlay reads 100.00Hz and the counter";

    // Level 5 draws no overlay.
    display.setDiagnosticLevel (5);
    const auto plain = display.paintAfter (10);
    EXPECT_EQ (countPixels (plain, textArea, [&] (int, int, juce::Colour c) { return c != background; }), 0);
}

// Each case paints 20 ms after the previous paint, takes the smoothed period, then paints after
// the case's gap; the period must move a tenth of the way toward the gap, capped at 1000. If
// `before` were 20, a gap of 300 would give 20 + 280 * 0.1 = 48.
TEST_F (ScrollingWaveformFixture, GapsBetweenPaintsCountAtMostOneSecond)
{
    struct Case
    {
        juce::int64 gap;
        // The value that the smoothing should take in for this gap.
        float counted;
    };

    // 5000 counts as 1000, and a gap of 0 pulls the period 10% toward zero.
    const Case cases[] = { { 10, 10.0f }, { 300, 300.0f }, { 1000, 1000.0f }, { 5000, 1000.0f }, { 0, 0.0f } };

    for (const auto& c : cases)
    {
        display.paintAfter (20);
        const float before = display.getFramePeriodMs();
        display.paintAfter (c.gap);
        EXPECT_FLOAT_EQ (display.getFramePeriodMs(), before + (c.counted - before) * 0.1f) << "gap " << c.gap;
    }
}

// No channel inside the count has data, so not even the outline, the zero lines or a level 10
// overlay may appear; checking both a dark and a white background catches any colour that depends
// on the background.
TEST_F (ScrollingWaveformFixture, WithoutDataOnlyTheBackgroundIsPainted)
{
    display.setNumChannels (3);

    for (int channel = 0; channel < 5; ++channel)
        display.setShape (channel, juce::RectangleList<float> (juce::Rectangle<float> (10.0f, 30.0f, 100.0f, 40.0f)));

    display.setHasData (4, true); // beyond the channel count
    display.setDiagnosticLevel (10);

    for (const auto bg : { background, juce::Colour (0xffffffff) })
    {
        setBackground (bg);
        const auto image = display.paintAfter (10);
        EXPECT_EQ (countPixels (image, image.getBounds(), [&] (int, int, juce::Colour c) { return c != bg; }), 0);
    }
}

// Shape n is 10 px wide and starts at x = 16n + 4, so x = 16n + 9 is its centre; for example,
// channel 2 covers x 36 to 46 and is sampled at 41.
TEST_F (ScrollingWaveformFixture, ChannelsTakeTheirColoursAndChannelsWithoutDataAreSkipped)
{
    display.setNumChannels (7);

    for (int channel = 0; channel < 7; ++channel)
    {
        display.setShape (channel, juce::RectangleList<float> (
                                       juce::Rectangle<float> ((float) (channel * 16 + 4), 40.0f, 10.0f, 20.0f)));
        display.setHasData (channel, channel != 5);
    }

    const auto image = display.paintAfter (10);
    // Channels 0 to 3 take their numbered colours, 4 and 6 take the general waveform colour, and 5
    // has no data, so it shows the background.
    const juce::Colour expected[] = { channelColours[0], channelColours[1], channelColours[2], channelColours[3],
                                      general, background, general };

    for (int channel = 0; channel < 7; ++channel)
        EXPECT_EQ (image.getPixelAt (channel * 16 + 9, 50), expected[channel]) << "channel " << channel;

    // x 2 lies inside the outline but left of the first shape, which starts at x 4.
    EXPECT_EQ (image.getPixelAt (2, 50), background) << "between the shapes";
}

// One whole channel puts its zero line at row 20, and split mode uses rows 10 and 90; the line
// colour is the background with the half-alpha contrasting colour overlaid once for each channel
// that has data.
TEST_F (ScrollingWaveformFixture, ZeroLinesAndOutlineOncePerPaintedChannel)
{
    struct Case
    {
        bool split;
        int channelsWithData;
        juce::Colour bg;
        // The rows at column 60 that must show the line; every other inner row must be background.
        std::vector<int> lineRows;
    };

    const Case cases[] = {
        { false, 1, background, { 20 } },
        { true, 1, background, { 10, 90 } },
        { false, 1, juce::Colour (0xffffffff), { 20 } },
        { true, 2, juce::Colour (0xffffffff), { 10, 90 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.split ? "split, " : "whole, ") + juce::String (c.channelsWithData));
        setBackground (c.bg);
        // The display persists across cases, so the channel state is set again in full each time.
        display.setNumChannels (2);
        display.setHasData (0, true);
        display.setHasData (1, c.channelsWithData > 1);
        display.setSplit (c.split);

        const auto image = display.paintAfter (10);
        const auto k = QxLib::getContrastingTextColour (c.bg).withAlpha ((juce::uint8) 0x80);
        auto line = c.bg;

        // With two channels, each pass blends the colour half-way again toward the contrasting
        // colour, so the line is darker than with one.
        for (int i = 0; i < c.channelsWithData; ++i)
            line = line.overlaidWith (k);

        // Rows 0 and 99 are outline, so only the inner rows are checked.
        for (int y = 1; y < 99; ++y)
        {
            const bool isLine = std::find (c.lineRows.begin(), c.lineRows.end(), y) != c.lineRows.end();
            // A tolerance of 2 allows for rounding in the alpha blends.
            EXPECT_TRUE (nearlyEqual (image.getPixelAt (60, y), isLine ? line : c.bg, 2)) << "row " << y;
        }

        // The outline covers the middle of each edge and a corner.
        for (const auto& p : { juce::Point<int> (0, 50), juce::Point<int> (119, 50), juce::Point<int> (60, 0),
                               juce::Point<int> (60, 99), juce::Point<int> (0, 0) })
            EXPECT_EQ (image.getPixelAt (p.x, p.y), outline) << p.toString();

        // x 1 is background, so the outline is one pixel wide.
        EXPECT_EQ (image.getPixelAt (1, 50), c.bg);
    }
}
