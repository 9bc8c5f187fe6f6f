#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "analysis/SpectrumAnalyzerFFT.h"
#include "support/AllocationCounter.h"
#include "support/NoiseGenerators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using QxLib::DisplayTransformer;
using QxLib::SpectrumAnalyzerAbstract;
using QxLib::SpectrumAnalyzerConfiguration;
using QxLib::SpectrumAnalyzerFFT;

namespace
{
constexpr double fs = 48000.0;
using OutputPtr = std::unique_ptr<SpectrumAnalyzerAbstract::Output>;

// A display from 2 Hz to the Nyquist frequency, fine enough that every bin has its own column
// at the top.
DisplayTransformer display() { return { 4000, 400, (float) std::log (2.0), (float) std::log (24000.0) }; }

// Measurement settings: no tilt, no ballistics, one peak.
void measuring (SpectrumAnalyzerConfiguration& c, int order = 14)
{
    c.setFFTSizePowerOfTwo (order);
    c.setNumInputChannels (1);
    c.setShowPinkNoiseAsFlatFrequencyResponse (false);
    c.setFrequencyResponseCompensationPerOctave (0.0f);
    c.setAttackSpeed (0.0f);
    c.setReleaseSpeed (0.0f);
    c.setNumberOfPeakFrequenciesToDetect (1);
}

struct SignalSource
{
    std::function<float (int channel, long long sample)> value;
    long long position = 0;

    void fill (juce::AudioBuffer<float>& block)
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (ch, i, value (ch, position + i));

        position += block.getNumSamples();
    }
};

SignalSource sine (double hz, double amplitude)
{
    return { [=] (int, long long n) { return (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * hz * (double) n / fs)); } };
}

/** Feeds `blocks` blocks of `length` samples and returns the last result. */
OutputPtr run (SpectrumAnalyzerAbstract& engine, SignalSource& source, int length, int blocks, int channels = 1)
{
    OutputPtr last;
    juce::AudioBuffer<float> block (channels, length);

    for (int b = 0; b < blocks; ++b)
    {
        source.fill (block);
        last.reset (engine.analyse (block, -1.0f, -1.0f, false));
    }

    return last;
}

const QxLib::SpectrumPeakDetector::Peak* loudest (const SpectrumAnalyzerAbstract::Output& out, int channel = 0)
{
    const QxLib::SpectrumPeakDetector::Peak* best = nullptr;

    for (const auto& p : out.peaks[(size_t) channel])
        if (p.isOccupied() && (best == nullptr || p.level > best->level))
            best = &p;

    return best;
}

float db (double gain) { return (float) (20.0 * std::log10 (gain)); }
} // namespace

TEST (SpectrumAnalyzerFFT, LogFrequencyTableAndBlockSize)
{
    SpectrumAnalyzerConfiguration c;
    const auto t = display();
    SpectrumAnalyzerFFT engine (c, fs, &t);

    EXPECT_EQ (engine.getAnalysisBlockSize(), 16384);
    EXPECT_TRUE (engine.isFFTAnalyser());
    const auto& table = engine.getLogFrequencyTable();
    ASSERT_EQ (table.getNumSamples(), 8192);
    EXPECT_NEAR (table.getSample (0, 0), std::log (2.9297), 1.0e-4);
    EXPECT_NEAR (table.getSample (0, 0), 1.0749, 1.0e-4);
    EXPECT_NEAR (table.getSample (0, 8191), std::log (24000.0), 1.0e-5);

    juce::AudioBuffer<float> table2;
    SpectrumAnalyzerFFT::LogFrequencyTableFFT lft;
    lft.update (4, 8000.0, table2);
    EXPECT_NEAR (table2.getSample (0, 3), std::log (4000.0), 1.0e-5);
    table2.setSample (0, 3, 0.0f);
    lft.update (4, 8000.0, table2);     // same size and rate: left alone
    EXPECT_EQ (table2.getSample (0, 3), 0.0f);
    lft.update (4, 16000.0, table2);
    EXPECT_NEAR (table2.getSample (0, 3), std::log (8000.0), 1.0e-5);
}

