// The filter kernel display: its scales and texts, frequency responses of kernels and filters
// computed on the response thread, the kernel in time mode, the Nyquist marker, too-short
// kernels, requests faster than the computation, and destruction while a computation runs.
#include <gtest/gtest.h>

#include "filterdesign/OversamplingManager.h"
#include "gui/FilterKernelDisplay.h"
#include "support/MessageLoop.h"
#include "support/RenderProbe.h"
#include "support/ThreadHold.h"
#include "support/TimeLimits.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

using QxLib::FilterKernelDisplay;
using namespace PelmoraTest;

namespace
{
constexpr float zeroDb = 6.0f / 78.0f; // 0.0769

struct ChangeCount : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

std::unique_ptr<juce::AudioBuffer<float>> makeKernel (std::initializer_list<float> samples)
{
    auto kernel = std::make_unique<juce::AudioBuffer<float>> (1, (int) samples.size());
    int i = 0;

    for (auto s : samples)
        kernel->setSample (0, i++, s);

    return kernel;
}

std::unique_ptr<juce::AudioBuffer<float>> makeImpulse (int length)
{
    auto kernel = std::make_unique<juce::AudioBuffer<float>> (1, length);
    kernel->clear();
    kernel->setSample (0, 0, 1.0f);
    return kernel;
}

std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;

    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType != juce::Path::Iterator::closePath)
            points.push_back ({ it.x1, it.y1 });

    return points;
}

/** A filter that passes its input and records each call of process. A held filter's calls last
    until the computing thread is asked to exit (or the hang bound from the filter's making
    passes): a computation with it ends only when it is stopped. */
struct RecordingFilter : Dsp::Filter
{
    struct Log
    {
        void record (int id)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            calls.push_back (id);
        }

        std::vector<int> ids()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            std::vector<int> distinct;

            for (auto id : calls)
                if (distinct.empty() || distinct.back() != id)
                    distinct.push_back (id);

            return distinct;
        }

        int callsOf (int id)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return (int) std::count (calls.begin(), calls.end(), id);
        }

        std::mutex mutex;
        std::vector<int> calls;
    };

    RecordingFilter (Log& l, int filterId, bool holdUntilStopped) : log (l), id (filterId), held (holdUntilStopped) {}

    int getFilterKind() const override { return Dsp::other; }
    juce::String getName() const override { return "recording"; }
    int getNumParameters() const override { return 0; }
    Dsp::ParamInfo getParameterInfo (int) const override { throw std::logic_error ("invalid usage of ParamInfo"); }
    std::vector<Dsp::StagePolesZeros> getPoleZeroPairs() const override { return {}; }
    Dsp::Complex getResponse (double) const override { return 1.0; }
    int getNumChannels() const override { return 1; }
    void reset() override {}
    void process (int, int, double* const*) override {}

    void process (int, int, float* const*) override
    {
        log.record (id);

        if (held)
            holdUntilAskedToExit (giveUp);
    }

    void applyParameters (const Dsp::FilterParams&) override {}

    Log& log;
    const int id;
    const bool held;
    const juce::uint32 giveUp = hangBoundFromNow();
};

/** A display with a listener on its own change messages. */
struct KernelDisplayFixture : ::testing::Test
{
    KernelDisplayFixture() { display.addChangeListener (&changes); }
    ~KernelDisplayFixture() override { display.removeChangeListener (&changes); }

    /** Waits for the display's change message that follows a result. */
    bool waitForResult()
    {
        const int before = changes.count;
        return runMessageLoopUntil ([&] { return changes.count > before; });
    }

    const juce::String* findLabel (const juce::String& label) const
    {
        for (const auto* line : display.lines)
            if (line->label == label)
                return &line->label;

        return nullptr;
    }

    FilterKernelDisplay display;
    ChangeCount changes;
};
} // namespace

