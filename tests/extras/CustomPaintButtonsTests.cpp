// The custom-painted buttons (notice, triangle, A/B swap and copy, analyser) on their common frame,
// and the embedded refresh icon. Painted offscreen; colours and ink positions are read at chosen
// pixels.
#include <gtest/gtest.h>

#include "extras/CustomPaintButtons.h"
#include "extras/RefreshIcon.h"
#include "support/RenderProbe.h"

#include <functional>

using namespace PelmoraTest;

namespace
{
const juce::Colour red (0xffff0000), green (0xff00ff00), blue (0xff0000ff), yellow (0xffffff00);

/** No button background, so that only a button's own content is painted. */
struct NoBackground : juce::LookAndFeel_V4
{
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
};

/** The background filled exactly in the colour the button asks for. */
struct FlatBackground : juce::LookAndFeel_V4
{
    void drawButtonBackground (juce::Graphics& g, juce::Button&, const juce::Colour& colour, bool, bool) override
    {
        g.fillAll (colour);
    }
};

/** Paints a button as released or pressed (the protected paint routine). */
template <typename ButtonType>
struct Painter : ButtonType
{
    using ButtonType::ButtonType;

    juce::Image paintAs (bool down)
    {
        return render (this->getWidth(), this->getHeight(), [&] (juce::Graphics& g) { this->paintButton (g, false, down); });
    }
};

/** Off content red, on content blue; off background yellow, on background green. */
void colourButton (juce::Button& button, juce::LookAndFeel& lookAndFeel, int width, int height)
{
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (width, height);
    button.setColour (juce::TextButton::textColourOffId, red);
    button.setColour (juce::TextButton::textColourOnId, blue);
    button.setColour (juce::TextButton::buttonColourId, yellow);
    button.setColour (juce::TextButton::buttonOnColourId, green);
}

int maxAlpha (const juce::Image& image, juce::Rectangle<int> area)
{
    int alpha = 0;
    countPixels (image, area, [&] (int, int, juce::Colour c) { alpha = juce::jmax (alpha, (int) c.getAlpha()); return true; });
    return alpha;
}

int inkedPixels (const juce::Image& image, juce::Rectangle<int> area, int threshold = 128)
{
    return countPixels (image, area, [&] (int, int, juce::Colour c) { return c.getAlpha() > threshold; });
}

/** Every kind of the family, built, coloured and painted the same way. */
struct Kind
{
    const char* name;
    int width, height;
    std::function<std::unique_ptr<juce::Button>()> make;
    std::function<juce::Image (juce::Button&, bool down)> paint;
};

template <typename ButtonType>
Kind kind (const char* name, std::function<void (ButtonType&)> setUp = {}, int width = 60, int height = 30)
{
    return { name, width, height,
             [setUp] {
                 auto button = std::make_unique<Painter<ButtonType>>();
                 if (setUp)
                     setUp (*button);
                 return std::unique_ptr<juce::Button> (std::move (button));
             },
             [] (juce::Button& button, bool down) { return static_cast<Painter<ButtonType>&> (button).paintAs (down); } };
}

std::vector<Kind> allKinds()
{
    return { kind<QxLib::NoticeButton> ("notice"),
             kind<QxLib::TriangleButton> ("triangle", {}, 40, 60),
             kind<QxLib::CompareButton> ("compare, compact", [] (auto& b) { b.compact = true; }),
             kind<QxLib::CompareButton> ("compare"),
             kind<QxLib::CompareCopyButton> ("copy, compact", [] (auto& b) { b.compact = true; }),
             kind<QxLib::CompareCopyButton> ("copy"),
             kind<QxLib::AnalyzerButton> ("analyser") };
}
} // namespace

TEST (CustomPaintButtons, ContentIsDrawnAtHalfAlphaWhenTheButtonOrAParentIsDisabled)
{
    NoBackground lookAndFeel;

    for (const auto& k : allKinds())
    {
        SCOPED_TRACE (k.name);
        juce::Component parent;
        auto button = k.make();
        parent.addAndMakeVisible (*button);
        colourButton (*button, lookAndFeel, k.width, k.height);

        EXPECT_EQ (maxAlpha (k.paint (*button, false), button->getLocalBounds()), 255);

        button->setEnabled (false);
        EXPECT_NEAR (maxAlpha (k.paint (*button, false), button->getLocalBounds()), 128, 1);

        button->setEnabled (true);
        parent.setEnabled (false);
        EXPECT_NEAR (maxAlpha (k.paint (*button, false), button->getLocalBounds()), 128, 1) << "parent disabled";

        button->setLookAndFeel (nullptr);
    }
}

TEST (CustomPaintButtons, PressedButtonsDrawTheirContentOnePixelLower)
{
    NoBackground lookAndFeel;

    for (const auto& k : allKinds())
    {
        if (juce::String (k.name) == "copy, compact")
            continue; // "Copy" is centred in a box one pixel shorter, so it moves by half a pixel

        SCOPED_TRACE (k.name);
        auto button = k.make();
        colourButton (*button, lookAndFeel, k.width, k.height);

        const auto released = paintedBounds (k.paint (*button, false), 100);
        const auto pressed = paintedBounds (k.paint (*button, true), 100);
        ASSERT_FALSE (released.isEmpty());
        EXPECT_EQ (pressed, released.translated (0, 1));

        button->setLookAndFeel (nullptr);
    }
}

