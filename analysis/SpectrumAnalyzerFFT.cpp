/*
 * Turns audio blocks into a per-channel magnitude spectrum with attack and release ballistics.
 * Each block is pushed into a history of fftSize samples per channel, which is multiplied by a
 * precomputed window table and transformed two channels at a time. The bin magnitudes are scaled
 * by the window correction and smoothed into magnitudeBuffer, whose fftSize / 2 bins line up with
 * the log-frequency table.
 */
#include "SpectrumAnalyzerFFT.h"

#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "engine/AudioWindow.h"
#include "engine/SplitRadixFFT.h"

#include <cmath>
#include <cstring>

namespace QxLib
{
namespace
{
// The orders the engine builds; others leave it without buffers, and it analyses nothing.
constexpr int lowestOrder = 6;
// Orders 6..16 give transforms of 64..65536 samples, that is 32..32768 bins, the most being
// maxFrozenBins.
constexpr int highestOrder = 16;
} // namespace

void SpectrumAnalyzerFFT::LogFrequencyTableFFT::update (int binCount, double sampleRateToUse, juce::AudioBuffer<float>& table)
{
    // Rebuilt only when the bin count, the single channel or the rate changes.
    if (table.getNumSamples() == binCount && table.getNumChannels() == 1 && sampleRate == sampleRateToUse)
        return;

    sampleRate = sampleRateToUse;
    table.setSize (1, binCount, false, false, true);
    float* entries = table.getWritePointer (0);
    const float halfRate = (float) (sampleRateToUse * 0.5);

    // Entry j holds ln of bin j + 1's frequency, the last being Nyquist: with 4 bins at 48 kHz the
    // entries are ln 6000, 12000, 18000 and 24000.
    for (int i = 1; i <= binCount; ++i)
        entries[i - 1] = std::log ((float) i / (float) binCount * halfRate);
}

SpectrumAnalyzerFFT::SpectrumAnalyzerFFT (const SpectrumAnalyzerConfiguration& configuration, double sampleRateToUse,
                                          const DisplayTransformer* transformer)
    : SpectrumAnalyzerAbstract (configuration, sampleRateToUse, transformer),
      window (&getWindowForId (configuration.getFFTWindow())),
      order (configuration.getFFTSizePowerOfTwo())
{
    // An order out of range leaves fft null, so every analyseBlock call returns false.
    if (order < lowestOrder || order > highestOrder)
        return;

    fftSize = 1 << order;
    const int channels = juce::jmax (0, numChannels);

    history.setSize (channels, fftSize);
    history.clear();
    windowed.setSize (channels, fftSize);
    windowed.clear();

    windowTable.setSize (1, fftSize);
    // Windowing a row of ones leaves the window's own coefficients for the per-block multiply.
    juce::FloatVectorOperations::fill (windowTable.getWritePointer (0), 1.0f, fftSize);
    window->applyTo (windowTable);

    spectrum.setSize (channels, 2 * fftSize);
    spectrum.clear();

    // Fresh cleared magnitudes are made only when no frozen buffers of fftSize / 2 bins are taken
    // over.
    if (! takeFrozenBuffers (configuration, fftSize / 2))
    {
        magnitudeBuffer.setSize (channels, fftSize / 2);
        magnitudeBuffer.clear();
    }

    fft = std::make_unique<ZCONVOLUTION4::SplitRadixFFT> (2 * fftSize);
    fft->ensureTables();

    logFrequencyTableFFT.update (fftSize / 2, sampleRate, logFrequencyTable);
}

SpectrumAnalyzerFFT::~SpectrumAnalyzerFFT() = default;

bool SpectrumAnalyzerFFT::analyseBlock (const juce::AudioBuffer<float>& block)
{
    const int channels = block.getNumChannels();

    // The channel count must match the history set up at construction.
    if (channels != history.getNumChannels() || displayTransformer == nullptr || fft == nullptr)
        return false;

    const int n = fftSize;
    const int length = block.getNumSamples();
    const bool silent = block.hasBeenCleared();

    for (int ch = 0; ch < channels; ++ch)
    {
        float* h = history.getWritePointer (ch);

        // With n = 1024 and 256 new samples, the newest 768 move to the front and the block fills
        // the last 256; a cleared block writes zeros without being read.
        if (length < n)
        {
            std::memmove (h, h + length, sizeof (float) * (size_t) (n - length));

            if (silent)
                juce::FloatVectorOperations::clear (h + n - length, length);
            else
                juce::FloatVectorOperations::copy (h + n - length, block.getReadPointer (ch), length);
        }
        else if (silent)
        {
            juce::FloatVectorOperations::clear (h, n);
        }
        else
        {
            juce::FloatVectorOperations::copy (h, block.getReadPointer (ch), n);
        }

        juce::FloatVectorOperations::multiply (windowed.getWritePointer (ch), h, windowTable.getReadPointer (0), n);
    }

    // Channels are transformed in pairs, and an odd last channel is transformed alone.
    for (int ch = 0; ch + 1 < channels; ch += 2)
        fft->forwardTwoReal (windowed.getReadPointer (ch), windowed.getReadPointer (ch + 1),
                             spectrum.getWritePointer (ch), spectrum.getWritePointer (ch + 1));

    if ((channels & 1) != 0)
        fft->forwardReal (windowed.getReadPointer (channels - 1), spectrum.getWritePointer (channels - 1));

    // Attack and release factors depend on the block length; when switched off, a factor of 1 is
    // used.
    const float scale = 2.0f / (float) n * window->getCorrectionFactor();
    const float attack = attackOn ? attackFactorFor (length) : 1.0f;
    const float release = releaseOn ? releaseFactorFor (length) : 1.0f;
    const int bins = n / 2;

    for (int ch = 0; ch < channels; ++ch)
    {
        const float* x = spectrum.getReadPointer (ch);
        float* magnitudes = magnitudeBuffer.getWritePointer (ch);

        for (int j = 0; j < bins; ++j)
        {
            // Complex pair 0 is skipped, so magnitude j belongs to bin j + 1, matching the
            // log-frequency table.
            const float re = x[2 * (j + 1)];
            const float im = x[2 * (j + 1) + 1];
            const float power = re * re + im * im;

            // Above about 1.8e19 the float square overflows although the magnitude is finite.
            const float m = std::isinf (power) ? (float) (std::sqrt ((double) re * re + (double) im * im) * scale)
                                               : std::sqrt (power) * scale;
            magnitudes[j] = applyBallistics (m, magnitudes[j], attack, release);
        }
    }

    return true;
}

void SpectrumAnalyzerFFT::reset()
{
    // Only the sample history is cleared; the smoothed magnitudes remain.
    history.clear();
}
} // namespace QxLib
