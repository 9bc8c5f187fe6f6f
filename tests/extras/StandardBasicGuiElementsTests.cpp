// The standard basic GUI elements: the pages in the editor, the message page's queue and its
// dismiss button, the one-shot OpenGL notice, the panel overlay's panel and which presses it
// takes, and taking the pages down again.
#include "extras/StandardGuiFixture.h"
#include "gui/SharedDefaultLookAndFeel.h"
#include "support/MouseEvents.h"

using namespace PelmoraTest;
using QxLib::MessagePage;
using QxLib::PanelOverlay;
using QxLib::StandardBasicGuiElements;

namespace
{
using BasicGui = StandardGuiFixture;

juce::String shown (MessagePage& page)
{
    const juce::ScopedLock sl (page.messageLock);
    return page.currentMessage;
}
} // namespace

TEST_F (BasicGui, PagesLiveInTheParentWithOnlyTheTopBarShown)
{
    ASSERT_EQ (parent.getNumChildComponents(), StandardBasicGuiElements::numPages);

    for (int i = 0; i < StandardBasicGuiElements::numPages; ++i)
    {
        EXPECT_EQ (gui->getPage (i)->getParentComponent(), &parent) << i;
        EXPECT_EQ (gui->getPage (i)->isVisible(), i == 1) << i;
    }

    EXPECT_EQ (gui->getPage (0), &gui->getItemSelector());
    EXPECT_EQ (gui->getPage (1), &gui->getTopBar());
    EXPECT_EQ (gui->getPage (4), &gui->getMessagePage());
    EXPECT_EQ (bar().getBounds(), juce::Rectangle<int> (0, 0, 800, 40));
    EXPECT_EQ (gui->switcher.getNumPages(), 3);
}

TEST_F (BasicGui, TakingThePagesDownLeavesTheParentEmptyAndReleasesTheLook)
{
    const int usersBefore = QxLib::acquireSharedDefaultLookAndFeel().getNumUsers();
    QxLib::releaseSharedDefaultLookAndFeel();

    juce::Component::SafePointer<juce::Component> messagePage (gui->getPage (4));
    gui.reset();

    EXPECT_EQ (parent.getNumChildComponents(), 0);
    EXPECT_EQ (messagePage.getComponent(), nullptr);
    EXPECT_EQ (QxLib::acquireSharedDefaultLookAndFeel().getNumUsers(), usersBefore - 1) << "the elements' reference is gone";
    QxLib::releaseSharedDefaultLookAndFeel();
}

//==============================================================================
TEST_F (BasicGui, MessagesAreShownOneAtATimeInTheOrderPosted)
{
    auto& page = gui->getMessagePage();

    gui->postMessage ("first");
    gui->postMessage ("second");
    gui->postMessage ("third");
    EXPECT_EQ (shown (page), "first");
    EXPECT_EQ (page.messageEditor.getText(), "first");
    EXPECT_EQ (page.pendingMessages, juce::StringArray ({ "second", "third" }));
    EXPECT_TRUE (gui->switcher.isCurrentComponent (&page)) << "posting while it is up leaves it up";

    click (page.dismissButton);
    EXPECT_EQ (page.messageEditor.getText(), "second");
    click (page.dismissButton);
    EXPECT_EQ (shown (page), "third");
    EXPECT_TRUE (page.pendingMessages.isEmpty());
    EXPECT_TRUE (gui->switcher.isCurrentComponent (&page));

    click (page.dismissButton);
    EXPECT_EQ (shown (page), "");
    EXPECT_EQ (gui->switcher.getCurrentComponent(), nullptr) << "the last dismissal takes the page down";
}

TEST_F (BasicGui, PostingBringsTheMessagePageUpOverOtherPages)
{
    auto& page = gui->getMessagePage();
    gui->switcher.showComponent (gui->getPage (0));

    gui->postMessage ({});
    EXPECT_TRUE (gui->switcher.isCurrentComponent (&page)) << "an empty text still brings it up";
    EXPECT_EQ (shown (page), "");
    EXPECT_TRUE (page.isVisible());
    EXPECT_EQ (parent.getIndexOfChildComponent (&page), parent.getNumChildComponents() - 1) << "in front";

    gui->postMessage ("next");
    EXPECT_EQ (shown (page), "next") << "nothing was shown, so it shows at once";
}

TEST_F (BasicGui, OpenGLNoticeIsPostedOncePerSetFlag)
{
    ASSERT_TRUE (gui->isTimerRunning());
    processor.setOpenGLDisabledNotice (true);
    gui->timerCallback();
    EXPECT_EQ (shown (gui->getMessagePage()), "There was a problem with the OpenGL initialization, so OpenGL was disabled.");
    EXPECT_FALSE (processor.hasOpenGLDisabledNotice());
    EXPECT_FALSE (gui->isTimerRunning());

    StandardBasicGuiElements second (processor, parent, 4, 40);
    second.timerCallback();
    EXPECT_EQ (shown (second.getMessagePage()), "");
    EXPECT_EQ (second.switcher.getCurrentComponent(), nullptr);
    EXPECT_FALSE (second.isTimerRunning());
}

//==============================================================================
TEST_F (BasicGui, PanelOverlayPlacesItsPanelAtTheRight)
{
    PanelOverlay overlay (*gui, std::make_unique<juce::Component>());
    const struct
    {
        int width, panelWidth;
    } cases[] = { { 300, 200 }, { 1000, 500 }, { 220, 180 }, { 30, 0 } };

    for (const auto& c : cases)
    {
        overlay.setBounds (0, 0, c.width, 500);
        EXPECT_EQ (overlay.getPanel().getBounds(), juce::Rectangle<int> (c.width - c.panelWidth - 5, 40, c.panelWidth, 440)) << c.width;
    }
}

TEST_F (BasicGui, PanelOverlayLetsTheSelectorAndClaimedPointsThrough)
{
    auto overlayOwner = std::make_unique<PanelOverlay> (*gui, std::make_unique<juce::Component>());
    auto& overlay = *overlayOwner;
    parent.setVisible (true);
    parent.addAndMakeVisible (overlay);
    overlay.setBounds (parent.getLocalBounds());
    gui->callback = [] (int x, int y) { return x < 50 && y > 500; };

    const auto selectorArea = bar().getSelectorArea().getBounds();
    ASSERT_EQ (selectorArea, juce::Rectangle<int> (598, 5, 160, 30));
    const auto panel = overlay.getPanel().getBounds();

    const struct
    {
        juce::Point<int> point;
        juce::Component* receiver;
    } cases[] = {
        { { 600, 10 }, &bar().previousButton },
        { { 650, 10 }, &bar().selectorButton },
        { { 757, 34 }, &bar().nextButton },
        { { 758, 10 }, &overlay }, // right edge of the area belongs to the overlay
        { { 200, 10 }, &overlay },
        { { panel.getCentreX(), panel.getCentreY() }, &overlay.getPanel() },
        { { 20, 550 }, nullptr }, // claimed by the product: reaches the parent's content below
        { { 60, 550 }, &overlay },
    };

    for (const auto& c : cases)
    {
        auto* hit = parent.getComponentAt (c.point);
        if (c.receiver == nullptr)
            EXPECT_NE (hit, &overlay) << c.point.toString();
        else
            EXPECT_EQ (hit, c.receiver) << c.point.toString();
    }

    parent.removeChildComponent (&overlay);
}
