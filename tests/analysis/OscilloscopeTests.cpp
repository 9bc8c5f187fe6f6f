// The oscilloscope: render resolution, the FIFO hand-over to the renderer, the scales of the three
// views, the peak label, what the display draws for a sine, freezing, the audio-thread feed
// (no allocation, skipped blocks), the panel layout, the amplitude labels at every vertical zoom,
// and a sine-to-screen pipeline that writes a review picture.
#include <gtest/gtest.h>

#include "analysis/OscilloscopeDiagram.h"
#include "analysis/OscilloscopeFeed.h"
#include "gui/ZoomBar.h"
#include "support/AllocationCounter.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/RenderProbe.h"
#include "support/ReviewImage.h"

#include <cmath>
#include <set>
#include <thread>

using namespace QxLib;
using namespace PelmoraTest;

namespace
{
constexpr double twoPi = 6.283185307179586;
const juce::Colour curveColour (0xff00c000);

struct ChangeCount : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** A block of sines of the amplitude, one period every periodSamples, channel k scaled by
    1 / (k + 1). */
std::shared_ptr<AudioSampleBufferQx> makeSineBlock (int numChannels, int numSamples, float amplitude,
                                                    int periodSamples = 100)
{
    auto block = std::make_shared<AudioSampleBufferQx> (numChannels, numSamples, 48000.0);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            block->getBuffer().setSample (ch, i, amplitude / (float) (ch + 1)
                                                     * (float) std::sin (twoPi * i / periodSamples));

    return block;
}

/** A state with a FIFO and a latest block, and a display on it with a listener on its renderer. */
struct ScopeFixture : ::testing::Test
{
    ScopeFixture()
    {
        state.fifo = std::make_unique<AudioFifo<float>> (1, 1000);
        state.latestBuffer = makeSineBlock (1, 480, 0.5f);
        display.setSize (400, 300);
        display.linesColour = SkinColourReference ("Not_A_Registered_Colour", curveColour);
        display.getRenderer().addChangeListener (&renders);
    }

    ~ScopeFixture() override { display.getRenderer().removeChangeListener (&renders); }

    /** Waits for the renderer's next message after the given count (false only past the hang
        bound). */
    bool renderedAfter (int count)
    {
        return runMessageLoopUntil ([&] { return renders.count > count; });
    }

    /** Whether the renderer's message followed the count within 300 ms, far longer than these
        renders take: for checks that nothing was rendered, which a busy machine can only make
        miss a render, never invent one. */
    bool renderedSoonAfter (int count)
    {
        runMessageLoopFor (300);
        return renders.count > count;
    }

    void writeToFifo (int numSamples)
    {
        juce::AudioBuffer<float> block (1, numSamples);
        block.clear();
        ASSERT_TRUE (state.fifo->write (juce::dsp::AudioBlock<const float> (block)));
    }

    std::vector<DiagramDisplay::CoordinateLine*> yLines() const
    {
        std::vector<DiagramDisplay::CoordinateLine*> found;

        for (auto* line : display.lines)
            if (line->yAxis)
                found.push_back (line);

        return found;
    }

    OscilloscopeState state;
    OscilloscopeDisplay display { state };
    ChangeCount renders;
};
} // namespace

