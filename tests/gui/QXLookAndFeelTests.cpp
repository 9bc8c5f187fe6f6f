#include <gtest/gtest.h>

#include "gui/LabColour.h"
#include "gui/QXLookAndFeel.h"
#include "support/RenderProbe.h"

using QxLib::QXLookAndFeel;
using namespace PelmoraTest;

namespace
{
juce::Colour lightened (juce::Colour colour, float offset)
{
    return QxLib::LabColour::fromRGB (colour).toRGBBrightened (offset);
}

bool isPainted (juce::Colour c) { return c.getAlpha() > 0; }
} // namespace

TEST (QXLookAndFeel, HiddenExtensionsAreRemovedOnceAndCaseSensitively)
{
    struct Case
    {
        std::vector<const char*> extensions;
        const char* filename;
        const char* shown;
    };

    const Case cases[] = {
        { { "PelmoraPreset" }, "a.PelmoraPreset", "a" },
        { { "PelmoraPreset" }, "a.pelmorapreset", "a.pelmorapreset" },
        { { "PelmoraPreset" }, ".PelmoraPreset", "" },
        { { "PelmoraPreset" }, "aPelmoraPreset", "aPelmoraPreset" },
        { { "PelmoraPreset" }, "a.PelmoraPreset.PelmoraPreset", "a.PelmoraPreset" },
        { { "PelmoraPreset", "xml" }, "b.PelmoraPreset.xml", "b.PelmoraPreset" },
        { { "xml", "PelmoraPreset" }, "b.xml.PelmoraPreset", "b.xml" },
        { { "b", "a.b" }, "x.a.b", "x.a" },
        { { "a.b", "b" }, "x.a.b", "x" },
    };

    for (const auto& c : cases)
    {
        QXLookAndFeel lookAndFeel;

        for (auto* extension : c.extensions)
            lookAndFeel.addHiddenFileExtension (extension);

        EXPECT_EQ (lookAndFeel.getDisplayedFileName (c.filename), juce::String (c.shown)) << c.filename;
    }
}

TEST (QXLookAndFeel, AddingAListedExtensionAgainDoesNothing)
{
    QXLookAndFeel lookAndFeel;
    lookAndFeel.addHiddenFileExtension ("PelmoraPreset");
    lookAndFeel.addHiddenFileExtension ("pelmorapreset");
    lookAndFeel.addHiddenFileExtension ("PelmoraPreset");
    EXPECT_EQ (lookAndFeel.getHiddenFileExtensions(), juce::StringArray ({ "PelmoraPreset", "pelmorapreset" }));
}

TEST (QXLookAndFeel, FileBrowserRowShowsTheNameOnlyWhenThereIsRoomForIt)
{
    QXLookAndFeel lookAndFeel;
    lookAndFeel.addHiddenFileExtension ("PelmoraPreset");
    juce::TimeSliceThread thread ("row test");
    juce::DirectoryContentsList contents (nullptr, thread);
    juce::FileListComponent list (contents);
    list.setColour (juce::DirectoryContentsDisplayComponent::textColourId, juce::Colours::red);

    const auto renderRow = [&] (int width, bool isDirectory)
    {
        return render (width, 20, [&] (juce::Graphics& g)
                       {
                           lookAndFeel.drawFileBrowserRow (g, width, 20, {}, "Wide.PelmoraPreset", nullptr, "1 KB",
                                                           "today", isDirectory, false, 0, list);
                       });
    };

    const auto redTextPixels = [] (const juce::Image& image)
    {
        return countPixels (image, { 32, 0, image.getWidth() - 32, image.getHeight() },
                            [] (int, int, juce::Colour c) { return c.getAlpha() > 0 && c.getRed() > 100 && c.getGreen() < 60; });
    };

    EXPECT_EQ (redTextPixels (renderRow (37, false)), 0);
    EXPECT_GT (redTextPixels (renderRow (38, false)), 0);
    EXPECT_GT (countPixels (renderRow (37, false), { 0, 0, 32, 20 }, [] (int, int, juce::Colour c) { return isPainted (c); }), 0)
        << "the icon is drawn";

    // Wide rows of files show size and date in dark grey; directories never do.
    const auto greyPixels = [] (const juce::Image& image)
    {
        return countPixels (image, { 700 * 7 / 10, 0, 300, 20 }, [] (int, int, juce::Colour c)
                            { return c.getAlpha() > 0 && c.getRed() == c.getGreen() && c.getGreen() == c.getBlue(); });
    };

    EXPECT_GT (greyPixels (renderRow (700, false)), 0);
    EXPECT_EQ (greyPixels (renderRow (700, true)), 0);
}

