/*
 * Turns the per-bin magnitudes of one analysed block into one dB level per display column, then
 * builds the draw lists from those levels. transform picks a tilt slope and runs transformChannel
 * for each channel, and, when enabled, for the hold spectrum and the RMS spectrum. It ends by
 * calling buildDrawLists. transformChannel offers focused bins to a frame peak detector and merges
 * that detector into a per-channel detector kept in the engine's vector until a reset. Output
 * buffers are resized keeping their contents, so a buffer that a call skips keeps its last levels.
 */
#include "DisplayTransformer.h"

#include "audiopool/SampleCounts.h"
#include "processor/GuiIdentifiers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace QxLib
{
namespace
{
// Level given to a zero or negative magnitude, far below any displayed range; it also seeds the
// detectors' lowest level.
constexpr float silentLevel = -10000.0f;
// An infinite magnitude (an overflowing or infinite input) is shown as this level, so that no
// infinity reaches the drawing coordinates or the peak labels.
constexpr float loudestLevel = 10000.0f;

// Keeps existing samples and reallocates only when more space is needed.
void sizeKeeping (juce::AudioBuffer<float>& buffer, int channels, int samples)
{
    buffer.setSize (channels, samples, true, false, true);
}

float* writableChannel (juce::AudioBuffer<float>& buffer, int channel)
{
    return buffer.getWritePointer (channel);   // marks the buffer as not clear
}
} // namespace

// Compares geometry only: equal width, height and log-frequency range map levels identically.
bool DisplayTransformer::operator== (const DisplayTransformer& other) const noexcept
{
    return width == other.width && height == other.height
        && minLogFrequency == other.minLogFrequency && maxLogFrequency == other.maxLogFrequency;
}

int DisplayTransformer::logFrequencyToColumn (float logFrequency) const noexcept
{
    const float span = maxLogFrequency - minLogFrequency;

    if (! (span > 0.0f))
        return 0;

    // Example: a range from ln 20 to ln 20000 over 1000 columns puts ln 1000 at (6.908 − 2.996) /
    // 6.908 × 1000 ≈ 566.
    return SampleCounts::toIntSaturated ((double) (logFrequency - minLogFrequency) / span * width);
}

void DisplayTransformer::transform (const Arguments& a) const
{
    const int numChannels = a.magnitudes->getNumChannels();
    const int numBins = a.magnitudes->getNumSamples();
    const int columns = juce::jmax (0, width);
    float& maxLevelDb = *a.maxLevelDb;

    sizeKeeping (*a.displayLevels, numChannels, columns);
    sizeKeeping (*a.displayWork, numChannels, columns);

    auto& detectors = *a.channelPeakDetectors;

    // Clearing drops every held peak; the loop below refills the vector with fresh detectors.
    if (a.resetPeaks)
    {
        detectors.clear();
        a.framePeakDetector->peaks.clear();
        a.framePeakDetector->lowestLevel = silentLevel;
    }

    // New detectors get a neutral setup here, because transformChannel reconfigures each one per
    // block before merging. The resize then drops detectors of channels that went away.
    while ((int) detectors.size() < numChannels)
    {
        SpectrumPeakDetector detector;
        detector.configure (0, 1.0f, 0.0f, 1000.0f);
        detector.lowestLevel = silentLevel;
        detectors.push_back (std::move (detector));
    }

    detectors.resize ((size_t) numChannels);

    float slope;

    // slope is in dB per unit of natural-log frequency. With pink shown flat, an FFT analyser gets
    // threeOverLn2 and other analysers none. Otherwise the compensation is scaled by a third of
    // that value, the non-FFT case first lowered by 3 dB. So 3 dB/octave gives threeOverLn2 on an
    // FFT analyser and 0 on another, the same as the pink-flat case.
    if (a.showPinkNoiseAsFlat)
        slope = a.isFftAnalyser ? GuiConstants::threeOverLn2 : 0.0f;
    else
        slope = (a.isFftAnalyser ? a.compensationPerOctave : a.compensationPerOctave - 3.0f) / 3.0f * GuiConstants::threeOverLn2;

    // Pivots the tilt at log frequency ln 1000: a 1 kHz bin keeps its level, and every other bin
    // moves by slope × (f − ln 1000).
    const float offset = -slope * std::log (1000.0f);
    const float* logFrequencies = a.logFrequencyTable->getReadPointer (0);

    for (int ch = 0; ch < numChannels; ++ch)
        transformChannel (numBins, a.magnitudes->getReadPointer (ch), logFrequencies, columns,
                          writableChannel (*a.displayLevels, ch), writableChannel (*a.displayWork, ch),
                          minLogFrequency, maxLogFrequency, a.nyquistLogFrequency, slope, offset,
                          a.smoothing, a.smoothingAvg, true, a.framePeakDetector, &detectors[(size_t) ch],
                          a.numberOfPeaks, a.minimumPeakDistance, a.peakHoldTime,
                          a.focusStartColumn, a.focusEndColumn, a.sampleRate, a.blockLength, false, maxLevelDb);

    if (a.holdOn)
    {
        sizeKeeping (*a.holdLevels, 1, columns);
        sizeKeeping (*a.holdWork, 1, columns);

        // The hold spectrum is used only with the live bin count. An empty hold clears the levels,
        // and any other mismatch leaves the previous hold levels in place.
        if (a.holdMagnitudes->getNumChannels() >= 1 && a.holdMagnitudes->getNumSamples() == numBins)
            transformChannel (numBins, a.holdMagnitudes->getReadPointer (0), logFrequencies, columns,
                              writableChannel (*a.holdLevels, 0), writableChannel (*a.holdWork, 0),
                              minLogFrequency, maxLogFrequency, a.nyquistLogFrequency, slope, offset,
                              a.smoothing, a.smoothingAvg, false, nullptr, nullptr, 0, 0.0f, 0.0f,
                              -1, -1, a.sampleRate, a.blockLength, false, maxLevelDb);
        else if (a.holdMagnitudes->getNumSamples() == 0)
            a.holdLevels->clear();
    }

    if (a.rmsOn)
    {
        sizeKeeping (*a.rmsLevels, numChannels, columns);
        sizeKeeping (*a.rmsWork, numChannels, columns);
        // Sine weighting lifts every RMS level by 3 dB; RMS magnitudes are converted as power
        // (10·log10).
        const float rmsOffset = offset + (a.rmsSinusWeighted ? 3.0f : 0.0f);

        if (a.rmsMagnitudes->getNumChannels() > 0 && a.rmsMagnitudes->getNumSamples() == numBins)
        {
            // Only channels present in both the live and RMS magnitudes are transformed; the rest
            // keep their previous RMS levels.
            const int rmsChannels = juce::jmin (numChannels, a.rmsMagnitudes->getNumChannels());

            for (int ch = 0; ch < rmsChannels; ++ch)
                transformChannel (numBins, a.rmsMagnitudes->getReadPointer (ch), logFrequencies, columns,
                                  writableChannel (*a.rmsLevels, ch), writableChannel (*a.rmsWork, ch),
                                  minLogFrequency, maxLogFrequency, a.nyquistLogFrequency, slope, rmsOffset,
                                  a.smoothing, a.smoothingAvg, false, nullptr, nullptr, 0, 0.0f, 0.0f,
                                  -1, -1, a.sampleRate, a.blockLength, true, maxLevelDb);
        }
        else if (a.rmsMagnitudes->getNumSamples() == 0)
        {
            a.rmsLevels->clear();
        }
    }

    buildDrawLists (a.displayLevels, *a.curves, a.displayMinDb, a.displayRangeDb,
                    a.showContour, *a.contours, a.holdOn, a.holdLevels, a.holdCurve,
                    a.rmsOn, a.rmsLevels, a.rmsCurves);
}

void DisplayTransformer::transformChannel (int numBins, const float* m, const float* f,
                                           int columns, float* output, float* work,
                                           float minLog, float maxLog, double nyquistLogFrequency,
                                           float slope, float offset, float smoothing, float smoothingAvg,
                                           bool detectPeaks, SpectrumPeakDetector* frame,
                                           SpectrumPeakDetector* channelDetector,
                                           int numberOfPeaks, float minimumPeakDistance, float peakHoldTime,
                                           int focusStartColumn, int focusEndColumn,
                                           double sampleRate, int blockLength, bool powerLevels, float& maxLevelDb) const
{
    // Reconfigured per channel, so the peak count and spacing match the current settings before
    // any bin is offered.
    if (detectPeaks)
        frame->configure (numberOfPeaks, minimumPeakDistance, 0.0f, 0.0f);

    // Example before tilt: a magnitude of 0.1 gives −20 dB as an amplitude and −10 dB as a power.
    const float factor = powerLevels ? 10.0f : 20.0f;

    auto levelOf = [&] (int j)
    {
        return m[j] > 0.0f ? juce::jmin (factor * std::log10 (m[j]) + slope * f[j] + offset, loudestLevel) : silentLevel;
    };

    // The lower edge of a bin is the midpoint between its log frequency and the previous bin's;
    // bin 0 starts at log frequency 0.
    auto lowerEdge = [f] (int j) { return j == 0 ? 0.0f : (f[j - 1] + f[j]) * 0.5f; };

    const float span = maxLog - minLog;
    int j = 0;
    int examined = 0;            // bins [0, examined) were looked at
    // Level of the last bin left of the current column, or of the last filled column; it fills
    // columns that no bin starts in.
    float carried = silentLevel;
    // Ends as the last column that began with bins still left; the two-way smoothing runs only on
    // the columns before it.
    int smoothingLimit = 0;

    for (int col = 0; col < columns; ++col)
    {
        const float lo = minLog + (float) col / (float) columns * span;
        const float hi = minLog + (float) (col + 1) / (float) columns * span;
        // Focus −1 means the whole width; otherwise only bins met in columns focusStart..focusEnd
        // (inclusive) feed peaks and maxLevelDb.
        const bool inFocus = focusStartColumn == -1 || (focusStartColumn <= col && col <= focusEndColumn);

        if (j < numBins)
            smoothingLimit = col;

        bool anyInColumn = false;
        float columnMax = silentLevel;

        while (j < numBins)
        {
            const float level = levelOf (j);
            examined = juce::jmax (examined, j + 1);

            if (detectPeaks && inFocus && m[j] > 0.0f)
            {
                frame->addPeak (f[j], level);
                maxLevelDb = juce::jmax (maxLevelDb, level);
            }

            const float edge = lowerEdge (j);

            // A bin below the column only updates carried; a bin whose edge lies in [lo, hi) takes
            // part in the column maximum; a bin starting at or past hi ends the column and is
            // looked at again for the next one.
            if (edge < lo)
            {
                carried = level;
                ++j;
            }
            else if (edge < hi)
            {
                columnMax = anyInColumn ? juce::jmax (columnMax, level) : level;
                anyInColumn = true;
                ++j;
            }
            else
            {
                break;
            }
        }

        if (anyInColumn)
        {
            output[col] = columnMax;
            carried = columnMax;
        }
        else if (j < numBins)
        {
            output[col] = carried;
        }
        else
        {
            // Past the last bin, a column keeps the carried level if that bin lies in it or
            // Nyquist lies above its start; beyond that it is silent.
            const bool lastBinHere = numBins > 0 && f[numBins - 1] >= lo && f[numBins - 1] < hi;
            output[col] = (lastBinHere || nyquistLogFrequency > lo) ? carried : silentLevel;
        }
    }

    if (detectPeaks)
    {
        // Bins right of the last column are offered as peaks only without a focus, since any focus
        // lies within the columns.
        if (focusStartColumn == -1)
            for (int k = examined; k < numBins; ++k)
                if (m[k] > 0.0f)
                    frame->addPeak (f[k], levelOf (k));

        // Example: 4096 samples at 48 kHz age the held peaks by about 0.085 s per block.
        const float elapsed = sampleRate > 0.0 ? (float) (blockLength / sampleRate) : 0.0f;
        channelDetector->configure (numberOfPeaks, minimumPeakDistance, elapsed, peakHoldTime);
        channelDetector->mergeFrom (*frame);
    }

    if (columns <= 0 || ! (span > 0.0f))
        return;

    // span / ln 2 is the width in octaves; 1000 columns over a span of ln 1000 (≈ 9.97 octaves)
    // give about 100 columns per octave.
    const float columnsPerOctave = (float) columns / (span / std::log (2.0f));
    const float ln001 = std::log (0.01f);

    if (smoothingAvg > 0.0f)
    {
        // Each direction's envelope decays toward the level by k per column and never drops below
        // it, closing 99 % of a step within smoothingAvg octaves. Example: 100 columns per octave
        // and 1/3 octave give k = exp(ln 0.01 / 33.3) ≈ 0.87. Taking the larger of the forward and
        // backward envelopes makes the result symmetric and never under the raw level.
        const float k = std::exp (ln001 / (columnsPerOctave * smoothingAvg));
        float e = output[0];

        for (int col = 0; col < columns; ++col)
        {
            e = juce::jmax ((e - output[col]) * k + output[col], output[col]);
            work[col] = e;
        }

        for (int col = columns; --col >= 0;)
        {
            e = juce::jmax ((e - output[col]) * k + output[col], output[col]);
            output[col] = juce::jmax (e, work[col]);
        }
    }

    if (smoothing > 0.0f && smoothingLimit > 0)
    {
        // A plain one-pole filter run forward, then backward, each pass over half the width;
        // unlike the envelope above, it lowers peaks.
        const float k = std::exp (ln001 / (columnsPerOctave * smoothing * 0.5f));
        float e = output[0];

        for (int col = 0; col < smoothingLimit; ++col)
        {
            e = (e - output[col]) * k + output[col];
            output[col] = e;
        }

        for (int col = smoothingLimit; --col >= 0;)
        {
            e = (e - output[col]) * k + output[col];
            output[col] = e;
        }
    }
}

void DisplayTransformer::buildLevelPath (juce::Path& path, const juce::AudioBuffer<float>& buffer, int channel,
                                         int heightToUse, float displayMinDb, float displayRangeDb)
{
    const int n = buffer.getNumSamples();

    if (channel < 0 || channel >= buffer.getNumChannels() || n <= 0)
        return;

    path.preallocateSpace (3 * n);
    const float* values = buffer.getReadPointer (channel);
    const float h = (float) heightToUse;

    for (int i = 0; i < n; ++i)
    {
        // The drop below displayMinDb is capped at 1 dB, so silent levels sit just under the
        // bottom: with height 300 and a 60 dB range they land at y = 305.
        const float y = h - juce::jmax (values[i] - displayMinDb, -1.0f) / displayRangeDb * h;

        if (i == 0)
            path.startNewSubPath ((float) i, y);
        else
            path.lineTo ((float) i, y);
    }
}

void DisplayTransformer::buildDrawLists (const juce::AudioBuffer<float>* displayLevels, std::vector<RectangleList>& curves,
                                         float displayMinDb, float displayRangeDb,
                                         bool showContour, std::vector<juce::Path>& contours,
                                         bool holdOn, const juce::AudioBuffer<float>* holdLevels, juce::Path* holdCurve,
                                         bool rmsOn, const juce::AudioBuffer<float>* rmsLevels, std::vector<juce::Path>* rmsCurves) const
{
    if (displayLevels == nullptr)
        return;

    const int n = displayLevels->getNumChannels();

    // Cleared even when showContour is off, so switching contours off removes them.
    contours.clear();

    if (showContour)
    {
        contours.resize ((size_t) n);

        for (int ch = 0; ch < n; ++ch)
            buildLevelPath (contours[(size_t) ch], *displayLevels, ch, height, displayMinDb, displayRangeDb);
    }

    if (holdOn && holdLevels != nullptr && holdCurve != nullptr)
        buildLevelPath (*holdCurve, *holdLevels, 0, height, displayMinDb, displayRangeDb);

    if (rmsOn && rmsLevels != nullptr && rmsCurves != nullptr)
    {
        rmsCurves->clear();
        rmsCurves->resize ((size_t) rmsLevels->getNumChannels());

        for (int ch = 0; ch < rmsLevels->getNumChannels(); ++ch)
            buildLevelPath ((*rmsCurves)[(size_t) ch], *rmsLevels, ch, height, displayMinDb, displayRangeDb);
    }

    // With no channels the strip lists keep their previous contents; more than maxDrawListChannels
    // leaves them empty.
    if (n <= 0)
        return;

    curves.clear();

    if (n > maxDrawListChannels)
        return;

    // One list per subset of channels, with bit k standing for channel k: two channels give lists
    // 0 to 3.
    curves.resize ((size_t) 1 << n);

    const float h = (float) height;
    const int numColumns = juce::jmin (displayLevels->getNumSamples(), width);

    struct Entry
    {
        float level;
        int bit;
    };

    std::array<Entry, maxDrawListChannels> entries;
    std::array<float, maxDrawListChannels> ys;

    for (int x = 0; x < numColumns; ++x)
    {
        for (int k = 0; k < n; ++k)
        {
            const float level = displayLevels->getSample (k, x);
            // A NaN level sorts as quietest and maps to y = height, where the y < h test drops it.
            entries[(size_t) k] = { std::isnan (level) ? -std::numeric_limits<float>::infinity() : level, 1 << k };
        }

        // Insertion sort, loudest first: stable, and no temporary storage per column.
        for (int i = 1; i < n; ++i)
        {
            const Entry e = entries[(size_t) i];
            int k = i;

            // The strict comparison keeps equal levels in channel order.
            for (; k > 0 && entries[(size_t) k - 1].level < e.level; --k)
                entries[(size_t) k] = entries[(size_t) k - 1];

            entries[(size_t) k] = e;
        }

        // Levels below displayMinDb clamp to the bottom edge.
        for (int i = 0; i < n; ++i)
            ys[(size_t) i] = h - h * juce::jmax (entries[(size_t) i].level - displayMinDb, 0.0f) / displayRangeDb;

        // Each strip runs from the i-th loudest curve down to the next quieter one, or to the
        // bottom, and is filed under the set of the i+1 loudest channels; the extra pixel closes
        // gaps between strips. Example: levels −20 and −40 dB, with minimum −72, range 60 and
        // height 300, give y 40 and 140. Channel 0 alone then covers 40–141, and both channels
        // cover 140–301.
        int mask = 0;

        for (int i = 0; i < n; ++i)
        {
            mask |= entries[(size_t) i].bit;
            const float y = ys[(size_t) i];
            const float segment = (i + 1 < n ? ys[(size_t) i + 1] : h) - y;

            if (std::isfinite (y) && y < h && segment + 1.0f > 0.0f)
                curves[(size_t) mask].push_back ({ (float) x, y, 1.0f, segment + 1.0f });
        }
    }
}
} // namespace QxLib
