/*
 * Checks that the container takes ownership of one child, makes it visible and sizes it to fill
 * the whole area on every resize, and that a container built with no child resizes without
 * anything to lay out.
 */
#include "equalizer/gui/EqualizerContainer.h"

#include <gtest/gtest.h>

#include <memory>

using QxLib::Equalizer::GUI::EqualizerContainer;

TEST (EqualizerContainerLayout, TheChildTakesTheWholeArea)
{
    auto child = std::make_unique<juce::Component>();
    auto* raw = child.get();
    EqualizerContainer container (std::move (child));

    EXPECT_EQ (container.getChild(), raw);
    EXPECT_TRUE (raw->isVisible());
    EXPECT_EQ (raw->getParentComponent(), &container);

    for (const auto size : { juce::Point<int> (640, 480), juce::Point<int> (200, 100) })
    {
        container.setSize (size.x, size.y);
        EXPECT_EQ (raw->getBounds(), juce::Rectangle<int> (0, 0, size.x, size.y));
    }

    EqualizerContainer empty (nullptr);
    empty.setSize (10, 10); // nothing to lay out
    EXPECT_EQ (empty.getChild(), nullptr);
}
