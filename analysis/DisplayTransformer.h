// The geometry of a spectrum display (columns, height, lowest and highest log frequency) and the
// mapping of one analysis result onto it: per-bin magnitudes become one dB level per column,
// tilted and smoothed, and from those levels the ready-made draw lists (filled strips per subset
// of channels, contours, hold and RMS curves). The display builds one whenever its geometry
// changes; the analysis engine calls transform once per analysed block on the analysis thread.
#pragma once

#include "analysis/SpectrumPeakDetector.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace QxLib
{
class DisplayTransformer
{
public:
    /** One-pixel-wide column segments, all listed under one subset of channels. */
    using RectangleList = std::vector<juce::Rectangle<float>>;

    /** Draw lists are built for at most this many channels (2^16 subset lists). */
    static constexpr int maxDrawListChannels = 16;

    /** Everything one transform call reads and writes. Buffers belong to the engine; the lists
        and paths to the result record being filled. */
    struct Arguments
    {
        const juce::AudioBuffer<float>* magnitudes = nullptr;
        juce::AudioBuffer<float>* displayLevels = nullptr;
        juce::AudioBuffer<float>* displayWork = nullptr;
        std::vector<RectangleList>* curves = nullptr;
        bool showPinkNoiseAsFlat = true;
        float compensationPerOctave = 0.0f;
        std::vector<SpectrumPeakDetector>* channelPeakDetectors = nullptr;
        double sampleRate = 48000.0;
        double nyquistLogFrequency = 0.0;
        const juce::AudioBuffer<float>* logFrequencyTable = nullptr;
        int numberOfPeaks = 0;
        float minimumPeakDistance = 5.0f;       // half-tones
        float smoothing = 0.0f;                 // octaves
        float smoothingAvg = 0.0f;              // octaves
        int blockLength = 0;                    // samples analysed in this block
        float peakHoldTime = 3.0f;              // seconds
        float displayMinDb = -72.0f;
        float displayRangeDb = 60.0f;
        bool showContour = false;
        std::vector<juce::Path>* contours = nullptr;
        int focusStartColumn = -1;
        int focusEndColumn = -1;
        bool resetPeaks = false;
        bool isFftAnalyser = true;
        SpectrumPeakDetector* framePeakDetector = nullptr;
        bool holdOn = false;
        const juce::AudioBuffer<float>* holdMagnitudes = nullptr;
        juce::AudioBuffer<float>* holdLevels = nullptr;
        juce::AudioBuffer<float>* holdWork = nullptr;
        juce::Path* holdCurve = nullptr;
        bool rmsOn = false;
        const juce::AudioBuffer<float>* rmsMagnitudes = nullptr;
        juce::AudioBuffer<float>* rmsLevels = nullptr;
        juce::AudioBuffer<float>* rmsWork = nullptr;
        bool rmsSinusWeighted = true;
        std::vector<juce::Path>* rmsCurves = nullptr;
        float* maxLevelDb = nullptr;
    };

    DisplayTransformer() = default;
    DisplayTransformer (int widthToUse, int heightToUse, float minLog, float maxLog) noexcept
        : width (widthToUse), height (heightToUse), minLogFrequency (minLog), maxLogFrequency (maxLog) {}
    virtual ~DisplayTransformer() = default;

    bool operator== (const DisplayTransformer& other) const noexcept;
    bool operator!= (const DisplayTransformer& other) const noexcept { return ! operator== (other); }

    /** Levels per column for every channel (and the hold and RMS spectra), the peaks of the
        frame merged into the channel detectors, then the draw lists. */
    void transform (const Arguments& args) const;

    /** Bins to columns for one channel; returns nothing, writes `output` (W levels in dB).
        Peaks are offered to the frame detector and merged into the channel detector when
        detectPeaks is set. */
    void transformChannel (int numBins, const float* magnitudes, const float* logFrequencies,
                           int columns, float* output, float* work,
                           float minLog, float maxLog, double nyquistLogFrequency,
                           float slope, float offset, float smoothing, float smoothingAvg,
                           bool detectPeaks, SpectrumPeakDetector* framePeakDetector,
                           SpectrumPeakDetector* channelPeakDetector,
                           int numberOfPeaks, float minimumPeakDistance, float peakHoldTime,
                           int focusStartColumn, int focusEndColumn,
                           double sampleRate, int blockLength, bool powerLevels, float& maxLevelDb) const;

    /** Filled strips per subset of channels (bit k = channel k; each column's channels ordered
        by level), plus the contour, hold and RMS paths as asked for. */
    void buildDrawLists (const juce::AudioBuffer<float>* displayLevels, std::vector<RectangleList>& curves,
                         float displayMinDb, float displayRangeDb,
                         bool showContour, std::vector<juce::Path>& contours,
                         bool holdOn, const juce::AudioBuffer<float>* holdLevels, juce::Path* holdCurve,
                         bool rmsOn, const juce::AudioBuffer<float>* rmsLevels, std::vector<juce::Path>* rmsCurves) const;

    /** Appends one point per sample of the channel: x = index,
        y = height - max (value - displayMinDb, -1) / displayRangeDb x height. */
    static void buildLevelPath (juce::Path& path, const juce::AudioBuffer<float>& buffer, int channel,
                                int height, float displayMinDb, float displayRangeDb);

    /** The column of a log frequency, truncated and not clamped; 0 for an empty span. */
    int logFrequencyToColumn (float logFrequency) const noexcept;

    int width = 0;
    int height = 0;
    float minLogFrequency = 0.0f;
    float maxLogFrequency = 0.0f;
};
} // namespace QxLib
