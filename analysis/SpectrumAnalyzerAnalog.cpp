/*
 * Splits the signal into a bank of Butterworth filter bands and measures each band's level per
 * block. The constructor first builds the bands with buildBands, then fills logFrequencyTable with
 * each band's centre. It then either takes the frozen buffers or sizes zeroed magnitude and RMS
 * buffers of numChannels x bands. The bands are spaced bandsPerOctave per octave upward from 13.75
 * Hz until one would reach Nyquist, and a high-pass band covers the rest. analyseBlock filters a
 * copy of each block through every band inside the display range, keeps the band's peak sample
 * with attack and release limits, and can keep a decaying mean square.
 */
#include "SpectrumAnalyzerAnalog.h"

#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "filterdesign/ButterworthDesign.h"
#include "filterdesign/FilterDesign.h"

#include <cmath>
#include <limits>

namespace QxLib
{
namespace
{
// analyseBlock asks scratch for at least this many samples per channel, even for shorter blocks.
constexpr int minimumScratchSamples = 16384;
constexpr int maxFilterOrder = 50;
constexpr double lowestCentreHz = 13.75;
// With 20 octaves the grid could reach 13.75 x 2^20, about 14.4 MHz, so in practice the loop ends
// when a band reaches Nyquist.
constexpr int octaves = 20;

template <int Channels>
std::unique_ptr<Dsp::Filter> createFilter (bool highPass)
{
    namespace BW = Dsp::Butterworth::Design;

    // Designs are instantiated for the maximum order, and the actual order is set later through
    // the Dsp::order parameter.
    if (highPass)
        return std::make_unique<Dsp::FilterDesign<BW::HighPass_new<maxFilterOrder>, Channels, Dsp::DirectFormII>>();

    return std::make_unique<Dsp::FilterDesign<BW::BandPass<maxFilterOrder>, Channels, Dsp::DirectFormII>>();
}

/** Resets the filter, then applies its defaults with the given (id, value) pairs replaced. */
void prepare (Dsp::Filter& filter, std::initializer_list<std::pair<int, double>> values)
{
    // Only the ids that the design exposes are overridden (index >= 0), and every other parameter
    // keeps the design's default.
    filter.reset();
    filter.buildParameterIndexTable();
    auto params = filter.getDefaultParams();

    for (const auto& [id, value] : values)
    {
        const int index = filter.getParameterIndex (id);

        if (index >= 0)
            params[index] = value;
    }

    filter.setParams (params);
}
} // namespace

SpectrumAnalyzerAnalog::SpectrumAnalyzerAnalog (const SpectrumAnalyzerConfiguration& configuration, double sampleRateToUse,
                                                const DisplayTransformer* transformer)
    : SpectrumAnalyzerAbstract (configuration, sampleRateToUse, transformer)
{
    buildBands (configuration);

    const int numBands = (int) bands.size();
    // The table holds natural-log frequencies, and the last entry is the top band's centre, which
    // equals log Nyquist.
    logFrequencyTable.setSize (1, numBands);

    for (int b = 0; b < numBands; ++b)
        logFrequencyTable.setSample (0, b, (float) bands[(size_t) b].centre);

    // When no frozen buffers of this shape are available, the magnitudes and RMS start at zero.
    if (! takeFrozenBuffers (configuration, numBands))
    {
        const int channels = juce::jmax (0, numChannels);
        magnitudeBuffer.setSize (channels, numBands);
        magnitudeBuffer.clear();
        rmsBuffer.setSize (channels, numBands);
        rmsBuffer.clear();
    }
}

SpectrumAnalyzerAnalog::~SpectrumAnalyzerAnalog() = default;

void SpectrumAnalyzerAnalog::buildBands (const SpectrumAnalyzerConfiguration& configuration)
{
    const int bandsPerOctave = configuration.getBandsPerOctave();
    const int steepness = configuration.getFilterSteepness();
    const int bandWidth = configuration.getBandWidth();
    const double ln2 = std::log (2.0);
    const double logNyquistHere = std::log (sampleRate * 0.5);
    // Outside order 1..50 or channels 1..16 every band gets no filter and analyseBlock reads 0 for
    // it.
    const bool withFilters = steepness >= 1 && steepness <= maxFilterOrder
                          && numChannels >= 1 && numChannels <= maxFilteredChannels;

    auto makeFilter = [&] (bool highPass) -> std::unique_ptr<Dsp::Filter>
    {
        if (! withFilters)
            return {};

        // Up to 8 channels use the 8-channel design and 9..16 use the 16-channel design.
        return numChannels <= 8 ? createFilter<8> (highPass) : createFilter<16> (highPass);
    };

    double stopLow = 0.0;

    if (bandsPerOctave > 0)
    {
        // A positive bandWidth sets the width to 1/bandWidth octave, independent of the spacing.
        // Otherwise bands are as wide as they are apart, e.g. a third of an octave for 3 bands per
        // octave.
        const double width = bandWidth > 0 ? 1.0 / bandWidth : 1.0 / bandsPerOctave;
        bool stopped = false;

        for (int i = 0; i < octaves && ! stopped; ++i)
        {
            for (int n = 0; n < bandsPerOctave; ++n)
            {
                // For 3 bands per octave, i = 0 and n = 1 give a centre of 13.75 x 2^(1/3), about
                // 17.32 Hz, with edges half a width (1/6 octave) either side, about 15.43 and
                // 19.45 Hz.
                const double centre = std::log (lowestCentreHz) + (i + (double) n / bandsPerOctave) * ln2;
                const double low = centre - width / 2.0 * ln2;
                const double high = centre + width / 2.0 * ln2;
                // This keeps the lower edge of the first band that does not fit, so the high-pass
                // band starts there.
                stopLow = low;

                // A band whose upper edge reaches Nyquist ends both loops; it and everything above
                // it are left to the high-pass band.
                if (low > logNyquistHere || high >= logNyquistHere)
                {
                    stopped = true;
                    break;
                }

                Band band;
                band.filter = makeFilter (false);
                band.low = low;
                band.high = high;
                band.centre = centre;

                // The band-pass centre is the arithmetic mean of the edges in Hz, and its
                // bandwidth is their distance in Hz.
                if (band.filter != nullptr)
                    prepare (*band.filter, { { Dsp::sampleRate, sampleRate },
                                             { Dsp::frequency, (std::exp (low) + std::exp (high)) / 2.0 },
                                             { Dsp::order, (double) steepness },
                                             { Dsp::bandwidthHz, std::exp (high) - std::exp (low) } });

                bands.push_back (std::move (band));
            }
        }

        if (! stopped)   // all octaves fitted: the top band starts where the next would have
            stopLow = std::log (lowestCentreHz) + octaves * ln2 - width / 2.0 * ln2;
    }

    // With no band-pass bands, stopLow 0 is log 1 Hz, so the high-pass covers everything from 1 Hz
    // up.
    if (bands.empty())
        stopLow = 0.0;

    Band top;
    top.filter = makeFilter (true);
    top.low = stopLow;
    top.high = logNyquistHere;
    top.centre = logNyquistHere;

    if (top.filter != nullptr)
        prepare (*top.filter, { { Dsp::sampleRate, sampleRate },
                                { Dsp::frequency, std::exp (stopLow) },
                                { Dsp::order, (double) steepness } });

    bands.push_back (std::move (top));
}

bool SpectrumAnalyzerAnalog::analyseBlock (const juce::AudioBuffer<float>& block)
{
    // Only channels present in both the block and the magnitude buffer are measured.
    const int channels = juce::jmin (block.getNumChannels(), magnitudeBuffer.getNumChannels());
    const int length = block.getNumSamples();
    const bool silent = block.hasBeenCleared();
    const int numBands = juce::jmin ((int) bands.size(), magnitudeBuffer.getNumSamples());
    const bool withRms = rmsOn && rmsBuffer.getNumChannels() >= channels && rmsBuffer.getNumSamples() >= numBands;

    scratch.ensureSize (channels, juce::jmax (length, minimumScratchSamples));

    const float attack = attackOn ? attackFactorFor (length) : 1.0f;
    const float release = releaseOn ? releaseFactorFor (length) : 1.0f;
    // Without a transformer the limits are infinite, so every band up to logNyquist is measured.
    const double lowest = displayTransformer != nullptr ? (double) displayTransformer->minLogFrequency
                                                         : -std::numeric_limits<double>::infinity();
    const double highest = displayTransformer != nullptr ? (double) displayTransformer->maxLogFrequency
                                                          : std::numeric_limits<double>::infinity();

    auto silenceBand = [&] (int b)
    {
        for (int ch = 0; ch < channels; ++ch)
            magnitudeBuffer.setSample (ch, b, 0.0f);
    };

    int b = 0;

    // Bands whose upper edge lies below the display's lowest frequency read 0. Their filters are
    // not run, and their RMS values are left as they were.
    for (; b < numBands && bands[(size_t) b].high < lowest; ++b)
        silenceBand (b);

    // The member logNyquist is compared here, not the local Nyquist used when the bands were
    // built.
    for (; b < numBands && bands[(size_t) b].low <= highest && bands[(size_t) b].low <= logNyquist; ++b)
    {
        auto& band = bands[(size_t) b];

        if (band.filter == nullptr)
        {
            silenceBand (b);

            if (withRms)
                for (int ch = 0; ch < channels; ++ch)
                    rmsBuffer.setSample (ch, b, 0.0f);

            continue;
        }

        // Each band filters its own fresh copy of the input, so bands do not feed each other.
        auto& filtered = scratch.setView (channels, length);

        for (int ch = 0; ch < channels; ++ch)
        {
            // A cleared block is still filtered as zeros so that the filter state decays, but its
            // level is forced to 0.
            if (silent)
                filtered.clear (ch, 0, length);
            else
                filtered.copyFrom (ch, 0, block, ch, 0, length);
        }

        band.filter->process (length, channels, filtered.getArrayOfWritePointers());

        for (int ch = 0; ch < channels; ++ch)
        {
            const float* x = filtered.getReadPointer (ch);
            // getMagnitude is the largest absolute sample of the filtered block, i.e. a peak level
            // rather than an average.
            const float level = silent ? 0.0f : filtered.getMagnitude (ch, 0, length);
            float* magnitudes = magnitudeBuffer.getWritePointer (ch);
            // The new peak is combined with the band's previous value using the attack and release
            // factors computed for this block length.
            magnitudes[b] = applyBallistics (level, magnitudes[b], attack, release);

            if (withRms)
            {
                float* meanSquare = rmsBuffer.getWritePointer (ch) + b;
                float m = *meanSquare;

                // This is a one-pole mean square per sample. For example, with rmsDecay 0.9, a
                // previous value of 0 and a sample of 1, it gives 0.1.
                for (int i = 0; i < length; ++i)
                    m = m * rmsDecay + x[i] * x[i] * (1.0f - rmsDecay);

                *meanSquare = m;
            }
        }
    }

    // Bands above the display's highest frequency or above logNyquist read 0 and keep their filter
    // state.
    for (; b < numBands; ++b)
        silenceBand (b);

    // This engine always reports success.
    return true;
}

void SpectrumAnalyzerAnalog::reset()
{
    // Only the filter states are cleared; the magnitude and RMS buffers keep their values.
    for (auto& band : bands)
        if (band.filter != nullptr)
            band.filter->reset();
}
} // namespace QxLib
