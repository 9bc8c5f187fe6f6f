#include "analysis/SpectrumDisplayFixture.h"
#include "analysis/SpectrumAnalyzerDiagram.h"
#include "support/ReviewImage.h"
#include "support/Display.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"

#include <gtest/gtest.h>

#include <limits>
#include <mutex>
#include <tuple>

using namespace PelmoraTest;
using QxLib::BackgroundRenderingManager;
using QxLib::SpectrumDisplayComponent;

namespace
{
juce::Image filled (int w, int h, juce::Colour c)
{
    juce::Image image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), c);
    return image;
}

struct ClickRecorder : SpectrumDisplayComponent::Listener
{
    ClickRecorder (std::vector<int>& orderToUse, int idToUse) : order (orderToUse), id (idToUse) {}

    void detectedPeakClicked (SpectrumDisplayComponent* display, float hz, float db) override
    {
        order.push_back (id);
        source = display;
        frequency = hz;
        level = db;
    }

    std::vector<int>& order;
    int id;
    SpectrumDisplayComponent* source = nullptr;
    float frequency = 0.0f, level = 0.0f;
};

/** Keeps what the OpenGL thread rendered, read back from the frame buffer. */
struct CapturingDisplay : SpectrumDisplayComponent
{
    using SpectrumDisplayComponent::SpectrumDisplayComponent;

    // The OpenGL thread calls this class's renderOpenGL until the context is detached.
    ~CapturingDisplay() override { setRenderMode (1); }

    void renderOpenGL() override
    {
        SpectrumDisplayComponent::renderOpenGL();
        using namespace juce::gl;
        const int w = SpectrumDisplayFixture::width, h = SpectrumDisplayFixture::height;
        std::vector<juce::uint8> pixels ((size_t) (w * h * 4));
        glReadPixels (0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

        juce::Image image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto* p = &pixels[(size_t) (((h - 1 - y) * w + x) * 4)];
                image.setPixelAt (x, y, juce::Colour (p[0], p[1], p[2], p[3]));
            }

        const std::lock_guard<std::mutex> lock (mutex);
        captured = image;
        ++frames;
    }

    juce::Image takeCapture()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return captured;
    }

    std::mutex mutex;
    juce::Image captured;
    std::atomic<int> frames { 0 };
};

/** Pixels that differ by more than the tolerance in any channel, outside the excluded area. */
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> excluded = {}, int tolerance = 40)
{
    return countPixels (a, a.getBounds(), [&] (int x, int y, juce::Colour c)
                        { return ! excluded.contains (x, y) && ! nearlyEqual (c, b.getPixelAt (x, y), tolerance); });
}

} // namespace

//==============================================================================
TEST (BackgroundRenderingManager, AfterglowFadesAFrameToTenPercentWithinTheShineTime)
{
    struct Case { float seconds; float periodMs; float decay; };
    const Case cases[] = { { 0.0f, 40.0f, 0.0f }, { 0.0001f, 40.0f, 0.0f }, { 1.0f, 40.0f, 0.912f },
                           { 0.5f, 40.0f, 0.8318f }, { 1.0f, 0.1f, 0.99770f } };

    for (const auto& k : cases)
        EXPECT_NEAR (BackgroundRenderingManager::afterglowDecay (k.seconds, k.periodMs), k.decay, 0.0005f) << k.seconds << " " << k.periodMs;
}