//==============================================================================
TEST (FilterKernelDisplay, GainToProportionAndFrequencyTexts)
{
    struct GainCase
    {
        float gain, proportion;
    };

    for (const auto& c : { GainCase { 1.9952623f, 0.0f }, GainCase { 1.0f, zeroDb }, GainCase { 0.00025118864f, 1.0f },
                           GainCase { 0.0f, 10.0f }, GainCase { -1.0f, 10.0f }, GainCase { 0.5f, 0.154110f } })
        EXPECT_NEAR (FilterKernelDisplay::gainToProportion (c.gain), c.proportion, 1.0e-5f) << c.gain;

    struct TextCase
    {
        double frequency;
        const char* text;
    };

    for (const auto& c : { TextCase { 22050.0, "22.05kHz" }, TextCase { 500.0, "500.00Hz" }, TextCase { 999.0, "999.00Hz" },
                           TextCase { 1000.0, "1.00kHz" }, TextCase { 44100.0, "44.10kHz" } })
        EXPECT_EQ (FilterKernelDisplay::getFrequencyText (c.frequency), juce::String (c.text)) << c.frequency;
}

TEST_F (KernelDisplayFixture, StartsWithDecibelLinesOnlyAndIgnoresEmptyRequests)
{
    EXPECT_EQ (display.y.visibleMin, 6.0);
    EXPECT_EQ (display.y.visibleMax, -72.0);
    ASSERT_GT (display.lines.size(), 0);

    for (const auto* line : display.lines)
        EXPECT_TRUE (line->yAxis) << line->label;

    display.setFilter (nullptr, 48000.0, 24000.0);
    display.setKernel (nullptr, 48000.0, 24000.0, true);
    EXPECT_EQ (display.getPendingThread(), nullptr);
    EXPECT_FALSE (display.isTimerRunning());
}

TEST_F (KernelDisplayFixture, AUnitImpulseKernelIsAFlatLineAtZeroDecibelsWithTheTransformSizeRoundedUp)
{
    display.setKernel (makeImpulse (1000), 48000.0, -1.0, true);
    ASSERT_TRUE (waitForResult());

    ASSERT_NE (display.getRunningThread(), nullptr);
    EXPECT_EQ (display.getRunningThread()->fftSize, 1024);
    EXPECT_EQ (display.getRunningThread()->getThreadName(), "CalcFreqResponseThread");

    const auto points = pointsOf (display.magnitudePath);
    ASSERT_EQ (points.size(), 512u) << "bins 1 to 512";
    EXPECT_FLOAT_EQ (points.front().x, 0.0f);
    EXPECT_NEAR (points.back().x, 1.0f, 1.0e-6f);

    for (const auto& p : points)
        EXPECT_NEAR (p.y, zeroDb, 1.0e-5f);

    EXPECT_TRUE (display.negativePath.isEmpty());

    // The grid: log frequency from 48000 / 1024 Hz to 24 kHz, no marker.
    EXPECT_NE (findLabel ("100"), nullptr);
    EXPECT_NE (findLabel ("1.0k"), nullptr);
    EXPECT_EQ (display.x.visibleMin, 0.0);
    EXPECT_EQ (display.x.visibleMax, 1.0);
}

TEST_F (KernelDisplayFixture, ALowPassShowsItsPassBandAtZeroDecibelsAndItsStopBandFalling)
{
    display.initColours();
    display.setSize (400, 200);
    display.setFilter (QxLib::OversamplingManager<float>::createIirFilter (44100.0, 1, 2, 0.5, 8), 88200.0, 22050.0);
    ASSERT_TRUE (waitForResult());
    EXPECT_EQ (display.getRunningThread()->fftSize, 16384);

    // Cut-off at 11025 Hz, an eighth of the rate, is bin 2048 of 16384: x = ln 2048 / ln 8192.
    const auto points = pointsOf (display.magnitudePath);
    ASSERT_EQ (points.size(), 8192u);
    const auto cutOffX = std::log (2048.0f) / std::log (8192.0f);

    for (const auto& p : points)
    {
        if (p.x < cutOffX * 0.8f)
        {
            EXPECT_NEAR (p.y, zeroDb, 0.01f) << "pass band at x " << p.x;
        }
        else if (p.x > cutOffX * 1.12f)
        {
            EXPECT_GT (p.y, 0.5f) << "stop band at x " << p.x;
        }
    }

    EXPECT_GT (points.back().y, 0.95f);

    // Rendered: the curve in the lines colour (black) on the 0 dB row, white background above it.
    const auto image = display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f);
    const int curveRow = (int) (zeroDb * 200.0f);
    int onCurve = 0, whiteAbove = 0;

    for (int x = 5; x < 200; ++x)
    {
        if (image.getPixelAt (x, curveRow).getPerceivedBrightness() < 0.5f)
            ++onCurve;

        if (image.getPixelAt (x, 4) == juce::Colours::white)
            ++whiteAbove;
    }

    EXPECT_GT (onCurve, 190) << "columns 5 .. 199 on the curve";
    EXPECT_GT (whiteAbove, 170) << "only grid lines interrupt the white above the curve";
}

