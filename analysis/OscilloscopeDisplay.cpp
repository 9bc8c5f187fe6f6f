/*
 * Feeds the oscilloscope's renderer and builds its grid. A 40 ms timer, and every horizontal zoom
 * change, take the state's lock, empty the FIFO, which only signals that samples arrived, and pass
 * the latest block with the zoom window and a width-derived resolution to the background renderer.
 * The renderer's change callback repaints, rebuilding the scales first when the block's length or
 * channel count changed. Each rebuild ends with onScalesChanged.
 */
#include "analysis/OscilloscopeDisplay.h"

#include "gui/ZoomBar.h"

#include <cmath>
#include <limits>

namespace QxLib
{
OscilloscopeDisplay::OscilloscopeDisplay (OscilloscopeState& stateToShow) : state (&stateToShow)
{
    // The check compares with the shape the scales were last built for, so the grid is rebuilt
    // only when the rendered block's length or channel count changes, not on every new overview.
    listener.add (&renderer, [this]
                  {
                      if (renderer.getLengthInSeconds() != scaledLength || renderer.getNumChannels() != scaledChannels)
                          updateScales();

                      repaint();
                  });

    // A new time window is rendered at once unless the display is frozen.
    listener.add (&state->horizontalZoom, [this]
                  {
                      updateScales();

                      if (! state->frozen)
                          requestRender (true);
                  });

    // These settings only change ranges and grid, and paintDiagram passes the display settings to
    // the renderer's draw, so no new render is requested.
    for (auto* settings : { &state->verticalZoom, (Settings*) &state->displaySettings })
        listener.add (settings, [this] { updateScales(); });

    updateScales();
    startTimer (timerPeriodMs);
}

OscilloscopeDisplay::~OscilloscopeDisplay()
{
    // Listeners are removed first so that no callback reaches this display while the renderer
    // thread is stopped, which waits up to 10000 ms.
    listener.removeAll();
    renderer.stopThread (10000);
    stopTimer();
}

int OscilloscopeDisplay::getResolution (int numSamples, double zoomStart, double zoomEnd, int width)
{
    if (width <= 0)
        return 0;

    // Example: 48000 samples, zoom 0 to 0.5 and width 600 give 24000 / 600 = 40, doubled to 80.
    // For 512 samples over 1000 pixels the division gives 0, which is raised to 1.
    return juce::jmax (1, ((int) (numSamples * (zoomEnd - zoomStart)) / width) * 2);
}

void OscilloscopeDisplay::OnAudioBlock::operator() (AudioFifo<float>& fifo, std::shared_ptr<AudioSampleBufferQx> buffer) const
{
    display.processAudioBlock (fifo, std::move (buffer), force);
}

void OscilloscopeDisplay::requestRender (bool force)
{
    const juce::ScopedLock sl (state->lock);

    if (state->fifo != nullptr && state->latestBuffer != nullptr)
        OnAudioBlock { *this, force }(*state->fifo, state->latestBuffer);
}

void OscilloscopeDisplay::processAudioBlock (AudioFifo<float>& fifo, std::shared_ptr<AudioSampleBufferQx> buffer,
                                             bool force)
{
    // The resolution divides by the width: before the first layout there is nothing to render.
    if (getWidth() <= 0)
        return;

    const int available = fifo.getNumReady();

    if (available <= 0 && ! force)
        return;

    // The FIFO's samples are never read here. Draining it only resets the arrival count, while the
    // renderer reads the latest block itself.
    fifo.discard (available);

    const auto zs = state->horizontalZoom.getDouble (ZoomBar::zoomStartPositionId(), 0.0);
    const auto ze = state->horizontalZoom.getDouble (ZoomBar::zoomEndPositionId(), 1.0);
    const int resolution = getResolution (buffer->getNumSamples(), zs, ze, getWidth());
    renderer.setSource (std::move (buffer), zs, ze, resolution);
}

void OscilloscopeDisplay::timerCallback()
{
    // The request is unforced, so a poll renders only when samples arrived since the previous one.
    if (isVisible() && isShowing() && ! state->frozen)
        requestRender (false);
}

void OscilloscopeDisplay::resized()
{
    updateScales();
}

void OscilloscopeDisplay::updateScales()
{
    removeUngroupedLines();

    scaledLength = renderer.getLengthInSeconds();
    scaledChannels = renderer.getNumChannels();
    // The 0.001 s floor keeps the x range non-empty while the renderer reports no positive length.
    const double length = juce::jmax (scaledLength, 0.001);
    const auto black = juce::Colour (0xFF000000);

    const auto h = ZoomBar::readZoomRange (state->horizontalZoom);
    setXRange (h.start * length, h.end * length, 0.0, length);
    addLinearGridLines (black, h.start * length, h.end * length);

    const auto& settings = state->displaySettings;

    if (settings.getShowSingleChannel() == -1)
    {
        // In lanes mode there is one line per channel at (i + 0.5) / n, so two channels sit at
        // 0.25 and 0.75. The zero-alpha colour leaves only the channel number visible.
        setYRange (0.0, 1.0, 0.0, 1.0);

        for (int i = 0; i < scaledChannels; ++i)
            addCoordinateLine (true, (i + 0.5) / scaledChannels, juce::String (i + 1), true, juce::Colour (0x00FFFFFF),
                               true, true, true);
    }
    else if (settings.getBool (AudioThumbnailSettings::logarithmicId(), AudioThumbnailSettings::defaultLogarithmic))
    {
        const double r = settings.getFloat (AudioThumbnailSettings::logResolutionId(),
                                            AudioThumbnailSettings::defaultLogResolution);
        setYRange (0.0, -r, 0.0, -r);
        addDecibelGridLines (black, -r, 0.0);
    }
    else
    {
        const auto v = ZoomBar::readZoomRange (state->verticalZoom);
        const double z = juce::jmax (v.end - v.start, 1.0e-8);
        // Only the zoom window's width counts, and the visible range stays centred on zero. The
        // full window (z = 1) gives magnification 1, and z = 0.5 gives 2^7.5, about 181.
        const double magnification = std::pow (2.0, (1.0 - z) * 15.0);
        const double s = settings.getFloat (AudioThumbnailSettings::linearSpaceId(),
                                            AudioThumbnailSettings::defaultLinearSpace);
        setYRange (-s / magnification, s / magnification, -s, s);

        // The range puts its negative end at the top while the waveform draws positive samples
        // upwards: each line is labelled with the amplitude the waveform shows at its height.
        const int firstNew = lines.size();
        addAutoLinearGridLines (black);

        for (int i = firstNew; i < lines.size(); ++i)
            lines[i]->label = amplitudeText (-(double) lines[i]->value.getValue());
    }

    repaint();

    if (onScalesChanged != nullptr)
        onScalesChanged();
}

juce::String OscilloscopeDisplay::amplitudeText (double value)
{
    if (std::abs (value) < 2.2e-16)
        return "0";

    // The grid steps are 1, 2.5 or 5 times a power of ten, so a few decimals are always exact.
    int decimals = 0;

    while (decimals < 9)
    {
        // Example: 0.0075 lands within 1e-6 of an integer only at 4 decimals (75), so it prints as
        // 0.0075. A value that never does stops at 9 decimals.
        const auto scaled = value * std::pow (10.0, decimals);

        if (std::abs (scaled - std::round (scaled)) < 1.0e-6)
            break;

        ++decimals;
    }

    return decimals == 0 ? juce::String (juce::roundToInt (value)) : juce::String (value, decimals);
}

void OscilloscopeDisplay::paintDiagram (juce::Graphics& g)
{
    const auto& settings = state->displaySettings;
    const int height = getHeight();
    const double halfSpan = (y.visibleMax - y.visibleMin) / 2.0;
    // The gain maps the visible half-span onto the whole height. For example, visible -0.5 to 0.5
    // of a -1 to 1 total gives gain 2, and with the centre at 0.5 of the total the offset is 0.
    const auto gain = (float) (1.0 / juce::jmax (halfSpan, (double) std::numeric_limits<float>::min()));
    const double centre = ((y.visibleMin + y.visibleMax) / 2.0 - y.totalMin) / (y.totalMax - y.totalMin);
    const auto offset = (float) (-(centre - 0.5) * height * gain);

    renderer.draw (g, 0, 0, getWidth(), height, gain, offset,
                   settings.getBool (AudioThumbnailSettings::logarithmicId(), AudioThumbnailSettings::defaultLogarithmic),
                   settings.getShowSingleChannel(),
                   settings.getFloat (AudioThumbnailSettings::logResolutionId(),
                                      AudioThumbnailSettings::defaultLogResolution));
}
} // namespace QxLib