TEST (BackgroundRenderingManager, ShowsTheNewestFrameAndBlendsThePreviousOneIntoIt)
{
    BackgroundRenderingManager m (4);
    const juce::Colour red (0xffff0000), blue (0xff0000ff), green (0xff00ff00);

    auto draw = [&] (float decay, bool& drawn)
    {
        return render (20, 10, [&] (juce::Graphics& g) { drawn = m.drawLatest (g, 20, 10, decay); });
    };

    bool drawn = true;
    draw (0.0f, drawn);
    EXPECT_FALSE (drawn) << "nothing to show yet";

    m.readyImages.push (new juce::Image (filled (10, 5, red)));
    auto image = draw (0.9f, drawn);
    EXPECT_TRUE (drawn);
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (18, 8), red, 3)) << "stretched over the whole area";

    m.readyImages.push (new juce::Image (filled (10, 5, blue)));
    image = draw (0.0f, drawn);
    EXPECT_EQ (image.getPixelAt (5, 5), blue) << "no afterglow leaves no trace";

    m.readyImages.push (new juce::Image (filled (10, 5, green)));
    image = draw (0.912f, drawn);
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (5, 5), green.interpolatedWith (blue, 0.912f), 2)) << image.getPixelAt (5, 5).toDisplayString (true);

    image = draw (0.912f, drawn);
    EXPECT_TRUE (drawn) << "without a new frame the current one stays";
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (5, 5), green.interpolatedWith (blue, 0.912f), 2));

    // Older ready frames go back to the worker; the newest is shown.
    for (auto c : { red, green, blue })
        m.readyImages.push (new juce::Image (filled (10, 5, c)));

    image = draw (0.0f, drawn);
    EXPECT_EQ (image.getPixelAt (5, 5), blue);
    EXPECT_EQ (m.imagesSkipped.load(), 2);
    EXPECT_EQ (m.freeImages.getNumReady(), 2);
    EXPECT_EQ (m.imagesDropped.load(), 0);

    // With the free queue full, skipped frames are dropped.
    for (auto c : { red, green, blue })
        m.readyImages.push (new juce::Image (filled (10, 5, c)));

    std::unique_ptr<juce::Image> newest (m.takeNewest());
    EXPECT_EQ (newest->getPixelAt (0, 0), blue);
    EXPECT_EQ (m.imagesSkipped.load(), 4);
    EXPECT_EQ (m.imagesDropped.load(), 1);
}

//==============================================================================
using SpectrumDisplay = SpectrumDisplayFixture;

TEST_F (SpectrumDisplay, FetchTakesTheNewestResultPadsAndSortsThePeaks)
{
    auto& d = makeDisplay();
    auto& rs = d.renderState;

    push (makeResult (-72.0f, -12.0f));
    EXPECT_FALSE (d.fetchLatestOutput ({})) << "results are taken only while the thread runs";
    EXPECT_EQ (d.outputs.getNumReady(), 1);

    feedSine (1000.0, 0.0, 0.2);
    while (d.fetchLatestOutput ({})) {}

    // Three results before a paint: only the third is kept.
    for (float level : { -30.0f, -20.0f, -10.0f })
    {
        auto o = makeResult (-60.0f, 0.0f, { { level, std::log (500.0f), 1.0f, 0 } }, 2);
        o.maxLevelDb = level;
        o.numPeaks = 2;
        o.peaks[1] = { { level - 5.0f, std::log (2000.0f), 1.0f, 1 }, { level + 5.0f, std::log (4000.0f), 1.0f, 1 },
                       { 100.0f, std::log (8000.0f), 1.0f, 1 } };
        push (o);
    }

    ASSERT_TRUE (d.fetchLatestOutput ({}));
    EXPECT_EQ (d.outputs.getNumReady(), 0);
    EXPECT_FALSE (d.fetchLatestOutput ({})) << "nothing new";
    EXPECT_EQ (rs.maxLevelDb, -10.0f);
    EXPECT_EQ (rs.displayMinDb, -60.0f);
    EXPECT_EQ (rs.displayMaxDb, 0.0f);
    EXPECT_EQ (rs.numChannels, 2);

    // Each channel's list brought to 2 entries (one empty slot added, one cut), loudest last.
    ASSERT_EQ (rs.peaks.size(), 4u);
    EXPECT_EQ (rs.peaks[0].level, -10000.0f);
    EXPECT_EQ (rs.peaks[0].logFrequency, -1.0f);
    EXPECT_EQ (rs.peaks[0].remainingHold, 1.0f);
    EXPECT_EQ (rs.peaks[0].channel, -1);
    EXPECT_EQ (rs.peaks[1].level, -15.0f);
    EXPECT_EQ (rs.peaks[2].level, -10.0f);
    EXPECT_EQ (rs.peaks[3].level, -5.0f);

    // A result without peak lists keeps the peaks; the statistics line gets its parts.
    configuration.setShowStatisticalData (true);
    auto bare = makeResult (-60.0f, 0.0f);
    bare.peaks.clear();
    bare.inputPeakDb = -6.25f;
    push (bare);
    ASSERT_TRUE (d.fetchLatestOutput ("tail"));
    EXPECT_EQ (rs.peaks.size(), 4u);
    EXPECT_TRUE (rs.statisticsText.contains ("fps lost Buffer: ")) << rs.statisticsText;
    EXPECT_TRUE (rs.statisticsText.contains (" R:")) << rs.statisticsText;
    EXPECT_TRUE (rs.statisticsText.contains (" S:")) << rs.statisticsText;
    EXPECT_TRUE (rs.statisticsText.contains (" RR:1.00 ")) << rs.statisticsText;
    EXPECT_TRUE (rs.statisticsText.endsWith (" -6.3dB tail") || rs.statisticsText.endsWith (" -6.2dB tail")) << rs.statisticsText;
}

