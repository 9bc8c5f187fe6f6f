// The About box: its layout, what it paints, the text panel, hiding through the switcher and the
// two buttons (update check with the processor's identity, web page through the launcher).
#include <gtest/gtest.h>

#include "editor/AboutBox.h"
#include "extras/ComponentSwitcher.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"
#include "support/TestProductProcessor.h"

#include <mutex>

using namespace PelmoraTest;

namespace
{
struct AboutProcessor : TestProductProcessor
{
    juce::String getVersion() override { return "1.0.109"; }
    juce::String getAdditionalAboutText() override { return "\nMade for testing"; }
};

bool isWhite (juce::Colour c) { return c.getAlpha() > 200 && c.getRed() > 235 && c.getGreen() > 235 && c.getBlue() > 235; }

struct AboutBoxTest : ::testing::Test
{
    AboutBoxTest()
    {
        logo.setPath ([] { juce::Path p; p.addRectangle (0.0f, 0.0f, 10.0f, 10.0f); return p; }());
        logo.setFill (juce::Colours::red);

        service.address = "https://updates.example/check.php";
        service.fetch = [this] (const juce::URL& url)
        {
            std::lock_guard<std::mutex> lock (mutex);
            fetched.add (url.toString (true));
            return juce::String ("some other answer");
        };
        service.launch = [this] (const juce::URL& url)
        {
            launched.add (url.toString (true));
            return true;
        };
    }

    std::unique_ptr<QxLib::AboutBox> makeBox (QxLib::QXAudioProcessor* p, QxLib::ComponentSwitcher* s = nullptr)
    {
        auto box = std::make_unique<QxLib::AboutBox> (s, &logo, p, service, "https://www.example.org/pelmora");
        box->setSize (400, 320);
        return box;
    }

    juce::StringArray getFetched()
    {
        std::lock_guard<std::mutex> lock (mutex);
        return fetched;
    }

    AboutProcessor processor;
    juce::DrawablePath logo;
    QxLib::UpdateService service;
    std::mutex mutex;
    juce::StringArray fetched, launched;
};
} // namespace

TEST_F (AboutBoxTest, PlacesItsButtonsByEighthsAndThirtySecondths)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> update, web;
    };

    for (const auto& c : { Case { 400, 320, { 150, 190, 100, 20 }, { 100, 270, 200, 30 } },
                           Case { 333, 100, { 124, 59, 83, 6 }, { 83, 84, 166, 9 } },
                           Case { 400, 31, { 150, 18, 100, 0 }, { 100, 26, 200, 0 } } })
    {
        auto box = makeBox (&processor);
        box->setSize (c.w, c.h);
        EXPECT_EQ (box->getUpdateButton().getBounds(), c.update) << c.w << " x " << c.h;
        EXPECT_EQ (box->getWebButton().getBounds(), c.web) << c.w << " x " << c.h;
    }

    juce::Component first, second;
    QxLib::AboutBox::layoutButtonPair ({ 50, 60, 400, 320 }, first, second);
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (100, 230, 200, 30));
    EXPECT_EQ (second.getBounds(), juce::Rectangle<int> (100, 270, 200, 30));
}

TEST_F (AboutBoxTest, PaintsTheGradientLogoAndWhiteText)
{
    auto box = makeBox (&processor);
    const auto image = render (400, 320, [&] (juce::Graphics& g) { box->paintEntireComponent (g, false); });

    // Just inside the outline (which lays the same translucent fill over the edge once more).
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (10, 1), juce::Colour (0xe660bcff), 3)) << image.getPixelAt (10, 1).toString();
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (10, 318), juce::Colour (0xe66048ff), 3)) << image.getPixelAt (10, 318).toString();
    EXPECT_GT (image.getPixelAt (10, 0).getAlpha(), 0xf0) << "the outline doubles the fill";

    // The square logo, fitted and centred into the upper third: x 147..253, y 0..106.
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (200, 50), juce::Colours::red, 3));
    EXPECT_FALSE (nearlyEqual (image.getPixelAt (120, 50), juce::Colours::red, 60));

    // White text in the text band (h / 4 = 80 down, above the update button at y 190).
    const auto textPixels = countPixels (image, { 0, 80, 400, 105 }, [] (int, int, juce::Colour c) { return isWhite (c); });
    EXPECT_GT (textPixels, 150);
    EXPECT_EQ (countPixels (image, { 0, 215, 400, 50 }, [] (int, int, juce::Colour c) { return isWhite (c); }), 0)
        << "nothing white between the buttons";

    // Without a processor the box itself paints nothing.
    auto empty = makeBox (nullptr);
    const auto blank = render (400, 320, [&] (juce::Graphics& g) { empty->paint (g); });
    EXPECT_TRUE (paintedBounds (blank).isEmpty());
}

