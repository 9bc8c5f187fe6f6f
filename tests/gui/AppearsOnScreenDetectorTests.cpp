// The detector calls back 10 ms after its component has come onto the screen: on first showing
// and after each hide and show, never for moves or resizes, and no more once the component is
// gone. Needs an X display (real windows).
#include <gtest/gtest.h>

#include "gui/AppearsOnScreenDetector.h"
#include "support/Display.h"
#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct CountingDetector : QxLib::AppearsOnScreenDetector
{
    using AppearsOnScreenDetector::AppearsOnScreenDetector;
    void appearsOnScreen() override { ++calls; }
    int calls = 0;
};

/** A panel that watches itself, as the panels that derive from the detector do. */
struct Panel : juce::Component, QxLib::AppearsOnScreenDetector
{
    Panel() : AppearsOnScreenDetector (static_cast<juce::Component&> (*this)) {}
    void appearsOnScreen() override { ++calls; }
    int calls = 0;
};

/** Runs the message loop until the detector's check, due 10 ms after the last change of
    visibility, has been made. */
void settle()
{
    ASSERT_TRUE (PelmoraTest::runMessageLoopPastTimersOf (10));
}
} // namespace

TEST (AppearsOnScreenDetector, CallsBackOnEachShowing)
{
    PELMORA_REQUIRE_DISPLAY();

    juce::Component window;
    window.setBounds (50, 50, 300, 200);
    auto watched = std::make_unique<juce::Component>();
    watched->setBounds (10, 10, 100, 50);
    window.addAndMakeVisible (*watched);

    CountingDetector detector (*watched);
    settle();
    EXPECT_EQ (detector.calls, 0); // not on the screen yet

    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return detector.calls == 1; }));
    EXPECT_TRUE (watched->isShowing());

    // Moves and resizes of the component and of its window do not count.
    watched->setBounds (20, 30, 150, 60);
    window.setBounds (80, 90, 320, 220);
    settle();
    EXPECT_EQ (detector.calls, 1);

    // Hidden and shown again: a second call. Hiding alone calls nothing.
    watched->setVisible (false);
    settle();
    EXPECT_EQ (detector.calls, 1);
    watched->setVisible (true);
    ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return detector.calls == 2; }));

    // Hiding the window hides the component too.
    window.setVisible (false);
    settle();
    window.setVisible (true);
    ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return detector.calls == 3; }));

    // A showing that is still pending when the component goes calls nothing; neither does any
    // later showing of the window.
    watched->setVisible (false);
    settle();
    watched->setVisible (true);
    watched.reset();
    settle();
    window.setVisible (false);
    settle();
    window.setVisible (true);
    settle();
    EXPECT_EQ (detector.calls, 3);
}

TEST (AppearsOnScreenDetector, PanelWatchingItself)
{
    PELMORA_REQUIRE_DISPLAY();

    juce::Component window;
    window.setBounds (50, 50, 300, 200);
    window.addToDesktop (0);
    window.setVisible (true);
    settle();

    // Added to a window that is already showing: that is its first showing.
    auto panel = std::make_unique<Panel>();
    panel->setBounds (0, 0, 100, 100);
    window.addAndMakeVisible (*panel);
    ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return panel->calls == 1; }));

    // Hidden and shown quicker than the 10 ms delay: it never looked hidden.
    panel->setVisible (false);
    panel->setVisible (true);
    settle();
    EXPECT_EQ (panel->calls, 1);

    // Deleting the panel with a check pending is safe.
    panel->setVisible (false);
    panel.reset();
    settle();
}