//==============================================================================
TEST (Oscilloscope, ResolutionIsSamplesPerPixelTimesTwo)
{
    struct Case
    {
        int numSamples;
        double start, end;
        int width, resolution;
    };

    const Case cases[] = {
        { 48000, 0.0, 0.1, 800, 12 }, { 48000, 0.0, 1.0, 800, 120 }, { 500, 0.0, 1.0, 800, 1 },
        { 48000, 0.5, 0.6, 799, 12 }, { 48000, 0.0, 1.0, 0, 0 },     { 48000, 0.0, 1.0, -5, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (OscilloscopeDisplay::getResolution (c.numSamples, c.start, c.end, c.width), c.resolution)
            << c.numSamples << " samples, " << c.start << " .. " << c.end << ", " << c.width << " px";
}

TEST_F (ScopeFixture, TheFifoDecidesWhetherTheBlockIsHandedOver)
{
    // Nothing new: the renderer is left alone.
    display.requestRender (false);
    EXPECT_FALSE (renderedSoonAfter (0));
    EXPECT_FALSE (display.getRenderer().isThreadRunning());

    // Forced: the current block is handed over, 480 samples on 400 px in pairs of 2.
    display.requestRender (true);
    ASSERT_TRUE (renderedAfter (0));
    ASSERT_NE (display.getRenderer().getThumbnail(), nullptr);
    EXPECT_EQ (display.getRenderer().getThumbnail()->getSamplesPerBlock(), 2);
    EXPECT_NEAR (display.getRenderer().getPeak(), 0.5f, 1.0e-3f);

    // A write position wrapped below the read position: 900 samples counted and drained.
    writeToFifo (600);
    state.fifo->discard (600);
    writeToFifo (900);
    EXPECT_EQ (state.fifo->getNumReady(), 900);
    int count = renders.count;
    display.requestRender (false);
    EXPECT_EQ (state.fifo->getNumReady(), 0);
    EXPECT_TRUE (renderedAfter (count));

    // Drained: nothing new again.
    count = renders.count;
    display.requestRender (false);
    EXPECT_FALSE (renderedSoonAfter (count));

    // The horizontal zoom goes into the request: a tenth of 480 samples in pairs of 2 would be
    // below one per pixel, so the resolution is 1.
    state.horizontalZoom.setFloat (ZoomBar::zoomEndPositionId(), 0.1f);
    count = renders.count;
    ASSERT_TRUE (renderedAfter (count)) << "a zoom change renders at once";
    EXPECT_EQ (display.getRenderer().getThumbnail()->getSamplesPerBlock(), 1);
}

TEST_F (ScopeFixture, WithoutAWidthNothingIsRequested)
{
    display.setSize (0, 0);
    writeToFifo (100);
    display.requestRender (true);
    EXPECT_FALSE (renderedSoonAfter (0));
    EXPECT_EQ (state.fifo->getNumReady(), 100) << "the samples wait for the first layout";

    // No FIFO or no block: no request either.
    display.setSize (400, 300);
    state.latestBuffer.reset();
    display.requestRender (true);
    EXPECT_FALSE (renderedSoonAfter (0));
}

//==============================================================================
TEST_F (ScopeFixture, LanesPutTheChannelNumbersInTheMiddleOfTheirLanes)
{
    state.latestBuffer = makeSineBlock (4, 480, 0.5f);
    display.requestRender (true);
    ASSERT_TRUE (renderedAfter (0));
    ASSERT_TRUE (deliverPendingMessages());

    EXPECT_EQ (display.y.visibleMin, 0.0);
    EXPECT_EQ (display.y.visibleMax, 1.0);
    const auto lanes = yLines();
    ASSERT_EQ (lanes.size(), 4u);

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_DOUBLE_EQ ((double) lanes[(size_t) i]->value.getValue(), (2 * i + 1) / 8.0);
        EXPECT_TRUE (lanes[(size_t) i]->proportional);
        EXPECT_EQ (lanes[(size_t) i]->label, juce::String (i + 1));
        EXPECT_EQ (lanes[(size_t) i]->colour, juce::Colour (0x00FFFFFF)) << "only the label shows";
        EXPECT_EQ ((int) display.y.valueToPixel (lanes[(size_t) i]->value.getValue(), true), (2 * i + 1) * 300 / 8);
    }

    // The time axis spans the block: 480 samples at 48 kHz.
    EXPECT_DOUBLE_EQ (display.x.totalMax, 0.01);
    EXPECT_DOUBLE_EQ (display.x.visibleMax, 0.01);
}

TEST_F (ScopeFixture, DecibelAndLinearScales)
{
    auto& settings = state.displaySettings;
    settings.setInt (AudioThumbnailSettings::showSingleChannelId(), 0);
    settings.setBool (AudioThumbnailSettings::logarithmicId(), true);
    ASSERT_TRUE (deliverPendingMessages());

    EXPECT_EQ (display.y.visibleMin, 0.0);
    EXPECT_EQ (display.y.visibleMax, -60.0);
    ASSERT_FALSE (yLines().empty());

    for (auto* line : yLines())
    {
        const double v = line->value.getValue();
        EXPECT_GT (v, -60.0);
        EXPECT_LT (v, 0.0);
    }

    settings.setBool (AudioThumbnailSettings::logarithmicId(), false);
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_DOUBLE_EQ (display.y.visibleMin, -1.5);
    EXPECT_DOUBLE_EQ (display.y.visibleMax, 1.5);
    EXPECT_DOUBLE_EQ (display.y.totalMin, -1.5);

    // Each amplitude line is labelled with what the waveform shows at its height: positive above
    // the centre row.
    ASSERT_GE (yLines().size(), 3u);

    for (auto* line : yLines())
    {
        const double row = display.y.valueToPixel (line->value.getValue(), false);
        const double shown = -(double) line->value.getValue();
        EXPECT_EQ (line->label, OscilloscopeDisplay::amplitudeText (shown)) << "row " << row;

        if (row < 149.0)
        {
            EXPECT_FALSE (line->label.startsWith ("-")) << line->label << " at row " << row;
        }
    }

    state.verticalZoom.setFloat (ZoomBar::zoomStartPositionId(), 0.25f);
    state.verticalZoom.setFloat (ZoomBar::zoomEndPositionId(), 0.75f);
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_NEAR (display.y.visibleMax, 1.5 / std::pow (2.0, 7.5), 1.0e-12);
    EXPECT_NEAR (display.y.visibleMin, -1.5 / std::pow (2.0, 7.5), 1.0e-12);
}

//==============================================================================
namespace
{
/** Rows of column x whose pixel is the curve colour. */
std::vector<int> curveRows (const juce::Image& image, int x)
{
    std::vector<int> rows;

    for (int y = 0; y < image.getHeight(); ++y)
        if (nearlyEqual (image.getPixelAt (x, y), curveColour, 40))
            rows.push_back (y);

    return rows;
}
} // namespace

TEST_F (ScopeFixture, ASineOfHalfScaleReachesAThirdOfTheHalfHeightInTheLinearView)
{
    state.displaySettings.setInt (AudioThumbnailSettings::showSingleChannelId(), 0);
    display.requestRender (true);
    ASSERT_TRUE (renderedAfter (0));
    ASSERT_TRUE (deliverPendingMessages());

    // The whole block on 400 px; the extent over all columns is what counts.
    const auto image = display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f);
    int top = 300, bottom = 0;

    for (int x = 2; x < 398; ++x)
        for (auto row : curveRows (image, x))
        {
            top = juce::jmin (top, row);
            bottom = juce::jmax (bottom, row);
        }

    // 0.5 / 1.5 of the half height (150 px) is 50 px above and below the centre row 150.
    EXPECT_NEAR (top, 100, 2);
    EXPECT_NEAR (bottom, 200, 2);

    // In lanes, four channels draw four separate bands.
    state.latestBuffer = makeSineBlock (4, 480, 0.4f);
    state.displaySettings.setInt (AudioThumbnailSettings::showSingleChannelId(), -1);
    const int count = renders.count;
    display.requestRender (true);
    ASSERT_TRUE (renderedAfter (count));
    ASSERT_TRUE (deliverPendingMessages());

    const auto lanes = display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f);
    int bands = 0;
    bool inBand = false;

    for (int y = 0; y < 300; ++y)
    {
        bool any = false;

        for (int x = 2; x < 398 && ! any; ++x)
            any = nearlyEqual (lanes.getPixelAt (x, y), curveColour, 40);

        if (any && ! inBand)
            ++bands;

        inBand = any;
    }

    EXPECT_EQ (bands, 4);
}