TEST (SpectrumAnalyzerFFT, SineLevelAndFrequencyPerWindow)
{
    struct Case
    {
        int window;
        float scallopingLossDb;
    };

    // Worst-case loss halfway between two bins.
    const Case cases[] = { { 1, 1.10f }, { 11, 0.83f }, { 12, 1.42f }, { 13, 1.75f }, { 20, 3.92f } };
    const int n = 16384;
    const int b = 700;

    for (const auto& k : cases)
    {
        SCOPED_TRACE (::testing::Message() << "window " << k.window);
        SpectrumAnalyzerConfiguration c;
        measuring (c);
        c.setFFTWindow (k.window);
        const auto t = display();

        auto measure = [&] (double binPosition, double amplitude, float& level, float& logFrequency)
        {
            SpectrumAnalyzerFFT engine (c, fs, &t);
            auto source = sine (binPosition * fs / n, amplitude);
            auto out = run (engine, source, n, 2);   // the first block carries the fade-in
            ASSERT_NE (out, nullptr);
            const auto* p = loudest (*out);
            ASSERT_NE (p, nullptr);
            level = p->level;
            logFrequency = p->logFrequency;
        };

        float level = 0, logFrequency = 0;
        measure (b, 0.5, level, logFrequency);
        EXPECT_NEAR (level, -6.02f, 0.05f);
        EXPECT_NEAR (logFrequency, std::log (b * fs / n), 1.0e-5);

        measure (b, 1.0, level, logFrequency);
        EXPECT_NEAR (level, 0.0f, 0.05f);

        for (double offset : { 0.125, 0.25, 0.5, 0.75 })
        {
            measure (b + offset, 0.5, level, logFrequency);
            EXPECT_LE (level, -6.02f + 0.05f) << offset;
            EXPECT_GE (level, -6.02f - k.scallopingLossDb - 0.05f) << offset;
        }
    }
}

TEST (SpectrumAnalyzerFFT, InputsBeyondTheFloatSquareGiveFiniteLevels)
{
    // A finite 1e20 squares beyond the float range; an infinite or NaN input has no level at
    // all. Each must leave every level, peak and drawing coordinate finite.
    const int n = 16384;
    const auto inf = std::numeric_limits<double>::infinity();
    struct Case { const char* name; SignalSource source; float expectedPeakDb; };
    Case cases[] = {
        { "1e20 sine", sine (700 * fs / n, 1.0e20), 400.0f },
        { "infinite samples", { [=] (int, long long i) { return (float) (i % 3 == 0 ? inf : 0.5); } }, -1.0f },
        { "NaN samples", { [=] (int, long long i) { return i % 5 == 0 ? std::numeric_limits<float>::quiet_NaN() : 0.5f; } }, -1.0f },
    };

    for (auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        SpectrumAnalyzerConfiguration c;
        measuring (c);
        c.setShowContour (true);
        const auto t = display();
        SpectrumAnalyzerFFT engine (c, fs, &t);
        auto out = run (engine, k.source, n, 2);
        ASSERT_NE (out, nullptr);

        EXPECT_TRUE (std::isfinite (out->maxLevelDb));

        for (const auto& p : out->peaks[0])
            EXPECT_TRUE (std::isfinite (p.level));

        if (k.expectedPeakDb > 0.0f)
        {
            const auto* p = loudest (*out);
            ASSERT_NE (p, nullptr);
            EXPECT_NEAR (p->level, k.expectedPeakDb, 0.05f);
            EXPECT_NEAR (out->maxLevelDb, k.expectedPeakDb, 0.05f);
        }

        for (const auto& list : out->curves)
            for (const auto& r : list)
                ASSERT_TRUE (std::isfinite (r.getY()) && std::isfinite (r.getHeight()));

        for (const auto& path : out->contours)
            EXPECT_TRUE (std::isfinite (path.getBounds().getY()));
    }
}

