// The link switch button: its mode menu (items, ticks, choosing through the real pop-up), the
// result handler's guards, repaints on the link's change messages, and the icon drawn faint while
// unlinked and recoloured once per colour change.
#include <gtest/gtest.h>

#include "extras/AudioProcessorParameterLinkSwitchButton.h"
#include "extras/LinkTestProcessor.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"

using namespace PelmoraTest;
using Link = QxLib::AudioProcessorParameterLink;
using SwitchButton = QxLib::AudioProcessorParameterLinkSwitchButton;

namespace
{
const juce::Colour iconColour (0xff2080e0);

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** A black square icon that counts how often it is copied. */
struct CountingIcon : juce::DrawablePath
{
    explicit CountingIcon (int& copyCount) : copies (copyCount)
    {
        juce::Path square;
        square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
        setPath (square);
        setFill (juce::Colours::black);
    }

    std::unique_ptr<juce::Drawable> createCopy() const override
    {
        ++copies;
        return std::make_unique<juce::DrawablePath> (static_cast<const juce::DrawablePath&> (*this));
    }

    int& copies;
};

struct SwitchButtonTest : ::testing::Test
{
    LinkTestProcessor processor;
    Link link { processor, *processor.first, *processor.second };
    int copies = 0;
    std::unique_ptr<SwitchButton> button;

    void SetUp() override { button = makeButton (iconColour); }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        deliverPendingMessages();
    }

    std::unique_ptr<SwitchButton> makeButton (juce::Colour colour)
    {
        auto b = std::make_unique<SwitchButton> (link, std::make_unique<CountingIcon> (copies), "Test_LinkSwitchIcon", colour);
        b->setSize (20, 20);
        return b;
    }

    juce::Colour centrePixel (SwitchButton& b)
    {
        return render (20, 20, [&] (juce::Graphics& g) { b.paintEntireComponent (g, false); }).getPixelAt (10, 10);
    }

    struct Item
    {
        int id;
        juce::String text;
        bool ticked;
        bool operator== (const Item& o) const { return id == o.id && text == o.text && ticked == o.ticked; }
    };

    std::vector<Item> menuItems() const
    {
        std::vector<Item> items;
        const auto menu = button->createModeMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.push_back ({ it.getItem().itemID, it.getItem().text, it.getItem().isTicked });
        return items;
    }

    /** The pop-up menu window on the desktop, if one is open. */
    static juce::Component* openMenuWindow()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isVisible())
                return c;
        return nullptr;
    }
};
} // namespace

TEST_F (SwitchButtonTest, TheMenuOffersTheModesTheLinkOffersWithTheCurrentOneTicked)
{
    using Items = std::vector<Item>;
    EXPECT_EQ (menuItems(), (Items { { 1, "No Link", true },
                                     { 2, "Gain/Quality link", false },
                                     { 3, "Gain/Quality inversely proportional", false } }));

    link.offersInverseMode = false;
    link.setLinkMode (2);
    EXPECT_EQ (menuItems(), (Items { { 1, "No Link", false }, { 2, "Gain/Quality link", true } }));

    link.offersLinkMode = false;
    link.offersInverseMode = true;
    EXPECT_EQ (menuItems(), (Items { { 1, "No Link", false }, { 3, "Gain/Quality inversely proportional", false } }));
}

TEST_F (SwitchButtonTest, AClickOpensTheMenuAndTheChosenItemBecomesTheMode)
{
    PELMORA_REQUIRE_DISPLAY();
    button->addToDesktop (0);
    button->setVisible (true);

    struct Step
    {
        int downPresses, expectedMode;
    };

    for (const auto& step : { Step { 2, 2 }, Step { 3, 3 }, Step { 1, 1 } })
    {
        SCOPED_TRACE (step.expectedMode);
        button->mouseDown (mouseEventAt (*button, { 10.0f, 10.0f }, leftButton));
        auto* menu = openMenuWindow();
        ASSERT_NE (menu, nullptr);

        for (int i = 0; i < step.downPresses; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

        EXPECT_TRUE (runMessageLoopUntil ([&] { return link.linkMode == step.expectedMode; }));
        EXPECT_TRUE (runMessageLoopUntil ([&] { return openMenuWindow() == nullptr; }));
    }

    // Dismissing the menu changes nothing.
    button->mouseDown (mouseEventAt (*button, { 10.0f, 10.0f }, leftButton));
    ASSERT_NE (openMenuWindow(), nullptr);
    openMenuWindow()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (deliverPendingMessages()); // the closing menu's answer
    EXPECT_EQ (link.linkMode, 1);
}

TEST_F (SwitchButtonTest, AChoiceArrivingAfterTheButtonWasDeletedIsDropped)
{
    PELMORA_REQUIRE_DISPLAY();
    button->addToDesktop (0);
    button->setVisible (true);

    button->mouseDown (mouseEventAt (*button, { 10.0f, 10.0f }, leftButton));
    auto* menu = openMenuWindow();
    ASSERT_NE (menu, nullptr);
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); // the result is delivered later

    button.reset();
    ASSERT_TRUE (deliverPendingMessages()); // the closing menu's answer
    EXPECT_EQ (link.linkMode, 1);

    SwitchButton::linkModeChosen (3, nullptr);
    EXPECT_EQ (link.linkMode, 1);
}

