/*
 * Draws one level meter from three proportions of its height. setLevels turns linear peak and hold
 * gains into dB and then into proportions, and setRmsLevel takes the RMS already in dB; each
 * repaints only when something changed. paint then layers background, bar, hold line, RMS marker,
 * shading, outline and clip band in that order, so later layers cover earlier ones, and each layer
 * turns proportions into pixels through pixelsFor.
 */
#include "gui/VuMeterComponent.h"

#include "gui/LabColour.h"
#include "processor/SkinColourIdentifiers.h"

#include <cmath>

namespace QxLib
{
namespace
{
/** Pixels from the bottom for a proportion of the height h, limited to 0..h while still in
    floating point: levels come from logarithms of audio gains and may be huge, infinite or NaN
    (NaN counts as empty). */
int pixelsFor (float proportion, int h, float rounding = 0.0f) noexcept
{
    // A rounding of 0.5 makes the later truncation round to nearest: with h = 200, a proportion of
    // 0.903 gives 180.6, which becomes 180 without it and 181 with it.
    const float pixels = (float) h * proportion + rounding;

    // Written as a negated comparison so that NaN, which fails every comparison, lands in the
    // empty case along with zero and negative values.
    if (! (pixels > 0.0f))
        return 0;

    return (int) juce::jmin ((float) h, pixels);
}

/** A proportion that is not a number draws as an empty meter. */
float orEmpty (float proportion) noexcept
{
    return std::isnan (proportion) ? 0.0f : proportion;
}

float gainToDb (float gain) noexcept
{
    // Silence maps to silenceDb instead of the logarithm of zero, so it becomes a finite level far
    // below any meter range.
    return gain == 0.0f ? VuMeterComponent::silenceDb : 20.0f * std::log10 (gain);
}

const juce::Colour scanLineShade (0x73000000);
} // namespace

// Both thresholds are proportions as getProportion gives them: red where 0 dB sits and yellow
// where -12 dB sits. With minDb -60 and maxDb 12 the range is 72, so red starts at 1 - 12/72 =
// 0.833 and yellow at 1 - 24/72 = 0.667.
VuMeterComponent::VuMeterComponent (const juce::String& name, bool isFlat, float minimumDb, float maximumDb,
                                    bool withClipIndicator, bool withDeviationBar)
    : juce::Component (name),
      backgroundColour (SkinColourIds::FlatDesign_Level_Meter_Background),
      greenColour (SkinColourIds::FlatDesign_Level_Meter_Green),
      yellowColour (SkinColourIds::FlatDesign_Level_Meter_Yellow),
      redColour (SkinColourIds::FlatDesign_Level_Meter_Red),
      outlineColour (SkinColourIds::FlatDesign_Level_Meter_Outline),
      range (maximumDb - minimumDb),
      maxDb (maximumDb),
      minDb (minimumDb),
      redThreshold (1.0f - maximumDb / range),
      yellowThreshold (1.0f - (maximumDb + 12.0f) / range),
      flat (isFlat),
      clipIndicator (withClipIndicator),
      deviationBar (withDeviationBar)
{
    setOpaque (true);
}

void VuMeterComponent::setLevels (float peakGain, float holdGain)
{
    // The -1 starting values let the first call with non-negative gains through; repeating the
    // same pair skips the conversion and the repaint.
    if (peakGain == lastPeakGain && holdGain == lastHoldGain)
        return;

    lastPeakGain = peakGain;
    lastHoldGain = holdGain;
    peakProportion = getProportion (gainToDb (peakGain));
    holdProportion = getProportion (gainToDb (holdGain));

    if (clipIndicator)
        clip = holdGain > 1.0f;

    repaint();
}

void VuMeterComponent::setRmsLevel (float rmsDb, bool isSineWeighted)
{
    const float proportion = getProportion (rmsDb);

    if (proportion == rmsProportion && isSineWeighted == sineWeighted)
        return;

    rmsProportion = proportion;
    sineWeighted = isSineWeighted;
    repaint();
}

//==============================================================================
void VuMeterComponent::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    paintBackground (g, w, h);
    paintBar (g, w, h);

    if (! deviationBar)
        paintHoldLine (g, w, h);

    paintRmsMarker (g, w, h);

    if (! flat)
        paintShading (g, w, h);

    if (! outlineColour.getColour().isTransparent())
    {
        g.setColour (outlineColour.getColour());
        g.drawRect (0, 0, w, h, 1);
    }

    if (clip)
    {
        g.setColour (redColour.getColour());
        g.fillRect (0, 0, w, 14);
    }
}

