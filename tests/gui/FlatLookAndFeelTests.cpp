#include <gtest/gtest.h>

#include "gui/DefaultLookAndFeel.h"
#include "gui/FlatLookAndFeel.h"
#include "gui/SliderExtension.h"
#include "processor/GuiIdentifiers.h"
#include "processor/SkinColourIdentifiers.h"
#include "support/Display.h"
#include "support/RenderProbe.h"

using QxLib::FlatLookAndFeel;
using namespace PelmoraTest;
namespace Ids = QxLib::SkinColourIds;

namespace
{
bool isPainted (juce::Colour c) { return c.getAlpha() > 0; }

/** Records the shapes the flat look-and-feel asks for and draws them as usual. */
struct ShapeRecorder : FlatLookAndFeel
{
    struct Shape
    {
        juce::Rectangle<float> area;
        juce::Colour colour;
        bool outlined, connectedLeft, connectedRight, connectedTop, connectedBottom, pressed;
        float cornerSize;
    };

    void drawButtonShape (juce::Graphics& g, float x, float y, float w, float h, const juce::Colour& colour, bool outlined,
                          float cornerSize, bool cl, bool cr, bool ct, bool cb, bool pressed) override
    {
        shapes.push_back ({ { x, y, w, h }, colour, outlined, cl, cr, ct, cb, pressed, cornerSize });
        FlatLookAndFeel::drawButtonShape (g, x, y, w, h, colour, outlined, cornerSize, cl, cr, ct, cb, pressed);
    }

    std::vector<Shape> shapes;
};
} // namespace

TEST (FlatLookAndFeel, PressedButtonTextSitsOnePixelLower)
{
    FlatLookAndFeel lookAndFeel;
    juce::TextButton button ("Hg");
    button.setSize (80, 30);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::black);

    const auto text = [&] (bool pressed)
    { return paintedBounds (render (80, 30, [&] (juce::Graphics& g) { lookAndFeel.drawButtonText (g, button, false, pressed); })); };

    const auto up = text (false);
    const auto down = text (true);
    ASSERT_FALSE (up.isEmpty());
    EXPECT_EQ (down, up.translated (0, 1));
}

TEST (FlatLookAndFeel, ButtonsNarrowerOrLowerThanFivePixelsShowNoText)
{
    FlatLookAndFeel lookAndFeel;

    for (auto size : { juce::Point<int> (4, 30), juce::Point<int> (80, 4) })
    {
        juce::TextButton button ("WWW");
        button.setSize (size.x, size.y);
        const auto image = render (size.x, size.y, [&] (juce::Graphics& g) { lookAndFeel.drawButtonText (g, button, false, false); });
        EXPECT_TRUE (paintedBounds (image).isEmpty()) << size.toString();
    }
}

TEST (FlatLookAndFeel, ButtonBackgroundIsUnoutlinedAndFollowsEnabledState)
{
    ShapeRecorder lookAndFeel;
    juce::TextButton button ("b");
    button.setSize (60, 24);
    button.setConnectedEdges (juce::Button::ConnectedOnRight | juce::Button::ConnectedOnTop);
    const juce::Colour colour (0xff2c7eba);

    render (60, 24, [&] (juce::Graphics& g) { lookAndFeel.drawButtonBackground (g, button, colour, true, true); });
    button.setEnabled (false);
    render (60, 24, [&] (juce::Graphics& g) { lookAndFeel.drawRoundButtonBackground (g, button, colour, false, false); });

    ASSERT_EQ (lookAndFeel.shapes.size(), 2u);
    const auto& pressed = lookAndFeel.shapes[0];
    EXPECT_FALSE (pressed.outlined);
    EXPECT_TRUE (pressed.pressed);
    EXPECT_EQ (pressed.cornerSize, 3.0f);
    EXPECT_EQ (pressed.colour, colour.withMultipliedSaturation (0.9f).contrasting (0.1f)) << "highlight only contrasts";
    EXPECT_FALSE (pressed.connectedLeft);
    EXPECT_TRUE (pressed.connectedRight);
    EXPECT_TRUE (pressed.connectedTop);

    const auto& round = lookAndFeel.shapes[1];
    EXPECT_EQ (round.cornerSize, 7.0f);
    EXPECT_EQ (round.colour, colour.withMultipliedSaturation (0.9f).withMultipliedAlpha (0.5f));
}

