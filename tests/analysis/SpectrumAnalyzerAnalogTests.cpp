#include "analysis/SpectrumAnalyzerAnalog.h"
#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "filterdesign/Filter.h"
#include "support/AllocationCounter.h"
#include "support/NoiseGenerators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using QxLib::DisplayTransformer;
using QxLib::SpectrumAnalyzerAbstract;
using QxLib::SpectrumAnalyzerAnalog;
using QxLib::SpectrumAnalyzerConfiguration;

namespace
{
constexpr double fs = 48000.0;
using OutputPtr = std::unique_ptr<SpectrumAnalyzerAbstract::Output>;

DisplayTransformer display() { return { 1000, 300, (float) std::log (10.0), (float) std::log (24000.0) }; }

void filterBank (SpectrumAnalyzerConfiguration& c, int channels = 1)
{
    c.setAnalzerMode (2);
    c.setNumInputChannels (channels);
    c.setAttackSpeed (0.0f);
    c.setReleaseSpeed (0.0f);
}

double centreHz (const SpectrumAnalyzerAnalog::Band& b) { return std::exp (b.centre); }
float db (double gain) { return (float) (20.0 * std::log10 (gain)); }

/** Feeds `blocks` blocks of `length` samples from a generator and returns the last result. */
OutputPtr feed (SpectrumAnalyzerAnalog& engine, const std::function<float (long long)>& signal,
                long long& position, int length, int blocks, const std::function<void()>& afterBlock = {})
{
    OutputPtr last;
    juce::AudioBuffer<float> block (engine.getNumChannels(), length);

    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < length; ++i)
        {
            const float v = signal (position + i);
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                block.setSample (ch, i, v);
        }

        position += length;
        last.reset (engine.analyse (block, -1.0f, -1.0f, false));

        if (afterBlock)
            afterBlock();
    }

    return last;
}
} // namespace

TEST (SpectrumAnalyzerAnalog, ThirdOctaveLayoutAt48k)
{
    SpectrumAnalyzerConfiguration c;
    filterBank (c);
    const auto t = display();
    SpectrumAnalyzerAnalog engine (c, fs, &t);
    const auto& bands = engine.getBands();

    ASSERT_EQ (bands.size(), 33u);
    EXPECT_EQ (engine.getAnalysisBlockSize(), 1);
    EXPECT_FALSE (engine.isFFTAnalyser());

    for (int k = 0; k < 32; ++k)
    {
        EXPECT_NEAR (centreHz (bands[(size_t) k]), 13.75 * std::pow (2.0, k / 3.0), 1.0e-6 * centreHz (bands[(size_t) k])) << k;
        EXPECT_NEAR (bands[(size_t) k].high - bands[(size_t) k].low, std::log (2.0) / 3.0, 1.0e-9) << k;
        ASSERT_NE (bands[(size_t) k].filter, nullptr);
        EXPECT_EQ (bands[(size_t) k].filter->getNumChannels(), 8);
        EXPECT_EQ (bands[(size_t) k].filter->getName(), "Butterworth Band Pass");
    }

    EXPECT_NEAR (centreHz (bands[31]), 17739.7, 0.1);
    const auto& top = bands[32];
    EXPECT_NEAR (std::exp (top.low), 19912.1, 0.1);
    EXPECT_NEAR (top.centre, std::log (24000.0), 1.0e-12);
    ASSERT_NE (top.filter, nullptr);
    EXPECT_EQ (top.filter->getName(), "Butterworth High Pass");

    const auto& table = engine.getLogFrequencyTable();
    ASSERT_EQ (table.getNumSamples(), 33);
    EXPECT_NEAR (table.getSample (0, 32), std::log (24000.0), 1.0e-5);
    EXPECT_EQ (engine.getMagnitudeBuffer().getNumSamples(), 33);
    EXPECT_EQ (engine.getRMSBuffer().getNumSamples(), 33);

    // The band-pass filters are designed on the band edges.
    const auto& p = bands[18].filter->getParams();
    const auto* f = bands[18].filter.get();
    EXPECT_DOUBLE_EQ (p[f->getParameterIndex (Dsp::sampleRate)], fs);
    EXPECT_DOUBLE_EQ (p[f->getParameterIndex (Dsp::order)], 2.0);
    EXPECT_NEAR (p[f->getParameterIndex (Dsp::bandwidthHz)], std::exp (bands[18].high) - std::exp (bands[18].low), 1.0e-9);
    EXPECT_NEAR (p[f->getParameterIndex (Dsp::frequency)], (std::exp (bands[18].high) + std::exp (bands[18].low)) / 2.0, 1.0e-9);
}