TEST_F (KernelDisplayFixture, TheNyquistMarkerSitsAtTheHostNyquistInTheOversampledSpectrum)
{
    display.setKernel (makeImpulse (1000), 88200.0, 22050.0, true);
    ASSERT_TRUE (waitForResult());

    const QxLib::DiagramDisplay::CoordinateLine* marker = nullptr;

    for (const auto* line : display.lines)
        if (line->label.startsWith ("Nyquist"))
            marker = line;

    ASSERT_NE (marker, nullptr);
    EXPECT_EQ (marker->label, "Nyquist 22.05kHz");
    EXPECT_EQ (marker->colour, juce::Colour (0xFFFF0000));
    EXPECT_TRUE (marker->showLabel);
    EXPECT_TRUE (marker->labelAtStart);
    EXPECT_FALSE (marker->labelAtEnd);
    EXPECT_FALSE (marker->yAxis);

    const double n = 1024.0;
    EXPECT_NEAR ((double) marker->value.getValue(), (std::log (0.25) + std::log (n)) / (std::log (0.5) + std::log (n)), 1.0e-6);
}

TEST_F (KernelDisplayFixture, TimeModeDrawsPositiveAndNegativeLobesDownToTheBottomBetweenSamples)
{
    display.initColours();
    display.setSize (400, 200);
    display.setKernel (makeKernel ({ 1.0f, -0.5f, 0.25f, -1.0f, 0.0f, 0.5f, -0.25f, 1.0f }), 1.0, -1.0, false);
    ASSERT_TRUE (waitForResult());

    // Sample 0 starts the positive path at its level; sample 1 (negative) drops it at x 0.5 / 8.
    const auto positive = pointsOf (display.magnitudePath);
    const auto negative = pointsOf (display.negativePath);
    ASSERT_GE (positive.size(), 3u);
    EXPECT_EQ (positive[0].x, 0.0f);
    EXPECT_NEAR (positive[0].y, zeroDb, 1.0e-6f);
    EXPECT_EQ (positive[1], juce::Point<float> (0.5f / 8.0f, 1.0f));
    EXPECT_EQ (negative[0], juce::Point<float> (0.5f / 8.0f, 1.0f));
    EXPECT_NEAR (negative[1].y, FilterKernelDisplay::gainToProportion (0.5f), 1.0e-6f);
    EXPECT_FLOAT_EQ (negative[1].x, 1.0f / 8.0f);
    EXPECT_FLOAT_EQ (display.magnitudePath.getBounds().getBottom(), 1.0f);
    EXPECT_FLOAT_EQ (display.negativePath.getBounds().getBottom(), 1.0f);

    // The grid follows the kernel length.
    EXPECT_EQ (display.x.visibleMin, 0.0);
    EXPECT_EQ (display.x.visibleMax, 8.0);

    const auto image = display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f);
    const auto count = [&] (std::function<bool (juce::Colour)> test)
    { return countPixels (image, { 1, 1, 398, 198 }, [&] (int, int, juce::Colour c) { return test (c); }); };

    EXPECT_GT (count ([] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 80 && c.getBlue() < 80; }), 100);
    EXPECT_GT (count ([] (juce::Colour c) { return c.getPerceivedBrightness() < 0.2f; }), 100);
}

