// The frames of a spectrum display in background-image mode: the worker thread paints into images
// and queues them as ready; the message thread shows the newest, fades the previous one into it
// for an afterglow and hands skipped images back for reuse. Both queues are lock-free, one
// producer and one consumer each.
#pragma once

#include "processor/CircularFIFO.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <memory>

namespace QxLib
{
/** Frames drawn by the mode-2 worker on their way to the message thread, and the frame shown. */
class BackgroundRenderingManager
{
public:
    using ImageFifo = CircularFIFOOwned<juce::Image*, juce::DummyCriticalSection, juce::DummyCriticalSection>;

    explicit BackgroundRenderingManager (int fifoCapacity = defaultFifoCapacity);
    virtual ~BackgroundRenderingManager();

    /** Message thread: brings the newest ready frame on screen (with the previous frame faded in
        by decay on top of nothing but itself) and draws the current frame into (0, 0, w, h).
        False when there is no frame to show. */
    bool drawLatest (juce::Graphics& g, int w, int h, float decay);

    /** Message thread: the newest ready frame; older ones go back to the worker or are dropped. */
    juce::Image* takeNewest();

    /** The fraction of the previous picture kept per frame so that it fades to 10 % within
        shineThroughSeconds; 0 for no afterglow. */
    static float afterglowDecay (float shineThroughSeconds, float framePeriodMs);

    static constexpr int defaultFifoCapacity = 4;

    std::atomic<int> imagesCreated { 0 }, imagesDropped { 0 }, imagesResized { 0 }, imagesSkipped { 0 };
    std::unique_ptr<juce::Image> currentImage;
    ImageFifo readyImages;
    ImageFifo freeImages;

    JUCE_DECLARE_NON_COPYABLE (BackgroundRenderingManager)
};
} // namespace QxLib