TEST (QXLookAndFeel, LozengeCornersRoundOnlyWhereNoEdgeIsConnected)
{
    const juce::Colour colour (0xff2c7eba);
    const auto outline = lightened (colour, -0.5f);

    const auto lozenge = [&] (bool left, bool right, bool top, bool bottom)
    {
        return render (40, 20, [&] (juce::Graphics& g)
                       { QXLookAndFeel::drawShadedLozenge (g, 0, 0, 40, 20, colour, true, 6.0f, left, right, top, bottom, false); });
    };

    const auto free = lozenge (false, false, false, false);
    EXPECT_FALSE (isPainted (free.getPixelAt (0, 0)));
    EXPECT_FALSE (isPainted (free.getPixelAt (39, 19)));
    EXPECT_EQ (free.getPixelAt (20, 0), outline);

    const auto joined = lozenge (true, true, true, true);

    for (auto corner : { juce::Point<int> (0, 0), juce::Point<int> (39, 0), juce::Point<int> (0, 19), juce::Point<int> (39, 19) })
        EXPECT_GE (joined.getPixelAt (corner.x, corner.y).getAlpha(), 250) << corner.toString();

    // Left and top edges move out by one pixel when connected; right and bottom stay inset.
    EXPECT_FALSE (nearlyEqual (joined.getPixelAt (0, 10), outline, 3));
    EXPECT_TRUE (nearlyEqual (joined.getPixelAt (39, 10), outline, 3));
    EXPECT_TRUE (nearlyEqual (joined.getPixelAt (20, 19), outline, 3));
    EXPECT_TRUE (nearlyEqual (free.getPixelAt (0, 10), outline, 3));

    // Only the corner between two free edges is rounded.
    const auto leftJoined = lozenge (true, false, false, false);
    EXPECT_GE (leftJoined.getPixelAt (0, 0).getAlpha(), 250);
    EXPECT_GE (leftJoined.getPixelAt (0, 19).getAlpha(), 250);
    EXPECT_FALSE (isPainted (leftJoined.getPixelAt (39, 0)));
}

TEST (QXLookAndFeel, NegativeCornerSizeMeansHalfTheSmallerSide)
{
    const auto paintWith = [] (float cornerSize, int which)
    {
        return render (40, 20, [=] (juce::Graphics& g)
                       {
                           const juce::Colour colour (0xff8095e5);

                           if (which == 0)
                               QXLookAndFeel::drawShadedLozenge (g, 0, 0, 40, 20, colour, false, cornerSize, false, false, false, false, false);
                           else if (which == 1)
                               QXLookAndFeel::drawShadedPanel (g, 0, 0, 40, 20, colour, true, cornerSize, false, false, false, false, true, 0, false);
                           else
                               QXLookAndFeel::drawGradientPanel (g, 0, 0, 40, 20, colour, 0, cornerSize, false, false, false, false, false, 8);
                       });
    };

    for (int which = 0; which < 3; ++which)
    {
        const auto negative = paintWith (-1.0f, which);
        const auto half = paintWith (10.0f, which);

        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ (negative.getPixelAt (x, y), half.getPixelAt (x, y)) << "painter " << which << " at " << x << "," << y;
    }
}

TEST (QXLookAndFeel, PressedLozengeLosesItsShadowAndReachesOnePixelLower)
{
    const juce::Colour colour (0xff2c7eba);
    const auto shadow = lightened (colour, -0.7f);

    const auto lozenge = [&] (bool pressed)
    {
        return render (40, 20, [&] (juce::Graphics& g)
                       { QXLookAndFeel::drawShadedLozenge (g, 0, 0, 40, 20, colour, false, 3.0f, false, false, false, false, pressed); });
    };

    const auto up = lozenge (false);
    const auto down = lozenge (true);

    // Unpressed: the body ends at row 18 and the shadow shows below it; pressed: the body covers
    // row 19 and there is no shadow.
    EXPECT_EQ (up.getPixelAt (20, 19), shadow);
    EXPECT_EQ (down.getPixelAt (20, 19).getAlpha(), 255);
    EXPECT_NE (down.getPixelAt (20, 19), shadow);
    EXPECT_FALSE (isPainted (up.getPixelAt (20, 0)));
    EXPECT_FALSE (isPainted (down.getPixelAt (20, 0)));
    EXPECT_EQ (paintedBounds (down).getBottom(), 20);
    EXPECT_EQ (countPixels (down, down.getBounds(), [&] (int, int, juce::Colour c) { return c == shadow; }), 0);
}

TEST (QXLookAndFeel, NearWhiteGreysGetTheSmallerHighlightStep)
{
    // The highlight's top row is L(+step): 0.1 for light grey, 0.15 for a light colour.
    const auto highlightTop = [] (juce::Colour colour)
    {
        return render (40, 40, [=] (juce::Graphics& g)
                       { QXLookAndFeel::drawShadedLozenge (g, 0, 0, 40, 40, colour, true, 0.0f, false, false, false, false, false); })
            .getPixelAt (20, 2);
    };

    const juce::Colour grey (0xffd3d3d3), tinted (0xffd3d3d4);
    const auto expectedTop = [] (juce::Colour colour, float step)
    {
        const auto top = lightened (colour, step);
        return top.interpolatedWith (colour, 2.5f / 20.0f);
    };

    EXPECT_TRUE (nearlyEqual (highlightTop (grey), expectedTop (grey, 0.1f), 3)) << highlightTop (grey).toString();
    EXPECT_TRUE (nearlyEqual (highlightTop (tinted), expectedTop (tinted, 0.15f), 3)) << highlightTop (tinted).toString();
    EXPECT_GT (highlightTop (tinted).getRed(), highlightTop (grey).getRed() + 8);
}

