// The component switcher: showing, hiding and switching pages with their animation, the buttons
// on detachable pages, and detaching a page into its own desktop window and back (under Xvfb).
#include <gtest/gtest.h>

#include "extras/ComponentSwitcher.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"

#include <memory>

using QxLib::ComponentSwitcher;
using namespace PelmoraTest;

namespace
{
struct ChangeCount : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** A page filled with one colour. */
struct FilledPage : juce::Component
{
    explicit FilledPage (juce::Colour c) : colour (c) {}
    void paint (juce::Graphics& g) override { g.fillAll (colour); }
    juce::Colour colour;
};

/** A 400 x 300 parent with three pages (A detachable, B and C not) and an origin button for C. */
struct SwitcherFixture : ::testing::Test
{
    SwitcherFixture()
    {
        parent->setBounds (0, 0, 400, 300);
        for (juce::Component* page : { &a, &b, &c })
            parent->addChildComponent (page);
        parent->addChildComponent (other);
        parent->addAndMakeVisible (origin);
        origin.setBounds (350, 260, 30, 20);

        switcher = std::make_unique<ComponentSwitcher>();
        switcher->addPage (a, boundsA, true);
        switcher->addPage (b, boundsB, false);
        switcher->addPage (c, boundsC, false, &origin);
        switcher->addChangeListener (&changes);
    }

    ~SwitcherFixture() override
    {
        if (switcher != nullptr)
            switcher->removeChangeListener (&changes);
    }

    /** Runs the message loop until the switcher's settle timer has fired. */
    void settle()
    {
        EXPECT_TRUE (runMessageLoopUntil ([this] { return ! switcher->isTimerRunning(); }));
        EXPECT_TRUE (deliverPendingMessages()); // the change message that follows the settle
    }

    /** Delivers pending change messages and returns how many arrived since the last call. */
    int takeChanges()
    {
        EXPECT_TRUE (deliverPendingMessages());
        return std::exchange (changes.count, 0);
    }

    void showAndSettle (juce::Component* page)
    {
        switcher->showComponent (page);
        settle();
    }

    juce::Component* buttonParent() { return switcher->getCloseButton().getParentComponent(); }

    const juce::Rectangle<int> boundsA { 20, 40, 200, 100 }, boundsB { 60, 80, 220, 150 }, boundsC { 100, 120, 160, 90 };
    std::unique_ptr<juce::Component> parent = std::make_unique<juce::Component>();
    FilledPage a { juce::Colours::darkblue }, b { juce::Colours::darkgreen }, c { juce::Colours::darkred };
    juce::Component other;
    juce::TextButton origin { "origin" };
    ChangeCount changes;
    std::unique_ptr<ComponentSwitcher> switcher;
};
} // namespace