TEST_F (ScopeFixture, ThePeakLabelShowsTheLevel)
{
    OscilloscopeDiagram panel (state);
    panel.setSize (400, 300);
    auto& renderer = panel.getDisplay().getRenderer();
    ChangeCount panelRenders;
    renderer.addChangeListener (&panelRenders);

    panel.timerCallback();
    EXPECT_EQ (panel.getPeakLabel().getText(), "Max: 0.00000   -oo dB");

    panel.getDisplay().requestRender (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return panelRenders.count > 0; }));
    panel.timerCallback();
    EXPECT_EQ (panel.getPeakLabel().getText(), "Max: 0.50000   -6.02dB");

    // An empty block clears the overview: minus infinity again.
    state.latestBuffer = std::make_shared<AudioSampleBufferQx> (1, 0, 48000.0);
    const int count = panelRenders.count;
    panel.getDisplay().requestRender (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return panelRenders.count > count; }));
    EXPECT_EQ (renderer.getThumbnail(), nullptr);
    panel.timerCallback();
    EXPECT_EQ (panel.getPeakLabel().getText(), "Max: 0.00000   -oo dB");

    renderer.removeChangeListener (&panelRenders);
}

//==============================================================================
TEST (OscilloscopeFeed, PushesWithoutAllocatingAndSkipsWhileTheDisplayHoldsTheLock)
{
    OscilloscopeState state;
    OscilloscopeFeed feed (state);
    juce::AudioBuffer<float> block (2, 256);
    block.clear();
    block.setSample (0, 3, 0.25f);

    EXPECT_FALSE (feed.pushBlock (block)) << "before prepare";
    EXPECT_EQ (feed.getNumSkippedBlocks(), 1);

    feed.prepare (2, 512, 1024, 48000.0);
    {
        const ScopedAllocationCounter allocations;

        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE (feed.pushBlock (block));

        EXPECT_EQ (allocations.getCount(), 0u);
    }

    EXPECT_EQ (state.fifo->getNumReady(), 1023) << "the oldest samples make room";
    ASSERT_NE (state.latestBuffer, nullptr);
    EXPECT_EQ (state.latestBuffer->getNumSamples(), 256);
    EXPECT_EQ (state.latestBuffer->getBuffer().getSample (0, 3), 0.25f);

    // The display holds the lock (from another thread): the block is skipped and counted.
    {
        const juce::ScopedLock held (state.lock);
        std::thread audio ([&] { EXPECT_FALSE (feed.pushBlock (block)); });
        audio.join();
    }

    EXPECT_EQ (feed.getNumSkippedBlocks(), 2);

    // Buffers held elsewhere are not written over; with all of them held the block is skipped.
    std::vector<std::shared_ptr<AudioSampleBufferQx>> held;

    for (int i = 0; i < OscilloscopeFeed::numBlockBuffers; ++i)
    {
        block.setSample (1, 0, (float) i);
        ASSERT_TRUE (feed.pushBlock (block));
        held.push_back (state.latestBuffer);
    }

    EXPECT_FALSE (feed.pushBlock (block));
    EXPECT_EQ (feed.getNumSkippedBlocks(), 3);

    for (int i = 0; i < OscilloscopeFeed::numBlockBuffers; ++i)
        EXPECT_EQ (held[(size_t) i]->getBuffer().getSample (1, 0), (float) i);

    // Longer blocks keep their first 512 samples.
    held.clear();
    juce::AudioBuffer<float> longBlock (2, 2000);
    longBlock.clear();
    ASSERT_TRUE (feed.pushBlock (longBlock));
    EXPECT_EQ (state.latestBuffer->getNumSamples(), 512);
}

