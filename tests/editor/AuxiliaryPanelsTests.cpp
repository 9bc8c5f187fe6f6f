// The image panel's drawing and the temporary message window's lifetime on the desktop.
#include <gtest/gtest.h>

#include "editor/NewJucerComponent.h"
#include "editor/TemporaryMessageWindow.h"
#include "support/Display.h"
#include "support/RenderProbe.h"

using namespace PelmoraTest;

TEST (NewJucerComponent, DrawsItsImageScaledIntoTheFixedSquareOnWhite)
{
    // One opaque colour fills the whole 10x10 image, so every pixel of its scaled copy must match
    // that colour whatever filtering the scaling uses.
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    image.clear (image.getBounds(), juce::Colour (0xff2040c0));

    QxLib::NewJucerComponent panel (image);
    panel.setSize (400, 300);
    const auto snapshot = render (400, 300, [&] (juce::Graphics& g) { panel.paintEntireComponent (g, false); });

    // The image is expected inside the 120x120 square whose top-left corner is (156, 124); the
    // probes take its first pixel, its centre and its last pixel.
    const juce::Rectangle<int> square (156, 124, 120, 120);
    for (auto p : { square.getTopLeft(), square.getCentre(), square.getBottomRight() - juce::Point<int> (1, 1) })
        EXPECT_TRUE (nearlyEqual (snapshot.getPixelAt (p.x, p.y), juce::Colour (0xff2040c0))) << p.toString();

    // Each probe lies in a panel corner or just outside the square: x 155 and 276 flank columns
    // 156 to 275, and y 123 and 244 flank rows 124 to 243, so all must stay pure white.
    for (auto p : { juce::Point<int> (0, 0), juce::Point<int> (155, 200), juce::Point<int> (276, 200),
                    juce::Point<int> (200, 123), juce::Point<int> (200, 244), juce::Point<int> (399, 299) })
        EXPECT_EQ (snapshot.getPixelAt (p.x, p.y), juce::Colour (0xffffffff)) << p.toString();

    // Without an image the panel is plain white.
    QxLib::NewJucerComponent empty;
    empty.setSize (300, 260);
    const auto blank = render (300, 260, [&] (juce::Graphics& g) { empty.paintEntireComponent (g, false); });
    EXPECT_EQ (countPixels (blank, blank.getBounds(), [] (int, int, juce::Colour c) { return c != juce::Colour (0xffffffff); }), 0);
}

namespace
{
// Scans the desktop's top-level windows and returns the first alert window whose name equals the
// title, or null when none does.
juce::AlertWindow* findAlertWindow (const juce::String& title)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* w = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (w->getName() == title)
                return w;

    return nullptr;
}
} // namespace

TEST (TemporaryMessageWindow, ShowsATitledAlertWhileAlive)
{
    PELMORA_REQUIRE_DISPLAY();

    juce::Component owner;
    owner.setBounds (100, 100, 300, 200);

    {
        // The inner scope ends the message's lifetime before the final check looks for its window
        // again.
        QxLib::TemporaryMessageWindow message ("Check for Updates...", &owner);
        auto* window = findAlertWindow ("Check for Updates...");
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window, message.getWindow());
        EXPECT_TRUE (window->isVisible());
        EXPECT_TRUE (window->isOnDesktop());
        EXPECT_EQ (window->getNumButtons(), 0);
        EXPECT_FALSE (window->isCurrentlyModal()) << "the message thread stays free";
    }

    EXPECT_EQ (findAlertWindow ("Check for Updates..."), nullptr);
}
