#include "analysis/SpectrumDisplayFixture.h"
#include "processor/SkinColourIdentifiers.h"
#include "support/RenderProbe.h"

#include <gtest/gtest.h>

#include <limits>

using namespace PelmoraTest;
using QxLib::SpectrumDisplayComponent;
using RenderState = SpectrumDisplayComponent::RenderState;

namespace
{
const juce::Colour white (0xffffffff);

/** Whether the colour is c over the background b at the opacity, within a tolerance. */
bool isBlend (juce::Colour pixel, juce::Colour b, juce::Colour c, float opacity, int tolerance = 3)
{
    return nearlyEqual (pixel, b.interpolatedWith (c, opacity), tolerance);
}
} // namespace

TEST (SpectrumPainting, VerticalGradientFillsTheClipOnlyForOneColour)
{
    const juce::Colour top (0xff102030), bottom (0xff80a0c0);

    // Equal colours fill the whole clip region, also beyond the given width.
    auto flat = render (20, 10, [&] (juce::Graphics& g) { SpectrumDisplayComponent::fillVerticalGradient (g, 10, 10, top, top); });
    EXPECT_EQ (flat.getPixelAt (15, 5), top);

    auto ramp = render (20, 10, [&] (juce::Graphics& g) { SpectrumDisplayComponent::fillVerticalGradient (g, 10, 10, top, bottom); });
    EXPECT_TRUE (nearlyEqual (ramp.getPixelAt (5, 0), top, 8));
    EXPECT_TRUE (nearlyEqual (ramp.getPixelAt (5, 9), bottom, 16));
    EXPECT_TRUE (nearlyEqual (ramp.getPixelAt (5, 5), top.interpolatedWith (bottom, 0.55f), 8));
    EXPECT_EQ (ramp.getPixelAt (15, 5).getAlpha(), 0) << "a gradient stays inside width x height";

    auto line = render (20, 10, [&] (juce::Graphics& g) { SpectrumDisplayComponent::fillVerticalGradient (g, 10, 1, top, bottom); });
    EXPECT_EQ (line.getPixelAt (5, 0), bottom);
    EXPECT_EQ (line.getPixelAt (5, 1).getAlpha(), 0);
}

TEST (SpectrumPainting, PeakLabelTexts)
{
    struct Case { double hz; const char* frequency; const char* note; };
    const Case cases[] = {
        { 440.0, "440Hz", "A" },
        { 1234.5, "1.23kHz", "D# -13" },
        { 999.7, "1000Hz", "B +21" },
        { 27.5, "28Hz", "A" },
    };

    for (const auto& k : cases)
    {
        const float lf = std::log ((float) k.hz);
        EXPECT_EQ (RenderState::frequencyText (lf), k.frequency) << k.hz;
        // The name, a space, then the cents text with its own leading space.
        EXPECT_EQ (RenderState::noteText (lf).removeCharacters (" "), juce::String (k.note).removeCharacters (" ")) << k.hz;
        EXPECT_TRUE (RenderState::noteText (lf).startsWith (juce::String (k.note).upToFirstOccurrenceOf (" ", false, false) + " "));
    }
}

TEST (SpectrumPainting, PixelPositionsAreLimitedToTheDisplayBeforeTheyBecomeInts)
{
    const auto inf = std::numeric_limits<float>::infinity();
    struct Case { float position; int size, expected; };
    const Case cases[] = { { 12.7f, 200, 12 }, { -3.0f, 200, 0 }, { 1.0e30f, 200, 200 }, { inf, 200, 200 },
                           { -inf, 200, 0 }, { std::numeric_limits<float>::quiet_NaN(), 200, 0 }, { 5.0f, -1, 0 } };

    for (const auto& k : cases)
        EXPECT_EQ (RenderState::clampedPixel (k.position, k.size), k.expected) << k.position << " in " << k.size;
}

