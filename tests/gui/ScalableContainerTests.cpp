#include <gtest/gtest.h>

#include "gui/ScalableContainer.h"

TEST (ScalableContainer, ZoomsItsContentAndIgnoresAZeroFactor)
{
    auto* content = new juce::Component();
    content->setSize (200, 100);
    QxLib::ScalableContainer container (content, 1.0f, true);
    EXPECT_EQ (container.getWidth(), 200);

    container.setSize (400, 200);
    container.setScaleFactor (2.0f);
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 200, 100));
    EXPECT_EQ (content->getTransform().mat00, 2.0f);

    container.setScaleFactor (0.0f);
    container.setSize (300, 300);
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 200, 100));
}