//==============================================================================
TEST (OscilloscopeDiagram, LayoutOfA400By300Panel)
{
    OscilloscopeState state;
    OscilloscopeDiagram panel (state);
    panel.setSize (400, 300);

    EXPECT_EQ (panel.getFrame().getBounds(), juce::Rectangle<int> (25, 40, 370, 235));
    // The plot area: the frame less its left (25 px), top and bottom (12 px) label strips.
    EXPECT_EQ (panel.getDisplay().getBounds(), juce::Rectangle<int> (25, 12, 345, 211));
    EXPECT_EQ (panel.getHorizontalZoomBar().getBounds(), juce::Rectangle<int> (50, 280, 345, 15));
    EXPECT_EQ (panel.getVerticalZoomBar().getBounds(), juce::Rectangle<int> (5, 52, 15, 211));
    EXPECT_EQ (panel.getFreezeButton().getBounds(), juce::Rectangle<int> (335, 0, 20, 20));
    EXPECT_EQ (panel.getOptionsButton().getBounds(), juce::Rectangle<int> (360, 0, 20, 20));
    EXPECT_EQ (panel.getPeakLabel().getBounds(), juce::Rectangle<int> (0, 0, 335, 20));

    panel.setSize (600, 500);
    EXPECT_EQ (panel.getHorizontalZoomBar().getBounds(), juce::Rectangle<int> (50, 480, 545, 15));
    EXPECT_EQ (panel.getVerticalZoomBar().getBounds(), juce::Rectangle<int> (5, 52, 15, 411));
}

