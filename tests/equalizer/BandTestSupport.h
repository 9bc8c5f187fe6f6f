// Helpers for the equalizer band and kernel tests: a prepared band with chosen values, a look at
// what the band queued for its kernel processor, and the steady-state gain of a block chain
// measured on a sine.
#pragma once

#include "equalizer/EqualizerCoreFilter.h"
#include "equalizer/EqualizerIIRKernel.h"
#include "filterdesign/Filter.h"

#include <cmath>
#include <functional>
#include <vector>

namespace PelmoraTest
{
using Band = QxLib::Equalizer::Core::Filter;

/** What the band queued: a retune marker, an empty kernel, or a kernel with a design. */
struct QueuedEntry
{
    bool marker = false;
    bool empty = false;
    int typeId = -1;
};

/** Takes every queued entry out of the band's pending ring (deleting the kernels). */
inline std::vector<QueuedEntry> takeQueued (Band& band)
{
    std::vector<QueuedEntry> entries;
    auto& ring = band.kernelProcessor.pendingKernels;

    while (ring.getNumReady() > 0)
    {
        auto* kernel = ring.pop();
        QueuedEntry e;
        e.marker = kernel == nullptr;

        if (kernel != nullptr)
        {
            e.empty = kernel->isEmpty();
            e.typeId = kernel->design != nullptr ? kernel->design->equalizerTypeId : -1;
            delete kernel;
        }

        entries.push_back (e);
    }

    return entries;
}

/** Sets a band's values (prepared first) without the intermediate updates mattering. */
inline void setUpBand (Band& band, int type, double frequency, double gainDb, double q, double sampleRate = 48000.0,
                       int numChannels = 2, int blockSize = 512, int order = 2)
{
    band.prepare (numChannels, blockSize, sampleRate, 1);
    band.setFrequency (frequency);
    band.setGain (gainDb);
    band.setQ (q);
    band.setBandwidth (1.0);
    band.setSlope (1.0);
    band.setOrder (order);
    band.setFilterType (type);
}

/** Runs a sine of `frequency` through `process` in blocks and returns the output. */
inline std::vector<float> runSine (const std::function<void (juce::AudioBuffer<float>&)>& process, double frequency,
                                   double sampleRate, int numSamples, float amplitude = 0.5f, int blockSize = 256,
                                   int numChannels = 2, long startSample = 0)
{
    std::vector<float> out;
    juce::AudioBuffer<float> block (numChannels, blockSize);

    for (int pos = 0; pos < numSamples; pos += blockSize)
    {
        const int n = std::min (blockSize, numSamples - pos);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), numChannels, n);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < n; ++i)
                view.setSample (ch, i, amplitude * (float) std::sin (2.0 * 3.141592653589793 * frequency
                                                                     * (double) (startSample + pos + i) / sampleRate));

        process (view);

        for (int i = 0; i < n; ++i)
            out.push_back (view.getSample (0, i));
    }

    return out;
}

/** Amplitude of the component at `frequency` over the last `length` samples (whole periods). */
inline double sineAmplitude (const std::vector<float>& signal, double frequency, double sampleRate, int length,
                             long startSample = 0)
{
    double re = 0.0, im = 0.0;
    const int first = (int) signal.size() - length;

    for (int i = first; i < (int) signal.size(); ++i)
    {
        const double phase = 2.0 * 3.141592653589793 * frequency * (double) (startSample + i) / sampleRate;
        re += signal[(size_t) i] * std::cos (phase);
        im += signal[(size_t) i] * std::sin (phase);
    }

    return 2.0 * std::sqrt (re * re + im * im) / length;
}

/** Largest sample-to-sample change. */
inline float largestStep (const std::vector<float>& s, size_t from = 1)
{
    float step = 0.0f;

    for (size_t i = std::max<size_t> (from, 1); i < s.size(); ++i)
        step = std::max (step, std::abs (s[i] - s[i - 1]));

    return step;
}
} // namespace PelmoraTest