TEST (FlatLookAndFeel, CentredTickShowsOnlyTheBoxInTheMiddle)
{
    FlatLookAndFeel lookAndFeel;
    juce::ToggleButton button ("Hello world");
    button.setSize (120, 30);
    button.setToggleState (true, juce::dontSendNotification);
    button.setColour (juce::ToggleButton::textColourId, juce::Colours::black);

    const auto draw = [&]
    { return paintedBounds (render (120, 30, [&] (juce::Graphics& g) { lookAndFeel.drawToggleButton (g, button, false, false); })); };

    const auto withText = draw();
    EXPECT_LT (withText.getX(), 10) << "the box sits on the left";
    EXPECT_GT (withText.getRight(), 60) << "the text follows it";

    button.getProperties().set (QxLib::GuiIds::DrawToggleButtonCentredTick, true);
    const auto centred = draw();

    // side = max (0.5 * 30, 1.1 * 15) = 16.5; the box starts at (120 - 16.5) / 2 = 51.75 and its
    // shape is 4 pixels smaller than the box.
    EXPECT_GE (centred.getX(), 51);
    EXPECT_LE (centred.getRight(), 65);
    EXPECT_GE (centred.getWidth(), 10);
}

TEST (FlatLookAndFeel, DisabledTickBoxIsDrawnAtHalfOpacity)
{
    FlatLookAndFeel lookAndFeel;
    juce::ToggleButton button;
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff2c7eba));

    const auto box = [&] (bool enabled)
    {
        return render (30, 30, [&] (juce::Graphics& g) { lookAndFeel.drawTickBox (g, button, 0, 0, 30, 30, false, enabled, false, false); })
            .getPixelAt (13, 14);
    };

    EXPECT_EQ (box (true).getAlpha(), 255);
    EXPECT_NEAR ((int) box (false).getAlpha(), 128, 2);
}

TEST (FlatLookAndFeel, RotaryKnobLimitsAndValueArcOrigin)
{
    FlatLookAndFeel lookAndFeel;

    struct ExtendedSlider : juce::Slider, QxLib::SliderExtension
    {
    };

    ExtendedSlider slider;
    slider.setSliderStyle (juce::Slider::Rotary);
    slider.setRange (0.0, 1.0);

    const auto knob = [&] (int size, float position)
    {
        return render (size, size, [&] (juce::Graphics& g)
                       { lookAndFeel.drawRotarySlider (g, 0, 0, size, size, position, -2.5f, 2.5f, slider); });
    };

    EXPECT_TRUE (paintedBounds (knob (18, 1.0f)).isEmpty()) << "radius 6 draws nothing";
    EXPECT_FALSE (paintedBounds (knob (20, 1.0f)).isEmpty()) << "radius 7 draws the knob";

    // In a 40-pixel knob (radius 17) the value arc is the only thing above the centre farther
    // than 17.8 pixels from it.
    const auto arcPixels = [&] (bool rightHalf)
    {
        const auto image = knob (40, 1.0f);
        return countPixels (image, { rightHalf ? 21 : 0, 0, rightHalf ? 19 : 19, 20 }, [] (int x, int y, juce::Colour c)
                            { return isPainted (c) && juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom ({ 20.0f, 20.0f }) > 17.8f; });
    };

    struct Case
    {
        double doubleClickValue, origin;
        bool leftArc, rightArc;
    };

    const Case cases[] = {
        { 0.0, QxLib::SliderExtension::unsetOrigin, true, true }, // from the start angle
        { 1.0, QxLib::SliderExtension::unsetOrigin, false, false }, // origin at the value: empty arc
        { 1.0, 0.5, false, true }, // the extension's origin wins
    };

    for (const auto& c : cases)
    {
        slider.setDoubleClickReturnValue (true, c.doubleClickValue);
        slider.originValue = c.origin;
        EXPECT_EQ (arcPixels (false) > 0, c.leftArc) << c.doubleClickValue << " " << c.origin;
        EXPECT_EQ (arcPixels (true) > 0, c.rightArc) << c.doubleClickValue << " " << c.origin;
    }
}