TEST_F (SpectrumDisplay, HitTestsCoverTheLabelAndItsPointer)
{
    auto& d = makeDisplay();
    feedSine (1000.0, 0.0, 0.2);
    d.resized();

    EXPECT_EQ (d.findNearestDetectedPeak (std::log (1400.0f)), -1.0f) << "no peaks";

    // One peak 10 px below the top (its label is pushed to the top), one lower down.
    const float high = std::log (1000.0f), low = std::log (2000.0f);
    show (makeResult (-72.0f, -12.0f, { { -15.0f, high, 1.0f, 0 }, { -42.0f, low, 1.0f, 0 } }));

    struct Case { int x, y; bool hit; float logFrequency; };
    const int c = columnOf (1000.0), c2 = columnOf (2000.0), y2 = rowOf (-42.0f);
    const Case cases[] = {
        { c, 0, true, high }, { c, 26, true, high }, { c, 27, false, 0 },
        { c - 19, 5, true, high }, { c - 20, 5, false, 0 }, { c + 19, 5, true, high }, { c + 20, 5, false, 0 },
        { c2, y2 - 27, true, low }, { c2, y2 - 1, true, low }, { c2, y2, false, 0 }, { c2, y2 - 28, false, 0 },
    };

    for (const auto& k : cases)
    {
        float lf = 0.0f, level = 0.0f;
        const auto e = mouseEventAt (d, { (float) k.x, (float) k.y }, leftButton);
        EXPECT_EQ (d.findDetectedPeakAt (width, height, e, lf, level), k.hit) << k.x << ", " << k.y;

        if (k.hit)
            EXPECT_EQ (lf, k.logFrequency);
    }

    EXPECT_EQ (d.findNearestDetectedPeak (std::log (1400.0f)), high);
    EXPECT_EQ (d.findNearestDetectedPeak (std::log (1500.0f)), low);

    // Empty entries count with their log frequency -1.
    auto padded = makeResult (-72.0f, -12.0f, { { -15.0f, high, 1.0f, 0 } });
    padded.numPeaks = 2;
    show (padded);
    EXPECT_EQ (d.findNearestDetectedPeak (0.1f), -1.0f);
}

TEST_F (SpectrumDisplay, PeaksFarAboveTheRangeAreLabelledAndHitAtTheTop)
{
    auto& d = makeDisplay();
    feedSine (1000.0, 0.0, 0.2);
    d.resized();

    // Levels whose pixel rows lie far beyond any int: a huge finite level and an infinite one
    // (from an engine that does not limit its levels), and a range of almost no height.
    const float high = std::log (1000.0f), low = std::log (2000.0f);
    const int c = columnOf (1000.0), c2 = columnOf (2000.0);

    for (const auto maxDb : { -12.0f, std::nextafter (-72.0f, 0.0f) })
    {
        SCOPED_TRACE (maxDb);
        show (makeResult (-72.0f, maxDb, { { 1.0e30f, high, 1.0f, 0 }, { std::numeric_limits<float>::infinity(), low, 1.0f, 0 } }));
        const auto image = snapshot();
        EXPECT_NE (image.getPixelAt (c - 17, 9), image.getPixelAt (c - 22, 9)) << "the label box at the top";
        EXPECT_NE (image.getPixelAt (c2 + 18, 9), image.getPixelAt (c2 + 23, 9));

        for (const auto& [x, y, hit] : { std::tuple { c, 5, true }, { c2, 5, true }, { c, 27, false }, { c2, 27, false } })
        {
            float lf = 0.0f, level = 0.0f;
            EXPECT_EQ (d.findDetectedPeakAt (width, height, mouseEventAt (d, { (float) x, (float) y }, leftButton), lf, level), hit)
                << x << ", " << y;
        }
    }
}