TEST (SpectrumPainting, GlyphTextIsPlacedSqueezedAndJustified)
{
    RenderState rs;
    rs.buildGlyphTable();
    const juce::Font font (rs.glyphFont.withHeight (10.0f));

    auto bounds = [&] (const juce::String& text, float w, int justification)
    {
        return paintedBounds (render (200, 40, [&] (juce::Graphics& g)
        {
            g.setColour (juce::Colours::black);
            rs.drawText (g, font, text, 10.0f, 10.0f, w, 20.0f, justification);
        }), 60);
    };

    const auto left = bounds ("HH", 100.0f, juce::Justification::centredLeft);
    const auto centre = bounds ("HH", 100.0f, juce::Justification::centred);
    const auto right = bounds ("HH", 100.0f, juce::Justification::centredRight);
    ASSERT_FALSE (left.isEmpty());
    EXPECT_NEAR (left.getX(), 10, 1);
    EXPECT_NEAR (centre.getCentreX(), 60, 3);
    EXPECT_NEAR (right.getRight(), 110, 4) << "the pen's spacing after the last glyph counts to the width";
    EXPECT_NEAR (centre.getCentreY(), 20, 2) << "vertically centred in 10 .. 30";
    EXPECT_NEAR (left.getHeight(), 7, 2) << "capital height of a 10 px font";

    const auto squeezed = bounds ("HHHHHHHHHHHHHHHHHHHH", 30.0f, juce::Justification::centredLeft);
    EXPECT_GE (squeezed.getX(), 10);
    EXPECT_LE (squeezed.getRight(), 41);

    const auto twoLines = bounds ("H\nH", 100.0f, juce::Justification::topLeft);
    EXPECT_GE (twoLines.getHeight(), 16) << "a line feed starts a second line one font height lower";
    EXPECT_LE (twoLines.getWidth(), 9);

    EXPECT_TRUE (bounds (juce::String::fromUTF8 ("\xc3\xa9\xe2\x82\xac"), 100.0f, juce::Justification::centred).isEmpty())
        << "characters outside the table are skipped";
}

//==============================================================================
using SpectrumPaintingOnDisplay = SpectrumDisplayFixture;

TEST_F (SpectrumPaintingOnDisplay, SkinChangesReachTheBackgroundAndTheFocusBandContrastsWithIt)
{
    auto& d = makeDisplay();
    feedSine (1000.0, 0.1, 0.2);
    d.resized();
    thread.setFocusRange (0.25f, 0.75f);

    struct Case { juce::Colour background; bool darker; };

    for (const auto& k : { Case { white, true }, Case { juce::Colour (0xff000000), false } })
    {
        store->setColour (QxLib::SkinColourIds::Spectrum_Display_Background_Top, k.background);
        store->setColour (QxLib::SkinColourIds::Spectrum_Display_Background_Bottom, k.background);
        store->getReferenceBroadcaster().dispatchPendingMessages();

        const auto image = snapshot();
        const auto outside = image.getPixelAt (20, 100);
        const auto inside = image.getPixelAt (150, 100);
        EXPECT_EQ (outside, k.background);
        const auto expected = k.background.interpolatedWith (k.darker ? juce::Colours::black : juce::Colours::white, 0.22f);
        EXPECT_TRUE (nearlyEqual (inside, expected, 2)) << inside.toDisplayString (true);

        // " Peak Focus " is written at the top of the band in the background colour.
        EXPECT_GT (countPixels (image, { 100, 0, 200, 20 }, [&] (int, int, juce::Colour c) { return nearlyEqual (c, k.background, 40); }), 20);
        EXPECT_EQ (countPixels (image, { 100, 25, 200, 50 }, [&] (int, int, juce::Colour c) { return nearlyEqual (c, k.background, 40); }), 0);
    }

    store->resetToDefaults (QxLib::SkinGroupSet {});
}