TEST (QXLookAndFeel, TabOverlapGrowsWithDepth)
{
    QXLookAndFeel lookAndFeel;

    for (auto [depth, overlap] : { std::pair { 0, 1 }, { 2, 1 }, { 3, 2 }, { 7, 3 }, { 30, 11 } })
        EXPECT_EQ (lookAndFeel.getTabButtonOverlap (depth), overlap) << depth;
}

TEST (QXLookAndFeel, RotarySliderSwitchesToTheSmallStyleAtRadiusTwelve)
{
    QXLookAndFeel lookAndFeel;
    juce::Slider slider (juce::Slider::Rotary, juce::Slider::NoTextBox);

    const auto knob = [&] (int size)
    {
        return render (size, size, [&] (juce::Graphics& g)
                       { lookAndFeel.drawRotarySlider (g, 0, 0, size, size, 0.5f, -2.0f, 2.0f, slider); });
    };

    const auto opaque = [] (const juce::Image& image)
    { return countPixels (image, image.getBounds(), [] (int, int, juce::Colour c) { return c.getAlpha() == 255; }); };

    EXPECT_EQ (opaque (knob (30)), 0) << "radius 12: translucent blue ring";
    EXPECT_GT (opaque (knob (32)), 100) << "radius 13: the shaded knob";
}

TEST (QXLookAndFeel, MenusAndScrollBars)
{
    QXLookAndFeel lookAndFeel;

    juce::MenuBarComponent bar;
    bar.setEnabled (false);
    const auto disabled = render (30, 10, [&] (juce::Graphics& g) { lookAndFeel.drawMenuBarBackground (g, 30, 10, false, bar); });
    EXPECT_EQ (countPixels (disabled, disabled.getBounds(), [] (int, int, juce::Colour c) { return c != juce::Colour (0xffd3d3d3); }), 0);

    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colours::white);
    lookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colours::black);
    const auto menu = render (30, 10, [&] (juce::Graphics& g) { lookAndFeel.drawPopupMenuBackground (g, 30, 10); });
    EXPECT_EQ (menu.getPixelAt (15, 5), juce::Colours::white);
    EXPECT_TRUE (nearlyEqual (menu.getPixelAt (0, 5), juce::Colours::white.overlaidWith (juce::Colour (0x99000000))));

    juce::ScrollBar scrollBar (true);
    render (10, 100, [&] (juce::Graphics& g) { lookAndFeel.drawScrollbar (g, scrollBar, 0, 0, 10, 100, true, 10, 30, false, false); });
    EXPECT_EQ (scrollBar.findColour (juce::ScrollBar::thumbColourId), juce::Colour (0x66ffffff));
    EXPECT_EQ (scrollBar.findColour (juce::ScrollBar::trackColourId), juce::Colour (0x66000000));
}

TEST (QXLookAndFeel, ButtonShapesGoThroughTheVirtualShape)
{
    struct Recorder : QXLookAndFeel
    {
        void drawButtonShape (juce::Graphics&, float, float, float w, float h, const juce::Colour& colour, bool outlined,
                              float cornerSize, bool cl, bool cr, bool ct, bool cb, bool pressed) override
        {
            calls.add (juce::String::formatted ("%gx%g %s o%d c%g %d%d%d%d p%d", w, h, colour.toString().toRawUTF8(),
                                                (int) outlined, cornerSize, cl, cr, ct, cb, pressed));
        }

        juce::StringArray calls;
    };

    Recorder lookAndFeel;
    juce::TextButton button ("b");
    button.setSize (50, 20);
    button.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnBottom);
    const juce::Colour grey (0xff808080);

    render (50, 20, [&] (juce::Graphics& g) { lookAndFeel.drawButtonBackground (g, button, grey, false, true); });
    button.setEnabled (false);
    render (50, 20, [&] (juce::Graphics& g) { lookAndFeel.drawButtonBackground (g, button, grey, false, false); });

    const auto base = grey.withMultipliedSaturation (0.9f);
    ASSERT_EQ (lookAndFeel.calls.size(), 2);
    EXPECT_EQ (lookAndFeel.calls[0], "50x20 " + base.toString() + " o1 c3 1001 p1") << "pressing does not contrast";
    EXPECT_EQ (lookAndFeel.calls[1], "50x20 " + base.withMultipliedAlpha (0.5f).toString() + " o1 c3 1001 p0");
}