TEST (CustomPaintButtons, OnColoursFollowTheToggleStateExceptForTheNoticeAndAnalyserButtons)
{
    FlatBackground lookAndFeel;

    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<juce::Button>()> make;
        bool toggled;
        juce::Colour expectedBackground, expectedContent;
    };

    auto notice = [] (bool on) {
        return [on] {
            auto b = std::make_unique<Painter<QxLib::NoticeButton>>();
            b->noticeOn = on;
            return std::unique_ptr<juce::Button> (std::move (b));
        };
    };
    auto analyser = [] (bool active) {
        return [active] {
            auto b = std::make_unique<Painter<QxLib::AnalyzerButton>>();
            b->analyzerActive = active;
            return std::unique_ptr<juce::Button> (std::move (b));
        };
    };
    auto triangle = [] { return std::unique_ptr<juce::Button> (std::make_unique<Painter<QxLib::TriangleButton>>()); };

    const Case cases[] = {
        { "triangle off", triangle, false, yellow, red },
        { "triangle on", triangle, true, green, blue },
        { "notice on, toggle off", notice (true), false, green, blue },
        { "notice off, toggle on", notice (false), true, yellow, red },
        { "analyser active, toggle off", analyser (true), false, green, red },
        { "analyser inactive, toggle on", analyser (false), true, green, blue },
        { "analyser inactive, toggle off", analyser (false), false, yellow, red },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto button = c.make();
        colourButton (*button, lookAndFeel, 40, 40);
        button->setToggleState (c.toggled, juce::dontSendNotification);

        const auto image = render (40, 40, [&] (juce::Graphics& g) { button->paintEntireComponent (g, false); });

        EXPECT_EQ (image.getPixelAt (1, 1), c.expectedBackground);
        const int contentPixels = countPixels (image, image.getBounds(), [&] (int, int, juce::Colour p) { return p == c.expectedContent; });
        EXPECT_GT (contentPixels, 4) << "content in " << c.expectedContent.toDisplayString (true);

        button->setLookAndFeel (nullptr);
    }
}