TEST (SpectrumAnalyzerFFT, NoiseSpectraPerOctave)
{
    // Mean magnitude per octave from 100 Hz to 12.8 kHz over 30 blocks of fixed-seed noise.
    auto octaveLevels = [] (bool pink)
    {
        SpectrumAnalyzerConfiguration c;
        measuring (c);
        const auto t = display();
        SpectrumAnalyzerFFT engine (c, fs, &t);
        PelmoraTest::NoiseGenerator noise (1234, pink);
        SignalSource source { [&] (int, long long) { return noise.next() * 0.5f; } };

        std::vector<double> sums (7, 0.0);
        std::vector<int> counts (7, 0);
        juce::AudioBuffer<float> block (1, 16384);

        for (int k = 0; k < 31; ++k)
        {
            source.fill (block);
            OutputPtr out (engine.analyse (block, -1.0f, -1.0f, false));

            if (k == 0)
                continue;

            const auto& m = engine.getMagnitudeBuffer();
            const auto& f = engine.getLogFrequencyTable();

            for (int j = 0; j < m.getNumSamples(); ++j)
            {
                const double hz = std::exp ((double) f.getSample (0, j));
                const int octave = (int) std::floor (std::log2 (hz / 100.0));

                if (octave >= 0 && octave < 7)
                {
                    sums[(size_t) octave] += m.getSample (0, j);
                    ++counts[(size_t) octave];
                }
            }
        }

        std::vector<float> levels;
        for (size_t o = 0; o < sums.size(); ++o)
            levels.push_back (db (sums[o] / counts[o]));
        return levels;
    };

    const auto white = octaveLevels (false);
    for (size_t o = 1; o < white.size(); ++o)
        EXPECT_NEAR (white[o], white[0], 1.0f) << o;

    const auto pink = octaveLevels (true);
    for (size_t o = 1; o < pink.size(); ++o)
        EXPECT_NEAR (pink[o] - pink[o - 1], -3.0f, 0.5f) << o;
}

TEST (SpectrumAnalyzerFFT, InputPeakIsMeasuredBeforeTheFadeIn)
{
    SpectrumAnalyzerConfiguration c;
    c.setNumInputChannels (2);
    const auto t = display();
    SpectrumAnalyzerFFT engine (c, fs, &t);
    juce::AudioBuffer<float> block (2, 512);

    block.clear();
    OutputPtr silent (engine.analyse (block, -1.0f, -1.0f, false));
    ASSERT_NE (silent, nullptr);
    EXPECT_EQ (silent->inputPeakDb, -10000.0f);

    block.clear();
    block.setSample (1, 0, -0.5f);   // the very first sample, which the ramp would scale down most
    OutputPtr half (engine.analyse (block, -1.0f, -1.0f, false));
    ASSERT_NE (half, nullptr);
    EXPECT_NEAR (half->inputPeakDb, -6.0206f, 1.0e-3f);
    EXPECT_TRUE (half->fadingIn);
}

TEST (SpectrumAnalyzerFFT, FadeInRampsTheFirstEighthSecond)
{
    struct Case
    {
        double rate;
        int expectedLength;
    };

    for (const auto& k : { Case { 48000.0, 6000 }, Case { 100.0, 50 } })
    {
        SpectrumAnalyzerConfiguration c;
        c.setNumInputChannels (1);
        c.setFFTSizePowerOfTwo (10);
        const auto t = display();
        SpectrumAnalyzerFFT engine (c, k.rate, &t);
        ASSERT_EQ (engine.getFadeLength(), k.expectedLength);

        const int length = 1024;
        juce::AudioBuffer<float> block (1, length);
        int position = 0;
        bool sawEnd = false;

        while (position < k.expectedLength + 2 * length)
        {
            juce::FloatVectorOperations::fill (block.getWritePointer (0), 1.0f, length);
            OutputPtr out (engine.analyse (block, -1.0f, -1.0f, false));
            ASSERT_NE (out, nullptr);
            EXPECT_EQ (out->fadingIn, position < k.expectedLength) << position;

            for (int i = 0; i < length; i += 97)
            {
                const int s = position + i;
                const float expected = s < k.expectedLength ? (float) s / (float) k.expectedLength : 1.0f;
                EXPECT_NEAR (block.getSample (0, i), expected, 1.0e-4f) << s;
            }

            sawEnd = sawEnd || ! out->fadingIn;
            position += length;
        }

        EXPECT_TRUE (sawEnd);

        engine.resetFadeIn();
        juce::FloatVectorOperations::fill (block.getWritePointer (0), 1.0f, length);
        OutputPtr again (engine.analyse (block, -1.0f, -1.0f, false));
        EXPECT_TRUE (again->fadingIn);
        EXPECT_EQ (block.getSample (0, 0), 0.0f);
    }
}