TEST (OscilloscopeDiagram, ZoomBarsFreezeAndOptionsDriveTheState)
{
    OscilloscopeState state;
    OscilloscopeDiagram panel (state);
    panel.setSize (400, 300);

    panel.getHorizontalZoomBar().start = 0.25;
    panel.getHorizontalZoomBar().end = 0.5;
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_NEAR (state.horizontalZoom.getDouble (ZoomBar::zoomStartPositionId(), 0.0), 0.25, 1.0e-6);
    EXPECT_NEAR (state.horizontalZoom.getDouble (ZoomBar::zoomEndPositionId(), 1.0), 0.5, 1.0e-6);
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_NEAR (panel.getDisplay().x.visibleMin, 0.25 * 0.001, 1.0e-12) << "the scales follow";

    panel.getVerticalZoomBar().end = 0.5;
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_NEAR (state.verticalZoom.getDouble (ZoomBar::zoomEndPositionId(), 1.0), 0.5, 1.0e-6);

    panel.getFreezeButton().triggerClick();
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_TRUE (state.frozen);
    panel.getFreezeButton().triggerClick();
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_FALSE (state.frozen);

    auto& settings = state.displaySettings;
    panel.menuItemChosen (OscilloscopeDiagram::firstChannelItem + 1);
    EXPECT_EQ (settings.getShowSingleChannel(), 1);
    panel.menuItemChosen (OscilloscopeDiagram::logarithmicItem);
    EXPECT_TRUE (settings.getBool (AudioThumbnailSettings::logarithmicId(), false));
    panel.menuItemChosen (OscilloscopeDiagram::logarithmicItem);
    EXPECT_FALSE (settings.getBool (AudioThumbnailSettings::logarithmicId(), true));
    panel.menuItemChosen (OscilloscopeDiagram::allChannelsItem);
    EXPECT_EQ (settings.getShowSingleChannel(), -1);
    panel.menuItemChosen (0);
    EXPECT_EQ (settings.getShowSingleChannel(), -1) << "a dismissed menu changes nothing";
}

TEST (OscilloscopeDiagram, AmplitudeLabelsAreWholeAndTellTheirLinesApartAtEveryZoom)
{
    OscilloscopeState state;
    state.displaySettings.setInt (AudioThumbnailSettings::showSingleChannelId(), 0);
    OscilloscopeDiagram panel (state);
    auto& frame = panel.getFrame();
    auto& display = panel.getDisplay();
    const auto font = frame.getLabelFont();

    struct Case { int height; double span; const char* picture; };
    const Case cases[] = {
        { 400, 1.0, "OscilloscopeLabelsFull" }, { 300, 1.0, nullptr }, { 300, 0.5, nullptr }, { 300, 0.4, nullptr },
        { 300, 0.3, "OscilloscopeLabelsMilli" }, { 300, 0.2, nullptr }, { 300, 0.1, nullptr },
        { 300, 0.001, "OscilloscopeLabelsNarrowest" }, { 700, 1.0, nullptr }, { 700, 0.35, nullptr },
        { 700, 0.001, nullptr }, { 120, 0.6, nullptr },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (testing::Message() << "height " << k.height << ", zoom span " << k.span);
        panel.setSize (400, k.height);
        state.verticalZoom.setFloat (ZoomBar::zoomStartPositionId(), (float) ((1.0 - k.span) / 2));
        state.verticalZoom.setFloat (ZoomBar::zoomEndPositionId(), (float) ((1.0 + k.span) / 2));
        display.updateScales();

        // Where the frame writes a left label: right-aligned in the strip less a tenth of it,
        // centred on the line's row (shifted by the top strip).
        const int boxWidth = frame.getLabelWidth() - frame.getLabelWidth() / 10;
        std::vector<juce::String> texts;

        for (auto* line : display.lines)
        {
            if (! line->yAxis || ! line->showLabel)
                continue;

            const double shown = -(double) line->value.getValue();
            const auto row = (int) display.y.valueToPixel (line->value.getValue(), line->proportional) + display.getY();
            SCOPED_TRACE (testing::Message() << "label \"" << line->label << "\" at row " << row);

            EXPECT_NEAR (line->label.getDoubleValue(), shown, 1.0e-9) << "the text is the line's value";
            EXPECT_LE (font.getStringWidthFloat (line->label), (float) boxWidth - 1.0f) << "fits its strip";
            EXPECT_GE ((float) row - font.getHeight() / 2.0f, 0.0f) << "not cut at the top";
            EXPECT_LE ((float) row + font.getHeight() / 2.0f, (float) frame.getHeight()) << "not cut at the bottom";
            texts.push_back (line->label);
        }

        ASSERT_FALSE (texts.empty());
        EXPECT_EQ (std::set<juce::String> (texts.begin(), texts.end()).size(), texts.size()) << "every label differs";

        // The plot and the vertical zoom bar follow the strip.
        EXPECT_EQ (display.getX(), frame.getLabelWidth());
        EXPECT_EQ (panel.getVerticalZoomBar().getBounds().getHeight(), display.getHeight());

        if (k.picture != nullptr)
            writeReviewImage (panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f), k.picture);
    }

    EXPECT_EQ (OscilloscopeDisplay::amplitudeText (0.0075), "0.0075");
    EXPECT_EQ (OscilloscopeDisplay::amplitudeText (-0.003), "-0.003");
    EXPECT_EQ (OscilloscopeDisplay::amplitudeText (3 * 0.0025), "0.0075");
    EXPECT_EQ (OscilloscopeDisplay::amplitudeText (-2.5e-5), "-0.000025");
    EXPECT_EQ (OscilloscopeDisplay::amplitudeText (1.5), "1.5");
    EXPECT_EQ (OscilloscopeDisplay::amplitudeText (-1.0), "-1");
    EXPECT_EQ (OscilloscopeDisplay::amplitudeText (1.0e-17), "0");
}

