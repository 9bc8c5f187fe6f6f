#include "gui/NestedTimerAutoStop.h"
#include "gui/ScopedButtonListener.h"
#include "gui/ScopedValueListener.h"

#include <gtest/gtest.h>

using namespace QxLib;

namespace
{
/** A synchronous click: toggling with a synchronous notification sends the button's click message. */
void click (juce::Button& button)
{
    button.setToggleState (! button.getToggleState(), juce::sendNotificationSync);
}
} // namespace

TEST (ScopedButtonListener, RunsTheClickedButtonsCallbacksInOrderAndDetaches)
{
    juce::ToggleButton ok ("OK"), cancel ("Cancel");
    std::vector<std::string> log;
    {
        ScopedButtonListener listener;
        listener.add (&ok, [&] { log.push_back ("ok1"); });
        listener.add (&cancel, [&] { log.push_back ("cancel"); });
        listener.add (&ok, [&] { log.push_back ("ok2"); });

        click (ok);
        EXPECT_EQ (log, (std::vector<std::string> { "ok1", "ok2" }));

        listener.removeAll();
        click (cancel);
        EXPECT_EQ (log.size(), 2u);

        listener.add (&cancel, [&] { log.push_back ("again"); });
    }
    click (cancel);
    click (ok);
    EXPECT_EQ (log, (std::vector<std::string> { "ok1", "ok2" })) << "destroyed listeners hear nothing";
}

TEST (ScopedButtonListener, CloseButtonMayDeleteThePanelThatOwnsTheListener)
{
    struct Panel
    {
        juce::ToggleButton close { "Close" };
        ScopedButtonListener listener;
    };

    auto* panel = new Panel();
    juce::ToggleButton other;
    int later = 0;
    juce::Component::SafePointer<juce::Button> closeButton (&panel->close);

    panel->listener.add (&panel->close, [&] { delete panel; panel = nullptr; });
    panel->listener.add (&panel->close, [&] { ++later; });

    click (*closeButton);
    EXPECT_EQ (panel, nullptr);
    EXPECT_EQ (later, 0);
}

TEST (ScopedValueListener, FiresForEveryValueOnTheSameSource)
{
    juce::Value mine (juce::var (1));
    juce::Value sameSource;
    sameSource.referTo (mine);
    juce::Value unrelated (juce::var (5));
    int calls = 0, otherCalls = 0;

    ScopedValueListener listener;
    listener.add (mine, [&] { ++calls; });
    listener.add (unrelated, [&] { ++otherCalls; });

    sameSource = 2; // another juce::Value object on the same source
    mine.getValueSource().sendChangeMessage (true);
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (otherCalls, 0);

    listener.removeAll();
    mine = 3;
    mine.getValueSource().sendChangeMessage (true);
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (listener.getNumRegistrations(), 0);
}

TEST (NestedTimerAutoStop, RunsOnceThenStopsEvenIfRestartedInside)
{
    NestedTimerAutoStop timer;
    int calls = 0;

    timer.startTimer (1000);
    timer.timerCallback();
    EXPECT_FALSE (timer.isTimerRunning()) << "no callback: it only stops";

    timer.callback = [&]
    {
        ++calls;
        timer.startTimer (5);
    };
    timer.startTimer (1000);
    timer.timerCallback();
    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (timer.isTimerRunning()) << "a restart from inside the callback is cancelled";
}
