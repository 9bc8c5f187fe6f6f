#include <gtest/gtest.h>

#include "gui/SVGButton.h"
#include "support/RenderProbe.h"

using namespace PelmoraTest;

TEST (SVGButton, IconFollowsTheTextColourAndDimsWhenDisabled)
{
    QxLib::OptionsButton button;
    button.setSize (30, 30);
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffff0000));

    auto paintOnce = [&] { return render (30, 30, [&] (juce::Graphics& g) { button.paintEntireComponent (g, false); }); };

    const auto image = paintOnce();
    EXPECT_EQ (button.getIconColour(), juce::Colour (0xffff0000));
    const auto onCog = image.getPixelAt (15, 9); // the cog's ring above its hole
    EXPECT_GT (onCog.getRed(), 200);
    EXPECT_LT (onCog.getGreen(), 60);

    button.setEnabled (false);
    paintOnce();
    EXPECT_EQ (button.getIconColour(), juce::Colour (0x80ff0000)) << "half alpha when disabled";
}

TEST (SVGButton, RemembersTheModifiersOfTheLastClick)
{
    struct Probe : QxLib::OptionsButton
    {
        void press (juce::ModifierKeys m) { SVGButton::clicked (m); }
        void clicked() override { ++clicks; }
        int clicks = 0;
    } button;

    button.press (juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (button.lastClickModifiers, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (button.clicks, 1) << "the plain click follows";
}
