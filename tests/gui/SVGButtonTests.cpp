// SVG buttons (icon colour, the shared recolouring, pressed and toggled drawing, the built-in
// icons, the spinning refresh button) and the panel button's frame and bars.
#include <gtest/gtest.h>

#include "gui/IconRecolouring.h"
#include "gui/PanelButton.h"
#include "gui/SVGButton.h"
#include "support/MessageLoop.h"
#include "support/RenderProbe.h"

#include <cmath>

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

namespace
{
/** Draws no button background, so that only a button's own content is painted. */
struct NoBackground : juce::LookAndFeel_V4
{
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
};

/** The topmost row holding a strongly red pixel (the icon drawn in red), -1 if none. */
int topOfRed (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getRed() > 200 && c.getGreen() < 60 && c.getAlpha() > 200)
                return y;
    return -1;
}

/** A button with a transparent background and its icon in red, on and off. */
template <typename ButtonType>
void paintIconRed (ButtonType& button)
{
    button.setSize (30, 30);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffff0000));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffff0000));
}

juce::Image paintButton (juce::Component& button)
{
    return render (button.getWidth(), button.getHeight(), [&] (juce::Graphics& g) { button.paintEntireComponent (g, false); });
}

bool isRed (juce::Colour c)
{
    return c.getRed() > 200 && c.getGreen() < 60 && c.getAlpha() > 150;
}
} // namespace

TEST (SVGButton, RecoloursTheIconOnlyWhenTheContentColourChanges)
{
    const char svg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                       "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#000000\"/></svg>";
    const auto iconTemplate = juce::Drawable::createFromImageData (svg, sizeof (svg) - 1);
    ASSERT_NE (iconTemplate, nullptr);

    std::unique_ptr<juce::Drawable> coloured;
    juce::Colour iconColour (0xff000000);

    EXPECT_FALSE (QxLib::updateRecolouredIcon (iconTemplate.get(), coloured, iconColour, juce::Colour (0xff000000)));
    EXPECT_EQ (coloured, nullptr) << "black needs no copy";

    EXPECT_TRUE (QxLib::updateRecolouredIcon (iconTemplate.get(), coloured, iconColour, juce::Colour (0xff00ff00)));
    ASSERT_NE (coloured, nullptr);
    const auto* firstCopy = coloured.get();
    EXPECT_EQ (iconColour, juce::Colour (0xff00ff00));
    const auto image = render (10, 10, [&] (juce::Graphics& g) { coloured->draw (g, 1.0f); });
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (0xff00ff00));

    EXPECT_FALSE (QxLib::updateRecolouredIcon (iconTemplate.get(), coloured, iconColour, juce::Colour (0xff00ff00)));
    EXPECT_EQ (coloured.get(), firstCopy) << "the same colour keeps the copy";
}

TEST (SVGButton, PressedAndToggledButtonsDrawTheIconOnePixelLower)
{
    struct Case
    {
        const char* name;
        bool toggled, drawAsDownWhenToggled, pressed;
        int shift;
    };

    const Case cases[] = {
        { "released", false, false, false, 0 },
        { "pressed", false, false, true, 1 },
        { "toggled", true, false, false, 0 },
        { "toggled, drawn as down", true, true, false, 1 },
        { "drawn as down but off", false, true, false, 0 },
    };

    QxLib::OptionsButton reference;
    paintIconRed (reference);
    const int top = topOfRed (paintButton (reference));
    ASSERT_GT (top, 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QxLib::OptionsButton button;
        paintIconRed (button);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.drawAsDownWhenToggled = c.drawAsDownWhenToggled;
        if (c.pressed)
            button.setState (juce::Button::buttonDown);

        EXPECT_EQ (topOfRed (paintButton (button)), top + c.shift);
    }
}