TEST_F (SpectrumDisplay, MouseSetsTheFocusReportsLabelClicksAndHoldsTheRangeButtons)
{
    auto& d = makeDisplay();
    feedSine (1000.0, 0.0, 0.2);
    d.resized();

    auto drag = [&] (float from, float to)
    {
        d.mouseDown (mouseEventAt (d, { from, 100.0f }, leftButton));
        d.mouseDrag (mouseEventAt (d, { to, 100.0f }, leftButton, { from, 100.0f }));
        d.mouseUp (mouseEventAt (d, { to, 100.0f }, {}, { from, 100.0f }));
    };

    drag (100.0f, 110.0f);
    EXPECT_EQ (thread.getFocusStart(), -1.0f) << "10 columns are no focus";
    drag (100.0f, 300.0f);
    EXPECT_FLOAT_EQ (thread.getFocusStart(), 0.25f);
    EXPECT_FLOAT_EQ (thread.getFocusEnd(), 0.75f);

    // A label click reaches the listeners, the last added first, and keeps the focus.
    std::vector<int> order;
    ClickRecorder first (order, 1), second (order, 2);
    d.addListener (&first);
    d.addListener (&second);
    show (makeResult (-72.0f, -12.0f, { { -15.0f, std::log (1000.0f), 1.0f, 0 } }));
    d.mouseDown (mouseEventAt (d, { (float) columnOf (1000.0), 5.0f }, leftButton));
    EXPECT_EQ (order, (std::vector<int> { 2, 1 }));
    EXPECT_EQ (first.source, &d);
    EXPECT_NEAR (first.frequency, 1000.0f, 0.01f);
    EXPECT_EQ (first.level, -15.0f);
    EXPECT_FLOAT_EQ (thread.getFocusStart(), 0.25f);

    d.removeListener (&second);
    d.mouseDown (mouseEventAt (d, { 50.0f, 150.0f }, leftButton));
    EXPECT_EQ (order, (std::vector<int> { 2, 1 })) << "an empty click notifies nobody";
    EXPECT_EQ (thread.getFocusStart(), -1.0f) << "and clears the focus";
    d.removeListener (&first);

    // The corner squares step the range while held.
    struct Case { float x, y; int direction; };
    for (const auto& k : { Case { width - 10.0f, 10.0f, 1 }, Case { width - 17.0f, 5.0f, 1 }, Case { width - 10.0f, height - 10.0f, -1 },
                           Case { width - 17.0f, height - 17.0f, -1 }, Case { width - 18.0f, 10.0f, 0 }, Case { width - 10.0f, 4.0f, 0 } })
    {
        d.mouseDown (mouseEventAt (d, { k.x, k.y }, leftButton));
        EXPECT_EQ (d.rangeStepper->stepDirection, k.direction) << k.x << ", " << k.y;
        d.mouseUp (mouseEventAt (d, { k.x, k.y }, {}));
        EXPECT_EQ (d.rangeStepper->stepDirection, 0);
    }

    d.levelRangeControls = false;
    d.mouseDown (mouseEventAt (d, { width - 10.0f, 10.0f }, leftButton));
    EXPECT_EQ (d.rangeStepper->stepDirection, 0) << "without the level-range controls the corners are plain display";
}

TEST_F (SpectrumDisplay, RangeStepperMovesTheRangeWithinTheSelectableLimitsAndFollowsTheLevel)
{
    auto& d = makeDisplay();
    auto& stepper = *d.rangeStepper;

    stepper.stepDirection = 1;
    stepper.step();
    EXPECT_EQ (configuration.getDisplayMinDb(), -71.0f);
    EXPECT_EQ (configuration.getDisplayMaxDb(), -11.0f);
    EXPECT_TRUE (stepper.upFlag);
    EXPECT_FALSE (stepper.downFlag);
    EXPECT_EQ (stepper.showCounter, SpectrumDisplayComponent::RangeStepper::showSteps);

    configuration.setDisplayMaxDb (59.5f);
    configuration.setDisplayMinDb (-0.5f);
    stepper.step();
    EXPECT_EQ (configuration.getDisplayMaxDb(), 60.0f) << "stops at the top of the selectable range";
    EXPECT_EQ (configuration.getDisplayMinDb(), 0.0f);

    stepper.stepDirection = -1;
    stepper.step();
    EXPECT_EQ (configuration.getDisplayMaxDb(), 59.0f);
    EXPECT_TRUE (stepper.downFlag);

    // After release the indicator stays for a while, then the range may follow the level.
    stepper.stepDirection = 0;
    configuration.setAutoAdjustMinMaxDbID (true);
    {
        const juce::ScopedLock sl (d.renderState.valuesLock);
        d.renderState.maxLevelDb = -20.5f;
    }

    for (int i = 0; i < SpectrumDisplayComponent::RangeStepper::showSteps; ++i)
        stepper.step();

    EXPECT_FALSE (stepper.upFlag || stepper.downFlag);
    EXPECT_EQ (stepper.showCounter, 0);
    EXPECT_EQ (configuration.getDisplayMaxDb(), 59.0f) << "not while the indicator shows";
    EXPECT_TRUE (stepper.autoAdjustFlag);

    stepper.step();
    EXPECT_EQ (configuration.getDisplayMaxDb(), -18.0f) << "the top moves to the next 6 dB step above the level";
    EXPECT_EQ (configuration.getDisplayMinDb(), -78.0f) << "keeping the width";
    stepper.step();
    EXPECT_EQ (configuration.getDisplayMaxDb(), -18.0f) << "and stays while the level is in the upper half";
}

