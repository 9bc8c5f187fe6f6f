// The drawing area of the oscilloscope: polls the shared state on a timer, hands the visible part
// of the newest block to a background renderer and paints the renderer's min/max overview over
// its grid: every channel in a lane, or one channel on a linear or a decibel scale. Its labels are
// drawn by the DiagramWithAxes that the OscilloscopeDiagram puts around it. Message thread only.
#pragma once

#include "analysis/OscilloscopeState.h"
#include "audiopool/ThumbnailBackgroundRender.h"
#include "gui/DiagramDisplay.h"
#include "processor/ScopedChangeListener.h"

#include <functional>

namespace QxLib
{
class OscilloscopeDisplay : public DiagramDisplay,
                            public juce::Timer
{
public:
    /** Follows the state's zoom and display settings; polls every timerPeriodMs. */
    explicit OscilloscopeDisplay (OscilloscopeState& state);
    ~OscilloscopeDisplay() override;

    /** Rebuilds ranges and grid from the block length, the zoom windows and the display settings. */
    void updateScales();

    /** Under the state's lock: hands the state's FIFO and latest buffer to processAudioBlock. */
    void requestRender (bool force);

    /** Drains the FIFO and, when samples arrived or force is set, asks the renderer for the
        visible part of the buffer. Nothing while the display has no width. */
    void processAudioBlock (AudioFifo<float>& fifo, std::shared_ptr<AudioSampleBufferQx> buffer, bool force);

    /** Samples per overview entry: max (1, (trunc (numSamples x (zoomEnd - zoomStart)) / width) x 2)
        with integer division; 0 for a width of 0 or less (no rendering). */
    static int getResolution (int numSamples, double zoomStart, double zoomEnd, int width);

    /** What requestRender calls under the state's lock. */
    struct OnAudioBlock
    {
        void operator() (AudioFifo<float>& fifo, std::shared_ptr<AudioSampleBufferQx> buffer) const;

        OscilloscopeDisplay& display;
        bool force;
    };

    void resized() override;
    void paintDiagram (juce::Graphics& g) override;
    void timerCallback() override;

    ThumbnailBackgroundRender& getRenderer() noexcept { return renderer; }

    /** The label of an amplitude grid line: the shortest decimal that writes the value exactly
        ("0.0075", "-0.000025", "1.5"), so that neighbouring lines of a fine grid never read
        alike. */
    static juce::String amplitudeText (double value);

    /** Called at the end of every updateScales, when the labels may have changed. */
    std::function<void()> onScalesChanged;

    static constexpr int timerPeriodMs = 40;

private:
    OscilloscopeState* state;
    ThumbnailBackgroundRender renderer;
    ScopedChangeListener listener;

    double scaledLength = -1.0;
    int scaledChannels = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscilloscopeDisplay)
};
} // namespace QxLib