TEST (SpectrumAnalyzerAnalog, BandWidthAndBandCountSettings)
{
    const auto t = display();

    {
        SpectrumAnalyzerConfiguration c;
        filterBank (c);
        c.setBandWidth (6);
        SpectrumAnalyzerAnalog engine (c, fs, &t);
        const auto& bands = engine.getBands();
        ASSERT_GT (bands.size(), 30u);

        for (size_t k = 0; k + 2 < bands.size(); ++k)
        {
            EXPECT_NEAR (bands[k].high - bands[k].low, std::log (2.0) / 6.0, 1.0e-9);
            EXPECT_LT (bands[k].high, bands[k + 1].low);   // gaps between the bands
        }
    }

    for (int bandsPerOctave : { 0, -3 })
    {
        SpectrumAnalyzerConfiguration c;
        filterBank (c);
        c.setBandsPerOctave (bandsPerOctave);
        SpectrumAnalyzerAnalog engine (c, fs, &t);
        ASSERT_EQ (engine.getBands().size(), 1u);
        EXPECT_EQ (engine.getBands()[0].low, 0.0);
        EXPECT_EQ (engine.getBands()[0].filter->getName(), "Butterworth High Pass");
    }

    // More than 8 channels take the 16-channel designs.
    SpectrumAnalyzerConfiguration c;
    filterBank (c, 9);
    SpectrumAnalyzerAnalog engine (c, fs, &t);
    EXPECT_EQ (engine.getBands()[0].filter->getNumChannels(), 16);
}

TEST (SpectrumAnalyzerAnalog, SineReadsItsLevelInItsBand)
{
    SpectrumAnalyzerConfiguration c;
    filterBank (c);
    const auto t = display();
    SpectrumAnalyzerAnalog engine (c, fs, &t);
    long long position = 0;
    auto sine = [] (long long n) { return (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * 880.0 * (double) n / fs)); };
    feed (engine, sine, position, 4800, 20);

    const auto& m = engine.getMagnitudeBuffer();
    EXPECT_NEAR (db (m.getSample (0, 18)), -6.02f, 0.2f);

    for (int b : { 14, 15, 21, 22 })
        EXPECT_LT (db (m.getSample (0, b)), -20.0f) << b;
}

TEST (SpectrumAnalyzerAnalog, SilenceReadsZeroAndModeOneKeepsNoRms)
{
    const auto t = display();

    for (int mode : { 1, 2 })
    {
        SpectrumAnalyzerConfiguration c;
        filterBank (c);
        c.setAnalzerMode (mode);
        c.setRMSOn (true);
        SpectrumAnalyzerAnalog engine (c, fs, &t);
        long long position = 0;
        auto noise = [r = juce::Random (7)] (long long) mutable { return r.nextFloat() - 0.5f; };
        auto out = feed (engine, noise, position, 1024, 10);
        ASSERT_NE (out, nullptr);

        const auto& rms = engine.getRMSBuffer();
        float largest = 0.0f;
        for (int b = 0; b < rms.getNumSamples(); ++b)
            largest = juce::jmax (largest, rms.getSample (0, b));

        if (mode == 1)
        {
            EXPECT_EQ (largest, 0.0f);
            EXPECT_TRUE (out->rmsCurves.empty());
        }
        else
        {
            EXPECT_GT (largest, 0.0f);
            EXPECT_EQ (out->rmsCurves.size(), 1u);
        }

        juce::AudioBuffer<float> zeros (1, 1024);
        zeros.clear();
        OutputPtr silent (engine.analyse (zeros, -1.0f, -1.0f, false));
        ASSERT_NE (silent, nullptr);

        for (int b = 0; b < engine.getMagnitudeBuffer().getNumSamples(); ++b)
            EXPECT_EQ (engine.getMagnitudeBuffer().getSample (0, b), 0.0f) << b;
    }
}

