#include <gtest/gtest.h>

#include "gui/BevelFrame.h"
#include "support/RenderProbe.h"

using namespace PelmoraTest;

namespace
{
juce::Image frame (juce::Rectangle<int> area, int thickness, bool raised, bool inside, bool sameColour)
{
    return render (40, 40, [&] (juce::Graphics& g) { QxLib::drawBevelFrame (g, area, thickness, raised, inside, true, sameColour); });
}
} // namespace

TEST (BevelFrame, LiesAroundOrOnTheRectangle)
{
    EXPECT_EQ (paintedBounds (frame ({ 10, 10, 20, 10 }, 3, true, false, false)), juce::Rectangle<int> (7, 7, 26, 16));
    EXPECT_EQ (paintedBounds (frame ({ 10, 10, 20, 10 }, 3, true, true, false)), juce::Rectangle<int> (10, 10, 20, 10));

    // An empty rectangle: a square of side 2 x thickness around its position, or nothing.
    EXPECT_EQ (paintedBounds (frame ({ 20, 20, 0, 0 }, 3, true, false, false)), juce::Rectangle<int> (17, 17, 6, 6));
    EXPECT_TRUE (paintedBounds (frame ({ 20, 20, 0, 0 }, 3, true, true, false)).isEmpty());
}

TEST (BevelFrame, EdgeColoursFollowRaisedAndSameColour)
{
    struct Case
    {
        bool raised, sameColour;
        juce::uint32 top, left, bottom, right;
    };

    const Case cases[] = {
        { true, false, 0x66ffffff, 0x66ffffff, 0x66000000, 0x66000000 },
        { false, false, 0x66000000, 0x66000000, 0x66ffffff, 0x66ffffff },
        { false, true, 0x66000000, 0x66000000, 0x66000000, 0x66000000 },
        { true, true, 0x66ffffff, 0x66ffffff, 0x66ffffff, 0x66ffffff },
    };

    // With the sharp edge outside, the outermost pixel ring carries the full bevel colour (the
    // framework draws the vertical edges at three quarters of it).
    for (const auto& c : cases)
    {
        const auto image = frame ({ 10, 10, 20, 20 }, 2, c.raised, true, c.sameColour);
        const auto trace = juce::String ("raised ") + (c.raised ? "1" : "0") + " same " + (c.sameColour ? "1" : "0");
        EXPECT_TRUE (nearlyEqual (image.getPixelAt (20, 10), juce::Colour (c.top))) << trace;
        EXPECT_TRUE (nearlyEqual (image.getPixelAt (10, 20), juce::Colour (c.left).withMultipliedAlpha (0.75f))) << trace;
        EXPECT_TRUE (nearlyEqual (image.getPixelAt (20, 29), juce::Colour (c.bottom))) << trace;
        EXPECT_TRUE (nearlyEqual (image.getPixelAt (29, 20), juce::Colour (c.right).withMultipliedAlpha (0.75f))) << trace;
        EXPECT_FALSE (image.getPixelAt (20, 20).getAlpha() > 0) << trace;
    }
}
