#include <gtest/gtest.h>

#include "gui/ColourSelectorBox.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/RenderProbe.h"

using QxLib::ColourSelectorBox;
using namespace PelmoraTest;

namespace
{
struct ChangeCount : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** A box with a listener; delivers its change messages on demand. */
struct ColourSelectorBoxTest : ::testing::Test
{
    ColourSelectorBox box { juce::Colour (0xff2c7eba), "Slider_Colour", false };
    ChangeCount changes;

    void SetUp() override
    {
        box.setSize (40, 30);
        box.addChangeListener (&changes);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        runMessageLoopUntil ([this] { return box.getOpenSelector() == nullptr; });
        box.removeChangeListener (&changes);
    }

    int deliveredChanges()
    {
        box.dispatchPendingMessages();
        return changes.count;
    }
};
} // namespace

TEST_F (ColourSelectorBoxTest, PaintsACheckerboardInsideABlackFrame)
{
    box.setColour (juce::Colour (0x80ff0000));
    EXPECT_EQ (deliveredChanges(), 0) << "setColour tells no listener";

    const auto image = render (40, 30, [this] (juce::Graphics& g) { box.paint (g); });
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (39, 29), juce::Colours::black);

    const auto first = juce::Colour (0xffdddddd).overlaidWith (juce::Colour (0x80ff0000));
    const auto second = juce::Colours::white.overlaidWith (juce::Colour (0x80ff0000));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (5, 5), first));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (15, 5), second));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (15, 15), first));
}

TEST_F (ColourSelectorBoxTest, CopyAndPasteGoThroughTheClipboardAsHexText)
{
    PELMORA_REQUIRE_DISPLAY();

    box.menuItemChosen (ColourSelectorBox::copyItem);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), juce::String ("ff2c7eba"));
    EXPECT_EQ (deliveredChanges(), 0);

    struct Case
    {
        const char* clipboard;
        juce::uint32 colour;
    };

    const Case cases[] = {
        { "FF00FF00", 0xff00ff00 },   // upper case is accepted
        { "ff2c7eba", 0xff2c7eba },
        { "only e", 0x0000000e },     // non-hex characters are skipped
        { "xyz", 0x00000000 },        // no hex digit: transparent black
        { "#80ABCDEF;", 0x80abcdef },
    };

    int expectedChanges = 0;

    for (const auto& c : cases)
    {
        juce::SystemClipboard::copyTextToClipboard (c.clipboard);
        box.menuItemChosen (ColourSelectorBox::pasteItem);
        EXPECT_EQ (box.getColour().getARGB(), c.colour) << c.clipboard;
        EXPECT_EQ (deliveredChanges(), ++expectedChanges) << c.clipboard;
    }

    box.setColour (juce::Colour (0x0000000e));
    box.menuItemChosen (ColourSelectorBox::copyItem);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), juce::String ("e")) << "no leading zeros";

    box.menuItemChosen (0); // a dismissed menu
    EXPECT_EQ (box.getColour().getARGB(), 0x0000000eu);
}

TEST_F (ColourSelectorBoxTest, SelectorEditsTheBoxWhileItIsOpen)
{
    PELMORA_REQUIRE_DISPLAY();
    auto window = std::make_unique<juce::Component>();
    window->setBounds (100, 100, 200, 100);
    window->addAndMakeVisible (box);
    window->addToDesktop (0);

    struct Case
    {
        bool argbSelector;
        juce::uint32 picked, expected;
    };

    for (const auto& c : { Case { false, 0x80123456, 0xff123456 }, Case { true, 0x80123456, 0x80123456 } })
    {
        if (c.argbSelector)
            box.menuItemChosen (ColourSelectorBox::openArgbSelectorItem);
        else
            box.showColourSelector (false);

        auto* selector = box.getOpenSelector();
        ASSERT_NE (selector, nullptr);
        EXPECT_EQ (selector->getName(), juce::String ("KeyColourSelector"));
        EXPECT_EQ (selector->getCurrentColour().getAlpha(), c.argbSelector ? box.getColour().getAlpha() : 255);

        const int before = changes.count;
        selector->setCurrentColour (juce::Colour (c.picked));
        selector->dispatchPendingMessages();
        EXPECT_EQ (box.getColour().getARGB(), c.expected);
        EXPECT_EQ (deliveredChanges(), before + 1);

        // Closing the menu ends the selector.
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (runMessageLoopUntil ([this] { return box.getOpenSelector() == nullptr; }));
    }

    window->removeChildComponent (&box);
}

TEST (ColourSelectorBox, AMenuClosingAfterTheBoxIsGoneIsIgnored)
{
    PELMORA_REQUIRE_DISPLAY();
    juce::Component window;
    window.setBounds (100, 100, 200, 100);
    window.addToDesktop (0);

    auto box = std::make_unique<ColourSelectorBox> (juce::Colours::red, "Id", true);
    box->setBounds (0, 0, 40, 30);
    window.addAndMakeVisible (*box);
    box->showColourSelector (true);
    ASSERT_NE (box->getOpenSelector(), nullptr);
    box.reset();

    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (deliverPendingMessages()); // the closing menu's answer finds the box gone
}

TEST (ColourSelectorBox, SetColourRepaintsWithoutTellingListeners)
{
    PELMORA_REQUIRE_DISPLAY();

    juce::Component window;
    window.setBounds (100, 100, 60, 50);
    PaintCounting<ColourSelectorBox> box (juce::Colours::red, "Slider_Colour", false);
    box.setBounds (10, 10, 40, 30);
    window.addAndMakeVisible (box);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return box.paints > 0; }));

    ChangeCount changes;
    box.addChangeListener (&changes);
    paintPendingRepaints (window);
    const int before = box.paints;
    box.setColour (juce::Colours::blue);
    EXPECT_EQ (box.getColour(), juce::Colours::blue);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return box.paints > before; }));
    EXPECT_EQ (changes.count, 0);
    box.removeChangeListener (&changes);
    window.removeChildComponent (&box);
}