TEST (SpectrumAnalyzerAnalog, RmsOfNoisePerBand)
{
    // Mean square per band averaged over the last 5 s of 15 s of fixed-seed noise.
    auto bandLevels = [] (bool pink)
    {
        SpectrumAnalyzerConfiguration c;
        filterBank (c);
        c.setRMSOn (true);
        const auto t = display();
        SpectrumAnalyzerAnalog engine (c, fs, &t);
        PelmoraTest::NoiseGenerator noise (99, pink);
        auto signal = [&] (long long) { return noise.next() * 0.3f; };

        const int numBands = (int) engine.getBands().size();
        std::vector<double> sums ((size_t) numBands, 0.0);
        int averaged = 0;
        int block = 0;
        long long position = 0;

        feed (engine, signal, position, 4800, 150, [&]
        {
            if (++block <= 100)
                return;

            for (int b = 0; b < numBands; ++b)
                sums[(size_t) b] += engine.getRMSBuffer().getSample (0, b);

            ++averaged;
        });

        std::vector<std::pair<double, float>> levels;   // (centre Hz, dB) from 100 Hz to 10 kHz

        for (int b = 0; b < numBands; ++b)
        {
            const double hz = centreHz (engine.getBands()[(size_t) b]);

            if (hz >= 100.0 && hz <= 10000.0)
                levels.emplace_back (hz, (float) (10.0 * std::log10 (sums[(size_t) b] / averaged)));
        }

        return levels;
    };

    const auto pink = bandLevels (true);
    ASSERT_EQ (pink.size(), 20u);
    double mean = 0.0;
    for (const auto& l : pink)
        mean += l.second / (double) pink.size();
    for (const auto& l : pink)
        EXPECT_NEAR (l.second, mean, 1.0) << l.first;

    const auto white = bandLevels (false);
    for (size_t k = 3; k < white.size(); ++k)
        EXPECT_NEAR (white[k].second - white[k - 3].second, 3.0f, 0.5f) << white[k].first;
}

TEST (SpectrumAnalyzerAnalog, BandsOutsideTheDisplayReadZero)
{
    SpectrumAnalyzerConfiguration c;
    filterBank (c);
    const DisplayTransformer narrow (200, 100, (float) std::log (500.0), (float) std::log (2000.0));
    SpectrumAnalyzerAnalog engine (c, fs, &narrow);
    long long position = 0;
    auto noise = [r = juce::Random (3)] (long long) mutable { return r.nextFloat() - 0.5f; };
    feed (engine, noise, position, 2048, 5);

    const auto& m = engine.getMagnitudeBuffer();
    const auto& bands = engine.getBands();

    for (int b = 0; b < (int) bands.size(); ++b)
    {
        const bool shown = bands[(size_t) b].high >= std::log (500.0) && bands[(size_t) b].low <= std::log (2000.0);
        EXPECT_EQ (m.getSample (0, b) > 0.0f, shown) << b;
    }
}

TEST (SpectrumAnalyzerAnalog, BandsWithoutFiltersReadZero)
{
    struct Case
    {
        const char* what;
        int steepness;
        int channels;
    };

    const Case cases[] = { { "steepness 80", 80, 1 }, { "steepness 0", 0, 1 }, { "17 channels", 2, 17 } };
    const auto t = display();

    for (const auto& k : cases)
    {
        SpectrumAnalyzerConfiguration c;
        filterBank (c, k.channels);
        c.setFilterSteepness (k.steepness);
        c.setRMSOn (true);
        SpectrumAnalyzerAnalog engine (c, fs, &t);

        for (const auto& band : engine.getBands())
            EXPECT_EQ (band.filter, nullptr) << k.what;

        long long position = 0;
        auto noise = [r = juce::Random (5)] (long long) mutable { return r.nextFloat() - 0.5f; };
        auto out = feed (engine, noise, position, 512, 2);
        EXPECT_NE (out, nullptr) << k.what;
        engine.reset();

        for (int ch = 0; ch < k.channels; ++ch)
            for (int b = 0; b < engine.getMagnitudeBuffer().getNumSamples(); ++b)
            {
                EXPECT_EQ (engine.getMagnitudeBuffer().getSample (ch, b), 0.0f) << k.what;
                EXPECT_EQ (engine.getRMSBuffer().getSample (ch, b), 0.0f) << k.what;
            }
    }
}

TEST (SpectrumAnalyzerAnalog, SteadyBlocksAllocateNothingInTheFilterBank)
{
    SpectrumAnalyzerConfiguration c;
    filterBank (c, 2);
    c.setRMSOn (true);
    const auto t = display();
    SpectrumAnalyzerAnalog engine (c, fs, &t);
    juce::AudioBuffer<float> block (2, 1024);
    juce::Random r (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1024; ++i)
            block.setSample (ch, i, r.nextFloat() - 0.5f);

    EXPECT_TRUE (engine.analyseBlock (block));
    PelmoraTest::ScopedAllocationCounter counter;
    EXPECT_TRUE (engine.analyseBlock (block));
    EXPECT_EQ (counter.getCount(), 0u);
}
