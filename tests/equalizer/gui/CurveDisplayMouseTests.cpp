// The curve display's own mouse handling (highlight, read-out, the owner's broadcasters, the
// spectrum display underneath), the overlay strips, the watched broadcaster, and a knob drag end
// to end: host parameters, Core, drawn curve and the filtered audio.
#include "CurveDisplayFixture.h"

#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "analysis/SpectrumAnalyzerThread.h"
#include "analysis/SpectrumDisplayComponent.h"

#include <cmath>

using namespace PelmoraTest;
using namespace QxLib::Equalizer;

namespace
{
struct Counter : juce::ChangeListener
{
    // Registers on construction and unregisters in the destructor, so the listener is removed
    // before the Counter goes; the broadcaster it holds must outlive it.
    explicit Counter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
    ~Counter() override { broadcaster.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    // Change messages are asynchronous, so this flushes them before reading; the count is a
    // running total across calls, which is why the tests below expect 0, 1, 2, 2 rather than
    // per-call counts.
    int deliver()
    {
        broadcaster.dispatchPendingMessages();
        return count;
    }

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};

/** A spectrum display on an idle analysis thread, for the curve display to lie over. */
struct SpectrumUnderneath
{
    explicit SpectrumUnderneath (juce::Rectangle<int> bounds) { display.setBounds (bounds); }

