/*
 * Maps view pixels to positions and back through the container's visible range, and turns a press
 * and drag into a clamped range request. beginZoomDrag has to run first, because zoomDrag works
 * from the range and anchor it saved. zoomDrag hands its result to the container's
 * showRequestedRange, so the views change only when the scroll bar's notification sets the range.
 */
#include "gui/ZoomableWaveformViewModel.h"
#include "gui/WaveformViewContainer.h"

#include <cmath>

namespace QxLib
{
ZoomableWaveformViewModel::~ZoomableWaveformViewModel() = default;

double ZoomableWaveformViewModel::getVisibleStart() const
{
    return container != nullptr ? container->getVisibleStart() : 0.0;
}

double ZoomableWaveformViewModel::getVisibleLength() const
{
    return container != nullptr ? container->getVisibleLength() : 1.0;
}

juce::int64 ZoomableWaveformViewModel::pixelsPerWhole (int width) const
{
    // This is the number of pixels the whole sound would span at this zoom, truncated: width 400
    // at length 0.1 gives 4000.
    return container != nullptr ? (juce::int64) (width / container->getVisibleLength()) : (juce::int64) width;
}

juce::int64 ZoomableWaveformViewModel::positionToPixel (int width, double position) const
{
    const auto n = pixelsPerWhole (width);
    // Both products are truncated separately: n 4000 with start 0.25 gives an offset of 1000, so
    // position 0.3 maps to pixel 200.
    return (juce::int64) ((double) n * position) - (juce::int64) ((double) n * getVisibleStart());
}

double ZoomableWaveformViewModel::pixelToPosition (int width, int pixel) const
{
    const auto n = pixelsPerWhole (width);

    if (n == 0)
        return 0.0;

    return (double) ((juce::int64) ((double) n * getVisibleStart()) + pixel) / (double) n;
}

void ZoomableWaveformViewModel::beginZoomDrag (const juce::MouseEvent& e)
{
    dragStartVisibleStart = getVisibleStart();
    dragStartVisibleLength = getVisibleLength();

    const int width = e.eventComponent != nullptr ? e.eventComponent->getWidth() : 0;
    // The anchor is a fraction of the width, and 0 when there is no component with a width.
    dragAnchor = width > 0 ? e.position.x / (double) width : 0.0;
}

void ZoomableWaveformViewModel::zoomDrag (const juce::MouseEvent& e)
{
    const int width = e.eventComponent != nullptr ? e.eventComponent->getWidth() : 0;

    if (width <= 0 || container == nullptr)
        return;

    const double w = width;
    const double dx = e.getDistanceFromDragStartX();
    const double dy = e.getDistanceFromDragStartY();
    const double logMin = std::log (WaveformViewContainer::minimumLength);

    const double L0 = dragStartVisibleLength;
    // Each width's worth of upward travel adds 0.8 to the exponent: from L0 0.01 (z 0.5), a drag
    // up by half the width gives z 0.9, a length of about 0.00025.
    double length = juce::jmax (WaveformViewContainer::minimumLength,
                                std::pow (WaveformViewContainer::minimumLength, std::log (L0) / logMin - dy / w * 0.8));
    // The first term pans the range by dx in visible lengths. The second keeps the sound under the
    // anchor still, because start + anchor × length stays at the saved start + anchor × L0.
    double start = dragStartVisibleStart - dx / w * length + (L0 - length) * dragAnchor;

    // These are the same clamps as the container's requestVisibleRange.
    if (start < 0.0)
    {
        length += start;
        start = 0.0;
    }

    length = juce::jmax (WaveformViewContainer::minimumLength, length);
    start = juce::jmin (WaveformViewContainer::maximumStart, start);

    if (start + length > 1.0)
        length = 1.0 - start;

    container->showRequestedRange (start, length);
}

void ZoomableWaveformViewModel::requestVisibleRange (double start, double length)
{
    if (container != nullptr)
        container->requestVisibleRange (start, length);
}
} // namespace QxLib
