// The zoom model mixed into every zoomable waveform view: it maps between pixels of the view and
// positions 0..1 of the whole sound through the visible range of the view's WaveformViewContainer,
// and turns mouse drags into zoom and scroll requests to that container. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class WaveformViewContainer;

class ZoomableWaveformViewModel
{
public:
    virtual ~ZoomableWaveformViewModel();

    /** Called by the container after each change of its visible range. */
    virtual void visibleRangeChanged() = 0;

    /** Start of the visible range (0 without a container). */
    double getVisibleStart() const;

    /** Length of the visible range (1 without a container). */
    double getVisibleLength() const;

    /** The pixel of a position 0..1 in a view of the width: with n = (int64) (width / length),
        (int64) (n x position) - (int64) (n x start). */
    juce::int64 positionToPixel (int width, double position) const;

    /** The position 0..1 under a pixel: ((int64) (n x start) + pixel) / n, 0 when n is 0. */
    double pixelToPosition (int width, int pixel) const;

    /** Remembers the visible range and the pressed point (as a proportion of the view width). */
    void beginZoomDrag (const juce::MouseEvent& e);

    /** Dragging up zooms in around the pressed point, dragging down zooms out, moving sideways
        pans; the result goes to the container's scroll bar and zoom slider. */
    void zoomDrag (const juce::MouseEvent& e);

    /** Asks the container to show the range (clamped into 0..1, at least 0.0001 long). */
    void requestVisibleRange (double start, double length);

    /** The container showing this view; null while the view is not in one. */
    WaveformViewContainer* container = nullptr;

protected:
    double dragStartVisibleStart = 0.0;
    double dragStartVisibleLength = 1.0;
    double dragAnchor = 0.0;

private:
    juce::int64 pixelsPerWhole (int width) const;
};
} // namespace QxLib
