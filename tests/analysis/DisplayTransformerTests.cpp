#include "analysis/DisplayTransformer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using QxLib::DisplayTransformer;
using QxLib::SpectrumPeakDetector;

namespace
{
float ln (double hz) { return (float) std::log (hz); }
float db (float magnitude) { return 20.0f * std::log10 (magnitude); }

// One transform call's buffers and result lists, on a synthetic spectrum.
struct Frame
{
    explicit Frame (const std::vector<float>& logFrequencies, int channels = 1)
        : magnitudes (channels, (int) logFrequencies.size()), table (1, (int) logFrequencies.size())
    {
        for (int j = 0; j < (int) logFrequencies.size(); ++j)
            table.setSample (0, j, logFrequencies[(size_t) j]);

        magnitudes.clear();
    }

    void fill (int channel, float magnitude)
    {
        juce::FloatVectorOperations::fill (magnitudes.getWritePointer (channel), magnitude, magnitudes.getNumSamples());
    }

    DisplayTransformer::Arguments arguments()
    {
        DisplayTransformer::Arguments a;
        a.magnitudes = &magnitudes;
        a.displayLevels = &levels;
        a.displayWork = &work;
        a.curves = &curves;
        a.showPinkNoiseAsFlat = false;
        a.compensationPerOctave = 0.0f;
        a.channelPeakDetectors = &detectors;
        a.sampleRate = 48000.0;
        a.nyquistLogFrequency = std::log (24000.0);
        a.logFrequencyTable = &table;
        a.numberOfPeaks = 4;
        a.minimumPeakDistance = 1.0f;
        a.blockLength = 4800;
        a.peakHoldTime = 100.0f;
        a.displayMinDb = -100.0f;
        a.displayRangeDb = 100.0f;
        a.contours = &contours;
        a.framePeakDetector = &frame;
        a.holdMagnitudes = &hold;
        a.holdLevels = &holdLevels;
        a.holdWork = &holdWork;
        a.holdCurve = &holdCurve;
        a.rmsMagnitudes = &rms;
        a.rmsLevels = &rmsLevels;
        a.rmsWork = &rmsWork;
        a.rmsCurves = &rmsCurves;
        a.maxLevelDb = &maxLevelDb;
        return a;
    }

    float level (int channel, int column) const { return levels.getSample (channel, column); }

    std::vector<float> heldFrequenciesHz (int channel) const
    {
        std::vector<float> result;

        for (const auto& p : detectors[(size_t) channel].peaks)
            if (p.isOccupied())
                result.push_back (std::round (std::exp (p.logFrequency)));

        std::sort (result.begin(), result.end());
        return result;
    }

    juce::AudioBuffer<float> magnitudes, table, levels, work;
    juce::AudioBuffer<float> hold, holdLevels, holdWork, rms, rmsLevels, rmsWork;
    std::vector<DisplayTransformer::RectangleList> curves;
    std::vector<juce::Path> contours, rmsCurves;
    juce::Path holdCurve;
    std::vector<SpectrumPeakDetector> detectors;
    SpectrumPeakDetector frame;
    float maxLevelDb = -10000.0f;
};

// Bins at 100 Hz, 200 Hz, ... 20 kHz: a few per column at the top, many columns per bin at the bottom.
std::vector<float> linearBins()
{
    std::vector<float> f;
    for (int k = 1; k <= 200; ++k)
        f.push_back (ln (100.0 * k));
    return f;
}

// 8192 bins spaced evenly in log frequency from 20 Hz to 20480 Hz (ten octaves).
std::vector<float> logBins (int count = 8192)
{
    std::vector<float> f;
    for (int j = 0; j < count; ++j)
        f.push_back (ln (20.0) + (float) j / (float) (count - 1) * 10.0f * ln (2.0));
    return f;
}

float lowerEdge (const std::vector<float>& f, int j) { return (f[(size_t) j - 1] + f[(size_t) j]) * 0.5f; }
} // namespace