    // Members are built in declaration order, and each one takes the one above it (the thread
    // takes the configuration, the display takes the thread), so this order must be kept.
    QxLib::SpectrumAnalyzerConfiguration configuration;
    QxLib::SpectrumAnalyzerThread thread { configuration, 2, 65536, false, false };
    QxLib::SpectrumDisplayComponent display { thread, 1, false };
};
} // namespace

using CurveDisplayMouse = CurveDisplayFixture;

TEST_F (CurveDisplayMouse, MovingHighlightsTheNearestBandAndShowsTheReadOutLeavingClearsBoth)
{
    // Both bands sit at 0 dB, so their knobs lie on the middle row and only the horizontal
    // distance decides which one is nearest.
    setBand (0, bellType, 200.0, 0.0);
    setBand (1, bellType, 5000.0, 0.0);
    const auto knob1 = view().getKnob (1)->getBounds().getCentre().toFloat();

    EXPECT_EQ (view().findNearestKnob (knob1.x - 30.0f, 20.0f), 1);
    EXPECT_EQ (view().findNearestKnob (5.0f, 180.0f), 0);

    // The expected gain below is computed for y 50, not 49.5, so the display is taken to read the
    // pointer half a pixel lower.
    const juce::Point<float> at (knob1.x - 30.0f, 49.5f);
    view().mouseMove (mouseEventAt (view(), at));
    EXPECT_EQ (context.highlightedBand, 1);
    // The scale runs from +24 dB at the top to -24 dB at the bottom, 48 dB over the height; for
    // example, a height of 200 would give 24 - 50 / 200 * 48 = 12 dB.
    EXPECT_NEAR (context.readoutGain, 24.0 - 50.0 / height * 48.0, 1.0e-4);
    EXPECT_NEAR (context.readoutFrequency, displayPositionToFrequency (at.x / width), 0.01);

    // On exit the read-out goes back to its empty markers: frequency -1 and gain -10000, the same
    // values that clearReadout leaves.
    view().mouseExit (mouseEventAt (view(), at));
    EXPECT_EQ (context.highlightedBand, -1);
    EXPECT_EQ (context.readoutFrequency, -1.0f);
    EXPECT_EQ (context.readoutGain, -10000.0f);

    // Without knobs nothing is highlighted, and the read-out keeps to 20 Hz .. 22050 Hz.
    setParameter (0, typeSlot, 0.0f);
    // Type 0 removes the knob, which is why findNearestKnob then returns -1.
    setParameter (1, typeSlot, 0.0f);
    EXPECT_EQ (view().findNearestKnob (10.0f, 10.0f), -1);
    // A pointer 20 px past the right edge shows that the read-out frequency is clamped to the top
    // of its range rather than extrapolated.
    view().mouseMove (mouseEventAt (view(), { (float) width + 20.0f, 10.0f }));
    EXPECT_EQ (context.highlightedBand, -1);
    EXPECT_FLOAT_EQ (context.readoutFrequency, 22050.0f);
}

TEST_F (CurveDisplayMouse, RightOrCtrlClickAsksForTheMenuOnlyOverASpectrumDisplay)
{
    Counter menu (view().menuRequestBroadcaster);
    const juce::Point<float> at (100.0f, 100.0f);

    view().mouseDown (mouseEventAt (view(), at, rightButton));
    EXPECT_EQ (menu.deliver(), 0) << "no spectrum display: the press does nothing";

    // The spectrum display gets the view's own bounds, so a point on the view is the same point on
    // the display.
    SpectrumUnderneath spectrum (view().getBounds());
    context.spectrumDisplay = &spectrum.display;

    view().mouseDown (mouseEventAt (view(), at, rightButton));
    EXPECT_EQ (menu.deliver(), 1);
    // Ctrl held with the left button counts as a menu request, just as a right click does.
    view().mouseDown (mouseEventAt (view(), at, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier
                                                                      | juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ (menu.deliver(), 2);
    view().mouseDown (mouseEventAt (view(), at, leftButton));
    view().mouseUp (mouseEventAt (view(), at));
    EXPECT_EQ (menu.deliver(), 2) << "a plain click goes to the spectrum display";

    // The context keeps only a raw pointer, so it is cleared before the local spectrum display is
    // destroyed at the end of the scope.
    context.spectrumDisplay = nullptr;
}

TEST_F (CurveDisplayMouse, DoubleClickIsReportedExceptOverTheSpectrumDisplaysCornerButtons)
{
    Counter doubleClicks (view().doubleClickBroadcaster);
    view().mouseDoubleClick (mouseEventAt (view(), { 200.0f, 100.0f }, leftButton));
    EXPECT_EQ (doubleClicks.deliver(), 1);

    SpectrumUnderneath spectrum (view().getBounds());
    context.spectrumDisplay = &spectrum.display;
    const juce::Point<float> corner ((float) width - 10.0f, 10.0f);
    // This checks the premise: if the corner point were not over a button, the unchanged count
    // below would prove nothing.
    ASSERT_TRUE (spectrum.display.isOverCornerButton (corner.toInt()));

    view().mouseDoubleClick (mouseEventAt (view(), corner, leftButton));
    // Still 1: the double click over the corner button is not reported.
    EXPECT_EQ (doubleClicks.deliver(), 1);
    view().mouseDoubleClick (mouseEventAt (view(), { 200.0f, 100.0f }, leftButton));
    EXPECT_EQ (doubleClicks.deliver(), 2);

    context.spectrumDisplay = nullptr;
}

TEST_F (CurveDisplayMouse, TransparentDisplayOverASpectrumDisplayDrawsItsLevelRangeButtons)
{
    SpectrumUnderneath spectrum (view().getBounds());
    // The level range buttons are looked for in the top-right strip, 20 px wide and 22 px high.
    const auto buttonArea = juce::Rectangle<int> (width - 20, 0, 20, 22);
    const auto inked = [&] (const juce::Image& image)
    {
        return countPixels (image, buttonArea, [] (int, int, juce::Colour c) { return c.getAlpha() > 100; });
    };

    view().setOpaque (false);
    // The baseline is taken without a spectrum display, so the comparison below counts only ink
    // added by the buttons.
    const int without = inked (snapshot());
    context.spectrumDisplay = &spectrum.display;
    const auto image = snapshot();
    review ("h58b-level-scale");
    EXPECT_GT (inked (image), without + 10);

    // An opaque display hides the spectrum display and draws no control of it.
    view().setOpaque (true);
    const auto opaqueOver = snapshot();
    // Clearing the pointer here also keeps it from outliving the local spectrum display.
    context.spectrumDisplay = nullptr;
    const auto opaqueAlone = snapshot();
    EXPECT_EQ (countPixels (opaqueOver, buttonArea, [&] (int x, int y, juce::Colour c)
                            { return c != opaqueAlone.getPixelAt (x, y); }),
               0);
}

TEST_F (CurveDisplayMouse, OverlayGoesToTheStripAwayFromTheHighlightedKnob)
{
    auto overlay = std::make_unique<juce::Component>();
    auto* strip = overlay.get();
    // The display owns the overlay from here on; the raw pointer to the strip stays valid only as
    // long as this display does.
    display = std::make_unique<CurveDisplay> (*owner.core, context, nullptr, std::move (overlay));
    display->setBounds (0, 0, width, height);
    EXPECT_EQ (strip->getParentComponent(), display.get());

    struct Case
    {
        double gainDb;
        bool idle;
        juce::Rectangle<int> expected;
        bool readoutAtTop;
    };

    // With an offset of 12, the top strip starts at y 5 + 12 = 17. Each strip is inset 5 px on all
    // sides and is 40 px tall, so the bottom strip sits at height - 45.
    context.overlayTopOffset = 12;
    // The cases run in order and each one starts from where the previous one left the strip; the
    // last case passes only because the third case had already put the strip at the top.
    const Case cases[] = {
        { 6.0, true, { 5, height - 45, width - 10, 40 }, true },    // knob high: overlay at the bottom
        { 0.0, true, { 5, height - 45, width - 10, 40 }, true },
        { -6.0, true, { 5, 17, width - 10, 40 }, false },           // knob low: at the top, below the offset
        { 6.0, false, { 5, 17, width - 10, 40 }, false },           // a slider drag leaves it where it is
    };

    setBand (0, bellType, 1000.0, 0.0);
    // The overlay moves only for the highlighted band, so band 0 is highlighted before its gain
    // changes.
    context.setHighlightedBand (0, true);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.gainDb);
        context.sliderDragIdle = c.idle;
        setBand (0, bellType, 1000.0, c.gainDb);
        EXPECT_EQ (strip->getBounds(), c.expected);
        EXPECT_EQ (view().isReadoutAtTop(), c.readoutAtTop);
    }

    // A band that is not highlighted does not move it; a tiny display gives an empty strip.
    context.sliderDragIdle = true;
    context.setHighlightedBand (1, true);
    // Band 0 moves to +6 dB while band 1 is highlighted, so the strip stays at the top where the
    // last case left it.
    setBand (0, bellType, 1000.0, 6.0);
    EXPECT_EQ (strip->getBounds(), cases[3].expected);
    context.setHighlightedBand (0, true);
    // A height of 8 px has no room for a 40 px strip and its margins; the strip must come out
    // empty rather than with negative size.
    display->setBounds (0, 0, width, 8);
    EXPECT_TRUE (strip->getBounds().isEmpty());
    EXPECT_GE (strip->getWidth(), 0);
}

TEST_F (CurveDisplayMouse, WatchedBroadcasterSetsTheGridUpAgain)
{
    juce::ChangeBroadcaster watched;
    display = std::make_unique<CurveDisplay> (*owner.core, context, &watched);
    display->setBounds (0, 0, width, height);
    // The grid line count is the baseline; more than 10 lines shows that a grid was actually
    // built.
    const int gridLines = display->lines.size();
    ASSERT_GT (gridLines, 10);

    // Adds one line that is not part of the grid, so that a rebuild can be seen to drop it.
    display->addCoordinateLine (false, 0.5, "stray", false, juce::Colours::red, false, false, false);
    ASSERT_EQ (display->lines.size(), gridLines + 1);
    watched.sendChangeMessage();
    watched.dispatchPendingMessages();
    EXPECT_EQ (display->lines.size(), gridLines);

    // The display is destroyed before the next message; a callback reaching the destroyed display
    // would fail here.
    display.reset();
    watched.sendChangeMessage();
    watched.dispatchPendingMessages();   // no listener left behind
}

TEST_F (CurveDisplayMouse, DraggedKnobMovesHostParametersCoreCurveAndSound)
{
    setBand (0, bellType, 1000.0, 0.0);
    auto* knob = view().getKnob (0);
    ASSERT_NE (knob, nullptr);
    // 6 px in from the knob's left edge, the same offset the row check below adds to the knob's
    // top.
    const int column = knob->getX() + 6;

    // Up by a quarter of the half height: +12 dB on a range of 24.
    dragKnob (*knob, { 0.0f, -50.0f }, {}, 8);

    const double gain = gainFromNormalised (parameter (0, gainSlot));
    // The half-pixel term matches the read-out offset: for example, with a height of 200 the drag
    // gives 12 - 0.12 = 11.88 dB.
    EXPECT_NEAR (gain, 12.0 - 0.5 / height * 48.0, 0.01);
    EXPECT_NEAR (core().getBand (0)->getGain(), gain, 1.0e-4);
    // A purely vertical drag may still move the frequency slightly through pixel rounding, so 5 Hz
    // is allowed.
    EXPECT_NEAR (core().getBand (0)->getFrequency(), 1000.0, 5.0);

    // The display redraws from Core only after the change message is delivered; without this step
    // the snapshot would show the old curve.
    deliverCoreChange();
    const auto image = snapshot();
    review ("h58b-end-to-end");
    // One column beyond the knob's centre, which stays clear of the grid line at 1 kHz.
    EXPECT_NEAR (darkestRow (image, column + 1), rowOf (gain), 1.5);
    EXPECT_NEAR (knob->getY() + 6, rowOf (gain), 1.0);

    // The band filters the audio with the dragged gain.
    const double hz = core().getBand (0)->getFrequency();
    juce::AudioBuffer<float> buffer (2, EqualizerOwner::defaultBlock);
    double phase = 0.0, inSquares = 0.0, outSquares = 0.0;

    // The first 200 blocks let the filter's transient settle; only the last 100 are measured.
    for (int block = 0; block < 300; ++block)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // An amplitude of 0.1 boosted by about 12 dB stays far below full scale.
            const auto v = (float) (0.1 * std::sin (phase));
            phase += juce::MathConstants<double>::twoPi * hz / EqualizerOwner::defaultRate;
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }

        const bool measure = block >= 200;

        // Measured before run, because run processes the buffer in place and would overwrite the
        // input.
        if (measure)
            inSquares += buffer.getRMSLevel (0, 0, buffer.getNumSamples());

        owner.run (buffer);

        if (measure)
            outSquares += buffer.getRMSLevel (0, 0, buffer.getNumSamples());
    }

    // Both sums cover the same blocks, so their ratio is the average amplitude gain, which is then
    // compared in dB with the dragged gain.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (outSquares / inSquares), gain, 0.3);
}