TEST (SpectrumAnalyzerFFT, ReleaseLimitsTheFallPerBlock)
{
    SpectrumAnalyzerConfiguration c;
    measuring (c, 10);
    c.setReleaseSpeed (18.0f);
    const auto t = display();
    SpectrumAnalyzerFFT engine (c, fs, &t);
    const int bin = 100;
    auto source = sine (bin * fs / 1024.0, 0.5);
    run (engine, source, 1024, 10);

    const float before = engine.getMagnitudeBuffer().getSample (0, bin - 1);
    EXPECT_NEAR (db (before), -6.02f, 0.05f);

    SignalSource silence { [] (int, long long) { return 0.0f; } };
    float previous = before;

    for (int k = 0; k < 20; ++k)
    {
        run (engine, silence, 1024, 1);
        const float now = engine.getMagnitudeBuffer().getSample (0, bin - 1);
        EXPECT_GE (db (now) - db (previous), -0.384f - 1.0e-3f) << k;
        EXPECT_NEAR (db (now) - db (previous), -0.384f, 1.0e-3f) << k;   // silent input: exactly the limit
        previous = now;
    }

    // A rise is not limited.
    auto loud = sine (bin * fs / 1024.0, 1.0);
    run (engine, loud, 1024, 1);
    EXPECT_NEAR (db (engine.getMagnitudeBuffer().getSample (0, bin - 1)), 0.0f, 0.05f);
}

TEST (SpectrumAnalyzerFFT, AttackStartsAtTheFloorAndLimitsTheRise)
{
    SpectrumAnalyzerConfiguration c;
    measuring (c, 10);
    c.setAttackSpeed (60.0f);
    const auto t = display();
    SpectrumAnalyzerFFT engine (c, fs, &t);
    const int bin = 100;
    const int length = 1024;
    auto source = sine (bin * fs / 1024.0, 0.5);

    run (engine, source, length, 1);
    EXPECT_EQ (engine.getMagnitudeBuffer().getSample (0, bin - 1), 1.0e-6f);

    const float stepDb = 60.0f * (float) length / (float) fs;   // 1.28 dB
    float previous = 1.0e-6f;

    for (int k = 0; k < 10; ++k)
    {
        run (engine, source, length, 1);
        const float now = engine.getMagnitudeBuffer().getSample (0, bin - 1);
        EXPECT_LE (db (now) - db (previous), stepDb + 1.0e-3f) << k;
        EXPECT_NEAR (db (now) - db (previous), stepDb, 1.0e-3f) << k;
        previous = now;
    }
}

TEST (SpectrumAnalyzerFFT, PeakHoldStaysForTheHoldTimeThenFalls)
{
    SpectrumAnalyzerConfiguration c;
    measuring (c, 12);
    c.setHoldOn (true);
    c.setHoldTime (3.0f);
    c.setHoldSpeed (2.0f);
    const auto t = display();
    SpectrumAnalyzerFFT engine (c, fs, &t);
    const int bin = 200;
    const int length = 4800;   // 0.1 s, longer than the FFT: each block replaces the history
    auto source = sine (bin * fs / 4096.0, 0.5);
    run (engine, source, length, 3);   // the first two blocks carry the fade-in

    const float held = engine.getHoldBuffer().getSample (0, bin - 1);
    EXPECT_NEAR (db (held), -6.02f, 0.05f);

    SignalSource silence { [] (int, long long) { return 0.0f; } };

    for (int k = 1; k <= 29; ++k)
    {
        run (engine, silence, length, 1);
        ASSERT_EQ (engine.getHoldBuffer().getSample (0, bin - 1), held) << k;
    }

    for (int k = 1; k <= 5; ++k)
    {
        run (engine, silence, length, 1);
        EXPECT_NEAR (db (engine.getHoldBuffer().getSample (0, bin - 1)) - db (held), -0.2f * (float) k, 1.0e-3f) << k;
    }
}