TEST (DisplayTransformer, EqualityAndColumnMapping)
{
    const DisplayTransformer t (1000, 300, ln (20.0), ln (20000.0));
    EXPECT_EQ (t, DisplayTransformer (1000, 300, ln (20.0), ln (20000.0)));
    EXPECT_NE (t, DisplayTransformer (1000, 301, ln (20.0), ln (20000.0)));
    EXPECT_NE (t, DisplayTransformer (1000, 300, ln (21.0), ln (20000.0)));

    EXPECT_EQ (t.logFrequencyToColumn (ln (20.0)), 0);
    EXPECT_EQ (t.logFrequencyToColumn (ln (20000.0)), 1000);
    EXPECT_EQ (t.logFrequencyToColumn (ln (600.0)), 492);
    EXPECT_LT (t.logFrequencyToColumn (ln (10.0)), 0);        // not clamped
    EXPECT_EQ (DisplayTransformer (1000, 300, 5.0f, 5.0f).logFrequencyToColumn (7.0f), 0);
    EXPECT_EQ (DisplayTransformer (1000, 300, 6.0f, 5.0f).logFrequencyToColumn (7.0f), 0);
    EXPECT_EQ (t.logFrequencyToColumn (1.0e30f), std::numeric_limits<int>::max());
}

TEST (DisplayTransformer, BinsToColumnsSparseDenseAndAboveTheLastBin)
{
    // Columns from 10 Hz to 40 kHz; bins every 100 Hz up to 20 kHz, the Nyquist frequency 24 kHz.
    const auto f = linearBins();
    const DisplayTransformer t (400, 200, ln (10.0), ln (40000.0));
    Frame frame (f);

    for (int j = 0; j < (int) f.size(); ++j)
        frame.magnitudes.setSample (0, j, std::pow (10.0f, -(float) j / 200.0f));   // bin j reads -j/10 dB

    frame.magnitudes.setSample (0, 150, 1.0f);   // 15.1 kHz reads 0 dB among its quieter neighbours
    t.transform (frame.arguments());

    // Sparse: every column between the edges of bins 1 and 2 repeats bin 1's level.
    const int firstCol = t.logFrequencyToColumn (lowerEdge (f, 1)) + 1;
    const int lastCol = t.logFrequencyToColumn (lowerEdge (f, 2)) - 1;
    ASSERT_GE (lastCol - firstCol, 5);

    for (int col = firstCol; col <= lastCol; ++col)
        EXPECT_NEAR (frame.level (0, col), -0.1f, 1.0e-4f) << col;

    // Below the first bin's upper edge the columns carry bin 0.
    EXPECT_NEAR (frame.level (0, 0), 0.0f, 1.0e-4f);

    // Dense: the column holding the loud bin's edge takes the maximum of its several bins.
    const int loudCol = t.logFrequencyToColumn (lowerEdge (f, 150));
    int edgesInLoudCol = 0;
    for (int j = 140; j < 160; ++j)
        edgesInLoudCol += t.logFrequencyToColumn (lowerEdge (f, j)) == loudCol ? 1 : 0;
    ASSERT_GE (edgesInLoudCol, 2);
    EXPECT_NEAR (frame.level (0, loudCol), 0.0f, 1.0e-4f);

    int firstInNext = 151;
    while (t.logFrequencyToColumn (lowerEdge (f, firstInNext)) == loudCol)
        ++firstInNext;
    EXPECT_NEAR (frame.level (0, loudCol + 1), -(float) firstInNext / 10.0f, 1.0e-4f);

    // Above the last bin but below the Nyquist frequency: the last level; above it: -10000.
    const int nyquistCol = t.logFrequencyToColumn (ln (24000.0));
    const int aboveLastBin = t.logFrequencyToColumn (ln (20000.0)) + 2;
    ASSERT_LT (aboveLastBin, nyquistCol);

    const float lastLevel = frame.level (0, t.logFrequencyToColumn (lowerEdge (f, 199)));
    EXPECT_NEAR (lastLevel, -19.9f, 0.5f);

    for (int col = aboveLastBin; col <= nyquistCol; ++col)
        EXPECT_EQ (frame.level (0, col), lastLevel) << col;

    for (int col = nyquistCol + 1; col < 400; ++col)
        EXPECT_EQ (frame.level (0, col), -10000.0f) << col;

    EXPECT_NEAR (frame.maxLevelDb, 0.0f, 1.0e-4f);
}

