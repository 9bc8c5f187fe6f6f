// Band strips in a real window: mouse events travel through the framework from the peer, so that
// events of nested children reach the strip as they do for a user.
#include "BandPanelTestSupport.h"

#include "equalizer/gui/FilterBandParameterPanel.h"
#include "equalizer/gui/FilterBandParameterSlider.h"
#include "equalizer/gui/FilterBandsPanel.h"

#include "../../support/Display.h"
#include "../../support/MessageLoop.h"
#include "../../support/ScreenCapture.h"

#include <memory>
#include <vector>

using namespace PelmoraTest;
using QxLib::Equalizer::GUI::FilterBandParameterPanel;
using QxLib::Equalizer::GUI::FilterBandsPanel;

using BandPanelWindow = BandPanelFixture;

TEST_F (BandPanelWindow, MovingOverAnyChildHighlightsItsStripAtOnce)
{
    PELMORA_REQUIRE_DISPLAY();
    context.delayedHighlighting = true;

    FilterBandsPanel bands (&core, &context, 104);
    bands.setBounds (0, 0, 416, 400);
    bands.setVisible (true);
    parkScreenPointer(); // no event of the real pointer mixes with the test's own
    bands.addToDesktop (0);
    ASSERT_TRUE (deliverPendingMessages());
    auto* peer = bands.getPeer();
    ASSERT_NE (peer, nullptr);

    juce::int64 time = juce::Time::currentTimeMillis();
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    const auto moveTo = [&] (juce::Component& target, juce::Point<int> local)
    {
        peer->handleMouseEvent (mouse, bands.getLocalPoint (&target, local).toFloat(), {}, 0.0f, 0.0f, ++time);
    };

    // The Q slider's rotary knob is a grandchild of strip 2.
    auto& q = *bands.getBandPanel (2)->getSlider (2);
    ASSERT_TRUE (q.getSlider().isVisible());
    moveTo (q.getSlider(), q.getSlider().getLocalBounds().getCentre());
    EXPECT_EQ (context.highlightedBand, 2);

    // From child to child and to the strip's own area: the highlight stays, nothing pending.
    auto& gain = *bands.getBandPanel (2)->getSlider (3);
    moveTo (gain, { 5, 5 });
    moveTo (*bands.getBandPanel (2), { 50, 390 });
    EXPECT_EQ (context.highlightedBand, 2);
    EXPECT_FALSE (context.isTimerRunning());

    // Into the next strip's name button: that band at once.
    auto& name = bands.getBandPanel (3)->getTypeNameButton();
    moveTo (name, name.getLocalBounds().getCentre());
    EXPECT_EQ (context.highlightedBand, 3);

    bands.removeFromDesktop();
}

namespace
{
juce::Component* openMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isVisible())
            return c;

    return nullptr;
}

/** Opens the button's menu through the strip and picks the n-th item with the keyboard. */
bool pickFromMenu (FilterBandParameterPanel& panel, juce::Button& button, int n)
{
    panel.buttonClicked (&button);

    if (! runMessageLoopUntil ([] { return openMenuWindow() != nullptr; }))
        return false;

    auto* menu = openMenuWindow();

    for (int i = 0; i < n; ++i)
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    return true;
}
} // namespace

TEST_F (BandPanelWindow, ButtonsOpenTheirMenusWhoseChoicesReachTheBand)
{
    PELMORA_REQUIRE_DISPLAY();

    auto panel = std::make_unique<FilterBandParameterPanel> (1, &core, &context, QxLib::Equalizer::Core::getBandColour (1));
    panel->setBounds (100, 100, 600, 120);
    panel->setVisible (true);
    panel->addToDesktop (0);
    ASSERT_TRUE (deliverPendingMessages());

    // "Side", the third item.
    ASSERT_TRUE (pickFromMenu (*panel, panel->getChannelModeButton(), 3));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return core.getBandChannelMode (1) == 2; }));
    EXPECT_FLOAT_EQ (value (1, QxLib::Equalizer::slotChannelMode), 2.0f / 16384.0f);

    // "Linear", the second item.
    ASSERT_TRUE (pickFromMenu (*panel, panel->getPhaseModeButton(), 2));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return core.getBandPhaseMode (1) == 1; }));
    deliver();
    EXPECT_EQ (panel->getPhaseModeButton().getButtonText(), "Linear");

    // The type buttons open the filter-type menus; dismissed, they change nothing.
    for (juce::Button* button : { (juce::Button*) &panel->getTypeIconButton(), (juce::Button*) &panel->getTypeNameButton(),
                                  (juce::Button*) &panel->getChannelModeButton() })
    {
        panel->buttonClicked (button);
        ASSERT_TRUE (runMessageLoopUntil ([] { return openMenuWindow() != nullptr; })) << button->getName();
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (deliverPendingMessages()); // the closing menu's answer
        deliver();
        EXPECT_EQ (core.getBandFilterType (1), BandTypes::standardBell);
        EXPECT_EQ (core.getBandChannelMode (1), 2);
    }

    // A choice that arrives after the strip went away is dropped.
    ASSERT_TRUE (pickFromMenu (*panel, panel->getChannelModeButton(), 1));
    panel.reset();
    ASSERT_TRUE (deliverPendingMessages()); // the closing menu's answer
    deliver();
    EXPECT_EQ (core.getBandChannelMode (1), 2);
}