TEST_F (SpectrumDisplay, DirectPaintThrottleFollowsThePaintLoad)
{
    auto& d = makeDisplay();
    feedSine (1000.0, 0.0, 0.2);
    auto& rs = d.renderState;
    const auto result = makeResult (-72.0f, -12.0f);

    auto deliver = [&] (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            push (result);
            d.handleAsyncUpdate();
        }
    };

    {
        const juce::ScopedLock sl (rs.mainLock);
        rs.framePeriod = 40.0f;
    }

    rs.setOwnPaintTime (28.0f);   // 70 % of the frame period
    deliver (100);
    EXPECT_NEAR (rs.renderRatio.load(), 0.9f, 0.0005f);
    deliver (850);
    EXPECT_NEAR (rs.renderRatio.load(), 0.1f, 0.0005f) << "never below a tenth";

    rs.setOwnPaintTime (20.0f);   // 50 %
    deliver (100);
    EXPECT_NEAR (rs.renderRatio.load(), 0.2f, 0.0005f);
}

TEST_F (SpectrumDisplay, ModesOneTwoAndThreeDrawTheSameResult)
{
    PELMORA_REQUIRE_DISPLAY();
    configuration.setNumberOfPeakFrequenciesToDetect (2);
    auto owned = std::make_unique<CapturingDisplay> (thread, 1, false);
    auto& d = *owned;
    d.setBounds (0, 0, width, height);
    feedSine (1000.0, 0.1, 1.0);
    takeLatest (d);
    const Output frozen (*d.renderState.output);
    ASSERT_FALSE (d.renderState.peaks.empty());

    const auto direct = d.createComponentSnapshot (d.getLocalBounds(), true, 1.0f);
    writeReviewImage (direct, "spectrum-mode1-frozen");

    d.setRenderMode (2);
    ASSERT_TRUE (d.outputs.push (new Output (frozen)));
    d.newOutputAvailable();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return d.renderManager.readyImages.getNumReady() > 0; }));
    const auto background = d.createComponentSnapshot (d.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (differingPixels (direct, background, {}, 2), 0);
    EXPECT_EQ (d.renderManager.imagesCreated.load(), 1);

    d.addToDesktop (0);
    d.setVisible (true);
    d.setRenderMode (3);
    ASSERT_TRUE (d.outputs.push (new Output (frozen)));
    d.newOutputAvailable();

    if (! runMessageLoopUntil ([&] { return d.frames.load() > 0; }))
        GTEST_SKIP() << "no OpenGL context";

    // Render again once the window is surely mapped.
    const int framesBefore = d.frames.load();
    d.openGLContext.triggerRepaint();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return d.frames.load() > framesBefore; }));
    const auto gl = d.takeCapture();
    writeReviewImage (gl, "spectrum-mode3-frozen");

    const juce::Rectangle<int> badge (5, 5, 30, 9);
    EXPECT_LT (differingPixels (direct, gl, badge), width * height / 100) << "antialiasing may differ a little";
    EXPECT_GT (countPixels (gl, badge, [] (int, int, juce::Colour c) { return c.getBrightness() < 0.1f; }), 100) << "the black badge";
    EXPECT_GT (countPixels (gl, badge, [] (int, int, juce::Colour c) { return c.getBrightness() > 0.5f; }), 10) << "with white text";
    EXPECT_EQ (countPixels (gl, { 0, 0, 5, 5 }, [] (int, int, juce::Colour c) { return c.getBrightness() < 0.9f; }), 0);

    owned.reset();   // destruction with the context attached
}

