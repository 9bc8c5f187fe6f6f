// The Core's operations for the curve display: the logarithmic frequency axis, the response
// curves per channel group, the knob places and colours, and moving a band from its knob.

#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "analysis/SpectrumDisplayComponent.h"
#include "equalizer/BandHostParameters.h"
#include "equalizer/BandParameterSlots.h"
#include "equalizer/EqualizerCoreFilter.h"
#include "filterdesign/Filter.h"

#include <array>
#include <cmath>

namespace QxLib::Equalizer
{
namespace
{
// The axis maps 20 Hz to 22050 Hz logarithmically onto positions 0 to 1. The top stays fixed
// whatever the display sample rate, and computeCurves stops drawing at that rate's Nyquist
// frequency instead.
constexpr double lowestDisplayFrequency = 20.0;
constexpr double highestDisplayFrequency = 22050.0;
// Curve 0 sums only channel-mode-0 bands. Curves 1 to 10 sum the mode-0 bands plus their own
// mode's bands, and get points only when some band uses that mode. Indices 11 to 18 are never
// marked drawn, so they stay empty paths.
constexpr int numCurves = 19;
} // namespace

// Gives the position as a ratio of natural logs, e.g. 632 Hz gives ln(632/20)/ln(22050/20) ≈
// 3.453/7.005 ≈ 0.493.
double frequencyToDisplayPosition (double hz) noexcept
{
    // Written as a negated comparison so NaN, zero and negative inputs land on 0, as do
    // frequencies at or below 20 Hz.
    if (! (hz > lowestDisplayFrequency))
        return 0.0;

    if (hz >= highestDisplayFrequency)
        return 1.0;

    return (std::log (hz) - std::log (lowestDisplayFrequency))
           / (std::log (highestDisplayFrequency) - std::log (lowestDisplayFrequency));
}

// Inverse of frequencyToDisplayPosition, e.g. position 0.5 gives 20·√1102.5 ≈ 664 Hz. Positions
// outside 0 to 1 are clamped to the axis ends by jlimit.
double displayPositionToFrequency (double position) noexcept
{
    const double hz = std::exp (std::log (lowestDisplayFrequency)
                                + position * (std::log (highestDisplayFrequency) - std::log (lowestDisplayFrequency)));

    // A NaN position yields a NaN frequency, which jlimit would not repair, so it is mapped to the
    // bottom of the axis here.
    if (std::isnan (hz))
        return lowestDisplayFrequency;

    return juce::jlimit (lowestDisplayFrequency, highestDisplayFrequency, hz);
}

//==================================================================================================
void Core::computeCurves (int width, int height, juce::Array<juce::Path>& curves, juce::Path& phaseCurve,
                          int highlightedBand, juce::Path& highlightArea, double decibelRange) const
{
    // Rebuilds every path from scratch, one column per pixel. For each column every active band's
    // response is evaluated and its dB magnitude subtracted from the vertical middle, so boosts
    // move points upward.
    curves.clearQuick();
    // Exactly numCurves empty paths are inserted, so getReference(c) is valid for every c the
    // loops below use.
    curves.insertMultiple (0, juce::Path(), numCurves);
    phaseCurve.clear();
    highlightArea.clear();

    // What each band contributes; values read once, responses under the band's lock per column.
    struct BandView
    {
        const Filter* band;
        // Mode 0 adds to every curve; modes 1 to 18 add only to the curve of that index.
        int channelMode;
        double processingSampleRate;
        bool highlighted;
    };

    // Curve 0 is always drawn. A mode from 1 to 10 marks its curve drawn even when the band is
    // bypassed or failed, so that curve still shows as a flat line.
    std::array<bool, numCurves> drawn {};
    drawn[0] = true;
    std::vector<BandView> active;

    for (int b = 0; b < getNumBands(); ++b)
    {
        const auto* band = getBand (b);

        if (band == nullptr)
            continue;

        const int mode = band->getChannelMode();

        if (mode >= 1 && mode <= 10)
            drawn[(size_t) mode] = true;

        if (band->hasDisplayDesign() && ! band->isFailed() && ! band->isBypassed())
            active.push_back ({ band, mode, band->getProcessingSampleRate(), b == highlightedBand });
    }

    // The middle row is the 0 dB line for the magnitude curves and the highlight area.
    const float w = (float) width, h = (float) height, middle = h * 0.5f;
    std::array<bool, numCurves> started {};
    std::array<float, numCurves> lastY {};
    bool phaseStarted = false;
    float lastPhaseY = middle, lastHighlightY = middle;
    bool highlightOpen = true;

    // The highlight area starts on the 0 dB line at the right edge; the per-column points and the
    // closing lines after the loop complete it.
    highlightArea.startNewSubPath (w + 0.5f, middle);

    // Called when a column passes the display Nyquist frequency: each open path is carried flat at
    // its last height to the right edge.
    const auto extendToRightEdge = [&]
    {
        for (int c = 0; c < numCurves; ++c)
            if (started[(size_t) c])
                curves.getReference (c).lineTo (w + 0.5f, lastY[(size_t) c]);

        if (phaseStarted)
            phaseCurve.lineTo (w + 0.5f, lastPhaseY);

        if (highlightOpen)
            highlightArea.lineTo (w + 0.5f, lastHighlightY);
    };

    for (int i = 0; i < width; ++i)
    {
        const float f = (float) displayPositionToFrequency ((double) i / (double) width);

        // With a 32000 Hz display rate, drawing stops at the first column above 16000 Hz. At 44100
        // Hz no column exceeds 22050 Hz, so nothing is cut.
        if ((double) f > displaySampleRate * 0.5)
        {
            extendToRightEdge();
            break;
        }

        std::array<double, numCurves> y;
        y.fill ((double) middle);
        double phase = middle, highlightY = middle;

        for (const auto& view : active)
        {
            Dsp::Complex response;
            {
                // The design is only read under the band's lock; the continue inside this scope
                // releases it and skips the band for this column.
                const juce::ScopedLock sl (view.band->getLock());
                const auto* design = view.band->getDisplayDesign();

                if (design == nullptr)
                    continue;

                // Responses are asked for at the frequency as a fraction of the band's processing
                // rate, so oversampled bands are evaluated correctly.
                response = design->getResponse ((double) f / view.processingSampleRate);
            }

            // The magnitude is floored at 1e-5 (−100 dB) before the log, and decibelRange dB
            // reaches the edge. E.g. +6 dB with range 24 and middle 200 gives d = 50, i.e. 50 px
            // up.
            const double d = 20.0 * std::log10 (std::max (std::abs (response), 0.00001)) / decibelRange * middle;

            if (view.channelMode == 0)
            {
                for (auto& value : y)
                    value -= d;
            }
            else if (view.channelMode < numCurves)
            {
                y[(size_t) view.channelMode] -= d;
            }

            if (view.highlighted)
                highlightY -= d;

            // ±π of phase spans ±middle pixels. Every active band adds its phase whatever its
            // channel mode.
            phase -= std::atan2 (response.imag(), response.real()) / juce::MathConstants<double>::pi * middle;
        }

        const float x = (float) i + 0.5f;

        for (int c = 0; c < numCurves; ++c)
        {
            if (! drawn[(size_t) c])
                continue;

            // A NaN empties this curve and leaves the curve loop, so later curves get no point in
            // this column; the column loop goes on.
            if (std::isnan (y[(size_t) c]))
            {
                curves.getReference (c).clear();
                started[(size_t) c] = false;
                break;
            }

            auto& path = curves.getReference (c);
            const float value = (float) y[(size_t) c];

            if (started[(size_t) c])
                path.lineTo (x, value);
            else
                path.startNewSubPath (x, value);

            started[(size_t) c] = true;
            lastY[(size_t) c] = value;
        }

        // A NaN highlight empties the area and ends the whole column loop. Later columns of every
        // curve and the phase get no points and are not extended, and the closing step is skipped.
        if (std::isnan (highlightY))
        {
            highlightArea.clear();
            highlightOpen = false;
            break;
        }

        lastHighlightY = (float) highlightY;
        highlightArea.lineTo (x, lastHighlightY);

        // Adding 10000·h keeps the dividend positive, so fmod wraps into 0 to h. E.g. h = 400 and
        // phase = −50 give fmod(3999950, 400) = 350.
        const double phaseY = std::fmod (10000.0 * h + phase, (double) h);

        if (std::isnan (phaseY))
        {
            phaseCurve.clear();
            phaseStarted = false;
            break;
        }

        lastPhaseY = (float) phaseY;

        if (phaseStarted)
            phaseCurve.lineTo (x, lastPhaseY);
        else
            phaseCurve.startNewSubPath (x, lastPhaseY);

        phaseStarted = true;
    }

    // Drops to the 0 dB line at the right edge, runs back along it to the left, and closes the
    // shape.
    if (highlightOpen)
    {
        highlightArea.lineTo (w + 0.5f, middle);
        highlightArea.lineTo (0.5f, middle);
        highlightArea.closeSubPath();
    }
}

bool Core::getKnobPosition (int b, double& x, double& y, bool& bypassed, bool& hasGain, double decibelRange) const
{
    // Returns false, leaving every output untouched, when the band is missing or has no prototype
    // design.
    const auto* band = getBand (b);

    if (band == nullptr || ! band->hasPrototypeDesign())
        return false;

    const auto record = band->getParameters();
    x = frequencyToDisplayPosition (record.frequency);
    // y is 0.5 at 0 dB and 0 at +decibelRange, e.g. +12 dB with range 24 gives 0.25.
    // setBandFromKnob inverts this.
    y = 0.5 - record.gainDb / (2.0 * decibelRange);
    bypassed = record.bypassed;
    hasGain = band->hasGain();
    return true;
}

void Core::setBandFromKnob (int b, double x, double y, double decibelRange, bool changeGain, bool changeFrequency,
                            bool snapToPeak, SpectrumDisplayComponent* spectrumDisplay)
{
    if (getBand (b) == nullptr)
        return;

    // knobDragPosition is recorded before any check of which values change.
    knobDragPosition = x;
    double hz = displayPositionToFrequency (x);

    if (changeGain)
    {
        // Inverts getKnobPosition's y, then maps −48 to +48 dB onto 0 to 1. E.g. y = 0.25 with
        // range 24 gives 12 dB, stored as 60/96 = 0.625.
        const double gain = juce::jlimit (-decibelRange, decibelRange, (0.5 - y) * 2.0 * decibelRange);
        setHostParameterNotifying (this, getBandHostParameter (this, b, slotGain),
                                   juce::jlimit (0.0f, 1.0f, (float) ((gain + 48.0) / 96.0)), false);
    }

    bool snapped = false;

    if (snapToPeak && spectrumDisplay != nullptr)
    {
        // The peak is asked for and returned on a natural-log frequency scale, and only a result
        // above 0 counts as a found peak.
        const float peak = spectrumDisplay->findNearestDetectedPeak ((float) std::log (hz));

        if (peak > 0.0f)
        {
            hz = std::exp ((double) peak);
            snapped = true;
        }
    }

    // Gain may already have been written above even when the frequency is left alone.
    if (! changeFrequency)
        return;

    auto* parameter = getBandHostParameter (this, b, slotFrequency);

    if (parameter == nullptr)
        return;

    const float target = frequencyToNormalised (hz);
    const float current = parameter->getValue();

    // A snap of more than 0.01 normalised is stepped in at 0, 20, 40, 60 and 80 % of the way, each
    // 5 ms apart. This blocks the caller about 25 ms before the final value is set.
    if (snapped && std::abs (target - current) > 0.01f)
    {
        for (int step = 0; step < 5; ++step)
        {
            setHostParameterNotifying (this, parameter, current + (target - current) * 0.2f * (float) step, false);
            juce::Thread::sleep (5);
        }
    }

    setHostParameterNotifying (this, parameter, target, false);
}

void Core::nudgeBand (int b, float amount, bool reversed)
{
    // reversed keeps the sign of amount; otherwise it is negated.
    const float change = reversed ? amount : -amount;

    const auto nudge = [this, b] (int slot, float delta)
    {
        if (auto* parameter = getBandHostParameter (this, b, slot))
            setHostParameterNotifying (this, parameter, juce::jlimit (0.0f, 1.0f, parameter->getValue() + delta));
    };

    // Only the first parameter the band has, in the order Q, bandwidth, slope, is nudged.
    // Bandwidth and slope get the opposite sign to Q. Each result is clamped to 0 to 1.
    if (bandHasParameter (b, slotQ))
        nudge (slotQ, change);
    else if (bandHasParameter (b, slotBandwidth))
        nudge (slotBandwidth, -change);
    else if (bandHasParameter (b, slotSlope))
        nudge (slotSlope, -change);
}

juce::Colour Core::getChannelColour (int channelIndex) const
{
    if (spectrumConfiguration != nullptr)
        return spectrumConfiguration->getChannelColour (channelIndex);

    const auto& initial = SpectrumAnalyzerConfiguration::InitialChannelColours::getInstance().colours;

    // Without a spectrum configuration the initial colour table is used; indices outside it give
    // opaque black.
    if (channelIndex >= 0 && channelIndex < initial.size())
        return initial.getUnchecked (channelIndex);

    return juce::Colour (0xff000000);
}

juce::Colour Core::getBandColour (int band)
{
    // Hue steps by 0.18 per band and wraps, e.g. band 6 gives 1.08, which becomes 0.08.
    const double hue = 0.18 * (double) band;
    return juce::Colour::fromHSV ((float) (hue - std::floor (hue)), 1.0f, 1.0f, 1.0f);
}
} // namespace QxLib::Equalizer