TEST_F (SwitchButtonTest, OnlyResultsOfOneToThreeThatDifferFromTheModeChangeIt)
{
    ChangeCounter changes;
    link.addChangeListener (&changes);

    const struct
    {
        int result, expectedMode, expectedMessages;
    } cases[] = { { 0, 1, 0 }, { -1, 1, 0 }, { 4, 1, 0 }, { 1, 1, 0 }, { 3, 3, 1 }, { 3, 3, 1 }, { 2, 2, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.result);
        SwitchButton::linkModeChosen (c.result, button.get());
        link.dispatchPendingMessages();
        EXPECT_EQ (link.linkMode, c.expectedMode);
        EXPECT_EQ (changes.count, c.expectedMessages);
    }

    link.removeChangeListener (&changes);
}

TEST_F (SwitchButtonTest, RepaintsWhenTheLinkChangesItsMode)
{
    PELMORA_REQUIRE_DISPLAY();

    struct Probe : SwitchButton
    {
        using SwitchButton::SwitchButton;
        int paints = 0;
        void paint (juce::Graphics& g) override
        {
            ++paints;
            SwitchButton::paint (g);
        }
    };

    int unused = 0;
    Probe probe (link, std::make_unique<CountingIcon> (unused), "Test_LinkSwitchIcon", iconColour);
    probe.setSize (20, 20);
    probe.addToDesktop (0);
    probe.setVisible (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return probe.paints > 0; }));
    paintPendingRepaints (probe);

    probe.paints = 0;
    link.setLinkMode (2);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return probe.paints > 0; })) << "the change message repaints";
    probe.removeFromDesktop();
}

TEST_F (SwitchButtonTest, TheIconIsFaintWhileUnlinkedAndRecolouredOncePerColourChange)
{
    EXPECT_EQ (copies, 1) << "the constructor makes the first copy";

    const auto unlinked = centrePixel (*button);
    EXPECT_NEAR (unlinked.getAlpha(), 102, 1);
    EXPECT_TRUE (nearlyEqual (unlinked.withAlpha ((juce::uint8) 102), iconColour.withAlpha ((juce::uint8) 102), 3));
    EXPECT_EQ (button->getLastIconColour(), iconColour.withAlpha ((juce::uint8) 102));
    EXPECT_EQ (copies, 2);

    centrePixel (*button);
    EXPECT_EQ (copies, 2) << "the same colour reuses the copy";

    link.setLinkMode (2);
    EXPECT_TRUE (nearlyEqual (centrePixel (*button), iconColour)) << "opaque while linked";
    EXPECT_EQ (copies, 3);

    link.setLinkMode (3);
    centrePixel (*button);
    EXPECT_EQ (copies, 3) << "the inverse mode draws in the same colour";
}

TEST_F (SwitchButtonTest, AFirstPaintInTheTemplatesOwnColourStillDrawsTheIcon)
{
    link.setLinkMode (2);
    const auto blackButton = makeButton (juce::Colours::black);
    const int copiesBefore = copies;

    EXPECT_EQ (centrePixel (*blackButton), juce::Colour (0xff000000));
    EXPECT_EQ (copies, copiesBefore) << "no recolouring needed";
}

TEST (SwitchButtonWithoutIcon, PaintsNothingAndDoesNotCrash)
{
    LinkTestProcessor processor;
    Link link (processor, *processor.first, *processor.second);
    SwitchButton button (link, nullptr, "Test_LinkSwitchIcon", iconColour);
    button.setSize (20, 20);

    const auto image = render (20, 20, [&] (juce::Graphics& g) { button.paintEntireComponent (g, false); });
    EXPECT_TRUE (paintedBounds (image).isEmpty());
}