TEST_F (SpectrumDisplay, BackgroundImagesFollowTheRenderScale)
{
    auto& d = makeDisplay (2);
    feedSine (1000.0, 0.0, 0.2);
    auto& rm = d.renderManager;
    const auto white = juce::Colour (0xffffffff);

    // The worker draws the newest result only: once the image of a marked one (a bar at 300)
    // pushed now shows, it has drawn everything, and with the thread idle it draws nothing until
    // the next push. All it drew so far has the size of the unscaled paints that showed it. (A
    // paint without any image yet draws the result directly, which proves nothing.)
    auto marked = makeResult (-72.0f, -12.0f);
    marked.curves[1].push_back ({ 300.0f, 0.0f, 50.0f, 200.0f });
    push (marked);
    d.newOutputAvailable();
    ASSERT_TRUE (runMessageLoopUntil ([&]
    {
        const auto shown = snapshot();
        return rm.currentImage != nullptr && shown.getPixelAt (320, 100) != white;
    }));

    // A frame skipped on screen waits among the free images with the old size.
    if (rm.freeImages.getFreeSpace() > 1)
    {
        ASSERT_TRUE (rm.freeImages.push (new juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType())));
    }

    // A context with twice the pixels (Xvfb itself has a scale of 1).
    auto paintScaled = [&]
    {
        return render (2 * width, 2 * height, [&] (juce::Graphics& g)
        {
            g.addTransform (juce::AffineTransform::scale (2.0f));
            d.paint (g);
        });
    };

    paintScaled();
    EXPECT_EQ (d.renderState.scale, 2.0f);

    // The next frame is drawn at the scale of the paint that asked for it, on a free image made
    // anew at that size: exactly one, as nothing else is drawn.
    const int before = rm.imagesCreated.load() + rm.imagesResized.load();
    push (makeResult (-72.0f, -12.0f));
    d.newOutputAvailable();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return rm.readyImages.getNumReady() > 0; }));
    EXPECT_EQ (rm.imagesCreated.load() + rm.imagesResized.load(), before + 1) << "the free images have the old size";

    paintScaled();
    ASSERT_NE (rm.currentImage, nullptr);
    EXPECT_EQ (rm.currentImage->getWidth(), 2 * width);
    EXPECT_EQ (rm.currentImage->getHeight(), 2 * height);

    d.setRenderMode (1);
    EXPECT_FALSE (d.isThreadRunning()) << "the worker ends with its mode";
}

TEST_F (SpectrumDisplay, BackgroundFramesKeepAnAfterglowOfTheShineTime)
{
    auto& d = makeDisplay (2);
    feedSine (1000.0, 0.0, 0.2);
    d.resized();
    const auto white = juce::Colour (0xffffffff);

    // The thread has handed over all it analysed, but the worker may still be drawing the last of
    // it, which must not replace the hand-made frames below. The worker draws the newest result
    // only: once a marked one (a bar at 300) pushed now shows, no older frame can follow.
    auto marked = makeResult (-72.0f, -12.0f);
    marked.curves[1].push_back ({ 300.0f, 0.0f, 50.0f, 200.0f });
    push (marked);
    d.newOutputAvailable();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return snapshot().getPixelAt (320, 100) != white; }));

    // Each frame also carries a narrow marker of its own, away from the bar: the picture that
    // shows it is this frame's, not a late redraw of an earlier one.
    int frames = 0;

    auto frame = [&] (bool withBar)
    {
        auto result = makeResult (-72.0f, -12.0f);

        if (withBar)
            result.curves[1].push_back ({ 100.0f, 0.0f, 50.0f, 200.0f });

        const auto markerX = 200.0f + 20.0f * (float) frames++;
        result.curves[1].push_back ({ markerX, 0.0f, 10.0f, 200.0f });

        snapshot();   // shows whatever is ready, so that the queue has room
        push (result);
        d.newOutputAvailable();
        juce::Image image;
        EXPECT_TRUE (runMessageLoopUntil ([&]
        {
            image = snapshot();
            return image.getPixelAt ((int) markerX + 5, 100) != white;
        }));

        float period;
        {
            const juce::ScopedLock sl (d.renderState.mainLock);
            period = d.renderState.framePeriod;
        }

        return std::make_pair (image.getPixelAt (120, 100), BackgroundRenderingManager::afterglowDecay (configuration.getShineTrough(), period));
    };

    const auto bar = frame (true).first;
    ASSERT_NE (bar, white);
    EXPECT_EQ (frame (false).first, white) << "without a shine time the previous frame leaves no trace";

    // With a shine time each new frame is covered by the picture before it at the decay.
    configuration.setShineTrough (1.0f);
    const auto [first, firstDecay] = frame (true);
    EXPECT_GT (firstDecay, 0.5f);
    EXPECT_TRUE (nearlyEqual (first, bar.interpolatedWith (white, firstDecay), 3)) << first.toDisplayString (true);
    const auto [second, secondDecay] = frame (false);
    EXPECT_TRUE (nearlyEqual (second, white.interpolatedWith (first, secondDecay), 3)) << second.toDisplayString (true);
}

