/*
 * Draws the function's transfer curve by sampling it once per pixel column, in linear or decibel
 * coordinates, and rebuilds the diagram's coordinate lines whenever the mode or the skin changes.
 * The function pointer is read and replaced only while `lock` is held. The diagram's lines are
 * cleared and rebuilt on every change, since each line keeps the colour it was given.
 */
#include "extras/AudioFunctionDisplay.h"

#include <cmath>

namespace QxLib
{
namespace
{
// Inputs below 1e-8, including zero and negatives, become -160 dB instead of reaching log10. For
// example, 0.5 gives about -6.02.
double toDecibels (double v)
{
    return v < 1.0e-8 ? -160.0 : 20.0 * std::log10 (v);
}
} // namespace

AudioFunctionDisplay::AudioFunctionDisplay()
{
    // Skin changes reach changeListenerCallback, which rebuilds the lines in the new colours.
    skinStore->addChangeListener (this);
    updateCoordinateLines();
}

AudioFunctionDisplay::~AudioFunctionDisplay()
{
    skinStore->removeChangeListener (this);
    // Resetting under the lock keeps the function from being freed while another thread holds it.
    const juce::ScopedLock sl (lock);
    function.reset();
}

void AudioFunctionDisplay::setDisplayMode (int mode)
{
    // An unchanged mode returns early, so modeBroadcaster only reports real switches.
    if (mode == displayMode)
        return;

    displayMode = mode;
    updateCoordinateLines();
    repaint();
    modeBroadcaster.sendChangeMessage();
}

void AudioFunctionDisplay::setFunction (std::unique_ptr<AudioFunction> newFunction)
{
    {
        const juce::ScopedLock sl (lock);
        // After the swap, the old function sits in newFunction and is destroyed when this method
        // returns, outside the lock.
        std::swap (function, newFunction);
    }

    repaint();
}

void AudioFunctionDisplay::mouseDown (const juce::MouseEvent&)
{
    // Any mode other than 0 switches back to linear.
    setDisplayMode (displayMode == 0 ? 1 : 0);
}

void AudioFunctionDisplay::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateCoordinateLines();
}

void AudioFunctionDisplay::updateCoordinateLines()
{
    removeUngroupedLines();

    const auto main = linesColour.getColour();
    // Secondary lines are drawn halfway between the lines colour and the background.
    const auto dim = main.interpolatedWith (backgroundColour.getColour(), 0.5f);
    // e is false whenever threshold lines are drawn. It is passed as the last flag of the ±1 y
    // lines and of the decibel grid's y lines.
    const bool e = threshold <= 0.0f;
    const auto add = [this] (bool yAxis, double value, const juce::String& label, juce::Colour colour, bool first,
                             bool second) { addCoordinateLine (yAxis, value, label, true, colour, first, second, false); };

    if (displayMode == 0)
    {
        setRanges (-1.5, 1.5, 1.5, -1.5);
        add (false, 0.0, "0", main, true, true);
        add (true, 0.0, "0", main, true, true);
        add (false, 1.0, "+1", dim, true, true);
        add (false, -1.0, "-1", dim, true, true);
        add (true, 1.0, "+1", dim, true, e);
        add (true, -1.0, "-1", dim, true, e);
    }
    else
    {
        setRanges (dbRangeMin, dbRangeMax, dbRangeMax, dbRangeMin);

        // A step that is not above 0, or too small to move the value, would add lines forever.
        const bool stepAdvances = std::isfinite (dbGridStep) && dbGridStep > 0.0f;

        // With range -60..0 and step 12, lines appear at -48, -36, -24 and -12. The value 0 is
        // excluded because v must stay below the maximum. The v + step > v test stops a step too
        // small to change a float.
        for (float v = dbRangeMin + dbGridStep; stepAdvances && v < dbRangeMax && v + dbGridStep > v; v += dbGridStep)
        {
            const auto colour = v == 0.0f ? main : dim;
            const auto label = juce::String ((double) v);
            add (true, v, label, colour, true, e);
            add (false, v, label, colour, true, true);
        }
    }

    if (threshold > 0.0f)
    {
        const auto colour = thresholdColour.getColour();

        if (displayMode == 0)
        {
            // Scale 1 and threshold 0.5 give lines at ±0.5, labelled "0.5" and "-0.5".
            const double level = scale * threshold;
            add (true, level, juce::String (level, 1), colour, false, true);
            add (true, -level, juce::String (-level, 1), colour, false, true);
        }
        else
        {
            const double h = toDecibels ((double) (scale * threshold));
            // Levels within ±10 dB get one decimal, others are rounded to whole numbers: -6.02
            // shows as "-6.0", and -20.4 shows as "-20".
            const auto label = std::abs (h) < 10.0 ? juce::String (h, 1) : juce::String ((int) std::floor (h + 0.5));
            add (true, h, label, colour, false, true);
        }
    }
}

void AudioFunctionDisplay::paintDiagram (juce::Graphics& g)
{
    g.setColour (linesColour.getColour());
    const juce::ScopedLock sl (lock);

    if (function == nullptr)
        return;

    const int width = getWidth();
    const double xMin = x.visibleMin, xMax = x.visibleMax;
    juce::Path curve;

    for (int i = 0; i < width; ++i)
    {
        // Maps column i between x's visibleMin and visibleMax, in proportion to x.pixelExtent().
        const double v = xMin + (double) i / x.pixelExtent() * (xMax - xMin);
        // In decibel mode, the column's dB value is turned back into a level before the function
        // is applied. For example, -6 dB gives about 0.501.
        const double in = displayMode == 1 ? std::pow (10.0, v / 20.0) : v;
        // With scale 2, an input of 1 gives f (0.5) × 2.
        double out = (double) function->apply ((float) (in / scale)) * scale;

        if (displayMode == 1)
            out = toDecibels (out);

        const auto row = (float) y.valueToPixel (out, false);

        if (i == 0)
            curve.startNewSubPath (0.0f, row);
        else
            curve.lineTo ((float) i, row);
    }

    g.strokePath (curve, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // paintMarker locks again while this lock is still held; juce::CriticalSection allows this,
    // since it is re-entrant.
    if (showMarker)
    {
        g.setColour (markerColour.getColour());
        paintMarker (g, markerValue);

        // A negative input has no decibel value, so the mirrored dot appears only in linear mode.
        if (showMirroredMarker && displayMode == 0)
            paintMarker (g, -markerValue);
    }
}

void AudioFunctionDisplay::paintMarker (juce::Graphics& g, float inputValue)
{
    const juce::ScopedLock sl (lock);

    if (function == nullptr)
        return;

    // markerValue is a linear level in both modes. Decibel mode converts the input and the output
    // only for placing the dot.
    double in = inputValue;
    double out = (double) function->apply ((float) (in / scale)) * scale;

    if (displayMode == 1)
    {
        out = toDecibels (out);
        in = toDecibels (in);
    }

    const auto column = (float) x.valueToPixel (in, false);
    const auto row = (float) y.valueToPixel (out, false);
    g.fillEllipse (column - 3.0f, row - 3.0f, 6.0f, 6.0f);
}
} // namespace QxLib