TEST_F (SpectrumPaintingOnDisplay, ASineThroughTheThreadFillsItsColumnFromItsLevel)
{
    auto& d = makeDisplay();
    d.resized();
    const double hz = 342.0 * fs / 16384.0;   // 1001.95 Hz, on a bin of the FFT
    feedSine (hz, 0.1, 1.5);                   // -20 dB
    takeLatest (d);

    const auto image = snapshot();
    const int x = columnOf (hz);
    const float top = height - (-20.0f + 72.0f) / 60.0f * height;   // 26.7
    EXPECT_EQ (image.getPixelAt (x, 24), white) << "above the level";
    EXPECT_NE (image.getPixelAt (x, 29), white) << "below the level";
    EXPECT_NE (image.getPixelAt (x, 150), white);
    EXPECT_EQ (image.getPixelAt (x, 150), image.getPixelAt (x, 190)) << "one fill colour down to the floor";

    // The fill's top edge lies on the level, with sub-pixel coverage on its first row.
    const auto fill = image.getPixelAt (x, 150);
    float covered = 0.0f;
    for (int y = 0; y < height; ++y)
        covered += (255.0f - (float) image.getPixelAt (x, y).getGreen()) / (255.0f - (float) fill.getGreen());
    EXPECT_NEAR ((float) height - covered, top, 1.0f);

    // Far from the sine the spectrum stays at the floor.
    EXPECT_EQ (image.getPixelAt (columnOf (100.0), 100), white);
}

TEST_F (SpectrumPaintingOnDisplay, APeakLabelSitsAboveItsPeakWithItsTextAndOpacity)
{
    auto& d = makeDisplay();
    feedSine (1000.0, 0.0, 0.2);
    d.resized();

    struct Case { float remainingHold; float opacity; };

    for (const auto& k : { Case { 1.0f, 0.9f }, Case { 0.5f, 0.9f }, Case { 0.25f, 0.45f } })
    {
        SCOPED_TRACE (k.remainingHold);
        // A peak 10 px below the top: level -15 dB in -72 .. -12 on 200 px.
        Peak p { -15.0f, std::log (1000.0f), k.remainingHold, 0 };
        show (makeResult (-72.0f, -12.0f, { p }));
        ASSERT_EQ (rowOf (-15.0f), 10);

        const auto image = snapshot();
        const int c = columnOf (1000.0);
        const auto fill = d.renderState.channelColours.at (0).fill;

        // Box from x c - 19 to c + 20 and y 0 to 18; its pointer ends at y 27.
        EXPECT_TRUE (isBlend (image.getPixelAt (c - 17, 9), white, fill, k.opacity)) << image.getPixelAt (c - 17, 9).toDisplayString (true);
        EXPECT_TRUE (isBlend (image.getPixelAt (c + 18, 2), white, fill, k.opacity));
        EXPECT_EQ (image.getPixelAt (c - 22, 9), white);
        EXPECT_EQ (image.getPixelAt (c - 17, 21), white) << "beside the pointer";
        EXPECT_NE (image.getPixelAt (c, 24), white) << "inside the pointer";
        EXPECT_EQ (image.getPixelAt (c, 29), white) << "below the tip";

        // The frequency and the note are written inside the box, in a colour apart from its fill.
        const auto boxFill = white.interpolatedWith (fill, k.opacity);
        const int textPixels = countPixels (image, { c - 16, 1, 33, 17 }, [&] (int, int, juce::Colour px)
                                            { return ! nearlyEqual (px, boxFill, 40); });
        EXPECT_GT (textPixels, 30);
    }
}

