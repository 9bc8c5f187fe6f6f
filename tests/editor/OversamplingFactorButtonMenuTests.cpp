// The oversampling factor button's menu and window: the rows of the built menu with their states,
// the actions of each chosen id, choosing through the real pop-up, a choice arriving after the
// button is gone, and the configuration window opened once, raised, and deleted on its close.
#include <gtest/gtest.h>

#include "editor/OversamplingFactorButton.h"
#include "extras/OversamplingConfigurationComponent.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/TestProductProcessor.h"

using namespace PelmoraTest;
using QxLib::OversamplingFactorButton;

namespace
{
struct BroadcastingProcessor : TestProductProcessor,
                               juce::ChangeBroadcaster
{
};

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** One row of a menu: "[" for a section header, "---" for a separator, ">" before a submenu's
    rows, then id, text, and "off"/"ticked" flags. */
juce::StringArray rowsOf (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::StringArray rows;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSectionHeader)
            rows.add (indent + "[" + item.text + "]");
        else if (item.isSeparator)
            rows.add (indent + "---");
        else if (item.subMenu != nullptr)
        {
            rows.add (indent + item.text + " >");
            rows.addArray (rowsOf (*item.subMenu, indent + ">"));
        }
        else
            rows.add (indent + juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " off")
                      + (item.isTicked ? " ticked" : ""));
    }

    return rows;
}

struct ButtonFixture : ::testing::Test
{
    ButtonFixture()
    {
        processor.setRateAndBufferSizeDetails (44100.0, 512);
        processor.prepareToPlay (44100.0, 512);
        processor.addChangeListener (&processorMessages);
    }

    ~ButtonFixture() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        button.reset();
        processor.removeChangeListener (&processorMessages);
        deliverPendingMessages();
    }

    static juce::Component* openMenuWindow()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isVisible())
                return c;
        return nullptr;
    }

    BroadcastingProcessor processor;
    QxLib::OverSamplingConfiguration& configuration = processor.getOverSamplingConfiguration();
    std::unique_ptr<OversamplingFactorButton> button = std::make_unique<OversamplingFactorButton> (configuration, &processor);
    ChangeCounter processorMessages;
};
} // namespace

TEST_F (ButtonFixture, TheMenuListsTheFactorsTheOfflineChoicesExpertSettingsAndTheLatency)
{
    processor.baseLatency = 64;
    processor.reprepareIfNeeded (false);

    EXPECT_EQ (rowsOf (button->createMenu()),
               juce::StringArray ({ "[Oversampling Factor]",
                                    "1 x1 (no oversampling) ticked",
                                    "2 x2",
                                    "Offline >",
                                    ">[Offline Rendering Oversampling Factor]",
                                    ">10000 same as online ticked",
                                    ">10002 x2",
                                    ">---",
                                    ">999998 Whether or not offline mode is supported, depends on the host. off",
                                    "50000 Expert Settings",
                                    "[Current Latency]",
                                    "999999 64 samples off" }));
}

TEST_F (ButtonFixture, TicksFollowTheFactorsAndAnOfflineFactorGreysOutNoOversampling)
{
    struct Case
    {
        int factor, offlineFactor;
        const char* x1;
        const char* x2;
        const char* sameAsOnline;
        const char* offlineX2;
    };

    const Case cases[] = {
        { 2, 0, "1 x1 (no oversampling)", "2 x2 ticked", ">10000 same as online ticked", ">10002 x2" },
        { 2, 2, "1 x1 (no oversampling) off", "2 x2 ticked", ">10000 same as online", ">10002 x2 ticked" },
        { 4, 4, "1 x1 (no oversampling) off", "2 x2", ">10000 same as online", ">10002 x2" },
        { 1, 0, "1 x1 (no oversampling) ticked", "2 x2", ">10000 same as online ticked", ">10002 x2" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.factor) + "/" + juce::String (c.offlineFactor));
        configuration.factor = c.factor;
        configuration.offlineFactor = c.offlineFactor;
        const auto rows = rowsOf (button->createMenu());
        EXPECT_EQ (rows[1], c.x1);
        EXPECT_EQ (rows[2], c.x2);
        EXPECT_EQ (rows[5], c.sameAsOnline);
        EXPECT_EQ (rows[6], c.offlineX2);
    }
}