TEST (SpectrumAnalyzerFFT, ChannelsPairedInTransformsMatchSingleChannels)
{
    const double freqs[] = { 440.0, 1000.0, 5000.0 };
    SpectrumAnalyzerConfiguration c3;
    measuring (c3, 12);
    c3.setNumInputChannels (3);
    const auto t = display();
    SpectrumAnalyzerFFT three (c3, fs, &t);

    SignalSource source3 { [&] (int ch, long long n) { return (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * freqs[ch] * (double) n / fs)); } };
    auto out3 = run (three, source3, 4096, 2, 3);
    ASSERT_NE (out3, nullptr);
    EXPECT_EQ (out3->numChannels, 3);
    EXPECT_EQ (out3->curves.size(), 8u);
    EXPECT_EQ (out3->peaks.size(), 3u);

    for (int ch = 0; ch < 3; ++ch)
    {
        SpectrumAnalyzerConfiguration c1;
        measuring (c1, 12);
        SpectrumAnalyzerFFT one (c1, fs, &t);
        auto source1 = sine (freqs[ch], 0.3);
        run (one, source1, 4096, 2);

        double worst = 0.0;
        for (int j = 0; j < 2048; ++j)
            worst = std::max (worst, (double) std::abs (one.getMagnitudeBuffer().getSample (0, j) - three.getMagnitudeBuffer().getSample (ch, j)));

        EXPECT_LT (worst, 1.0e-5) << ch;
        EXPECT_EQ (out3->peaks[(size_t) ch][0].channel, ch);
    }
}

TEST (SpectrumAnalyzerFFT, CombinerModes)
{
    struct Case
    {
        int mode;
        double expectedGain;
    };

    for (const auto& k : { Case { 2, 0.375 }, Case { 3, 0.5 }, Case { 4, 0.25 } })
    {
        SpectrumAnalyzerConfiguration c;
        measuring (c, 12);
        c.setNumInputChannels (2);
        c.setChannelCombinerMode (k.mode);
        const auto t = display();
        SpectrumAnalyzerFFT engine (c, fs, &t);
        const double hz = 300 * fs / 4096.0;
        SignalSource source { [&] (int ch, long long n) { return (float) ((ch == 0 ? 0.5 : 0.25) * std::sin (juce::MathConstants<double>::twoPi * hz * (double) n / fs)); } };
        auto out = run (engine, source, 4096, 3, 2);
        ASSERT_NE (out, nullptr);
        EXPECT_EQ (out->numChannels, 1);
        EXPECT_EQ (out->curves.size(), 2u);
        ASSERT_EQ (out->peaks.size(), 1u);
        EXPECT_NEAR (loudest (*out)->level, db (k.expectedGain), 0.05f) << k.mode;
    }
}

