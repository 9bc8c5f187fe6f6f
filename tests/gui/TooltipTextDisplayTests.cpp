#include <gtest/gtest.h>

#include "gui/TooltipTextDisplay.h"
#include "support/RenderProbe.h"

using QxLib::TooltipTextDisplay;
using namespace PelmoraTest;

namespace
{
struct TipComponent : juce::Component, juce::SettableTooltipClient
{
};
} // namespace

TEST (TooltipTextDisplay, ShowsTooltipsOfClientsOnly)
{
    juce::Component plain;
    TipComponent withTip, withoutTip;
    withTip.setTooltip ("Gain of the wet signal");

    EXPECT_EQ (TooltipTextDisplay::getTooltipShownFor (nullptr), juce::String());
    EXPECT_EQ (TooltipTextDisplay::getTooltipShownFor (&plain), juce::String());
    EXPECT_EQ (TooltipTextDisplay::getTooltipShownFor (&withoutTip), juce::String());
    EXPECT_EQ (TooltipTextDisplay::getTooltipShownFor (&withTip), juce::String ("Gain of the wet signal"));
}

TEST (TooltipTextDisplay, AModalComponentHidesTheTooltipsItBlocks)
{
    TipComponent blocked;
    blocked.setTooltip ("tip");
    juce::Component modal;

    modal.enterModalState (false);
    EXPECT_EQ (TooltipTextDisplay::getTooltipShownFor (&blocked), juce::String());
    modal.exitModalState (0);
    EXPECT_EQ (TooltipTextDisplay::getTooltipShownFor (&blocked), juce::String ("tip"));
}

TEST (TooltipTextDisplay, FallsBackToTheDefaultTextAndDrawsOneLine)
{
    TooltipTextDisplay display ("Move the mouse over a control", juce::Colours::black, 1000);
    display.setSize (300, 20);
    display.stopTimer();
    EXPECT_TRUE (display.getCurrentText().isEmpty());

    display.timerCallback();
    EXPECT_EQ (display.getCurrentText(), juce::String ("Move the mouse over a control"));

    // The text starts 10 pixels in and never wraps onto a second line of the 20-pixel strip.
    const auto image = render (300, 20, [&] (juce::Graphics& g) { display.paint (g); });
    const auto bounds = paintedBounds (image);
    ASSERT_FALSE (bounds.isEmpty());
    EXPECT_GE (bounds.getX(), 10);
    EXPECT_LE (bounds.getRight(), 288);

    display.setSize (60, 20);
    const auto squeezed = paintedBounds (render (60, 20, [&] (juce::Graphics& g) { display.paint (g); }));
    EXPECT_LE (squeezed.getHeight(), bounds.getHeight() + 1);
}