TEST (SVGButton, EveryKindDrawsItsIconInTheTextColour)
{
    QxLib::OptionsButton options;
    QxLib::RefreshButton refresh;
    QxLib::AuxSendButton auxSend;
    QxLib::FreezeButton freeze;

    const std::pair<QxLib::SVGButton*, const char*> buttons[] = {
        { &options, "options" }, { &refresh, "refresh" }, { &auxSend, "aux-send" }, { &freeze, "freeze" }
    };

    NoBackground lookAndFeel;

    for (auto [button, name] : buttons)
    {
        SCOPED_TRACE (name);
        paintIconRed (*button);
        button->setLookAndFeel (&lookAndFeel);
        button->setSize (60, 60);
        const auto image = paintButton (*button);

        const auto red = countPixels (image, image.getBounds(), [] (int, int, juce::Colour c) { return isRed (c); });
        EXPECT_GT (red, 200) << "the icon is drawn in the text colour";
        const auto bounds = paintedBounds (image, 150);
        EXPECT_TRUE (juce::Rectangle<int> (4, 4, 52, 52).contains (bounds)) << bounds.toString();
        EXPECT_EQ (button->getName(), "SVGButton");

        button->setLookAndFeel (nullptr);
    }
}

TEST (RefreshButton, SpinsInFortyMillisecondStepsAboutItsCentre)
{
    QxLib::RefreshButton button;
    paintIconRed (button);
    EXPECT_FALSE (button.isTimerRunning());
    EXPECT_EQ (button.angle, 0.0f);

    button.setSpinning (true);
    EXPECT_TRUE (button.isTimerRunning());
    EXPECT_EQ (button.getTimerInterval(), 40);
    ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return button.angle > 0.0f; })) << "the timer turns it";

    // A second start changes nothing: the rotation goes on from where it is.
    button.stopTimer();
    const auto angle = button.angle;
    const auto transform = button.iconTransform;
    button.startTimer (40);
    button.setSpinning (true);
    EXPECT_EQ (button.angle, angle);
    EXPECT_TRUE (button.iconTransform == transform);

    // Five steps from upright are a quarter turn clockwise about (15, 15).
    button.setSpinning (false);
    for (int i = 0; i < 5; ++i)
        button.timerCallback();
    EXPECT_NEAR (button.angle, juce::MathConstants<float>::halfPi, 1.0e-5f);
    auto p = juce::Point<float> (30.0f, 15.0f).transformedBy (button.iconTransform);
    EXPECT_NEAR (p.x, 15.0f, 1.0e-4f);
    EXPECT_NEAR (p.y, 30.0f, 1.0e-4f);

    // The icon's gap (upper right when upright) has moved to the lower right.
    const auto quarter = paintButton (button);
    button.iconTransform = {};
    const auto upright = paintButton (button);
    const auto onRing = [] (float degrees)
    {
        const auto a = juce::degreesToRadians (degrees);
        return juce::Point<int> (juce::roundToInt (15.0f + 7.3f * std::cos (a)), juce::roundToInt (15.0f + 7.3f * std::sin (a)));
    };
    const auto gap = onRing (-25.0f), belowRight = onRing (65.0f);
    EXPECT_FALSE (isRed (upright.getPixelAt (gap.x, gap.y)));
    EXPECT_TRUE (isRed (upright.getPixelAt (belowRight.x, belowRight.y)));
    EXPECT_TRUE (isRed (quarter.getPixelAt (gap.x, gap.y)));
    EXPECT_FALSE (isRed (quarter.getPixelAt (belowRight.x, belowRight.y)));

    // Twenty steps are a full turn.
    button.angle = 0.0f;
    for (int i = 0; i < 20; ++i)
        button.timerCallback();
    EXPECT_NEAR (button.angle, juce::MathConstants<float>::twoPi, 1.0e-5f);
    const auto full = paintButton (button);
    EXPECT_EQ (countPixels (full, full.getBounds(), [&] (int x, int y, juce::Colour c) { return ! PelmoraTest::nearlyEqual (c, upright.getPixelAt (x, y), 8); }), 0);

    // Stopping a button that is not spinning does nothing; stopping a spinning one sets it upright.
    button.setSpinning (false);
    EXPECT_NE (button.angle, 0.0f);
    button.setSpinning (true);
    button.setSpinning (false);
    EXPECT_FALSE (button.isTimerRunning());
    EXPECT_EQ (button.angle, 0.0f);
    EXPECT_TRUE (button.iconTransform.isIdentity());
}