TEST (SpectrumAnalyzerFFT, FrozenEngineKeepsShowingWhatItHolds)
{
    SpectrumAnalyzerConfiguration c;
    measuring (c, 12);
    c.setHoldOn (true);
    const auto t = display();
    SpectrumAnalyzerFFT engine (c, fs, &t);
    auto source = sine (300 * fs / 4096.0, 0.5);
    auto before = run (engine, source, 4096, 2);
    ASSERT_NE (before, nullptr);

    juce::AudioBuffer<float> holdBefore (engine.getHoldBuffer());
    c.setFrozen (true);
    engine.applyConfiguration (c);
    EXPECT_TRUE (engine.isFrozen());

    auto louder = sine (600 * fs / 4096.0, 1.0);

    for (int k = 0; k < 3; ++k)
    {
        auto out = run (engine, louder, 4096, 1);
        ASSERT_NE (out, nullptr);
        EXPECT_NEAR (loudest (*out)->level, loudest (*before)->level, 1.0e-4f);
        EXPECT_EQ (loudest (*out)->logFrequency, loudest (*before)->logFrequency);
    }

    for (int j = 0; j < holdBefore.getNumSamples(); ++j)
        ASSERT_EQ (engine.getHoldBuffer().getSample (0, j), holdBefore.getSample (0, j));

    // An empty block of a frozen engine still gives a result.
    juce::AudioBuffer<float> empty (1, 0);
    OutputPtr fromEmpty (engine.analyse (empty, -1.0f, -1.0f, false));
    EXPECT_NE (fromEmpty, nullptr);
}

TEST (SpectrumAnalyzerFFT, FrozenStateIsTakenOnlyWhenUsableAndShapedLikeTheEngine)
{
    const auto t = display();

    auto frozenConfiguration = [] (int magnitudeBins, int holdBins)
    {
        auto c = std::make_unique<SpectrumAnalyzerConfiguration>();
        measuring (*c, 12);
        juce::AudioBuffer<float> magnitude (1, magnitudeBins), hold (1, holdBins), rms;
        for (int j = 0; j < magnitudeBins; ++j)
            magnitude.setSample (0, j, 0.25f);
        hold.clear();
        c->freeze (magnitude, hold, rms);
        c->setFrozen (true);
        return c;
    };

    {
        auto c = frozenConfiguration (2048, 2048);
        ASSERT_TRUE (c->isFrozenStateUsable());
        SpectrumAnalyzerFFT engine (*c, fs, &t);
        EXPECT_TRUE (engine.hasAnalysedData());
        EXPECT_EQ (engine.getMagnitudeBuffer().getSample (0, 17), 0.25f);

        juce::AudioBuffer<float> block (1, 4096);
        block.clear();
        OutputPtr out (engine.analyse (block, -1.0f, -1.0f, false));
        ASSERT_NE (out, nullptr);
        EXPECT_NEAR (loudest (*out)->level, db (0.25), 1.0e-3f);
    }

    struct Case
    {
        const char* what;
        int magnitudeBins;
        int holdBins;
        int order;
    };

    const Case refused[] = {
        { "magnitudes of another length", 1024, 0, 12 },
        { "hold of another length", 2048, 100, 12 },
        { "another FFT size configured", 2048, 2048, 13 },
    };

    for (const auto& k : refused)
    {
        auto c = frozenConfiguration (k.magnitudeBins, k.holdBins);
        c->setFFTSizePowerOfTwo (k.order);
        SpectrumAnalyzerFFT engine (*c, fs, &t);
        EXPECT_FALSE (engine.hasAnalysedData()) << k.what;
        EXPECT_EQ (engine.getMagnitudeBuffer().getSample (0, 17), 0.0f) << k.what;
    }
}

TEST (SpectrumAnalyzerFFT, WrongChannelCountOrNoTransformerGivesNoResult)
{
    SpectrumAnalyzerConfiguration c;
    c.setNumInputChannels (2);
    const auto t = display();
    SpectrumAnalyzerFFT engine (c, fs, &t);
    juce::AudioBuffer<float> mono (1, 512), stereo (2, 512);
    mono.clear();
    stereo.clear();
    EXPECT_EQ (OutputPtr (engine.analyse (mono, -1.0f, -1.0f, false)), nullptr);
    EXPECT_NE (OutputPtr (engine.analyse (stereo, -1.0f, -1.0f, false)), nullptr);

    SpectrumAnalyzerFFT blind (c, fs, nullptr);
    EXPECT_EQ (OutputPtr (blind.analyse (stereo, -1.0f, -1.0f, false)), nullptr);
    EXPECT_TRUE (blind.setDisplayTransformer (t));
    EXPECT_FALSE (blind.setDisplayTransformer (t));
    EXPECT_NE (OutputPtr (blind.analyse (stereo, -1.0f, -1.0f, false)), nullptr);

    // Orders outside the supported range build nothing and analyse nothing.
    for (int order : { 0, 5, 17, 30 })
    {
        c.setFFTSizePowerOfTwo (order);
        SpectrumAnalyzerFFT odd (c, fs, &t);
        EXPECT_EQ (OutputPtr (odd.analyse (stereo, -1.0f, -1.0f, false)), nullptr) << order;
    }
}