TEST_F (SwitcherFixture, ShownPageSlidesInFromTheTopAndRestsAtItsBounds)
{
    struct Case { juce::Component* page; juce::Rectangle<int> bounds; bool carriesButtons; };
    for (const auto& t : { Case { &a, boundsA, true }, Case { &b, boundsB, false } })
    {
        SCOPED_TRACE (t.page == &a ? "detachable" : "not detachable");
        switcher->showComponent (nullptr);
        settle();
        takeChanges();

        switcher->showComponent (t.page);

        EXPECT_TRUE (switcher->isCurrentComponent (t.page));
        EXPECT_TRUE (t.page->isVisible());
        EXPECT_EQ (t.page->getAlpha(), 0.0f);
        EXPECT_EQ (t.page->getBounds(), t.bounds.withY (0)) << "starts at the parent's top edge";
        EXPECT_EQ (parent->getIndexOfChildComponent (t.page), parent->getNumChildComponents() - 1) << "brought to front";
        EXPECT_TRUE (switcher->isTimerRunning());
        EXPECT_GE (takeChanges(), 1);

        ASSERT_TRUE (runMessageLoopUntil ([&] { return t.page->getY() > 0; }));
        if (switcher->isTimerRunning())
        {
            EXPECT_LE (t.page->getY(), t.bounds.getY());
            EXPECT_GT (t.page->getAlpha(), 0.0f);
        }

        settle();
        EXPECT_EQ (t.page->getBounds(), t.bounds);
        EXPECT_EQ (t.page->getAlpha(), 1.0f);
        EXPECT_TRUE (t.page->isVisible());
        for (auto* page : { &a, &b, &c })
            EXPECT_EQ (page->isVisible(), page == t.page);
        EXPECT_GE (takeChanges(), 1) << "the settle announces itself";

        if (t.carriesButtons)
        {
            ASSERT_EQ (buttonParent(), t.page);
            EXPECT_EQ (switcher->getDetachButton().getParentComponent(), t.page);
            EXPECT_EQ (switcher->getCloseButton().getBounds(), juce::Rectangle<int> (180, 5, 15, 15));
            EXPECT_EQ (switcher->getDetachButton().getBounds(), juce::Rectangle<int> (165, 5, 15, 15));
            EXPECT_TRUE (switcher->getCloseButton().isVisible() && switcher->getDetachButton().isVisible());
        }
        else
        {
            EXPECT_EQ (buttonParent(), nullptr) << "a page that cannot be detached never carries the buttons";
            EXPECT_EQ (switcher->getDetachButton().getParentComponent(), nullptr);
        }
    }
}

TEST_F (SwitcherFixture, RestingDetachablePageShowsItsTwoButtonsAtTheTopRight)
{
    showAndSettle (&a);
    const auto image = parent->createComponentSnapshot (parent->getLocalBounds(), true, 1.0f);
    const auto isPage = [] (int, int, juce::Colour colour) { return colour == juce::Colours::darkblue; };
    EXPECT_EQ (countPixels (image, boundsA.withTrimmedTop (25), isPage), boundsA.getWidth() * (boundsA.getHeight() - 25));
    EXPECT_EQ (countPixels (image, { 0, 0, 400, boundsA.getY() }, isPage), 0) << "nothing of A above its bounds";
    for (auto button : { juce::Rectangle<int> (200, 45, 15, 15), juce::Rectangle<int> (185, 45, 15, 15) })
        EXPECT_GT (countPixels (image, button.reduced (2), [&] (int x, int y, juce::Colour colour) { return ! isPage (x, y, colour); }), 40)
            << "a button is painted over the page at " << button.toString();
    EXPECT_EQ (countPixels (image, { 20, 45, 160, 15 }, isPage), 160 * 15) << "left of the buttons is page";
}

TEST_F (SwitcherFixture, ShowingTheShownPageAgainHidesIt)
{
    // C shrinks into its origin while fading out.
    showAndSettle (&c);
    switcher->showComponent (&c);
    EXPECT_EQ (switcher->getCurrentComponent(), nullptr);
    EXPECT_FALSE (switcher->isCurrentComponent (&c));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return c.getAlpha() < 1.0f; }));
    EXPECT_GE (c.getX(), boundsC.getX());
    settle();
    EXPECT_EQ (c.getBounds(), origin.getBounds());
    EXPECT_EQ (c.getAlpha(), 0.0f);
    EXPECT_FALSE (c.isVisible());

    // A has no origin: it keeps place and alpha until the timer hides it, then loses the buttons.
    showAndSettle (&a);
    ASSERT_EQ (buttonParent(), &a);
    switcher->showComponent (&a);
    EXPECT_EQ (switcher->getCurrentComponent(), nullptr);
    runMessageLoopFor (100);
    if (switcher->isTimerRunning())
    {
        EXPECT_TRUE (a.isVisible());
        EXPECT_EQ (a.getBounds(), boundsA);
        EXPECT_EQ (a.getAlpha(), 1.0f);
    }
    settle();
    EXPECT_FALSE (a.isVisible());
    EXPECT_EQ (a.getBounds(), boundsA);
    EXPECT_EQ (buttonParent(), nullptr);

    // With nothing shown, null is "the page shown now": nothing becomes visible.
    switcher->showComponent (nullptr);
    settle();
    for (auto* page : { &a, &b, &c })
        EXPECT_FALSE (page->isVisible());
}

