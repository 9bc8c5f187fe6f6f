/*
 * Hands frames from a rendering worker to the message thread through two lock-free queues. The
 * worker pushes finished images onto readyImages. On the message thread, drawLatest calls
 * takeNewest, keeps only the newest image as currentImage and hands older ones back through
 * freeImages. afterglowDecay turns a fade time into the opacity that drawLatest blends with.
 */
#include "BackgroundRenderingManager.h"

#include <cmath>

namespace QxLib
{
// Each queue gets at least two slots, so a capacity of 0 or 1 still yields working queues.
BackgroundRenderingManager::BackgroundRenderingManager (int fifoCapacity)
    : readyImages (juce::jmax (2, fifoCapacity)),
      freeImages (juce::jmax (2, fifoCapacity))
{
}

BackgroundRenderingManager::~BackgroundRenderingManager() = default;

juce::Image* BackgroundRenderingManager::takeNewest()
{
    juce::Image* newest = nullptr;

    while (auto* image = readyImages.pop())
    {
        if (newest != nullptr)
        {
            // An older image is recycled only while more than one free slot remains; otherwise it
            // is deleted and counted as dropped. Either way it counts as skipped.
            if (freeImages.getFreeSpace() > 1)
                freeImages.push (newest);
            else
            {
                delete newest;
                ++imagesDropped;
            }

            ++imagesSkipped;
        }

        newest = image;
    }

    return newest;
}

bool BackgroundRenderingManager::drawLatest (juce::Graphics& g, int w, int h, float decay)
{
    if (readyImages.getNumReady() > 0)
    {
        std::unique_ptr<juce::Image> newest (takeNewest());

        if (newest != nullptr)
        {
            // The previous frame is painted over the new one at opacity decay, so older pictures
            // fade geometrically; below 1e-6 no blend is done.
            if (decay >= 0.000001f && currentImage != nullptr && currentImage->isValid())
            {
                juce::Graphics ig (*newest);
                ig.setOpacity (decay);
                ig.drawImage (*currentImage, newest->getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
            }

            currentImage = std::move (newest);
        }
    }

    if (currentImage == nullptr || ! currentImage->isValid())
        return false;

    g.drawImage (*currentImage, 0, 0, w, h, 0, 0, currentImage->getWidth(), currentImage->getHeight());
    return true;
}

float BackgroundRenderingManager::afterglowDecay (float shineThroughSeconds, float framePeriodMs)
{
    if (! (shineThroughSeconds > 0.0001f))
        return 0.0f;

    const float framesPerSecond = 1000.0f / juce::jmax (framePeriodMs, 1.0f);
    // Example: 20 ms per frame gives 50 fps, and 1 s of shine-through gives 0.1^(1/50) ≈ 0.955; 50
    // such frames leave 10 %.
    return juce::jlimit (0.0f, 1.0f, std::pow (0.1f, 1.0f / (framesPerSecond * shineThroughSeconds)));
}
} // namespace QxLib