TEST (SpectrumAnalyzerFFT, PeakCountFocusAndResultRecord)
{
    SpectrumAnalyzerConfiguration c;
    measuring (c, 12);
    c.setNumberOfPeakFrequenciesToDetect (0);
    c.setThreeDEffectID (2);
    c.setShowContour (true);
    c.setDisplayMinDb (-200.0f);
    c.setDisplayMaxDb (0.0f);
    const auto t = display();
    SpectrumAnalyzerFFT engine (c, fs, &t);
    auto source = sine (300 * fs / 4096.0, 0.5);
    juce::AudioBuffer<float> block (1, 4096);
    source.fill (block);

    OutputPtr noFocus (engine.analyse (block, -1.0f, -1.0f, false));
    ASSERT_NE (noFocus, nullptr);
    EXPECT_EQ (noFocus->numPeaks, 0);
    EXPECT_EQ (noFocus->displayWidth, 4000);
    EXPECT_EQ (noFocus->displayHeight, 400);
    EXPECT_EQ (noFocus->displayMinDb, -200.0f);
    EXPECT_EQ (noFocus->contours.size(), 1u);

    source.fill (block);
    OutputPtr focused (engine.analyse (block, 0.2f, 0.9f, true));
    ASSERT_NE (focused, nullptr);
    EXPECT_EQ (focused->numPeaks, 2);
    EXPECT_EQ (focused->peaks[0].size(), 2u);

    // Shine strips follow every drawn rectangle, merged runs included.
    ASSERT_EQ (focused->shineStrips1.size(), focused->curves.size());
    size_t drawn = 0;
    for (const auto& r : focused->curves[1])
        drawn += r.getWidth() > 0.0f ? 1u : 0u;
    EXPECT_EQ (focused->shineStrips2[1].size(), drawn);
    EXPECT_LT (drawn, focused->curves[1].size());   // equal neighbours were merged into runs

    // A copy carries every list.
    const SpectrumAnalyzerAbstract::Output copy (*focused);
    EXPECT_EQ (copy.curves, focused->curves);
    EXPECT_EQ (copy.shineStrips3, focused->shineStrips3);
    EXPECT_EQ (copy.peaks.size(), focused->peaks.size());
}

TEST (SpectrumAnalyzerFFT, SteadyStreamAllocatesOnlyTheResult)
{
    SpectrumAnalyzerConfiguration c;
    measuring (c, 12);
    c.setNumInputChannels (2);
    c.setHoldOn (true);
    c.setDisplayMinDb (-200.0f);   // every column draws
    const auto t = display();
    SpectrumAnalyzerFFT engine (c, fs, &t);
    auto source = sine (1000.0, 0.5);
    juce::AudioBuffer<float> block (2, 1024);
    run (engine, source, 1024, 10, 2);

    source.fill (block);
    {
        PelmoraTest::ScopedAllocationCounter counter;
        EXPECT_TRUE (engine.analyseBlock (block));
        EXPECT_EQ (counter.getCount(), 0u);
    }

    // The result itself, its lists growing and its paths: a few dozen, none per column or bin.
    for (int k = 0; k < 3; ++k)
    {
        source.fill (block);
        PelmoraTest::ScopedAllocationCounter counter;
        OutputPtr out (engine.analyse (block, -1.0f, -1.0f, false));
        EXPECT_LT (counter.getCount(), 100u);
        ASSERT_NE (out, nullptr);
        EXPECT_GT (out->curves[3].size(), 3900u);
    }
}
