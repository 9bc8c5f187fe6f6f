// What both spectrum analyser engines share: their copy of the settings, the input peak, the
// fade-in after a reset, the channel combiner, the peak hold, the frozen spectrum and the hand-off
// to the display transformer, which turns each analysed block into an Output record. The analysis
// thread owns one engine at a time, feeds it blocks and passes the results to the displays.
#pragma once

#include "analysis/DisplayTransformer.h"
#include "analysis/SpectrumPeakDetector.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

namespace QxLib
{
class SpectrumAnalyzerConfiguration;

class SpectrumAnalyzerAbstract
{
public:
    /** The result of one analyse call: display-ready draw lists and the detected peaks. Whoever
        holds the pointer owns it; copying copies every field and list. */
    struct Output
    {
        using RectangleList = DisplayTransformer::RectangleList;

        int displayWidth = 0;
        int displayHeight = 0;
        int numChannels = 0;
        int numPeaks = 0;
        float maxLevelDb = -10000.0f;
        float inputPeakDb = -10000.0f;
        float displayMinDb = -120.0f;
        float displayMaxDb = 0.0f;
        bool fadingIn = true;
        std::vector<RectangleList> curves;          // one list per subset of channels (bit i = channel i)
        std::vector<RectangleList> shineStrips1, shineStrips2, shineStrips3;
        std::vector<std::vector<SpectrumPeakDetector::Peak>> peaks;   // per channel detector
        std::vector<juce::Path> contours;
        juce::Path holdCurve;
        std::vector<juce::Path> rmsCurves;
    };

    SpectrumAnalyzerAbstract (const SpectrumAnalyzerConfiguration& configuration, double sampleRate,
                              const DisplayTransformer* transformer);
    virtual ~SpectrumAnalyzerAbstract();

    /** Samples one analysis looks at: the FFT size, or 1 for the filter bank. */
    virtual int getAnalysisBlockSize() const = 0;
    virtual bool isFFTAnalyser() const = 0;

    /** Analyses a block of exactly getNumChannels() channels (the fade-in ramp is applied to it in
        place) and returns a new result, or null for a block of another channel count, an engine
        that cannot analyse, or a result that does not fit the log-frequency table.
        focusStart and focusEnd are fractions of the display width, -1 for no focus; reset makes
        the transformer forget the held peaks. */
    virtual Output* analyse (juce::AudioBuffer<float>& block, float focusStart, float focusEnd, bool reset);

    /** Measures one block into the magnitude (and RMS) buffers; false when it cannot. */
    virtual bool analyseBlock (const juce::AudioBuffer<float>& block) = 0;

    /** Forgets the signal history. */
    virtual void reset() = 0;

    /** Copies the settings that need no new engine. */
    void applyConfiguration (const SpectrumAnalyzerConfiguration& configuration);

    /** Keeps a copy of the transformer; false when an equal one is already set. */
    bool setDisplayTransformer (const DisplayTransformer& transformer);

    /** Restarts the input fade-in: max (50, sampleRate / 8) samples. */
    void resetFadeIn();

    const juce::CriticalSection& getLock() const noexcept { return lock; }

    // Read under getLock().
    const juce::AudioBuffer<float>& getMagnitudeBuffer() const noexcept { return magnitudeBuffer; }
    const juce::AudioBuffer<float>& getHoldBuffer() const noexcept { return holdBuffer; }
    const juce::AudioBuffer<float>& getRMSBuffer() const noexcept { return rmsBuffer; }
    const juce::AudioBuffer<float>& getLogFrequencyTable() const noexcept { return logFrequencyTable; }
    const DisplayTransformer* getDisplayTransformer() const noexcept { return displayTransformer.get(); }
    bool isFrozen() const noexcept { return frozen; }
    bool hasAnalysedData() const noexcept { return hasData; }
    int getNumChannels() const noexcept { return numChannels; }
    int getFadeLength() const noexcept { return fadeLength; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** The most peaks per channel an engine looks for, whatever the setting says. */
    static constexpr int maxPeaksPerChannel = 64;

protected:
    /** When frozen and the configuration's frozen state is usable and has the shape this engine
        freezes (magnitudes numChannels x bins, hold 1 x bins or empty, RMS numChannels x bins or
        empty), copies the frozen buffers and returns true. */
    bool takeFrozenBuffers (const SpectrumAnalyzerConfiguration& configuration, int numBins);

    /** Per-block gain factors of the attack and release limits: 10^(speed / sampleRate x L / 20). */
    float attackFactorFor (int blockLength) const noexcept;
    float releaseFactorFor (int blockLength) const noexcept;

    /** Applies the attack and release limits to a new magnitude against the previous one. */
    float applyBallistics (float m, float previous, float attack, float release) const noexcept;

    void updatePeakHold (const juce::AudioBuffer<float>& magnitudes, int blockLength);

    bool frozen = false;
    float smoothing = 0.0f, smoothingAvg = 0.0f;
    float displayMinDb = -72.0f, displayMaxDb = -12.0f;
    float displayRangeDb = 60.0f;
    bool showContour = false;
    bool attackOn = false, releaseOn = false, ballisticsOn = false;
    float attackSpeed = 0.0f, releaseSpeed = 0.0f;
    float floor = 1.0e-6f;
    bool holdOn = false;
    float holdSpeed = 2.0f, holdTime = 3.0f;
    bool rmsOn = false;
    float rmsIntegration = 6.0f;
    bool rmsSinusWeighted = true;
    float rmsDecay = 0.0f;
    bool threeD = false;
    bool pinkFlat = true;
    float compensationPerOctave = 0.0f;
    float peakDistanceHalftones = 5.0f;
    int numPeaks = 0, numPeaksSetting = 0;
    int numChannels = 0;
    int combinerMode = 1;
    float peakHoldSeconds = 3.0f;
    double sampleRate = 0.0;
    juce::AudioBuffer<float> holdBuffer;
    std::vector<int> holdAges;
    juce::AudioBuffer<float> holdLevels, holdWork;
    std::unique_ptr<DisplayTransformer> displayTransformer;
    juce::AudioBuffer<float> displayLevels, displayWork;
    juce::AudioBuffer<float> rmsLevels, rmsWork;
    std::vector<SpectrumPeakDetector> channelPeakDetectors;
    double logNyquist = 0.0;
    SpectrumPeakDetector framePeakDetector;
    juce::AudioBuffer<float> combinedMagnitudeBuffer;
    juce::AudioBuffer<float> magnitudeBuffer;
    juce::AudioBuffer<float> combinedRmsBuffer;
    juce::AudioBuffer<float> rmsBuffer;
    juce::AudioBuffer<float> logFrequencyTable;
    bool hasData = false;
    int fadeRemaining = 0, fadeLength = 1;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (SpectrumAnalyzerAbstract)
};
} // namespace QxLib