TEST (DisplayTransformer, SilentAndInvalidMagnitudesReadAsFloorAndAreNoPeaks)
{
    const auto f = logBins (1024);
    const DisplayTransformer t (100, 100, ln (20.0), ln (20480.0));
    Frame frame (f);
    frame.magnitudes.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    frame.magnitudes.setSample (0, 200, -1.0f);
    t.transform (frame.arguments());

    for (int col = 0; col < 100; ++col)
        EXPECT_EQ (frame.level (0, col), -10000.0f);

    EXPECT_TRUE (frame.heldFrequenciesHz (0).empty());
    EXPECT_EQ (frame.maxLevelDb, -10000.0f);
}

TEST (DisplayTransformer, AnInfiniteMagnitudeReadsAsTheLoudestFiniteLevel)
{
    // An input that overflows the analysis gives an infinite magnitude; no infinity may reach the
    // levels, the peaks or the drawing coordinates.
    const auto f = logBins (1024);
    const DisplayTransformer t (100, 100, ln (20.0), ln (20480.0));
    Frame frame (f);
    frame.fill (0, 0.01f);
    frame.magnitudes.setSample (0, 500, std::numeric_limits<float>::infinity());
    auto arguments = frame.arguments();
    arguments.showContour = true;
    t.transform (arguments);

    EXPECT_EQ (frame.level (0, t.logFrequencyToColumn (lowerEdge (f, 500))), 10000.0f);
    EXPECT_EQ (frame.maxLevelDb, 10000.0f);
    ASSERT_FALSE (frame.heldFrequenciesHz (0).empty());

    for (const auto& p : frame.detectors[0].peaks)
        EXPECT_TRUE (std::isfinite (p.level));

    for (const auto& list : frame.curves)
        for (const auto& r : list)
            EXPECT_TRUE (std::isfinite (r.getY()) && std::isfinite (r.getHeight()));

    ASSERT_EQ (frame.contours.size(), 1u);
    EXPECT_TRUE (std::isfinite (frame.contours[0].getBounds().getY()));
}

TEST (DisplayTransformer, TiltPerAnalyserKind)
{
    struct Case
    {
        bool pinkFlat;
        float compensation;
        bool fft;
        float dbPerOctave;
    };

    const Case cases[] = {
        { true, 0.0f, true, 3.0f },
        { true, 5.0f, true, 3.0f },      // compensation unused for pink-flat display
        { true, 0.0f, false, 0.0f },
        { false, 0.0f, true, 0.0f },
        { false, 0.0f, false, -3.0f },
        { false, 6.0f, true, 6.0f },
        { false, 6.0f, false, 3.0f },
    };

    const auto f = logBins();
    const DisplayTransformer t (1000, 300, ln (20.0), ln (20480.0));

    for (const auto& c : cases)
    {
        Frame frame (f);
        frame.fill (0, 1.0f);
        auto a = frame.arguments();
        a.showPinkNoiseAsFlat = c.pinkFlat;
        a.compensationPerOctave = c.compensation;
        a.isFftAnalyser = c.fft;
        t.transform (a);

        SCOPED_TRACE (::testing::Message() << "pink " << c.pinkFlat << " comp " << c.compensation << " fft " << c.fft);

        for (int octave = -2; octave <= 3; ++octave)
        {
            const int col = t.logFrequencyToColumn (ln (1000.0 * std::pow (2.0, octave)));
            EXPECT_NEAR (frame.level (0, col), c.dbPerOctave * (float) octave, 0.1f) << octave;
        }
    }
}