TEST_F (AboutBoxTest, TextPanelIsTranslucentWhiteWithBlackText)
{
    QxLib::TextPanelComponent panel ("Some Text");
    panel.setSize (200, 40);
    const auto image = render (200, 40, [&] (juce::Graphics& g) { panel.paintEntireComponent (g, false); });

    EXPECT_TRUE (nearlyEqual (image.getPixelAt (3, 3), juce::Colour (0xe6ffffff), 2)) << image.getPixelAt (3, 3).toString();
    EXPECT_GT (image.getPixelAt (0, 0).getAlpha(), 0xf0) << "the outline in the same colour over the fill";
    EXPECT_TRUE (isWhite (image.getPixelAt (0, 20)));
    const auto dark = [] (int, int, juce::Colour c) { return c.getAlpha() > 200 && c.getBrightness() < 0.3f; };
    EXPECT_GT (countPixels (image, { 60, 10, 80, 20 }, dark), 20) << "black text in the middle";
    EXPECT_EQ (countPixels (image, { 0, 0, 10, 40 }, dark), 0) << "the 10-pixel margin stays clear";
}

TEST_F (AboutBoxTest, PressOnTheBoxHidesItAndTheButtonsKeepItShown)
{
    PELMORA_REQUIRE_DISPLAY(); // the update check shows its wait window on the desktop

    juce::Component parent;
    parent.setBounds (0, 0, 600, 500);
    QxLib::ComponentSwitcher switcher;
    auto box = makeBox (&processor, &switcher);
    parent.addChildComponent (*box);
    switcher.addPage (*box, { 100, 100, 400, 320 }, false);

    auto settle = [&] { ASSERT_TRUE (runMessageLoopUntil ([&] { return ! switcher.isTimerRunning(); })); };
    switcher.showComponent (box.get());
    settle();
    ASSERT_TRUE (switcher.isCurrentComponent (box.get()));

    click (box->getWebButton());
    EXPECT_EQ (launched, juce::StringArray ("https://www.example.org/pelmora"));
    EXPECT_TRUE (switcher.isCurrentComponent (box.get()));

    click (box->getUpdateButton());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! getFetched().isEmpty(); }));
    EXPECT_EQ (getFetched(), juce::StringArray ("https://updates.example/check.php?app=TestProduct&version=10109&add=&platform=linux"));
    EXPECT_TRUE (switcher.isCurrentComponent (box.get()));

    // The answer has arrived once the check's wait window is gone, and it shows nothing.
    const auto visibleWindows = []
    {
        juce::StringArray names;

        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* w = juce::TopLevelWindow::getTopLevelWindow (i); w->isVisible())
                names.add (w->getName());

        return names;
    };
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! visibleWindows().contains ("Check for Updates..."); }));
    EXPECT_TRUE (visibleWindows().isEmpty()) << visibleWindows().joinIntoString (", ");

    const auto inside = juce::Point<float> (20.0f, 20.0f);
    box->mouseDown (mouseEvent (*box, inside, leftButton));
    settle();
    EXPECT_FALSE (switcher.isCurrentComponent (box.get()));
    EXPECT_FALSE (box->isVisible());
    EXPECT_EQ (launched.size(), 1);
}
