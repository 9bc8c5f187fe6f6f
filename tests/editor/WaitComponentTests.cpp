#include <gtest/gtest.h>

#include "editor/WaitComponent.h"
#include "support/MessageLoop.h"
#include "support/RenderProbe.h"

using QxLib::WaitComponent;
using namespace PelmoraTest;

TEST (WaitComponent, SpinsACentredIconWhileShownAndResetsWhenHidden)
{
    WaitComponent overlay;
    overlay.setSize (300, 200);
    auto& spinner = overlay.getSpinner();

    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (spinner.getBounds(), juce::Rectangle<int> (100, 50, 100, 100));
    bool clicks = false, childClicks = false;
    overlay.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_TRUE (clicks) << "clicks meant for the covered tree stop here";

    overlay.show();
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (spinner.isTimerRunning());
    EXPECT_EQ (spinner.getTimerInterval(), 40);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return spinner.angle > 0.0f; }));

    // Only the icon is painted, inside the spinner's square, in the skin's text colour (black).
    const auto image = overlay.createComponentSnapshot (overlay.getLocalBounds(), true, 1.0f);
    const auto painted = paintedBounds (image);
    EXPECT_FALSE (painted.isEmpty());
    EXPECT_TRUE (juce::Rectangle<int> (100, 50, 100, 100).contains (painted)) << painted.toString();
    EXPECT_GT (countPixels (image, painted, [] (int, int, juce::Colour c) { return c.getAlpha() > 200 && c.getBrightness() < 0.2f; }), 100);

    overlay.hideAsync();
    EXPECT_TRUE (overlay.isVisible()) << "hiding waits for the message thread";
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! overlay.isVisible(); }));
    EXPECT_FALSE (spinner.isTimerRunning());
    EXPECT_EQ (spinner.angle, 0.0f);
    EXPECT_TRUE (spinner.iconTransform.isIdentity());
}