TEST_F (SpectrumPaintingOnDisplay, PaintingRules)
{
    auto& d = makeDisplay();
    feedSine (1000.0, 0.0, 0.2);
    d.resized();
    auto& rs = d.renderState;

    // Three channels; the strip at x 100 .. 110 is shared by channels 0 and 2 (subset 5).
    configuration.setChannelColourArray ({ juce::Colour (0xffff0000), juce::Colour (0xff00ff00), juce::Colour (0xff0000ff) });
    auto shared = makeResult (-72.0f, -12.0f, {}, 3);
    shared.curves[5].push_back ({ 100.0f, 50.0f, 10.0f, 150.0f });
    shared.curves[1].push_back ({ 200.0f, 50.0f, 10.0f, 150.0f });
    shared.curves[4].push_back ({ 300.0f, 50.0f, 10.0f, 150.0f });

    configuration.setMixColours (false);
    show (shared);
    auto image = snapshot();
    EXPECT_EQ (image.getPixelAt (105, 100), rs.channelColours.at (2).fill);
    EXPECT_EQ (image.getPixelAt (305, 100), rs.channelColours.at (2).fill);
    EXPECT_EQ (image.getPixelAt (205, 100), rs.channelColours.at (0).fill);

    configuration.setMixColours (true);
    image = snapshot();
    const auto mixed = image.getPixelAt (105, 100);
    EXPECT_NE (mixed, rs.channelColours.at (0).fill);
    EXPECT_NE (mixed, rs.channelColours.at (2).fill);
    const float lightness = (rs.channelColours[0].lab.L + rs.channelColours[2].lab.L) / 2.0f;
    const float expectedL = (lightness + juce::jmax (rs.channelColours[0].lab.L, rs.channelColours[2].lab.L)) / 2.0f;
    EXPECT_NEAR (QxLib::LabColour::fromRGB (mixed).L, expectedL, 1.0f);

    // The CPU warning and the statistics line.
    rs.cpuLoad = 0.98f;
    configuration.setShowStatisticalData (true);
    rs.statisticsText = "statistics";
    image = snapshot();
    EXPECT_EQ (image.getPixelAt (width - 59, 11), juce::Colour (0xffff0000));
    EXPECT_EQ (image.getPixelAt (width - 31, 24), juce::Colour (0xffff0000));
    EXPECT_NE (image.getPixelAt (width - 61, 11), juce::Colour (0xffff0000));
    EXPECT_NE (image.getPixelAt (width - 59, 26), juce::Colour (0xffff0000));
    EXPECT_GT (countPixels (image, { width - 60, 10, 30, 15 }, [] (int, int, juce::Colour c) { return c.getBrightness() > 0.9f && c.getSaturation() < 0.2f; }), 10)
        << "white text on the red box";

    const auto dark = [] (int, int, juce::Colour c) { return c.getBrightness() < 0.3f; };
    EXPECT_GT (countPixels (image, { 0, height - 30, width, 20 }, dark), 20);
    EXPECT_EQ (countPixels (image, { 0, height - 10, 100, 10 }, dark), 0);

    rs.cpuLoad = 0.97f;
    configuration.setShowStatisticalData (false);
    image = snapshot();
    EXPECT_EQ (image.getPixelAt (width - 59, 11), white);
    EXPECT_EQ (countPixels (image, { 0, height - 30, 100, 20 }, dark), 0);

    // An empty level range draws no spectrum.
    auto flat = shared;
    flat.displayMaxDb = flat.displayMinDb;
    show (flat);
    EXPECT_EQ (snapshot().getPixelAt (205, 100), white);
}

TEST_F (SpectrumPaintingOnDisplay, ShineStripsHoldCurveAndFloorShading)
{
    auto& d = makeDisplay();
    feedSine (1000.0, 0.0, 0.2);
    d.resized();

    auto result = makeResult (-72.0f, -12.0f);
    result.curves[1].push_back ({ 100.0f, 50.0f, 10.0f, 150.0f });
    result.shineStrips1.resize (2);
    result.shineStrips2.resize (2);
    result.shineStrips3.resize (2);
    result.shineStrips1[1].push_back ({ 100.0f, 44.0f, 10.0f, 2.0f });
    result.holdCurve.startNewSubPath (0.0f, 30.5f);
    result.holdCurve.lineTo ((float) width, 30.5f);
    show (result);

    auto image = snapshot();
    EXPECT_TRUE (isBlend (image.getPixelAt (105, 45), white, juce::Colours::black, 15.0f / 255.0f, 2)) << "shine strip";
    EXPECT_TRUE (isBlend (image.getPixelAt (300, 30), white, juce::Colours::black, 128.0f / 255.0f, 3)) << "hold curve";

    // The floor shading darkens the lower half towards the bottom background colour.
    {
        const juce::ScopedLock sl (d.renderState.valuesLock);
        d.renderState.backgroundBottomColour = juce::Colour (0xff000000);
    }

    const auto plain = snapshot();
    configuration.setThreeDEffectID (1);
    const auto shaded = snapshot();
    EXPECT_EQ (shaded.getPixelAt (105, 95), plain.getPixelAt (105, 95)) << "the upper half stays";
    EXPECT_TRUE (isBlend (shaded.getPixelAt (105, 199), plain.getPixelAt (105, 199), juce::Colours::black, 0.29f, 4))
        << "the spectrum near the floor turns towards the bottom colour";
}
