// The curves, the grid, the read-out and the range of the equalizer's curve display, checked on
// pixels of offscreen renderings over a live Core.
#include "CurveDisplayFixture.h"

#include "processor/SkinColourIdentifiers.h"

#include "processor/GuiIdentifiers.h"

#include <cmath>
#include <limits>

using namespace PelmoraTest;
using QxLib::Equalizer::frequencyToDisplayPosition;

namespace
{
bool isBlue (juce::Colour c)
{
    // Only strongly blue pixels with little red or green count, so the grey grid, the dark curves
    // and the orange fill are not picked up.
    return c.getBlue() > 200 && c.getRed() < 120 && c.getGreen() < 120;
}

int countBluePixels (const juce::Image& image)
{
    // Scans every pixel; the counts serve as a test of whether any phase curve is drawn at all.
    int n = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += isBlue (image.getPixelAt (x, y)) ? 1 : 0;

    return n;
}
} // namespace

using CurveDisplayCurves = CurveDisplayFixture;

TEST_F (CurveDisplayCurves, BellOfSixDecibelsDrawsItsPeakAQuarterOfTheHalfHeightAboveTheMiddle)
{
    setBand (0, bellType, 1000.0, 6.0);
    const auto image = snapshot();
    review ("h58b-bell");

    const int column = columnOf (1000.0);
    const int row = (int) rowOf (6.0);   // 200 / 2 - 6 / 24 * 100 = 75
    ASSERT_EQ (row, 75);

    // The grid line at 1 kHz shares the column; the curve is the darkest thing in it.
    const int found = darkestRow (image, column);
    // An antialiased stroke may darken the row above most, so either row is accepted.
    EXPECT_TRUE (found == row || found == row - 1) << "darkest row " << found;
    EXPECT_LT (image.getPixelAt (column, row).getBrightness(), 0.75f);
    // Column + 1 avoids the 1 kHz grid line; 10 rows above the peak there must be near white
    // background.
    EXPECT_GT (image.getPixelAt (column + 1, row - 10).getBrightness(), 0.9f) << "nothing above the curve";
    EXPECT_LT (image.getPixelAt (column + 1, row).getBrightness(), 0.75f);

    // Far from the bell the curve lies on the 0 dB line.
    const int flatColumn = columnOf (40.0);
    const int flatRow = darkestRow (image, flatColumn);
    EXPECT_NEAR (flatRow, height / 2, 1);
}

TEST_F (CurveDisplayCurves, CurvesEndAtHalfTheDisplayRateAndContinueFlatToTheRightEdge)
{
    // At 32 kHz the curves stop at 16 kHz, half the rate.
    owner.prepare (2, 32000.0);
    setBand (0, highShelfType, 4000.0, 12.0);
    const auto image = snapshot();
    review ("h58b-rate32k");

    const int last = columnOf (16000.0);
    // last - 1 is still inside the computed curve, where the shelf keeps it more than 5 px above
    // the middle.
    const int rowAtEdge = darkestRow (image, last - 1);
    EXPECT_LT (rowAtEdge, height / 2 - 5) << "the shelf lifts the curve up to 16 kHz";

    // Every column from 16 kHz to the last but one must stay within a row of the edge value, which
    // shows a flat continuation.
    for (int column = last + 1; column < width - 1; ++column)
        EXPECT_NEAR (darkestRow (image, column), rowAtEdge, 1) << "column " << column;

    // The paths end in one horizontal line to the right edge.
    const auto bounds = view().curves.getReference (0).getBounds();
    // The path reaches half a pixel past the width, so its stroke covers the last column.
    EXPECT_FLOAT_EQ (bounds.getRight(), (float) width + 0.5f);
}

TEST_F (CurveDisplayCurves, AMidBandDrawsOnlyTheMidCurveAndLeavesTheOthersFlatOrAbsent)
{
    setBand (0, bellType, 1000.0, 12.0);
    // Mode 1 assigns the band to the mid curve only, as the test name states.
    setParameter (0, modeSlot, QxLib::Equalizer::channelModeToNormalised (1));
    view().updateCurvesAndKnobs();

    const auto& curves = view().curves;
    ASSERT_EQ (curves.size(), CurveDisplay::numCurves);
    // A bounds height of 0 means curve 0 is a flat line, not missing; curves 2 and above must be
    // empty instead.
    EXPECT_FLOAT_EQ (curves.getReference (0).getBounds().getHeight(), 0.0f) << "no All band: flat";
    EXPECT_NEAR (curves.getReference (1).getBounds().getY(), rowOf (12.0), 1.0);

    for (int i = 2; i < CurveDisplay::numCurves; ++i)
        EXPECT_TRUE (curves.getReference (i).isEmpty()) << "curve " << i << " is not drawn";

    const auto image = snapshot();
    review ("h58b-mid-band");
    const int column = columnOf (1000.0) + 2;
    EXPECT_LT (image.getPixelAt (column, (int) rowOf (12.0)).getBrightness(), 0.75f) << "the mid curve";
    // The flat all-channel curve is still drawn on the middle row.
    EXPECT_LT (image.getPixelAt (column, height / 2).getBrightness(), 0.75f) << "the flat curve of all channels";
}

