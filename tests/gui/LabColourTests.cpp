#include <gtest/gtest.h>

#include "gui/LabColour.h"
#include "support/RenderProbe.h"

using QxLib::LabColour;
using QxLib::XyzColour;
using PelmoraTest::nearlyEqual;

TEST (LabColour, BlackAndWhiteRoundTrip)
{
    struct Case
    {
        juce::uint32 argb;
        float lightness;
    };

    for (const auto& c : { Case { 0xff000000, 0.0f }, Case { 0xffffffff, 100.0f } })
    {
        SCOPED_TRACE (juce::String::toHexString (c.argb).toStdString());
        const auto lab = LabColour::fromRGB (juce::Colour (c.argb));
        EXPECT_NEAR (lab.L, c.lightness, 0.01f);
        EXPECT_NEAR (lab.a, 0.0f, 0.05f);
        EXPECT_NEAR (lab.b, 0.0f, 0.05f);
        EXPECT_FLOAT_EQ (lab.alpha, 1.0f);
        EXPECT_EQ (lab.toRGB().getARGB(), c.argb);
    }
}

TEST (LabColour, ColoursSurviveTheRoundTripWithinOneStep)
{
    for (auto argb : { 0xff2c7ebau, 0xffd3d3d3u, 0x80ff0000u, 0xff00ff00u, 0xff0000ffu, 0xff808080u })
    {
        const juce::Colour colour (argb);
        EXPECT_TRUE (nearlyEqual (LabColour::fromRGB (colour).toRGB(), colour)) << std::hex << argb;
    }
}

TEST (LabColour, CompandingBranchesMeet)
{
    // 10/255 lies on the linear branch, 11/255 on the power branch: the step between them must
    // look like its neighbours, not like a jump.
    const auto luminance = [] (int level) { return XyzColour::fromRGB (juce::Colour::greyLevel ((float) level / 255.0f)).Y; };
    const auto below = luminance (10) - luminance (9);
    const auto across = luminance (11) - luminance (10);
    const auto above = luminance (12) - luminance (11);

    EXPECT_GT (across, below * 0.9f);
    EXPECT_LT (across, above * 1.1f);
}

TEST (LabColour, OutOfGamutChannelsAreClamped)
{
    EXPECT_EQ (XyzColour (200.0f, 200.0f, 200.0f, 1.0f).toRGB().getARGB(), 0xffffffffu);
    EXPECT_EQ (XyzColour (-10.0f, -10.0f, -10.0f, 1.0f).toRGB().getARGB(), 0xff000000u);

    // A strongly saturated Lab colour: every channel stays within range and the red one saturates.
    const auto clipped = LabColour (60.0f, 120.0f, 0.0f, 1.0f).toRGB();
    EXPECT_EQ (clipped.getRed(), 255);
    EXPECT_EQ (clipped.getAlpha(), 255);
}

TEST (LabColour, LightnessOperationsStayInRange)
{
    const LabColour grey (50.0f, 10.0f, -20.0f, 0.5f);
    EXPECT_FLOAT_EQ (grey.withLightnessOffset (0.7f).L, 100.0f);
    EXPECT_FLOAT_EQ (grey.withLightnessOffset (-0.7f).L, 0.0f);
    EXPECT_FLOAT_EQ (grey.withLightnessOffset (0.1f).L, 60.0f);
    EXPECT_FLOAT_EQ (grey.withLightness (120.0f).L, 100.0f);
    EXPECT_FLOAT_EQ (grey.withChroma (2.0f).a, 20.0f);
    EXPECT_FLOAT_EQ (grey.withChroma (2.0f).b, -40.0f);
    EXPECT_FLOAT_EQ (grey.withChroma (2.0f).alpha, 0.5f);
}

TEST (LabColour, BrightenedPastTheTopBlendsTowardsWhite)
{
    const LabColour light (90.0f, 20.0f, -10.0f, 1.0f);

    // L' = 100, 2 past the top: 10 % towards white.
    const auto expected = LabColour (100.0f, 20.0f, -10.0f, 1.0f).toRGB().interpolatedWith (juce::Colours::white, 0.1f);
    EXPECT_EQ (light.toRGBBrightened (0.12f).getARGB(), expected.getARGB());

    // 20 past the top is white; below the top there is no blending.
    EXPECT_EQ (light.toRGBBrightened (0.3f).getARGB(), 0xffffffffu);
    EXPECT_EQ (light.toRGBBrightened (0.05f).getARGB(), light.withLightnessOffset (0.05f).toRGB().getARGB());
}

TEST (LabColour, ContrastingTextColourFollowsPerceivedBrightness)
{
    struct Case
    {
        juce::uint32 background;
        juce::uint32 text;
    };

    const Case cases[] = {
        { 0xff808080, 0xff000000 }, // brightness 0.502
        { 0xff7f7f7f, 0xffffffff }, // brightness 0.498
        { 0xffffffff, 0xff000000 },
        { 0xff000000, 0xffffffff },
        { 0xff0000ff, 0xffffffff }, // blue counts little
        { 0xff00ff00, 0xff000000 },
        { 0x00ffffff, 0xff000000 }, // alpha plays no part
    };

    for (const auto& c : cases)
        EXPECT_EQ (QxLib::getContrastingTextColour (juce::Colour (c.background)).getARGB(), c.text)
            << std::hex << c.background;

    EXPECT_NEAR (QxLib::getPerceivedBrightness (juce::Colour (0xff808080)), 0.50196f, 1.0e-4f);
}
