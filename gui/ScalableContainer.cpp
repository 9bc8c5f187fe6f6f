/*
 * Zooms one child by giving it a scale transform and sizing it to the container's size divided by
 * the factor, so the scaled child fills the container.
 */
#include "gui/ScalableContainer.h"

namespace QxLib
{
ScalableContainer::ScalableContainer (juce::Component* contentToShow, float scale, bool shouldOwnContent)
    : content (contentToShow), ownsContent (shouldOwnContent)
{
    if (content != nullptr)
    {
        setSize (content->getWidth(), content->getHeight());
        addAndMakeVisible (content);
    }

    // scaleFactor starts at -1, so this first call applies any other factor.
    setScaleFactor (scale);
}

ScalableContainer::~ScalableContainer()
{
    if (ownsContent)
        delete content;
}

void ScalableContainer::setScaleFactor (float factor)
{
    if (factor == scaleFactor)
        return;

    scaleFactor = factor;

    if (content != nullptr)
        content->setTransform (juce::AffineTransform::scale (factor));

    resized();
}

void ScalableContainer::resized()
{
    if (content == nullptr || scaleFactor == 0.0f)
        return;

    // A 600 x 400 container at 1.5 lays the content out at 400 x 266, the division truncated.
    content->setBounds (0, 0, (int) ((float) getWidth() / scaleFactor), (int) ((float) getHeight() / scaleFactor));
}
} // namespace QxLib
