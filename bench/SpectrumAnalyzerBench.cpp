// The FFT spectrum analyser's analyse (history, window, paired transforms, ballistics, display
// transform and draw lists) at orders 12, 14 and 16 for 2 and 8 channels, against producing the
// same magnitudes alone with juce::dsp::FFT's frequency-only transform; and the display
// transformer mapping 8192 bins onto 1000 columns. Reported per analysed block.
#include <benchmark/benchmark.h>

#include <juce_dsp/juce_dsp.h>

#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "analysis/SpectrumAnalyzerFFT.h"
#include "engine/AudioWindow.h"

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

// Each call seeds a fresh generator with 1, so every buffer filled here gets the same noise
// sequence and the analyser and its FFT peer see identical input.
void fillNoise (juce::AudioBuffer<float>& buffer)
{
    std::mt19937 rng (1);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, dist (rng));
}

void analyserAnalyse (benchmark::State& state)
{
    // The first argument is the FFT order and the second the channel count; n is 2 to that order,
    // so order 14 gives 16384 samples per channel in each block.
    const int order = (int) state.range (0);
    const int channels = (int) state.range (1);
    const int n = 1 << order;

    QxLib::SpectrumAnalyzerConfiguration configuration;
    configuration.setFFTSizePowerOfTwo (order);
    configuration.setNumInputChannels (channels);
    const QxLib::DisplayTransformer transformer (1000, 400, (float) std::log (20.0), (float) std::log (24000.0));
    // The engine keeps a pointer to the transformer, which is declared first and so is destroyed
    // after the engine.
    QxLib::SpectrumAnalyzerFFT engine (configuration, sampleRate, &transformer);

    juce::AudioBuffer<float> source (channels, n), block (channels, n);
    fillNoise (source);

    for (auto _ : state)
    {
        // Copying source into block each iteration gives every analyse the same input, whatever
        // analyse does to block; the copy's cost is inside the timed loop.
        block.makeCopyOf (source, true);
        // The returned output is owned here and deleted at the end of each iteration, so its
        // creation and deletion are timed too.
        std::unique_ptr<QxLib::SpectrumAnalyzerAbstract::Output> out (engine.analyse (block, -1.0f, -1.0f, false));
        benchmark::DoNotOptimize (out.get());
    }
}

// Window, one frequency-only transform per channel and the same scaling into magnitudes.
void juceFrequencyOnly (benchmark::State& state)
{
    const int order = (int) state.range (0);
    const int channels = (int) state.range (1);
    const int n = 1 << order;

    juce::dsp::FFT fft (order);
    const auto& window = QxLib::getWindowForId (1);
    juce::AudioBuffer<float> windowTable (1, n);
    juce::FloatVectorOperations::fill (windowTable.getWritePointer (0), 1.0f, n);
    // Applying the window to a buffer of ones leaves the window's own values in the table, so each
    // channel is windowed by one multiply.
    window.applyTo (windowTable);
    // For order 12, n is 4096 and scale is 2 / 4096, about 0.00049, times the window's correction
    // factor.
    const float scale = 2.0f / (float) n * window.getCorrectionFactor();

    juce::AudioBuffer<float> source (channels, n);
    fillNoise (source);
    // The frequency-only transform works in place on an array of 2n floats.
    std::vector<float> work ((size_t) (2 * n));
    juce::AudioBuffer<float> magnitudes (channels, n / 2);

    for (auto _ : state)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            juce::FloatVectorOperations::multiply (work.data(), source.getReadPointer (ch), windowTable.getReadPointer (0), n);
            fft.performFrequencyOnlyForwardTransform (work.data(), true);
            // Reading from work + 1 skips bin 0, so the channel's n / 2 magnitudes are bins 1 to n
            // / 2.
            juce::FloatVectorOperations::multiply (magnitudes.getWritePointer (ch), work.data() + 1, scale, n / 2);
        }

        benchmark::DoNotOptimize (magnitudes.getReadPointer (0));
    }
}

void transformerTransform (benchmark::State& state)
{
    const int bins = 8192;
    const QxLib::DisplayTransformer transformer (1000, 400, (float) std::log (20.0), (float) std::log (24000.0));

    juce::AudioBuffer<float> magnitudes (2, bins), table (1, bins);
    fillNoise (magnitudes);
    for (int j = 0; j < bins; ++j)
        table.setSample (0, j, (float) std::log ((j + 1) * sampleRate / (2.0 * bins)));

    // These buffers, detectors and frame persist across iterations, while the curves, paths and
    // maxLevelDb are made anew in each one.
    juce::AudioBuffer<float> levels, work, hold, holdLevels, holdWork, rms, rmsLevels, rmsWork;
    std::vector<QxLib::SpectrumPeakDetector> detectors;
    QxLib::SpectrumPeakDetector frame;

    for (auto _ : state)
    {
        std::vector<QxLib::DisplayTransformer::RectangleList> curves;
        std::vector<juce::Path> contours, rmsCurves;
        juce::Path holdCurve;
        float maxLevelDb = -10000.0f;

        QxLib::DisplayTransformer::Arguments a;
        a.magnitudes = &magnitudes;
        a.displayLevels = &levels;
        a.displayWork = &work;
        a.curves = &curves;
        a.channelPeakDetectors = &detectors;
        a.sampleRate = sampleRate;
        a.nyquistLogFrequency = std::log (sampleRate / 2.0);
        a.logFrequencyTable = &table;
        a.numberOfPeaks = 2;
        a.blockLength = 1920;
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
        transformer.transform (a);
        benchmark::DoNotOptimize (curves.data());
    }
}
} // namespace

// Six cases: orders 12, 14 and 16, each with 2 and 8 channels.
BENCHMARK (analyserAnalyse)->ArgsProduct ({ { 12, 14, 16 }, { 2, 8 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (juceFrequencyOnly)->ArgsProduct ({ { 12, 14, 16 }, { 2, 8 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (transformerTransform)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