//==============================================================================
TEST (OscilloscopeWindow, FreezeStopsRequestsWhileAudioKeepsArrivingAndCloseHides)
{
    PELMORA_REQUIRE_DISPLAY();

    OscilloscopeState state;
    OscilloscopeFeed feed (state);
    feed.prepare (1, 480, 4800, 48000.0);
    OscilloscopeWindow window (state);
    window.setVisible (true);

    auto* panel = dynamic_cast<OscilloscopeDiagram*> (window.getContentComponent());
    ASSERT_NE (panel, nullptr);
    auto& display = panel->getDisplay();
    ChangeCount renders;
    display.getRenderer().addChangeListener (&renders);

    const auto block = makeSineBlock (1, 480, 0.5f);
    ASSERT_TRUE (feed.pushBlock (block->getBuffer()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return renders.count > 0; })) << "the timer requests a render";

    // The one render asked for has arrived; frozen, the display's timer asks for none (it would
    // drain the FIFO at its next tick).
    state.frozen = true;
    ASSERT_TRUE (deliverPendingMessages());
    const int frozenAt = renders.count;

    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE (feed.pushBlock (block->getBuffer()));
        ASSERT_TRUE (runMessageLoopPastTimersOf (OscilloscopeDisplay::timerPeriodMs));
    }

    EXPECT_EQ (renders.count, frozenAt);
    EXPECT_GT (state.fifo->getNumReady(), 0) << "nobody looked";

    window.closeButtonPressed();
    EXPECT_FALSE (window.isVisible());
    display.getRenderer().removeChangeListener (&renders);
}

TEST (OscilloscopePipeline, SineThroughTheFeedToTheScreenWritesAReviewPicture)
{
    OscilloscopeState state;
    OscilloscopeFeed feed (state);
    feed.prepare (2, 2048, 8192, 48000.0);
    OscilloscopeDiagram panel (state);
    panel.setSize (600, 400);
    auto& display = panel.getDisplay();
    ChangeCount renders;
    display.getRenderer().addChangeListener (&renders);

    juce::AudioBuffer<float> block (2, 2048);

    for (int i = 0; i < 2048; ++i)
    {
        block.setSample (0, i, 0.5f * (float) std::sin (twoPi * i / 512.0));
        block.setSample (1, i, 0.25f * (float) std::sin (twoPi * i / 128.0));
    }

    ASSERT_TRUE (feed.pushBlock (block));
    display.requestRender (false);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return renders.count > 0; }));
    ASSERT_TRUE (deliverPendingMessages());
    panel.timerCallback();
    EXPECT_EQ (panel.getPeakLabel().getText(), "Max: 0.50000   -6.02dB");

    const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    EXPECT_FALSE (paintedBounds (image).isEmpty());

    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("OscilloscopeReview.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    juce::PNGImageFormat().writeImageToStream (image, out);
    std::cout << "review picture: " << file.getFullPathName() << std::endl;

    display.getRenderer().removeChangeListener (&renders);
}