TEST_F (SwitcherFixture, NullAndTheCloseButtonFadeThePageTowardsItsStartRectangle)
{
    struct Case { const char* name; juce::Component* page; juce::Rectangle<int> start; bool useCloseButton; };
    const Case cases[] = { { "null, no origin", &a, boundsA.withY (0), false },
                           { "close button", &a, boundsA.withY (0), true },
                           { "null, origin", &c, origin.getBounds(), false } };

    for (const auto& t : cases)
    {
        SCOPED_TRACE (t.name);
        showAndSettle (t.page);

        if (t.useCloseButton)
        {
            ASSERT_EQ (buttonParent(), t.page);
            click (switcher->getCloseButton());
        }
        else
        {
            switcher->showComponent (nullptr);
        }

        EXPECT_EQ (switcher->getCurrentComponent(), nullptr);
        EXPECT_TRUE (t.page->isVisible());
        ASSERT_TRUE (runMessageLoopUntil ([&] { return t.page->getAlpha() < 1.0f; }));
        settle();
        EXPECT_EQ (t.page->getBounds(), t.start);
        EXPECT_EQ (t.page->getAlpha(), 0.0f);
        EXPECT_FALSE (t.page->isVisible());
        EXPECT_EQ (buttonParent(), nullptr);
    }
}

TEST_F (SwitcherFixture, SwitchingSlidesTheOldPageUpAndTheNewOneDown)
{
    showAndSettle (&a);
    switcher->showComponent (&b);

    EXPECT_TRUE (switcher->isCurrentComponent (&b));
    EXPECT_EQ (b.getBounds(), boundsB.withY (0));
    EXPECT_EQ (b.getAlpha(), 0.0f);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return a.getY() < boundsA.getY() && b.getY() > 0; }));
    if (switcher->isTimerRunning())
    {
        EXPECT_TRUE (a.isVisible() && b.isVisible()) << "both pages show while they animate";
        EXPECT_LT (a.getAlpha(), 1.0f);
        EXPECT_GT (b.getAlpha(), 0.0f);
    }
    settle();
    EXPECT_FALSE (a.isVisible());
    EXPECT_EQ (a.getBounds(), boundsA.withY (0));
    EXPECT_EQ (a.getAlpha(), 0.0f);
    EXPECT_EQ (b.getBounds(), boundsB);
    EXPECT_EQ (b.getAlpha(), 1.0f);
    EXPECT_EQ (buttonParent(), nullptr) << "the buttons leave A for a page without them";

    // A second switch inside the settle time restarts the timer and retargets the animation.
    switcher->showComponent (&a);
    runMessageLoopFor (100);
    switcher->showComponent (&c);
    const auto restarted = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! switcher->isTimerRunning(); }));
    EXPECT_GE (juce::Time::getMillisecondCounter() - restarted, 150u) << "the timer counts from the second switch";
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_TRUE (switcher->isCurrentComponent (&c));
    EXPECT_EQ (c.getBounds(), boundsC);
    EXPECT_EQ (c.getAlpha(), 1.0f);
    EXPECT_TRUE (c.isVisible());
    EXPECT_FALSE (a.isVisible());
    EXPECT_FALSE (b.isVisible());
}

