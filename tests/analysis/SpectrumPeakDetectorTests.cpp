#include "analysis/SpectrumPeakDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using QxLib::SpectrumPeakDetector;

namespace
{
float lnHz (double hz) { return (float) std::log (hz); }

// Occupied peaks as (Hz, dB), quietest first.
std::vector<std::pair<double, float>> occupied (const SpectrumPeakDetector& d)
{
    std::vector<std::pair<double, float>> result;

    for (const auto& p : d.peaks)
        if (p.logFrequency >= 0.0f)
            result.emplace_back (std::round (std::exp ((double) p.logFrequency)), p.level);

    return result;
}

using Peaks = std::vector<std::pair<double, float>>;
} // namespace

TEST (SpectrumPeakDetector, FreshDetectorHasNoSlotsAndAcceptsNothing)
{
    SpectrumPeakDetector d;
    EXPECT_TRUE (d.peaks.empty());
    EXPECT_EQ (d.lowestLevel, -10000.0f);

    d.addPeak (lnHz (1000.0), 0.0f);
    EXPECT_TRUE (d.peaks.empty());

    d.configure (0, 5.0f, 0.0f, 3.0f);
    d.addPeak (lnHz (1000.0), 0.0f);
    EXPECT_TRUE (d.peaks.empty());
}

TEST (SpectrumPeakDetector, KeepsStrongestPeaksApart)
{
    SpectrumPeakDetector d;
    d.configure (2, 5.0f, 0.0f, 3.0f);
    ASSERT_EQ (d.peaks.size(), 2u);
    EXPECT_FLOAT_EQ (d.minimumDistance, 5.0f / 12.0f * std::log (2.0f));

    d.addPeak (lnHz (1000.0), -20.0f);
    d.addPeak (lnHz (1100.0), -10.0f);   // within 5 half-tones of 1000 Hz and louder: replaces it
    d.addPeak (lnHz (3000.0), -30.0f);   // takes the empty slot
    EXPECT_EQ (occupied (d), (Peaks{ { 3000.0, -30.0f }, { 1100.0, -10.0f } }));
    EXPECT_EQ (d.lowestLevel, -30.0f);

    d.addPeak (lnHz (1050.0), -15.0f);   // near a louder peak: dropped
    d.addPeak (lnHz (6000.0), -30.0f);   // no louder than the quietest, even at a new frequency
    EXPECT_EQ (occupied (d), (Peaks{ { 3000.0, -30.0f }, { 1100.0, -10.0f } }));

    d.addPeak (lnHz (6000.0), -25.0f);   // louder than the quietest: replaces it
    EXPECT_EQ (occupied (d), (Peaks{ { 6000.0, -25.0f }, { 1100.0, -10.0f } }));
}

TEST (SpectrumPeakDetector, HoldRunsOutAfterTheHoldTime)
{
    SpectrumPeakDetector d;
    d.configure (2, 5.0f, 0.0f, 2.0f);
    d.addPeak (lnHz (1000.0), -20.0f);

    for (int i = 0; i < 4; ++i)
        d.configure (2, 5.0f, 0.5f, 2.0f);

    ASSERT_EQ (occupied (d).size(), 1u);
    EXPECT_FLOAT_EQ (d.peaks.back().remainingHold, 0.0f);

    d.configure (2, 5.0f, 0.5f, 2.0f);
    EXPECT_TRUE (occupied (d).empty());
    EXPECT_EQ (d.lowestLevel, -10000.0f);
}

TEST (SpectrumPeakDetector, ConfigureWithoutHoldEmptiesAndResizes)
{
    SpectrumPeakDetector d;
    d.configure (3, 5.0f, 0.0f, 2.0f);
    d.addPeak (lnHz (1000.0), -20.0f);
    d.configure (3, 5.0f, 0.0f, 0.0f);
    EXPECT_TRUE (occupied (d).empty());
    EXPECT_EQ (d.lowestLevel, -10000.0f);

    d.configure (-4, 0.0f, 0.0f, 2.0f);
    EXPECT_TRUE (d.peaks.empty());
    EXPECT_FLOAT_EQ (d.minimumDistance, 0.001f / 12.0f * std::log (2.0f));

    d.configure (2, -1.0f, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ (d.minimumDistance, 0.001f / 12.0f * std::log (2.0f));

    for (const auto& p : d.peaks)
    {
        EXPECT_EQ (p.level, -10000.0f);
        EXPECT_EQ (p.logFrequency, -1.0f);
        EXPECT_EQ (p.remainingHold, 1.0f);
        EXPECT_EQ (p.channel, -1);
    }

    d.addPeak (lnHz (500.0), -3.0f);
    d.clear();
    EXPECT_TRUE (d.peaks.empty());
    EXPECT_EQ (d.lowestLevel, -10000.0f);
}

TEST (SpectrumPeakDetector, MergeEmptiesWeakerPeaksNearby)
{
    SpectrumPeakDetector held;
    held.configure (3, 5.0f, 0.0f, 3.0f);
    held.addPeak (lnHz (1000.0), -20.0f);
    held.addPeak (lnHz (1150.0), -40.0f);   // dropped: near the louder 1000 Hz
    held.addPeak (lnHz (4000.0), -30.0f);
    held.addPeak (lnHz (100.0), -50.0f);

    // A frame whose loud peak sits between 1000 Hz and a new neighbour.
    SpectrumPeakDetector frame;
    frame.configure (3, 5.0f, 0.0f, 0.0f);
    frame.addPeak (lnHz (1200.0), -5.0f);
    frame.addPeak (lnHz (4100.0), -60.0f);

    held.mergeFrom (frame);
    // 1000 Hz was weaker and within reach of 1200 Hz: emptied, 1200 Hz taken instead; 4100 Hz
    // is weaker than the held 4000 Hz and is dropped.
    EXPECT_EQ (occupied (held), (Peaks{ { 100.0, -50.0f }, { 4000.0, -30.0f }, { 1200.0, -5.0f } }));
    EXPECT_EQ (held.lowestLevel, -50.0f);
}