TEST_F (ButtonFixture, EachChosenIdDoesItsOwnThing)
{
    struct Step
    {
        int id, factor, offlineFactor;
        bool notifies;
    };

    const Step steps[] = {
        { 0, 1, 0, false },       // dismissed
        { 999999, 1, 0, false },  // the latency row
        { 999998, 1, 0, false },
        { 1000, 1, 0, false },    // between the ranges
        { 20000, 1, 0, false },
        { 2, 2, 0, true },
        { 10004, 2, 4, true },
        { 10000, 2, 0, true },
        { 1, 1, 0, true },
        { 10002, 2, 2, true },    // raises the real-time factor too
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.id);
        const int messagesBefore = processorMessages.count;
        button->menuItemChosen (step.id);
        ASSERT_TRUE (deliverPendingMessages());
        EXPECT_EQ (configuration.factor, step.factor);
        EXPECT_EQ (configuration.offlineFactor, step.offlineFactor);
        EXPECT_EQ (processorMessages.count - messagesBefore, step.notifies ? 1 : 0);
        EXPECT_EQ (button->getConfigurationWindow(), nullptr);
    }

    EXPECT_EQ (processor.getFloatOversamplingManager().factor, 2) << "the processor re-prepared";
    EXPECT_EQ (button->getButtonText(), "x2 | x2");
}

TEST_F (ButtonFixture, AClickShowsTheMenuAndTheChoiceSetsTheFactor)
{
    PELMORA_REQUIRE_DISPLAY();
    button->setSize (80, 24);
    button->addToDesktop (0);
    button->setVisible (true);

    click (*button);
    ASSERT_TRUE (runMessageLoopUntil ([] { return openMenuWindow() != nullptr; }));

    auto* menu = openMenuWindow();
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey)); // x1
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey)); // x2
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    EXPECT_TRUE (runMessageLoopUntil ([&] { return configuration.factor == 2; }));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return button->getButtonText() == "x2"; }));
    EXPECT_EQ (processor.getFloatOversamplingManager().factor, 2);

    // A choice delivered after the button is gone is dropped.
    button->showMenu();
    ASSERT_TRUE (runMessageLoopUntil ([] { return openMenuWindow() != nullptr; }));
    menu = openMenuWindow();
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    button.reset();
    ASSERT_TRUE (deliverPendingMessages()); // the closing menu's answer
    EXPECT_EQ (configuration.factor, 2);
}

TEST_F (ButtonFixture, ExpertSettingsOpensOneWindowThatItsCloseButtonDeletes)
{
    PELMORA_REQUIRE_DISPLAY();

    button->menuItemChosen (OversamplingFactorButton::expertSettingsId);
    auto* window = button->getConfigurationWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_EQ (window->getName(), "Oversampling Configuration");

    // A second "Expert Settings" raises the same window, shown again if it was hidden.
    window->setVisible (false);
    button->menuItemChosen (OversamplingFactorButton::expertSettingsId);
    EXPECT_EQ (button->getConfigurationWindow(), window);
    EXPECT_TRUE (window->isVisible());

    // The panel in it edits the button's configuration: the button's text follows.
    auto& panel = window->getPanel();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return panel.statusLabel.getText().isNotEmpty(); }));
    panel.onlineFactorBox.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return button->getButtonText() == "x2"; }));

    window->closeButtonPressed();
    EXPECT_EQ (button->getConfigurationWindow(), window) << "deleted when the message arrives";
    EXPECT_TRUE (runMessageLoopUntil ([&] { return button->getConfigurationWindow() == nullptr; }));

    // Opened again after the close, and deleted with the button.
    button->menuItemChosen (OversamplingFactorButton::expertSettingsId);
    ASSERT_NE (button->getConfigurationWindow(), nullptr);
    const auto windowsOnDesktop = juce::Desktop::getInstance().getNumComponents();
    button.reset();
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsOnDesktop - 1);
}

TEST_F (ButtonFixture, WithoutAProcessorTheMenuStillChangesTheFactorsButOpensNoWindow)
{
    OversamplingFactorButton orphan (configuration, nullptr);
    EXPECT_EQ (rowsOf (orphan.createMenu()).strings.getLast(), "999999 0 samples off");

    orphan.menuItemChosen (2);
    EXPECT_EQ (configuration.factor, 2);
    orphan.menuItemChosen (OversamplingFactorButton::expertSettingsId);
    EXPECT_EQ (orphan.getConfigurationWindow(), nullptr);
}