void VuMeterComponent::paintBackground (juce::Graphics& g, int w, int h) const
{
    if (flat)
    {
        g.fillAll (backgroundColour.getColour());
        return;
    }

    const auto darkGrey = juce::Colours::darkgrey;
    g.fillAll (juce::Colour ((juce::uint8) (darkGrey.getRed() * 2 / 3), (juce::uint8) (darkGrey.getGreen() * 2 / 3),
                             (juce::uint8) (darkGrey.getBlue() * 2 / 3)));
    g.setColour (darkGrey);

    for (int y = 0; y < h; y += 2)
        g.fillRect (0, y, w, 1);
}

void VuMeterComponent::paintBar (juce::Graphics& g, int w, int h) const
{
    const float peak = orEmpty (peakProportion);
    const int red = pixelsFor (redThreshold, h);

    // The deviation bar spans from the 0 dB row to the peak row, upwards or downwards. With h =
    // 200 and red = 166, a peak proportion of 0.9 gives n = 180 and fills y = 20 to 34; 0.5 gives
    // n = 100 and fills y = 34 to 99. A peak right on 0 dB still draws one row.
    if (deviationBar)
    {
        const int n = pixelsFor (peak, h, 0.5f);
        g.setColour (greenColour.getColour());

        if (n > red)
            g.fillRect (0, h - n, w, n - red + 1);
        else
            g.fillRect (0, h - red, w, juce::jmax (1, red - n));

        return;
    }

    const int n = pixelsFor (peak, h);
    const int yellow = pixelsFor (yellowThreshold, h);
    // With yellow = 133, red = 166 and n = 180, green fills 133 rows, yellow then covers y = 20 to
    // 66 and red covers y = 20 to 33 over it, leaving yellow only between the -12 dB and 0 dB
    // rows.
    const int green = peak < yellowThreshold ? n : yellow;

    g.setColour (greenColour.getColour());
    g.fillRect (0, h - green, w, green);

    if (peak > yellowThreshold)
    {
        g.setColour (yellowColour.getColour());
        g.fillRect (0, h - n, w, n - yellow);
    }

    if (peak > redThreshold)
    {
        g.setColour (redColour.getColour());
        g.fillRect (0, h - n, w, n - red);
    }
}

void VuMeterComponent::paintHoldLine (juce::Graphics& g, int w, int h) const
{
    if (! (holdProportion >= 0.0f))
        return;

    const int f = pixelsFor (holdProportion, h);

    if (f >= h)
        return;

    g.setColour (holdProportion > redThreshold      ? redColour.getColour()
                 : holdProportion > yellowThreshold ? yellowColour.getColour()
                                                    : greenColour.getColour());
    g.fillRect (0, h - f, w, 2);
}

void VuMeterComponent::paintRmsMarker (juce::Graphics& g, int w, int h) const
{
    if (! (rmsProportion > 0.0f))
        return;

    const int rmsPixels = pixelsFor (rmsProportion, h, deviationBar ? 0.5f : 0.0f);

    if (rmsPixels >= h)
        return;

    // On a normal bar the region above redThreshold is where the bar paints red, so a marker there
    // takes a colour contrasting with red; on the all-green deviation bar it stays red.
    const bool overRedBar = ! deviationBar && rmsProportion > redThreshold;
    g.setColour (overRedBar ? getContrastingTextColour (redColour.getColour()) : redColour.getColour());

    const int row = h - rmsPixels;
    g.fillRect (0, row - 1, w, 3);

    // The marker is at most 7 pixels and at most 40% of the width: a 10-pixel meter gets a 4-pixel
    // marker.
    const float size = juce::jmin (0.4f * (float) w, 7.0f);
    const juce::Point<float> centre ((float) w / 2.0f, (float) row + 0.5f);

    if (sineWeighted)
    {
        g.fillEllipse (juce::Rectangle<float> (size, size).withCentre (centre));
    }
    else
    {
        juce::Path diamond;
        diamond.addRectangle (-size / 2.0f, -size / 2.0f, size, size);
        g.fillPath (diamond, juce::AffineTransform::rotation (juce::MathConstants<float>::pi / 4.0f)
                                 .translated (centre));
    }
}

void VuMeterComponent::paintShading (juce::Graphics& g, int w, int h) const
{
    g.setColour (scanLineShade);

    // Shading the odd rows turns the bar into scan lines; the left column and top row, and then
    // columns 1 and 2 with two further shades, form a darkened edge.
    for (int y = 1; y < h; y += 2)
        g.fillRect (0, y, w, 1);

    g.fillRect (0, 0, 1, h);
    g.fillRect (0, 0, w, 1);

    g.setColour (juce::Colour (0x4c000000));
    g.fillRect (1, 0, 1, h);
    g.setColour (juce::Colour (0x26000000));
    g.fillRect (2, 0, 1, h);
}
} // namespace QxLib