TEST_F (CurveDisplayCurves, PhaseCurveIsDrawnInBlueOnlyWhenTheSettingsAskForIt)
{
    setBand (0, bellType, 1000.0, 12.0);
    // With the phase setting off there is no blue at all, not just a little.
    EXPECT_EQ (countBluePixels (snapshot()), 0);

    core().settings.setBool (QxLib::GuiIds::ShowPhase(), true);
    const auto image = snapshot();
    review ("h58b-phase");
    // More blue pixels than half the width means a line that spans at least half of the display.
    EXPECT_GT (countBluePixels (image), width / 2);

    core().settings.setBool (QxLib::GuiIds::ShowPhase(), false);
    EXPECT_EQ (countBluePixels (snapshot()), 0);
}

TEST_F (CurveDisplayCurves, FailedAndBypassedBandsAreLeftOutOfTheCurves)
{
    struct Case
    {
        const char* name;
        // Each case leaves band 0 out by a different route; the expected result is the same
        // picture.
        std::function<void (CurveDisplayFixture&)> leaveOut;
    };

    const Case cases[] = {
        { "bypassed", [] (CurveDisplayFixture& f) { f.setParameter (0, bypassSlot, 1.0f); } },
        { "failed", [] (CurveDisplayFixture& f) { f.core().getBand (0)->setFailed (true); } },
    };

    // What the display shows with band 1 alone.
    setBand (1, bellType, 4000.0, -12.0);
    view().updateCurvesAndKnobs();
    // The reference shows band 1 alone, before band 0 is set up in the loop.
    const auto bandOneAlone = snapshot();
    const auto differing = [] (const juce::Image& a, const juce::Image& b)
    {
        // Counts exact colour differences, so any leftover trace of band 0 fails the check.
        return countPixels (a, a.getBounds(), [&] (int x, int y, juce::Colour c) { return c != b.getPixelAt (x, y); });
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setBand (0, bellType, 1000.0, 12.0);
        view().updateCurvesAndKnobs();
        EXPECT_GT (differing (snapshot(), bandOneAlone), 100) << "band 0 drawn";

        c.leaveOut (*this);
        view().updateCurvesAndKnobs();
        EXPECT_EQ (differing (snapshot(), bandOneAlone), 0) << "band 0 left out, band 1 still drawn";

        // Both routes are undone after each case, whichever was used, so the next case starts with
        // band 0 active.
        setParameter (0, bypassSlot, 0.0f);
        core().getBand (0)->setFailed (false);
    }
}

TEST_F (CurveDisplayCurves, HighlightedBandFillsItsOwnResponseInItsColour)
{
    setBand (0, bellType, 1000.0, 12.0);
    setBand (1, bellType, 4000.0, -12.0);
    context.setHighlightedBand (1, true);
    view().updateCurvesAndKnobs();
    const auto image = snapshot();
    review ("h58b-highlight");

    // Red minus blue measures orange; the grey and white of an unfilled area give about 0.
    const auto tint = [] (juce::Colour c) { return c.getRed() - c.getBlue(); };   // band 1's colour is orange
    const int dip = columnOf (4000.0) + 2;
    // 20 px below the middle at 4 kHz is inside the -12 dB dip.
    EXPECT_GT (tint (image.getPixelAt (dip, height / 2 + 20)), 40) << "inside band 1's dip";
    EXPECT_LT (tint (image.getPixelAt (columnOf (1000.0) + 2, height / 2 - 20)), 10) << "band 0 is not filled";
}