TEST (TriangleButton, FillsTheInnerAreaLeftByAMarginTakenFromTheWidth)
{
    NoBackground lookAndFeel;

    struct Case
    {
        const char* name;
        int width, height;
        bool square;
        juce::Rectangle<int> box; // empty: nothing painted
    };

    const Case cases[] = {
        { "40 x 20: the margin leaves no height", 40, 20, false, {} },
        { "20 x 22: a 6 x 8 inner area", 20, 22, false, { 7, 7, 6, 8 } },
        { "20 x 22, square: a box twice as high as wide", 20, 22, true, { 7, 5, 6, 12 } },
        { "40 x 60, square: fitted to the width", 40, 60, true, { 14, 18, 12, 24 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Painter<QxLib::TriangleButton> button;
        colourButton (button, lookAndFeel, c.width, c.height);
        button.square = c.square;

        const auto painted = paintedBounds (button.paintAs (false), 20);
        EXPECT_EQ (painted, c.box);
        button.setLookAndFeel (nullptr);
    }
}

TEST (TriangleButton, TheTipPointsLeftOrRight)
{
    NoBackground lookAndFeel;

    for (const bool left : { false, true })
    {
        SCOPED_TRACE (left ? "left" : "right");
        Painter<QxLib::TriangleButton> button ("", left);
        colourButton (button, lookAndFeel, 40, 60); // margin 14: the triangle fills (14, 14, 12, 32)

        const auto image = button.paintAs (false);
        const juce::Point<int> tip (left ? 15 : 24, 30), nearBaseCorner (left ? 24 : 15, 16), farCorner (left ? 15 : 24, 16);
        EXPECT_GT (image.getPixelAt (tip.x, tip.y).getAlpha(), 200);
        EXPECT_GT (image.getPixelAt (nearBaseCorner.x, nearBaseCorner.y).getAlpha(), 200);
        EXPECT_EQ (image.getPixelAt (farCorner.x, farCorner.y).getAlpha(), 0);
        button.setLookAndFeel (nullptr);
    }
}

TEST (CompareButton, CompactFormShowsTheActiveLetterStrongAndTheOtherAndTheSlashFaint)
{
    NoBackground lookAndFeel;
    Painter<QxLib::CompareButton> button ("", true);
    colourButton (button, lookAndFeel, 60, 20);

    // "A" stands around x = 15, "/" around 30, "B" around 45.
    const juce::Rectangle<int> letterA (5, 0, 20, 20), slash (27, 0, 6, 20), letterB (35, 0, 20, 20);

    for (const bool aActive : { true, false })
    {
        SCOPED_TRACE (aActive ? "A active" : "B active");
        button.aActive = aActive;
        const auto image = button.paintAs (false);

        EXPECT_EQ (maxAlpha (image, aActive ? letterA : letterB), 255);
        EXPECT_NEAR (maxAlpha (image, aActive ? letterB : letterA), 128, 1);
        const int slashAlpha = maxAlpha (image, slash); // a thin glyph: no pixel fully covered
        EXPECT_GT (slashAlpha, 60);
        EXPECT_LE (slashAlpha, 129);
    }

    button.setLookAndFeel (nullptr);
}

TEST (CompareButton, FullFormDrawsTheActiveLetterBold)
{
    NoBackground lookAndFeel;
    Painter<QxLib::CompareButton> button;
    colourButton (button, lookAndFeel, 60, 30);
    const juce::Rectangle<int> halfA (0, 0, 30, 30), halfB (30, 0, 30, 30);

    button.aActive = true;
    const auto aBold = button.paintAs (false);
    button.aActive = false;
    const auto bBold = button.paintAs (false);

    EXPECT_GT (inkedPixels (aBold, halfA), inkedPixels (bBold, halfA)) << "bold A has more ink";
    EXPECT_GT (inkedPixels (bBold, halfB), inkedPixels (aBold, halfB)) << "bold B has more ink";
    EXPECT_EQ (maxAlpha (aBold, halfB), 255) << "both letters in the content colour";

    // "A" is left-justified, "B" right-justified.
    EXPECT_LT (paintedBounds (aBold, 100).getX(), 8);
    EXPECT_GT (paintedBounds (aBold, 100).getRight(), 52);
    button.setLookAndFeel (nullptr);
}

TEST (CompareCopyButton, TheArrowPointsFromTheActiveStateToTheOther)
{
    NoBackground lookAndFeel;
    Painter<QxLib::CompareCopyButton> button;
    colourButton (button, lookAndFeel, 60, 20);

    // The arrow runs along y = 10 between x = 27 and 36; the letters stay outside x 24..39. Off the
    // shaft's rows only the head has ink.
    auto headCentre = [] (const juce::Image& image) {
        double sum = 0.0;
        int count = 0;
        countPixels (image, { 24, 0, 16, 20 }, [&] (int x, int y, juce::Colour c) {
            if (c.getAlpha() > 40 && (y <= 8 || y >= 11))
            {
                sum += x;
                ++count;
            }
            return false;
        });
        return count > 0 ? sum / count : -1.0;
    };

    button.aActive = true;
    EXPECT_GT (headCentre (button.paintAs (false)), 31.5) << "head right of the centre, at B";
    button.aActive = false;
    const auto left = headCentre (button.paintAs (false));
    EXPECT_GT (left, 0.0);
    EXPECT_LT (left, 30.0) << "head left of the centre, at A";
    button.setLookAndFeel (nullptr);
}

TEST (AnalyzerButton, RecoloursItsIconOnlyWhenTheContentColourChangesAndDrawsItInItsArea)
{
    NoBackground lookAndFeel;
    Painter<QxLib::AnalyzerButton> button;
    colourButton (button, lookAndFeel, 40, 40);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::black);

    const auto black = button.paintAs (false);
    EXPECT_GT (inkedPixels (black, black.getBounds()), 50) << "a first paint in the template's black draws the icon";
    EXPECT_TRUE (juce::Rectangle<int> (3, 6, 34, 28).contains (paintedBounds (black, 20)));

    button.setColour (juce::TextButton::textColourOffId, red);
    const auto image = button.paintAs (false);
    EXPECT_EQ (button.getIconColour(), red);
    EXPECT_GT (countPixels (image, image.getBounds(), [] (int, int, juce::Colour c) { return c == red; }), 50);

    Painter<QxLib::AnalyzerButton> noIcon ("Empty", nullptr);
    colourButton (noIcon, lookAndFeel, 40, 40);
    EXPECT_TRUE (paintedBounds (noIcon.paintAs (false)).isEmpty());

    noIcon.setLookAndFeel (nullptr);
    button.setLookAndFeel (nullptr);
}

TEST (RefreshIcon, IsABlackRingOnATransparentSquareDecodedOnce)
{
    const auto icon = QxLib::getRefreshIcon();
    ASSERT_TRUE (icon.isValid());
    EXPECT_EQ (icon.getWidth(), 120);
    EXPECT_EQ (icon.getHeight(), 120);
    EXPECT_EQ (icon.getFormat(), juce::Image::ARGB);

    for (const auto corner : { juce::Point<int> (0, 0), { 119, 0 }, { 0, 119 }, { 119, 119 } })
        EXPECT_EQ (icon.getPixelAt (corner.x, corner.y).getAlpha(), 0);

    EXPECT_EQ (icon.getPixelAt (60, 60).getAlpha(), 0) << "an open ring";

    const int opaque = countPixels (icon, icon.getBounds(), [] (int, int, juce::Colour c) { return c.getAlpha() == 255; });
    const int opaqueBlack = countPixels (icon, icon.getBounds(), [] (int, int, juce::Colour c) { return c == juce::Colour (0xff000000); });
    EXPECT_GT (opaque, 1500);
    EXPECT_EQ (opaqueBlack, opaque) << "the ring is black";

    EXPECT_TRUE (QxLib::getRefreshIcon() == icon) << "the cached image is shared";
}