TEST (DisplayTransformer, EnvelopeSmoothingSpreadsAPeakByOnePercentPerSetting)
{
    // Ten octaves on 1000 columns: 100 columns per octave.
    const auto f = logBins (1000 * 8);
    const DisplayTransformer t (1000, 300, ln (20.0), ln (20480.0));
    Frame frame (f);
    frame.fill (0, 0.01f);                         // -40 dB floor
    frame.magnitudes.setSample (0, 4004, 1.0f);    // +40 dB over it in one column
    auto a = frame.arguments();
    a.smoothingAvg = 1.0f;
    t.transform (a);

    const int peakCol = t.logFrequencyToColumn (lowerEdge (f, 4004));
    EXPECT_NEAR (frame.level (0, peakCol), 0.0f, 1.0e-3f);
    EXPECT_NEAR (frame.level (0, peakCol + 100), -39.6f, 0.01f);
    EXPECT_NEAR (frame.level (0, peakCol - 100), -39.6f, 0.01f);
    EXPECT_NEAR (frame.level (0, peakCol + 400), -40.0f, 0.001f);

    for (int col = 0; col < 1000; ++col)
        EXPECT_GE (frame.level (0, col), -40.0001f);   // nothing is lowered
}

TEST (DisplayTransformer, LinearSmoothingAveragesWithoutMovingAFlatLevel)
{
    const auto f = logBins (1000 * 8);
    const DisplayTransformer t (1000, 300, ln (20.0), ln (20480.0));
    Frame frame (f);
    frame.fill (0, 0.01f);
    frame.magnitudes.setSample (0, 4004, 1.0f);
    auto a = frame.arguments();
    a.smoothing = 1.0f;
    t.transform (a);

    const int peakCol = t.logFrequencyToColumn (lowerEdge (f, 4004));
    EXPECT_LT (frame.level (0, peakCol), -20.0f);                  // the peak is averaged down
    EXPECT_GT (frame.level (0, peakCol + 10), -40.0f);             // and spread around
    EXPECT_NEAR (frame.level (0, 10), -40.0f, 1.0e-3f);            // far away the floor stays
    EXPECT_NEAR (frame.level (0, peakCol + 10), frame.level (0, peakCol - 10), 0.5f);   // zero phase
}

TEST (DisplayTransformer, DrawListsOfOneChannelMapLevelsToPixels)
{
    // Levels chosen at the display's edges: above the top, the top, the middle, the bottom, below.
    const float levels[] = { 10.0f, 0.0f, -50.0f, -100.0f, -120.0f };
    const DisplayTransformer t (5, 200, ln (20.0), ln (20000.0));
    juce::AudioBuffer<float> displayLevels (1, 5);

    for (int x = 0; x < 5; ++x)
        displayLevels.setSample (0, x, levels[x]);

    std::vector<DisplayTransformer::RectangleList> curves;
    std::vector<juce::Path> contours;
    t.buildDrawLists (&displayLevels, curves, -100.0f, 100.0f, false, contours, false, nullptr, nullptr, false, nullptr, nullptr);

    ASSERT_EQ (curves.size(), 2u);
    EXPECT_TRUE (curves[0].empty());
    ASSERT_EQ (curves[1].size(), 3u);   // the bottom and below draw nothing

    // Above the top a strip starts above the display; every strip reaches the bottom.
    const float expectedY[] = { -20.0f, 0.0f, 100.0f };

    for (int i = 0; i < 3; ++i)
    {
        const auto& r = curves[1][(size_t) i];
        EXPECT_EQ (r.getX(), (float) i);
        EXPECT_EQ (r.getWidth(), 1.0f);
        EXPECT_FLOAT_EQ (r.getY(), expectedY[i]);
        EXPECT_FLOAT_EQ (r.getBottom(), 201.0f);   // down to the bottom, one pixel over
    }
}