TEST_F (SwitcherFixture, AComponentOfNoPageBecomesCurrentAndEveryPageRests)
{
    showAndSettle (&a);
    other.setVisible (true);
    switcher->showComponent (&other);
    EXPECT_TRUE (switcher->isCurrentComponent (&other));
    EXPECT_EQ (parent->getIndexOfChildComponent (&other), parent->getNumChildComponents() - 1);
    settle();
    for (auto* page : { &a, &b, &c })
        EXPECT_FALSE (page->isVisible());
    EXPECT_TRUE (other.isVisible()) << "the switcher leaves a component of no page alone";
    EXPECT_EQ (buttonParent(), nullptr);

    // A page whose component has gone is skipped.
    auto gone = std::make_unique<juce::Component>();
    parent->addChildComponent (gone.get());
    switcher->addPage (*gone, { 0, 0, 10, 10 }, true);
    gone.reset();
    showAndSettle (&b);
    EXPECT_TRUE (b.isVisible());
    showAndSettle (nullptr);
    EXPECT_EQ (switcher->getCurrentComponent(), nullptr);
    EXPECT_EQ (switcher->getStartBounds (3), juce::Rectangle<int> (0, 0, 10, 10));
}

//==============================================================================
namespace
{
/** The fixture with its parent on the desktop, so that pages have a screen position. */
struct DetachFixture : SwitcherFixture
{
    void SetUp() override
    {
        PELMORA_REQUIRE_DISPLAY();
        desktopCount = juce::Desktop::getInstance().getNumComponents();
        parent->setTopLeftPosition (70, 90);
        parent->addToDesktop (0);
        parent->setVisible (true);
    }

    void TearDown() override
    {
        switcher.reset();
        parent.reset();
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopCount) << "no window is left behind";
    }

    ComponentSwitcher::ExternalWindow* windowOf (juce::Component& page)
    {
        return dynamic_cast<ComponentSwitcher::ExternalWindow*> (page.getParentComponent());
    }

    /** Shows A, lets it rest and presses its detach button; returns A's window. */
    ComponentSwitcher::ExternalWindow* detachA()
    {
        showAndSettle (&a);
        takeChanges();
        if (buttonParent() != &a)
            return nullptr;
        screenPlaceBeforeDetach = a.getScreenBounds();
        click (switcher->getDetachButton());
        return windowOf (a);
    }

    int desktopCount = 0;
    juce::Rectangle<int> screenPlaceBeforeDetach;
};
} // namespace

TEST_F (DetachFixture, DetachButtonMovesThePageIntoAWindowAtItsScreenPlace)
{
    auto* window = detachA();
    ASSERT_NE (window, nullptr);
    const auto screenPlace = screenPlaceBeforeDetach;
    EXPECT_EQ (screenPlace, boundsA.translated (70, 90));
    EXPECT_EQ (switcher->getPage (0)->externalWindow.get(), window);
    EXPECT_EQ (switcher->getCurrentComponent(), nullptr);
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_EQ (window->getName(), juce::String());
    EXPECT_EQ (window->getBackgroundColour(), juce::Colour (0xffe7e7e7));
    EXPECT_EQ (window->getContentComponent(), &a);
    EXPECT_TRUE (window->isResizable());
    EXPECT_TRUE (a.isVisible());
    EXPECT_EQ (a.getAlpha(), 1.0f);
    EXPECT_EQ (a.getBounds(), boundsA.withPosition (0, 0));
    EXPECT_EQ (window->getScreenPosition(), screenPlace.getPosition());
    EXPECT_EQ (window->getWidth(), boundsA.getWidth());
    EXPECT_EQ (window->getHeight(), boundsA.getHeight());
    EXPECT_EQ (buttonParent(), nullptr) << "the buttons stay behind";
    EXPECT_EQ (parent->getIndexOfChildComponent (&a), -1);
    EXPECT_GE (takeChanges(), 1);

    // Showing a detached page brings its window forward and changes nothing else.
    switcher->showComponent (&a);
    EXPECT_FALSE (switcher->isTimerRunning());
    EXPECT_EQ (switcher->getCurrentComponent(), nullptr);
    EXPECT_EQ (takeChanges(), 0);
    EXPECT_EQ (windowOf (a), window);

    // Other pages still switch while A is away, and leave it alone.
    showAndSettle (&b);
    EXPECT_TRUE (a.isVisible());
    EXPECT_EQ (windowOf (a), window);
}