TEST_F (CurveDisplayCurves, ReadOutShowsFrequencyAndGainAtTheBottomForPositiveGainAndAtTheTopOtherwise)
{
    const auto inked = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        int n = 0;

        // Dark pixels (brightness under 0.8) are counted as ink; the counts taken before
        // setReadout serve as the baseline, so grid labels in the same areas cancel out.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt (x, y).getBrightness() < 0.8f ? 1 : 0;

        return n;
    };

    // The labels are 100 px wide around the frequency's column, 50 px high at the top or bottom.
    const int left = (int) (width * frequencyToDisplayPosition (1000.0)) - 50;
    const juce::Rectangle<int> top (left, 2, 100, 46), bottom (left, height - 50, 100, 48);
    const auto blank = snapshot();
    const int topBefore = inked (blank, top), bottomBefore = inked (blank, bottom);

    // At +3 dB the label is drawn at the bottom only; at -3 dB, at the top only.
    view().setReadout (3.0f, 1000.0f);
    auto image = snapshot();
    review ("h58b-readout");
    EXPECT_GT (inked (image, bottom), bottomBefore + 20);
    EXPECT_EQ (inked (image, top), topBefore);
    EXPECT_EQ (context.readoutGain, 3.0f);
    EXPECT_EQ (context.readoutFrequency, 1000.0f);

    view().setReadout (-3.0f, 1000.0f);
    image = snapshot();
    EXPECT_GT (inked (image, top), topBefore + 20);
    EXPECT_EQ (inked (image, bottom), bottomBefore);

    // clearReadout writes the empty markers into the context and removes both labels.
    view().clearReadout();
    EXPECT_EQ (context.readoutFrequency, -1.0f);
    EXPECT_EQ (context.readoutGain, -10000.0f);
    image = snapshot();
    EXPECT_EQ (inked (image, top), topBefore);
    EXPECT_EQ (inked (image, bottom), bottomBefore);
}

TEST_F (CurveDisplayCurves, DecibelRangeKeepsThePreviousRangeForNonsenseAndMovesGridAndKnobsForAGoodOne)
{
    setBand (0, bellType, 1000.0, 6.0);
    ASSERT_NE (view().getKnob (0), nullptr);
    const int knobTopAt24 = view().getKnob (0)->getY();

    // Zero, negative, NaN and infinite ranges are each rejected; the range, the knob and the grid
    // all keep their 24 dB values.
    for (double bad : { 0.0, -12.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        view().setDecibelRange (bad);
        EXPECT_EQ (view().getDecibelRange(), 24.0) << bad;
        EXPECT_EQ (view().getKnob (0)->getY(), knobTopAt24) << bad;
        EXPECT_EQ (view().y.visibleMin, 24.0) << bad;
    }

    view().setDecibelRange (12.0);
    EXPECT_EQ (view().getDecibelRange(), 12.0);
    EXPECT_EQ (view().y.visibleMin, 12.0);
    EXPECT_EQ (view().y.visibleMax, -12.0);
    // With a range of 12, 6 dB is half of the half height, so the knob's centre lies at a quarter
    // of the height and its top 6 px above; for example, with a height of 200, 50 - 6 = 44.
    EXPECT_EQ (view().getKnob (0)->getY(), (int) (height * (0.5 - 6.0 / 24.0)) - 6);
    EXPECT_NEAR (darkestRow (snapshot(), columnOf (1000.0) + 1), rowOf (6.0, 12.0), 1.0);
}

TEST_F (CurveDisplayCurves, OpaqueDisplayFillsTheSkinGradientAndATransparentOneLeavesTheGroundAlone)
{
    namespace Ids = QxLib::SkinColourIds;
    store->setColour (Ids::Spectrum_Display_Background_Top, juce::Colour (0xff203040));
    store->setColour (Ids::Spectrum_Display_Background_Bottom, juce::Colour (0xff405060));
    // The new colours reach the display only once the store's messages are delivered, so this
    // comes before the snapshot.
    store->getReferenceBroadcaster().dispatchPendingMessages();
    auto image = snapshot();
    review ("h58b-gradient");
    // Rows 2 and height - 3 lie close to the two ends of the gradient, so each should be within 3
    // of its set colour.
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (10, 2), juce::Colour (0xff203040), 3));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (10, height - 3), juce::Colour (0xff405060), 3));

    for (const auto* id : { &Ids::Spectrum_Display_Background_Top, &Ids::Spectrum_Display_Background_Bottom })
        store->clearInitialised (*id);

    store->notifyColoursChanged();
    store->getReferenceBroadcaster().dispatchPendingMessages();

    view().setOpaque (false);
    image = snapshot();
    // A transparent display paints nothing on the background; the pixel stays fully transparent.
    EXPECT_EQ (image.getPixelAt (10, 2).getAlpha(), 0);
}
