/*
 * Holds the shared engine of a spectrum analyser. applyConfiguration copies a configuration into
 * cached fields under both locks, and analyse turns one audio block into an Output. analyse fades
 * in the first blocks, lets the subclass's analyseBlock fill the magnitude buffers unless frozen,
 * combines channels and updates the peak hold. It then passes everything to the
 * DisplayTransformer, which builds curves and peaks, and finally merges flat runs and adds shine
 * strips. takeFrozenBuffers loads magnitude, hold and RMS buffers from a frozen configuration.
 * Where both locks are held, the configuration's is taken first.
 */
#include "SpectrumAnalyzerAbstract.h"

#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "audiopool/AudioBufferUtilities.h"
#include "audiopool/SampleCounts.h"

#include <cmath>
#include <limits>

namespace QxLib
{
namespace
{
// The input peak in decibels reported for a silent block.
constexpr float silentLevel = -10000.0f;

float dbToGain (double db) noexcept
{
    // 20 dB gives 10, and -6 dB gives about 0.5.
    return (float) std::pow (10.0, db / 20.0);
}

/** Whether a frozen buffer exists and has exactly the given shape (or, when emptyAllowed, no
    samples at all). */
bool hasShape (const juce::AudioBuffer<float>* buffer, int channels, int samples, bool emptyAllowed)
{
    if (buffer == nullptr)
        return false;

    if (emptyAllowed && buffer->getNumSamples() == 0)
        return true;

    return buffer->getNumChannels() == channels && buffer->getNumSamples() == samples;
}
} // namespace

SpectrumAnalyzerAbstract::SpectrumAnalyzerAbstract (const SpectrumAnalyzerConfiguration& configuration,
                                                    double sampleRateToUse, const DisplayTransformer* transformer)
    : sampleRate (sampleRateToUse),
      logNyquist (std::log (sampleRateToUse * 0.5))
{
    framePeakDetector.configure (0, 1.0f, 0.0f, 1000.0f);
    fadeRemaining = 0;
    fadeLength = 1;

    applyConfiguration (configuration);

    if (transformer != nullptr)
        setDisplayTransformer (*transformer);

    resetFadeIn();
}

SpectrumAnalyzerAbstract::~SpectrumAnalyzerAbstract() = default;

bool SpectrumAnalyzerAbstract::takeFrozenBuffers (const SpectrumAnalyzerConfiguration& configuration, int numBins)
{
    // A cheap check before the configuration's lock, repeated under it because the frozen state
    // can change in between. The engine's lock is taken after the configuration's, as in
    // applyConfiguration.
    if (! frozen || ! configuration.isFrozenStateUsable())
        return false;

    const juce::ScopedLock sl (configuration.getLock());

    if (! configuration.isFrozenStateUsable())
        return false;

    const auto* magnitude = configuration.getFrozenMagnitudeBuffer();
    const auto* hold = configuration.getFrozenHoldBuffer();
    const auto* rms = configuration.getFrozenRMSBuffer();

    // Magnitudes must match the engine's channels and bins exactly. Hold and RMS may also be
    // empty, in which case an empty buffer is copied.
    if (! hasShape (magnitude, numChannels, numBins, false)
        || ! hasShape (hold, 1, numBins, true)
        || ! hasShape (rms, numChannels, numBins, true))
        return false;

    const juce::ScopedLock engineLock (lock);
    magnitudeBuffer.makeCopyOf (*magnitude);
    holdBuffer.makeCopyOf (*hold);
    rmsBuffer.makeCopyOf (*rms);
    holdAges.assign ((size_t) holdBuffer.getNumSamples(), 0);
    hasData = true;
    return true;
}

void SpectrumAnalyzerAbstract::applyConfiguration (const SpectrumAnalyzerConfiguration& c)
{
    // The configuration's lock before the engine's, the order every other path takes them in.
    const juce::ScopedLock configurationLock (c.getLock());
    const juce::ScopedLock sl (lock);

    frozen = c.getFrozen();
    smoothing = c.getSmoothing();
    smoothingAvg = c.getSmoothingAvg();
    displayMinDb = c.getDisplayMinDb();
    displayMaxDb = c.getDisplayMaxDb();
    // Floored at 0.1 dB so the display range never reaches zero or below.
    displayRangeDb = displayMaxDb - displayMinDb > 0.1f ? displayMaxDb - displayMinDb : 0.1f;
    showContour = c.getShowContour();
    attackSpeed = c.getAttackSpeed();
    releaseSpeed = c.getReleaseSpeed();
    // A speed of zero or below switches that direction off.
    attackOn = attackSpeed > 0.0f;
    releaseOn = releaseSpeed > 0.0f;
    ballisticsOn = attackOn || releaseOn;
    holdOn = c.getHoldOn();
    holdSpeed = c.getHoldSpeed();
    holdTime = c.getHoldTime();
    // RMS is used only in analyser mode 2.
    rmsOn = c.getRMSOn() && c.getAnalzerMode() == 2;
    rmsIntegration = c.getRMSIntegration();
    rmsSinusWeighted = c.getRMSSinusWeighted();
    // The integration setting in dB is squared into a power factor per second and spread over the
    // samples. 20 dB gives 0.01 per second, about 0.999904 per sample at 48000 Hz. Without a
    // sample rate the decay is 0.
    const double perSecond = std::pow (std::pow (10.0, -rmsIntegration / 20.0), 2.0);
    rmsDecay = sampleRate > 0.0 ? (float) std::pow (perSecond, 1.0 / sampleRate) : 0.0f;
    // Only bit 2 of the effect id turns on the 3D shine.
    threeD = (c.getThreeDEffectID() & 2) != 0;
    pinkFlat = c.getShowPinkNoiseAsFlatFrequencyResponse();
    compensationPerOctave = c.getFrequencyResponseCompensationPerOctave();
    peakDistanceHalftones = c.getMinimunPitchDistancesInHalftonesOfDetectedFrequencies();
    // Clamped to 0..maxPeaksPerChannel; analyse may still raise numPeaks for a focus region.
    numPeaksSetting = juce::jlimit (0, maxPeaksPerChannel, c.getNumberOfPeakFrequenciesToDetect());
    numPeaks = numPeaksSetting;
    numChannels = c.getNumInputChannels();
    combinerMode = c.getChannelCombinerMode();
    peakHoldSeconds = c.getFrequencyPeakHold();
}

bool SpectrumAnalyzerAbstract::setDisplayTransformer (const DisplayTransformer& transformer)
{
    const juce::ScopedLock sl (lock);

    // An equal transformer keeps the stored copy and returns false.
    if (displayTransformer != nullptr && *displayTransformer == transformer)
        return false;

    displayTransformer = std::make_unique<DisplayTransformer> (transformer);
    return true;
}

void SpectrumAnalyzerAbstract::resetFadeIn()
{
    const juce::ScopedLock sl (lock);
    // At least 50 samples, otherwise 125 ms, which is 6000 samples at 48000 Hz.
    fadeLength = juce::jmax (50, SampleCounts::toIntSaturated (sampleRate * 0.125));
    fadeRemaining = fadeLength;
}

float SpectrumAnalyzerAbstract::attackFactorFor (int blockLength) const noexcept
{
    // The speed is scaled to one block: 60 at 48000 Hz over 480 samples is 0.6 dB, a factor of
    // about 1.072. Release uses the reciprocal, about 0.933.
    return dbToGain (attackSpeed / sampleRate * blockLength);
}

float SpectrumAnalyzerAbstract::releaseFactorFor (int blockLength) const noexcept
{
    return 1.0f / dbToGain (releaseSpeed / sampleRate * blockLength);
}

float SpectrumAnalyzerAbstract::applyBallistics (float m, float previous, float attack, float release) const noexcept
{
    if (! ballisticsOn)
        return m;

    // A rise grows at most by the attack factor but not below floor, and a fall drops at most by
    // the release factor. Example: previous 0.5, new 1.0 and attack 1.072 give 0.536.
    if (m > previous)
    {
        if (attackOn)
            m = juce::jmax (juce::jmin (m, previous * attack), floor);
    }
    else if (releaseOn)
    {
        m = juce::jmax (m, previous * release);
    }

    return m;
}

void SpectrumAnalyzerAbstract::updatePeakHold (const juce::AudioBuffer<float>& magnitudes, int blockLength)
{
    const int bins = magnitudes.getNumSamples();
    const int channels = magnitudes.getNumChannels();

    // A change in bin count resizes and clears the hold curve, dropping every held value.
    if (holdBuffer.getNumChannels() != 1 || holdBuffer.getNumSamples() != bins)
    {
        holdBuffer.setSize (1, bins, false, false, true);
        holdBuffer.clear();
    }

    holdAges.resize ((size_t) bins, 0);

    const float fall = dbToGain (holdSpeed / sampleRate * blockLength);
    // A bin stays held while its age, grown by one block per call, is below hold time minus one
    // block; after that it divides by fall each block. With 1 s at 48000 Hz and 480-sample blocks,
    // it holds for 99 blocks after its last rise.
    const auto holdSamples = (long long) SampleCounts::toIntSaturated (holdTime * sampleRate);
    const int limit = (int) juce::jlimit ((long long) std::numeric_limits<int>::min(),
                                          (long long) std::numeric_limits<int>::max(),
                                          holdSamples - blockLength);
    float* hold = holdBuffer.getWritePointer (0);

    for (int j = 0; j < bins; ++j)
    {
        float v = 0.0f;

        for (int ch = 0; ch < channels; ++ch)
            v = ch == 0 ? magnitudes.getSample (0, j) : juce::jmax (v, magnitudes.getSample (ch, j));

        int& age = holdAges[(size_t) j];

        if (v > hold[j])
        {
            hold[j] = v;
            age = 0;
        }
        else if (age < limit)
        {
            age += blockLength;
        }
        else
        {
            // fall is above 1 for a positive holdSpeed, so dividing lowers the hold.
            hold[j] /= fall;
        }
    }
}

SpectrumAnalyzerAbstract::Output* SpectrumAnalyzerAbstract::analyse (juce::AudioBuffer<float>& block,
                                                                     float focusStart, float focusEnd, bool reset)
{
    const juce::ScopedLock sl (lock);
    const int blockChannels = block.getNumChannels();
    const int length = block.getNumSamples();

    // A block whose channel count differs from the configured one gives no output.
    if (blockChannels != numChannels)
        return nullptr;

    auto output = std::make_unique<Output>();
    output->displayMinDb = displayMinDb;
    output->displayMaxDb = displayMaxDb;

    float peak = 0.0f;

    if (! block.hasBeenCleared())
        for (int ch = 0; ch < blockChannels; ++ch)
            peak = juce::jmax (peak, block.getMagnitude (ch, 0, length));

    // Example: a peak of 0.5 gives -6.02 dB.
    output->inputPeakDb = peak > 0.0f ? 20.0f * std::log10 (peak) : silentLevel;

    if (fadeRemaining > 0)
    {
        const int g = juce::jmin (fadeRemaining, length);
        // The ramp continues where the previous block stopped. With fadeLength 6000, the first
        // 512-sample block ramps from 0 to about 0.085 and the next from 0.085 to 0.171. A block
        // longer than the remaining fade ramps only its start.
        const float start = (float) (fadeLength - fadeRemaining) / (float) fadeLength;
        const float end = (float) (fadeLength - fadeRemaining + g) / (float) fadeLength;

        for (int ch = 0; ch < blockChannels; ++ch)
            block.applyGainRamp (ch, 0, g, start, end);

        fadeRemaining -= g;
        output->fadingIn = true;
    }
    else
    {
        output->fadingIn = false;
    }

    // With no peaks requested, a focus region still asks for 2.
    numPeaks = (numPeaksSetting == 0 && focusStart > -1.0f) ? 2 : numPeaksSetting;

    int focusStartColumn = -1, focusEndColumn = -1;

    if (displayTransformer != nullptr)
    {
        if (focusStart != -1.0f)
        {
            // Focus fractions become display columns: 0.25 to 0.5 on an 800-wide display gives
            // columns 200 to 400.
            focusStartColumn = SampleCounts::toIntSaturated ((double) displayTransformer->width * focusStart);
            focusEndColumn = SampleCounts::toIntSaturated ((double) displayTransformer->width * focusEnd);
        }

        output->displayWidth = displayTransformer->width;
        output->displayHeight = displayTransformer->height;
    }

    juce::AudioBuffer<float>* targetMagnitudes = &magnitudeBuffer;
    juce::AudioBuffer<float>* targetRms = &rmsBuffer;

    // Combiner mode 1 keeps every channel. Other modes write a single-channel buffer sized like
    // the engine's buffer, and the transformer reads that instead.
    if (combinerMode != 1)
    {
        combinedMagnitudeBuffer.setSize (1, magnitudeBuffer.getNumSamples(), false, false, true);
        targetMagnitudes = &combinedMagnitudeBuffer;

        if (rmsOn)
        {
            combinedRmsBuffer.setSize (1, rmsBuffer.getNumSamples(), false, false, true);
            targetRms = &combinedRmsBuffer;
        }
    }

    // Frozen or empty blocks skip analysis but still go through combining and display, so frozen
    // buffers keep being drawn.
    const bool analysing = ! frozen && length > 0;

    if (analysing && ! analyseBlock (block))
        return nullptr;

    auto combine = [this] (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& target)
    {
        if (combinerMode == 2)
            averageChannelsInto (source, target);
        else if (combinerMode == 3)
            maximumAcrossChannels (source, target);
        else if (combinerMode == 4)
            minimumAcrossChannels (source, target);
    };

    if (combinerMode != 1)
    {
        combine (magnitudeBuffer, combinedMagnitudeBuffer);

        if (rmsOn)
            combine (rmsBuffer, combinedRmsBuffer);
    }

    if (analysing)
    {
        if (holdOn)
            updatePeakHold (*targetMagnitudes, length);

        hasData = true;
    }

    // The bin count must equal the size of logFrequencyTable, otherwise there is no output.
    if (targetMagnitudes->getNumSamples() != logFrequencyTable.getNumSamples())
        return nullptr;

    output->maxLevelDb = silentLevel;
    // Combined modes report one channel, and an empty channel set reports zero.
    output->numChannels = blockChannels == 0 ? 0 : (combinerMode == 1 ? blockChannels : 1);

    if (displayTransformer != nullptr)
    {
        DisplayTransformer::Arguments a;
        a.magnitudes = targetMagnitudes;
        a.displayLevels = &displayLevels;
        a.displayWork = &displayWork;
        a.curves = &output->curves;
        a.showPinkNoiseAsFlat = pinkFlat;
        a.compensationPerOctave = compensationPerOctave;
        a.channelPeakDetectors = &channelPeakDetectors;
        a.sampleRate = sampleRate;
        a.nyquistLogFrequency = logNyquist;
        a.logFrequencyTable = &logFrequencyTable;
        a.numberOfPeaks = numPeaks;
        a.minimumPeakDistance = peakDistanceHalftones;
        a.smoothing = smoothing;
        a.smoothingAvg = smoothingAvg;
        a.blockLength = length;
        a.peakHoldTime = peakHoldSeconds;
        a.displayMinDb = displayMinDb;
        a.displayRangeDb = displayRangeDb;
        a.showContour = showContour;
        a.contours = &output->contours;
        a.focusStartColumn = focusStartColumn;
        a.focusEndColumn = focusEndColumn;
        a.resetPeaks = reset;
        a.isFftAnalyser = isFFTAnalyser();
        a.framePeakDetector = &framePeakDetector;
        a.holdOn = holdOn;
        a.holdMagnitudes = &holdBuffer;
        a.holdLevels = &holdLevels;
        a.holdWork = &holdWork;
        a.holdCurve = &output->holdCurve;
        a.rmsOn = rmsOn;
        a.rmsMagnitudes = targetRms;
        a.rmsLevels = &rmsLevels;
        a.rmsWork = &rmsWork;
        a.rmsSinusWeighted = rmsSinusWeighted;
        a.rmsCurves = &output->rmsCurves;
        a.maxLevelDb = &output->maxLevelDb;
        displayTransformer->transform (a);
    }

    // Without smoothing, neighbouring rectangles with the same top and height are merged into the
    // first of their run. The others get zero size but stay in the list, so three equal 1-pixel
    // columns become one 3-pixel rectangle and two empty ones.
    if (smoothing == 0.0f && smoothingAvg == 0.0f)
    {
        for (auto& list : output->curves)
        {
            juce::Rectangle<float>* runStart = nullptr;

            for (auto& r : list)
            {
                if (runStart != nullptr && r.getY() == runStart->getY() && r.getHeight() == runStart->getHeight())
                {
                    runStart->setWidth (runStart->getWidth() + r.getWidth());
                    r.setWidth (0.0f);
                    r.setHeight (0.0f);
                }
                else
                {
                    runStart = &r;
                }
            }
        }
    }

    if (threeD)
    {
        const size_t lists = output->curves.size();
        output->shineStrips1.resize (lists);
        output->shineStrips2.resize (lists);
        output->shineStrips3.resize (lists);

        for (size_t i = 0; i < lists; ++i)
        {
            for (const auto& r : output->curves[i])
            {
                // Zero-size rectangles, merged ones included, get no strips.
                if (! (r.getWidth() > 0.0f))
                    continue;

                // Three 1.5-pixel strips are stacked directly above the rectangle, covering the
                // 4.5 pixels over its top edge.
                output->shineStrips1[i].push_back ({ r.getX(), r.getY() - 4.5f, r.getWidth(), 1.5f });
                output->shineStrips2[i].push_back ({ r.getX(), r.getY() - 3.0f, r.getWidth(), 1.5f });
                output->shineStrips3[i].push_back ({ r.getX(), r.getY() - 1.5f, r.getWidth(), 1.5f });
            }
        }
    }

    output->peaks.reserve (channelPeakDetectors.size());

    for (size_t i = 0; i < channelPeakDetectors.size(); ++i)
    {
        auto& detector = channelPeakDetectors[i];

        // Each peak is tagged with its detector's index as channel.
        for (auto& p : detector.peaks)
            p.channel = (int) i;

        output->peaks.push_back (detector.peaks);
    }

    output->numPeaks = numPeaks;
    // The caller owns the returned output.
    return output.release();
}
} // namespace QxLib