TEST_F (KernelDisplayFixture, KernelsTooShortForTheirModeChangeNothing)
{
    display.setKernel (makeImpulse (1000), 48000.0, 24000.0, true);
    ASSERT_TRUE (waitForResult());
    const auto path = display.magnitudePath;
    const int numLines = display.lines.size();

    struct Case
    {
        int length;
        bool frequencyMode;
    };

    for (const auto& c : { Case { 1, false }, Case { 1, true }, Case { 2, true } })
    {
        SCOPED_TRACE (testing::Message() << c.length << (c.frequencyMode ? " frequency" : " time"));
        const int changesBefore = changes.count;
        display.setKernel (makeImpulse (c.length), 48000.0, 24000.0, c.frequencyMode);

        // The request's thread has started and ended; whatever it sent has arrived.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return display.getPendingThread() == nullptr && display.getRunningThread() != nullptr
                                                       && ! display.getRunningThread()->isThreadRunning(); }));
        ASSERT_TRUE (deliverPendingMessages());
        EXPECT_EQ (changes.count, changesBefore);
        EXPECT_FALSE (display.getRunningThread()->finished);
        EXPECT_EQ (display.magnitudePath, path);
        EXPECT_EQ (display.lines.size(), numLines);
    }

    // Two samples are enough in time mode.
    display.setKernel (makeKernel ({ 1.0f, -1.0f }), 1.0, -1.0, false);
    EXPECT_TRUE (waitForResult());
}

TEST_F (KernelDisplayFixture, AKernelLongerThanTheLargestTransformIsAnalysedOverItsStart)
{
    display.setKernel (makeImpulse (100000), 48000.0, -1.0, true);
    ASSERT_TRUE (waitForResult());
    EXPECT_EQ (display.getRunningThread()->fftSize, 65536);
    EXPECT_EQ (pointsOf (display.magnitudePath).size(), 32768u);
    EXPECT_NEAR (display.magnitudePath.getBounds().getY(), zeroDb, 1.0e-5f);
}

//==============================================================================
TEST_F (KernelDisplayFixture, OfRequestsMadeWhileOneComputesOnlyTheNewestIsComputed)
{
    RecordingFilter::Log log;

    // The first computation lasts until it is stopped.
    display.setFilter (std::make_unique<RecordingFilter> (log, 1, true), 48000.0, -1.0);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return log.callsOf (1) > 0; }));

    for (int id : { 2, 3, 4 })
        display.setFilter (std::make_unique<RecordingFilter> (log, id, false), 48000.0, -1.0);

    ASSERT_TRUE (waitForResult());
    EXPECT_EQ (log.ids(), (std::vector<int> { 1, 4 }));
    EXPECT_LT (log.callsOf (1), 16) << "the first computation was stopped";
    EXPECT_EQ (log.callsOf (4), 16);
    EXPECT_TRUE (display.getRunningThread()->finished);
    EXPECT_EQ (display.getPendingThread(), nullptr);
    EXPECT_FALSE (display.isTimerRunning());

    // The pass-through filter's response is flat at 0 dB.
    EXPECT_NEAR (display.magnitudePath.getBounds().getY(), zeroDb, 1.0e-5f);
    EXPECT_NEAR (display.magnitudePath.getBounds().getBottom(), zeroDb, 1.0e-5f);
}

// The computation is stopped, not waited for: with one that never ends by itself, a destructor
// that waited for it would pass the hang bound.
TEST (FilterKernelDisplay, DestroyingTheDisplayWhileItComputesReturnsPromptly)
{
    RecordingFilter::Log log;
    auto display = std::make_unique<FilterKernelDisplay>();
    display->setFilter (std::make_unique<RecordingFilter> (log, 1, true), 48000.0, -1.0);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return log.callsOf (1) > 0; }));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    display.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, blockedAfterSeconds * 1000.0);
    EXPECT_LT (log.callsOf (1), 16);

    // A request still waiting for its start is dropped with the display as well: the display's
    // start timer (10 ms) never calls back.
    display = std::make_unique<FilterKernelDisplay>();
    display->setFilter (std::make_unique<RecordingFilter> (log, 2, false), 48000.0, -1.0);
    display.reset();
    ASSERT_TRUE (runMessageLoopPastTimersOf (10));
    EXPECT_EQ (log.callsOf (2), 0);
}