TEST (PanelButton, DrawsItsFrameAndTheFlaggedBarsInTheTextColour)
{
    // 40 x 30: frame (5, 5, 29, 20); bars left x 7-8, right x 30-31, top y 7-8, bottom y 16-17.
    const juce::Point<int> left (8, 12), right (31, 12), top (20, 8), bottom (20, 17);
    const juce::Point<int> frameTop (20, 5), frameLeft (5, 12), frameRight (33, 12), frameBottom (20, 24);
    const juce::Colour off (0xffff0000), on (0xff0000ff);

    struct Case
    {
        const char* name;
        bool l, r, t, b;
        bool toggled, pressed, disabled, parentDisabled;
        juce::Colour colour;
        int shift;
        juce::uint8 alpha;
    };

    const Case cases[] = {
        { "no bars", false, false, false, false, false, false, false, false, off, 0, 255 },
        { "left", true, false, false, false, false, false, false, false, off, 0, 255 },
        { "right", false, true, false, false, false, false, false, false, off, 0, 255 },
        { "top", false, false, true, false, false, false, false, false, off, 0, 255 },
        { "bottom", false, false, false, true, false, false, false, false, off, 0, 255 },
        { "all, toggled", true, true, true, true, true, false, false, false, on, 1, 255 },
        { "pressed", true, false, true, false, false, true, false, false, off, 1, 255 },
        { "disabled", false, true, false, true, false, false, true, false, off, 0, 128 },
        { "in a disabled parent", true, true, false, false, false, false, false, true, off, 0, 128 },
    };

    NoBackground lookAndFeel;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component parent;
        QxLib::PanelButton button ("bars", c.l, c.r, c.t, c.b);
        button.setLookAndFeel (&lookAndFeel);
        parent.addAndMakeVisible (button);
        button.setSize (40, 30);
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button.setColour (juce::TextButton::textColourOffId, off);
        button.setColour (juce::TextButton::textColourOnId, on);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        if (c.pressed)
            button.setState (juce::Button::buttonDown);
        button.setEnabled (! c.disabled);
        parent.setEnabled (! c.parentDisabled);

        const auto image = paintButton (button);
        const auto drawn = [&] (juce::Point<int> p) { return image.getPixelAt (p.x, p.y + c.shift); };
        const auto expected = c.colour.withAlpha (c.alpha);
        const int tolerance = c.alpha < 255 ? 3 : 1; // premultiplied pixels lose precision

        for (auto p : { frameTop, frameLeft, frameRight, frameBottom })
            EXPECT_TRUE (PelmoraTest::nearlyEqual (drawn (p), expected, tolerance)) << p.toString() << " " << drawn (p).toDisplayString (true);

        const std::pair<juce::Point<int>, bool> bars[] = { { left, c.l }, { right, c.r }, { top, c.t }, { bottom, c.b } };
        for (auto [p, shown] : bars)
        {
            if (shown)
            {
                EXPECT_TRUE (PelmoraTest::nearlyEqual (drawn (p), expected, tolerance)) << "bar at " << p.toString();
            }
            else
            {
                EXPECT_EQ (drawn (p).getAlpha(), 0) << "no bar at " << p.toString();
            }
        }

        if (c.shift != 0)
        {
            EXPECT_EQ (image.getPixelAt (frameTop.x, frameTop.y).getAlpha(), 0) << "the frame moved down";
        }
    }
}