TEST_F (SpectrumDisplay, HidingStopsTheThreadAndResetsTheHead)
{
    PELMORA_REQUIRE_DISPLAY();
    auto& d = makeDisplay (1, true);
    d.addToDesktop (0);
    d.setVisible (true);
    EXPECT_TRUE (thread.isThreadRunning()) << "a shown display starts its thread";
    feedSine (1000.0, 0.1, 0.3);
    takeLatest (d);
    EXPECT_EQ (d.renderState.displayMinDb, -72.0f);

    d.setVisible (false);
    EXPECT_FALSE (thread.isThreadRunning());
    EXPECT_EQ (d.renderState.output, nullptr);
    EXPECT_EQ (d.renderState.displayMinDb, -120.0f);
    EXPECT_EQ (d.renderState.displayMaxDb, 0.0f);
    EXPECT_EQ (d.renderState.maxLevelDb, -10000.0f);
    EXPECT_EQ (d.renderState.displayWidth, 0);
    EXPECT_TRUE (d.renderState.fadingIn);

    d.setVisible (true);
    EXPECT_TRUE (thread.isThreadRunning()) << "shown again, it restarts";
}

TEST_F (SpectrumDisplay, DestructionWhileTheAnalysisRunsInEveryMode)
{
    PELMORA_REQUIRE_DISPLAY();

    for (int mode : { 1, 2, 3 })
    {
        SCOPED_TRACE (mode);
        auto& d = makeDisplay (mode, true);
        d.addToDesktop (0);
        d.setVisible (true);
        position = 0;
        feedSine (1000.0, 0.1, 0.5);
        ASSERT_TRUE (deliverPendingMessages());
        display.reset();
        EXPECT_FALSE (thread.isThreadRunning()) << "a controlling display stops its thread";
    }
}

TEST_F (SpectrumDisplay, PipelineReviewImages)
{
    PELMORA_REQUIRE_DISPLAY();
    configuration.setNumberOfPeakFrequenciesToDetect (3);
    configuration.setNumInputChannels (2);
    configuration.setWhichInputChannelsToUse ({ 0, 1 });
    configuration.setThreeDEffectID (1);
    configuration.setShowStatisticalData (true);
    configuration.setSmoothing (0.1f);

    for (int mode : { 1, 2, 3 })
    {
        auto owned = std::make_unique<CapturingDisplay> (thread, mode, false);
        auto& d = *owned;
        QxLib::SpectrumAnalyzerDiagram diagram (&d, &thread);
        diagram.setBounds (0, 0, width + QxLib::SpectrumAnalyzerDiagram::labelWidth,
                           height + QxLib::SpectrumAnalyzerDiagram::labelHeight);
        diagram.addToDesktop (0);
        diagram.setVisible (true);
        position = 0;
        feedSines ({ 440.0, 2500.0 }, 0.3, 1.0);
        ASSERT_TRUE (deliverPendingMessages());

        juce::Image image;

        if (mode == 3)
        {
            if (! runMessageLoopUntil ([&] { return d.frames.load() > 0; }))
            {
                d.setRenderMode (1);
                continue;
            }

            image = d.takeCapture();
        }
        else
        {
            image = diagram.createComponentSnapshot (diagram.getLocalBounds(), true, 1.0f);
        }

        writeReviewImage (image, "spectrum-pipeline-mode" + juce::String (mode));
        thread.stopAnalysis();
        // The worker (or OpenGL) thread ends before the display's destruction begins.
        d.setRenderMode (1);
    }
}