TEST (FlatLookAndFeel, TabsFormOneJoinedBarWithTheFrontTabPressed)
{
    ShapeRecorder lookAndFeel;
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    bar.setLookAndFeel (&lookAndFeel);

    for (auto* name : { "One", "Two", "Three" })
        bar.addTab (name, juce::Colour (0xff8095e5), -1);

    bar.setBounds (0, 0, 300, 30);
    bar.setCurrentTabIndex (1);
    bar.getProperties().set (QxLib::GuiIds::TabbedButtonBarInactiveColour, (juce::int64) 0xffd3d3d3);

    std::vector<juce::Image> images;

    for (int i = 0; i < 3; ++i)
    {
        auto& tab = *bar.getTabButton (i);
        images.push_back (render (tab.getWidth(), tab.getHeight(), [&] (juce::Graphics& g) { lookAndFeel.drawTabButton (tab, g, false, false); }));
    }

    bar.setLookAndFeel (nullptr);

    ASSERT_EQ (lookAndFeel.shapes.size(), 3u);
    const auto& first = lookAndFeel.shapes[0];
    const auto& front = lookAndFeel.shapes[1];
    const auto& last = lookAndFeel.shapes[2];
    EXPECT_TRUE (! first.connectedLeft && first.connectedRight && ! first.pressed);
    EXPECT_TRUE (front.connectedLeft && front.connectedRight && front.pressed);
    EXPECT_TRUE (last.connectedLeft && ! last.connectedRight && ! last.pressed);
    EXPECT_FALSE (first.outlined || front.outlined || last.outlined);

    // The inactive colour replaces the background of every tab but the front one.
    EXPECT_EQ (first.colour, juce::Colour (0xffd3d3d3).withMultipliedSaturation (0.9f));
    EXPECT_EQ (front.colour, juce::Colour (0xff8095e5).withMultipliedSaturation (0.9f));

    // Outer corners are round, the joins square.
    const auto& firstImage = images[0];
    const auto& lastImage = images[2];
    EXPECT_LT (firstImage.getPixelAt (1, 1).getAlpha(), 128);
    EXPECT_GT (firstImage.getPixelAt (firstImage.getWidth() - 2, 1).getAlpha(), 200);
    EXPECT_GT (lastImage.getPixelAt (0, 1).getAlpha(), 200);
    EXPECT_LT (lastImage.getPixelAt (lastImage.getWidth() - 2, 1).getAlpha(), 128);

    EXPECT_EQ (lookAndFeel.getTabButtonOverlap (30), 0);
    EXPECT_EQ (lookAndFeel.getTabButtonSpaceAroundImage(), 0);
}

TEST (FlatLookAndFeel, ResizerBarsAndCornerResizer)
{
    FlatLookAndFeel lookAndFeel;

    const auto bar = [&] (bool over)
    { return render (10, 60, [&] (juce::Graphics& g) { lookAndFeel.drawStretchableLayoutResizerBar (g, 10, 60, true, over, false); }); };

    EXPECT_EQ (bar (true).getPixelAt (0, 0), juce::Colour (0xff0000ff));
    EXPECT_FALSE (isPainted (bar (false).getPixelAt (0, 0)));

    // Dots of radius 3 at 30 - 15, 30 and 30 + 15 along the bar.
    const auto idle = bar (false);

    for (auto y : { 15, 30, 45 })
        EXPECT_EQ (idle.getPixelAt (5, y).getAlpha(), 255) << y;

    EXPECT_FALSE (isPainted (idle.getPixelAt (5, 22)));
}