TEST_F (DetachFixture, DetachWithNoPageShownDoesNothing)
{
    showAndSettle (&a);
    showAndSettle (&a);
    ASSERT_EQ (buttonParent(), nullptr);
    takeChanges();
    ASSERT_TRUE (switcher->getDetachButton().isVisible());

    click (switcher->getDetachButton());
    EXPECT_EQ (switcher->getPage (0)->externalWindow, nullptr);
    EXPECT_EQ (a.getParentComponent(), parent.get());
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopCount + 1);
    EXPECT_EQ (takeChanges(), 0);
}

TEST_F (DetachFixture, ClosingTheWindowReturnsThePageHidden)
{
    auto* window = detachA();
    ASSERT_NE (window, nullptr);

    window->closeButtonPressed();
    EXPECT_EQ (windowOf (a), window) << "the window goes only when its message arrives";
    ASSERT_TRUE (runMessageLoopUntil ([&] { return switcher->getPage (0)->externalWindow == nullptr; }));

    EXPECT_EQ (a.getParentComponent(), parent.get());
    EXPECT_EQ (parent->getIndexOfChildComponent (&a), parent->getNumChildComponents() - 1) << "at the end of the children";
    EXPECT_FALSE (a.isVisible());
    EXPECT_EQ (switcher->getCurrentComponent(), nullptr);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopCount + 1);

    // Shown again only through the switcher, as an ordinary page with its buttons.
    showAndSettle (&a);
    EXPECT_TRUE (a.isVisible());
    EXPECT_EQ (a.getBounds(), boundsA);
    EXPECT_EQ (buttonParent(), &a);
}

TEST_F (DetachFixture, WindowEndsSafelyWhenParentPageOrSwitcherGoFirst)
{
    // The former parent is gone: the page stays out of the tree.
    {
        auto* window = detachA();
        ASSERT_NE (window, nullptr);
        parent.reset();
        window->closeButtonPressed();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return switcher->getPage (0)->externalWindow == nullptr; }));
        EXPECT_EQ (a.getParentComponent(), nullptr);
    }

    // The page component is deleted while detached: the window empties and closes normally.
    parent = std::make_unique<juce::Component>();
    parent->setBounds (70, 90, 400, 300);
    parent->addToDesktop (0);
    parent->setVisible (true);
    auto page = std::make_unique<juce::Component>();
    parent->addChildComponent (page.get());
    switcher->addPage (*page, { 10, 10, 100, 50 }, true);
    showAndSettle (page.get());
    ASSERT_EQ (buttonParent(), page.get());
    click (switcher->getDetachButton());
    auto* window = windowOf (*page);
    ASSERT_NE (window, nullptr);
    page.reset();
    EXPECT_EQ (window->getContentComponent(), nullptr);
    window->closeButtonPressed();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return switcher->getPage (3)->externalWindow == nullptr; }));

    // The switcher goes while A is detached: the window goes with it and A returns to its parent.
    parent->addChildComponent (a);
    ASSERT_NE (detachA(), nullptr);
    switcher.reset();
    EXPECT_EQ (a.getParentComponent(), parent.get());
    EXPECT_FALSE (a.isVisible());
}

TEST_F (DetachFixture, DetachingMidAnimationTakesThePageAtRest)
{
    showAndSettle (&a);
    showAndSettle (&b);
    switcher->showComponent (&a);
    ASSERT_EQ (a.getAlpha(), 0.0f);
    // The buttons come only at rest, so this press goes straight to the listener.
    switcher->buttonClicked (&switcher->getDetachButton());
    auto* window = windowOf (a);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (a.getBounds(), boundsA.withPosition (0, 0));
    EXPECT_EQ (a.getAlpha(), 1.0f);
    EXPECT_EQ (window->getScreenPosition(), boundsA.getPosition() + juce::Point<int> (70, 90));
    settle();
    EXPECT_EQ (a.getBounds(), boundsA.withPosition (0, 0)) << "the settle does not move the page in its window";
}
