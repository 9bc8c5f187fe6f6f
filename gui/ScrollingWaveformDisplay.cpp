/*
 * Paints per-channel rectangle lists supplied through setShape for the channels marked by
 * setHasData, over a background in skin colours. Most setters store state and repaint; setCounter
 * only stores, so its number shows at the next paint. Each paint also updates a smoothed interval
 * between paints, which the diagnostic overlay shows as a rate.
 */
#include "gui/ScrollingWaveformDisplay.h"
#include "gui/LabColour.h"
#include "processor/SkinColourIdentifiers.h"

namespace QxLib
{
// lastPaintMs starts at construction, so the first paint measures the time since then (at most 1
// s).
ScrollingWaveformDisplay::ScrollingWaveformDisplay (int channels)
    : lastPaintMs (juce::Time::currentTimeMillis()),
      backgroundColour (SkinColourIds::Scrolling_Waveform_Background),
      waveformColour (SkinColourIds::Scrolling_Waveform_Waveform),
      waveformColour1 (SkinColourIds::Scrolling_Waveform_Waveform1),
      waveformColour2 (SkinColourIds::Scrolling_Waveform_Waveform2),
      waveformColour3 (SkinColourIds::Scrolling_Waveform_Waveform3),
      waveformColour4 (SkinColourIds::Scrolling_Waveform_Waveform4),
      outlineColour (SkinColourIds::Scrolling_Waveform_Outline)
{
    setOpaque (true);
    setNumChannels (channels);
}

ScrollingWaveformDisplay::~ScrollingWaveformDisplay() = default;

void ScrollingWaveformDisplay::setNumChannels (int channels)
{
    // A negative count becomes 0.
    numChannels = juce::jmax (0, channels);

    while (hasData.size() < numChannels)
        hasData.add (false);

    // The arrays only grow; after lowering the count, entries past it are kept but not painted.
    while (shapes.size() < numChannels)
        shapes.add ({});

    repaint();
}

void ScrollingWaveformDisplay::setShape (int channel, const juce::RectangleList<float>& shape)
{
    if (channel < 0)
        return;

    // A shape can be stored past numChannels; it is painted only once the count covers it.
    while (shapes.size() <= channel)
        shapes.add ({});

    shapes.getReference (channel) = shape;
    repaint();
}

void ScrollingWaveformDisplay::setHasData (int channel, bool channelHasData)
{
    if (channel < 0)
        return;

    while (hasData.size() <= channel)
        hasData.add (false);

    hasData.set (channel, channelHasData);
    repaint();
}

void ScrollingWaveformDisplay::setSplit (bool shouldSplit)
{
    split = shouldSplit;
    repaint();
}

void ScrollingWaveformDisplay::setCounter (int newCounter)
{
    counter = newCounter;
}

void ScrollingWaveformDisplay::setDiagnosticLevel (int level)
{
    diagnosticLevel = level;
    repaint();
}

void ScrollingWaveformDisplay::setRefreshRate (int timesPerSecond)
{
    // startTimerHz replaces any rate already running.
    if (timesPerSecond > 0)
        startTimerHz (timesPerSecond);
    else
        stopTimer();
}

juce::int64 ScrollingWaveformDisplay::getCurrentTimeMs() const
{
    return juce::Time::currentTimeMillis();
}

void ScrollingWaveformDisplay::timerCallback()
{
    repaint();
}

void ScrollingWaveformDisplay::paint (juce::Graphics& g)
{
    const auto now = getCurrentTimeMs();
    // An exponential average with weight 0.1: starting from 0, two 40 ms intervals give 4 then
    // 7.6, approaching 40 over further paints.
    framePeriodMs += ((float) juce::jmin (now - lastPaintMs, (juce::int64) 1000) - framePeriodMs) * 0.1f;
    lastPaintMs = now;

    const int w = getWidth();
    const int h = getHeight();

    g.fillAll (backgroundColour.getColour());
    const auto contrast = getContrastingTextColour (backgroundColour.getColour());

    const float G = (split ? 0.4f : 0.8f) * (float) h;
    // At a height of 100, unsplit gives G 80 and H 100, a line at y 20; split gives G 40 and H 50,
    // lines at y 10 and 90.
    const float H = (split ? 0.5f : 1.0f) * (float) h;

    for (int i = 0; i < numChannels; ++i)
    {
        if (i >= hasData.size() || ! hasData[i])
            continue;

        // Channels 0 to 3 take the four numbered colours; later ones take the general waveform
        // colour.
        const SkinColourReference* colours[] = { &waveformColour1, &waveformColour2, &waveformColour3, &waveformColour4 };
        g.setColour (i < 4 ? colours[i]->getColour() : waveformColour.getColour());
        // A channel with no stored shape fills an empty list.
        g.fillRectList (i < shapes.size() ? shapes.getReference (i) : juce::RectangleList<float>());

        // The overlay, lines and outline are drawn inside the loop, once per channel with data, so
        // with no such channel only the background is painted.
        if (diagnosticLevel > 5)
        {
            g.setColour (juce::Colours::white);
            g.drawFittedText (juce::String (1000.0f / framePeriodMs, 2) + "Hz\n" + juce::String (counter),
                              getLocalBounds(), juce::Justification::centred, 2);
        }

        // 0x80 is half alpha of the colour that contrasts with the background.
        g.setColour (contrast.withAlpha ((juce::uint8) 0x80));
        g.fillRect (0, (int) (H - G), w, 1);

        if (split)
            g.fillRect (0, (int) (G + H), w, 1);

        g.setColour (outlineColour.getColour());
        g.drawRect (getLocalBounds(), 1);
    }
}
} // namespace QxLib