TEST (DisplayTransformer, DrawListsOfTwoCrossingChannels)
{
    // Channel 0 rises from -80 to -20 dB, channel 1 falls from -20 to -80 dB over 61 columns.
    const int w = 61;
    const DisplayTransformer t (w, 100, ln (20.0), ln (20000.0));
    juce::AudioBuffer<float> displayLevels (2, w);

    for (int x = 0; x < w; ++x)
    {
        displayLevels.setSample (0, x, -80.0f + (float) x);
        displayLevels.setSample (1, x, -20.0f - (float) x);
    }

    std::vector<DisplayTransformer::RectangleList> curves;
    std::vector<juce::Path> contours;
    t.buildDrawLists (&displayLevels, curves, -100.0f, 100.0f, true, contours, false, nullptr, nullptr, false, nullptr, nullptr);

    ASSERT_EQ (curves.size(), 4u);
    EXPECT_TRUE (curves[0].empty());
    ASSERT_EQ (contours.size(), 2u);

    auto find = [] (const DisplayTransformer::RectangleList& list, int x) -> const juce::Rectangle<float>*
    {
        for (const auto& r : list)
            if ((int) r.getX() == x)
                return &r;
        return nullptr;
    };

    auto y = [] (float level) { return 100.0f - 100.0f * (level + 100.0f) / 100.0f; };

    // Left of the crossing channel 1 is on top: its strip alone in list 2, the rest in list 3.
    const auto* top = find (curves[2], 10);
    const auto* below = find (curves[3], 10);
    ASSERT_NE (top, nullptr);
    ASSERT_NE (below, nullptr);
    EXPECT_EQ (find (curves[1], 10), nullptr);
    EXPECT_FLOAT_EQ (top->getY(), y (-30.0f));
    EXPECT_FLOAT_EQ (top->getBottom(), y (-70.0f) + 1.0f);
    EXPECT_FLOAT_EQ (below->getY(), y (-70.0f));
    EXPECT_FLOAT_EQ (below->getBottom(), 101.0f);

    // Right of it channel 0 is on top.
    EXPECT_NE (find (curves[1], 50), nullptr);
    EXPECT_EQ (find (curves[2], 50), nullptr);
    EXPECT_FLOAT_EQ (find (curves[1], 50)->getY(), y (-30.0f));

    // Every column lists the strip under both curves.
    EXPECT_EQ (curves[3].size(), (size_t) w);
}

TEST (DisplayTransformer, TooManyChannelsGetNoSubsetLists)
{
    const DisplayTransformer t (4, 100, ln (20.0), ln (20000.0));
    juce::AudioBuffer<float> displayLevels (DisplayTransformer::maxDrawListChannels + 1, 4);
    displayLevels.clear();
    std::vector<DisplayTransformer::RectangleList> curves (3);
    std::vector<juce::Path> contours;
    t.buildDrawLists (&displayLevels, curves, -100.0f, 100.0f, false, contours, false, nullptr, nullptr, false, nullptr, nullptr);
    EXPECT_TRUE (curves.empty());
}

TEST (DisplayTransformer, LevelPathHasOnePointPerColumn)
{
    juce::AudioBuffer<float> levels (1, 3);
    levels.setSample (0, 0, -100.0f);   // bottom
    levels.setSample (0, 1, 0.0f);      // top
    levels.setSample (0, 2, -200.0f);   // far below: one dB under the bottom at most

    juce::Path path;
    DisplayTransformer::buildLevelPath (path, levels, 0, 100, -100.0f, 100.0f);

    juce::Path::Iterator it (path);
    std::vector<juce::Point<float>> points;
    while (it.next())
        points.push_back ({ it.x1, it.y1 });

    ASSERT_EQ (points.size(), 3u);
    EXPECT_EQ (points[0], juce::Point<float> (0.0f, 100.0f));
    EXPECT_EQ (points[1], juce::Point<float> (1.0f, 0.0f));
    EXPECT_EQ (points[2], juce::Point<float> (2.0f, 101.0f));
}