TEST (FlatLookAndFeel, AlertWindowIsSkinnedAndGrowsBy25Pixels)
{
    PELMORA_REQUIRE_DISPLAY(); // alert windows are desktop windows from their construction
    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    store->setColour (Ids::FlatDesign_Default_Background, juce::Colour (0xff123456));
    store->getReferenceBroadcaster().dispatchPendingMessages();

    FlatLookAndFeel lookAndFeel;
    juce::Desktop::getInstance().setDefaultLookAndFeel (&lookAndFeel);

    for (int numButtons : { 1, 2, 3 })
    {
        SCOPED_TRACE (numButtons);
        std::unique_ptr<juce::AlertWindow> plain (lookAndFeel.LookAndFeel_V2::createAlertWindow (
            "Title", "A message", "One", "Two", "Three", juce::MessageBoxIconType::InfoIcon, numButtons, nullptr));
        std::unique_ptr<juce::AlertWindow> flat (lookAndFeel.createAlertWindow (
            "Title", "A message", "One", "Two", "Three", juce::MessageBoxIconType::InfoIcon, numButtons, nullptr));

        EXPECT_EQ (flat->getBounds(), plain->getBounds().expanded (25));
        EXPECT_EQ (flat->getNumCustomComponents(), 0);
        EXPECT_EQ (flat->findColour (juce::AlertWindow::backgroundColourId), juce::Colour (0xff123456));
        EXPECT_EQ (flat->findColour (juce::AlertWindow::textColourId), juce::Colour (0xff000000));
        EXPECT_EQ (flat->findColour (juce::AlertWindow::outlineColourId), juce::Colour (0xff000000));

        ASSERT_EQ (flat->getNumButtons(), numButtons);

        for (int i = 0; i < numButtons; ++i)
        {
            auto* flatButton = dynamic_cast<juce::TextButton*> (flat->getChildComponent (flat->getNumChildComponents() - numButtons + i));
            auto* plainButton = dynamic_cast<juce::TextButton*> (plain->getChildComponent (plain->getNumChildComponents() - numButtons + i));
            ASSERT_TRUE (flatButton != nullptr && plainButton != nullptr);
            EXPECT_EQ (flatButton->getPosition(), plainButton->getPosition() + juce::Point<int> (25, 40)) << i;
        }
    }

    juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
    EXPECT_EQ (lookAndFeel.getAlertWindowButtonHeight(), 40);
    EXPECT_EQ (lookAndFeel.getAlertWindowTitleFont().getHeight(), 18.0f);
    EXPECT_TRUE (lookAndFeel.getAlertWindowTitleFont().isBold());
    EXPECT_EQ (lookAndFeel.getAlertWindowMessageFont().getHeight(), 16.0f);
    EXPECT_EQ (lookAndFeel.getAlertWindowFont().getHeight(), 14.0f);
}

TEST (FlatLookAndFeel, AlertIconShrinksWithExtraComponentsOrThreeButtons)
{
    PELMORA_REQUIRE_DISPLAY();
    FlatLookAndFeel lookAndFeel;
    juce::AlertWindow window ("", "", juce::MessageBoxIconType::InfoIcon);
    window.setSize (400, 200);
    window.setColour (juce::AlertWindow::backgroundColourId, juce::Colours::white);

    // The icon circle spans (size / -10) .. (size / -10 + size); row is its centre row.
    const auto iconRight = [&] (int textAreaHeight, int row)
    {
        const auto image = render (400, 200, [&] (juce::Graphics& g)
                                   {
                                       juce::TextLayout layout;
                                       lookAndFeel.drawAlertBox (g, window, { 0, 0, 300, textAreaHeight }, layout);
                                   });
        int right = 0;

        for (int x = 0; x < 200; ++x)
            if (image.getPixelAt (x, row).getBlue() != image.getPixelAt (x, row).getRed())
                right = x;

        return right;
    };

    EXPECT_NEAR (iconRight (20, -13 + 65), -13 + 130, 1) << "min (198 + 20, 130)";

    window.addTextEditor ("e", "");
    EXPECT_NEAR (iconRight (20, -7 + 35), -7 + 70, 1) << "at most the text area height + 50";
}

TEST (FlatLookAndFeel, InstallingTheDefaultCarriesTheSkinsButtonColourBinding)
{
    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    const juce::Colour skinned (0xff336699);

    QxLib::QXLookAndFeel processorDefault;
    QxLib::installDefaultLookAndFeel (&processorDefault);
    store->registerColour (Ids::Button_Colour, Ids::ToolTipColourGroup, skinned);
    store->addColourBinding (juce::TextButton::buttonColourId, Ids::Button_Colour);
    store->addColourBinding (juce::ComboBox::buttonColourId, Ids::Button_Colour);
    EXPECT_EQ (processorDefault.findColour (juce::TextButton::buttonColourId), skinned);

    // A flat look-and-feel installed by hand starts from its constructor's light grey ...
    FlatLookAndFeel unbound;
    juce::Desktop::getInstance().setDefaultLookAndFeel (&unbound);
    EXPECT_EQ (unbound.findColour (juce::TextButton::buttonColourId), juce::Colour (0xffd3d3d3));

    // ... the installer applies the skin's bindings at once.
    FlatLookAndFeel editorDefault;
    QxLib::installDefaultLookAndFeel (&editorDefault);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &editorDefault);
    EXPECT_EQ (editorDefault.findColour (juce::TextButton::buttonColourId), skinned);
    EXPECT_EQ (editorDefault.findColour (juce::ComboBox::buttonColourId), skinned);

    juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
}