TEST (DisplayTransformer, PeaksOnlyInsideTheFocusAndResetForgetsHeldPeaks)
{
    const auto f = logBins();
    const DisplayTransformer t (1000, 300, ln (20.0), ln (20480.0));
    const int bin200 = (int) std::round ((std::log (200.0 / 20.0) / (10.0 * std::log (2.0))) * 8191);
    const int bin5k = (int) std::round ((std::log (5000.0 / 20.0) / (10.0 * std::log (2.0))) * 8191);

    auto loudAt = [&] (Frame& frame, std::initializer_list<int> bins)
    {
        frame.fill (0, 0.0f);
        for (int b : bins)
            frame.magnitudes.setSample (0, b, 0.5f);
    };

    auto focusAround5k = [&] (DisplayTransformer::Arguments& a)
    {
        a.focusStartColumn = t.logFrequencyToColumn (ln (3000.0));
        a.focusEndColumn = t.logFrequencyToColumn (ln (8000.0));
    };

    {
        Frame frame (f);
        loudAt (frame, { bin200, bin5k });
        auto a = frame.arguments();
        a.numberOfPeaks = 2;
        t.transform (a);
        EXPECT_EQ (frame.heldFrequenciesHz (0), (std::vector<float> { std::round (std::exp (f[(size_t) bin200])), std::round (std::exp (f[(size_t) bin5k])) }));
    }

    Frame frame (f);
    loudAt (frame, { bin200, bin5k });
    auto a = frame.arguments();
    a.numberOfPeaks = 2;
    focusAround5k (a);
    t.transform (a);
    ASSERT_EQ (frame.heldFrequenciesHz (0), (std::vector<float> { std::round (std::exp (f[(size_t) bin5k])) }));
    EXPECT_NEAR (frame.maxLevelDb, db (0.5f), 1.0e-3f);

    // Held across a frame without the peak, forgotten on reset.
    loudAt (frame, {});
    t.transform (a);
    EXPECT_EQ (frame.heldFrequenciesHz (0).size(), 1u);

    a.resetPeaks = true;
    t.transform (a);
    EXPECT_TRUE (frame.heldFrequenciesHz (0).empty());
}

TEST (DisplayTransformer, HoldAndRmsCurvesFollowTheirBuffers)
{
    const auto f = logBins (2048);
    const DisplayTransformer t (200, 100, ln (20.0), ln (20480.0));
    Frame frame (f, 2);
    frame.fill (0, 0.1f);
    frame.fill (1, 0.1f);
    frame.hold.setSize (1, 2048);
    juce::FloatVectorOperations::fill (frame.hold.getWritePointer (0), 1.0f, 2048);
    frame.rms.setSize (2, 2048);
    juce::FloatVectorOperations::fill (frame.rms.getWritePointer (0), 0.01f, 2048);   // mean square: -20 dB
    juce::FloatVectorOperations::fill (frame.rms.getWritePointer (1), 0.01f, 2048);

    auto a = frame.arguments();
    a.holdOn = true;
    a.rmsOn = true;
    a.rmsSinusWeighted = true;
    t.transform (a);

    EXPECT_NEAR (frame.holdLevels.getSample (0, 100), 0.0f, 1.0e-4f);
    EXPECT_NEAR (frame.rmsLevels.getSample (1, 100), -17.0f, 1.0e-4f);   // power levels, +3 dB sine weighting
    EXPECT_FALSE (frame.holdCurve.isEmpty());
    EXPECT_EQ (frame.rmsCurves.size(), 2u);

    // An empty hold spectrum clears its levels.
    frame.hold.setSize (1, 0);
    t.transform (a);
    EXPECT_EQ (frame.holdLevels.getSample (0, 100), 0.0f);
}
