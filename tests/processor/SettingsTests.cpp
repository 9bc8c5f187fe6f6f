#include <gtest/gtest.h>

#include "processor/Settings.h"
#include "support/MessageLoop.h"

using QxLib::Settings;

namespace
{
struct CountingListener : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

struct SettingsFixture : ::testing::Test
{
    SettingsFixture()
    {
        settings.addChangeListener (&changes);
        settings.setCallback ("Level", [this] { ++levelCallbacks; });
    }

    ~SettingsFixture() override { settings.removeChangeListener (&changes); }

    int messagesAfterDispatch()
    {
        EXPECT_TRUE (PelmoraTest::deliverPendingMessages());
        const auto n = changes.count;
        changes.count = 0;
        return n;
    }

    Settings settings { "TestSettings" };
    CountingListener changes;
    int levelCallbacks = 0;
};
} // namespace

TEST_F (SettingsFixture, TypedValuesReadBackWithTheirDefaults)
{
    EXPECT_EQ (settings.getFloat ("Gain", 0.25f), 0.25f);
    EXPECT_EQ (settings.getInt ("Count", -3), -3);
    EXPECT_TRUE (settings.getBool ("Flag", true));

    settings.setFloat ("Gain", 0.5f);
    settings.setInt ("Count", 7);
    settings.setBool ("Flag", false);

    EXPECT_EQ (settings.getFloat ("Gain", 0.0f), 0.5f);
    EXPECT_EQ (settings.getInt ("Count", 0), 7);
    EXPECT_FALSE (settings.getBool ("Flag", true));

    const auto tree = settings.getState();
    EXPECT_TRUE (tree["Gain"].isDouble());
    EXPECT_TRUE (tree["Count"].isInt());
    EXPECT_TRUE (tree["Flag"].isBool());
    EXPECT_EQ ((double) tree["Gain"], 0.5);
}

TEST_F (SettingsFixture, ChangedValueCallsTheKeyTwiceAndSendsAMessageUnchangedCallsOnce)
{
    struct Step
    {
        std::function<void (Settings&)> action;
        int callbacks;
        int messages;
    };

    const Step steps[] = {
        { [] (Settings& s) { s.setInt ("Level", 3); }, 2, 1 },
        { [] (Settings& s) { s.setInt ("Level", 3); }, 1, 0 },
        { [] (Settings& s) { s.setFloat ("Level", 3.0f); }, 1, 0 }, // 3 narrowed still equals 3
        { [] (Settings& s) { s.setBool ("Level", true); }, 1, 0 },  // the stored 3 reads as true
        { [] (Settings& s) { s.setFloat ("Level", 3.5f); }, 2, 1 },
        { [] (Settings& s) { s.setInt ("Other", 1); }, 0, 1 },
    };

    for (size_t i = 0; i < std::size (steps); ++i)
    {
        levelCallbacks = 0;
        steps[i].action (settings);

        EXPECT_EQ (levelCallbacks, steps[i].callbacks) << "step " << i;
        EXPECT_EQ (messagesAfterDispatch(), steps[i].messages) << "step " << i;
    }
}

TEST_F (SettingsFixture, AnInvalidStateLeavesAnEmptyTreeOfTheSameTypeAndCallsEveryCallback)
{
    int otherCallbacks = 0;
    settings.setCallback ("Other", [&] { ++otherCallbacks; });
    settings.setInt ("Level", 4);
    levelCallbacks = 0;

    juce::ChangeBroadcaster extra;
    CountingListener extraListener, replaced;
    extra.addChangeListener (&extraListener);
    settings.stateReplacedBroadcaster.addChangeListener (&replaced);
    settings.addExtraBroadcaster (extra);

    settings.setState (juce::ValueTree());

    EXPECT_EQ (settings.getState().getType().toString(), "TestSettings");
    EXPECT_EQ (settings.getState().getNumProperties(), 0);
    EXPECT_EQ (levelCallbacks, 1);
    EXPECT_EQ (otherCallbacks, 1);
    EXPECT_GE (messagesAfterDispatch(), 1);
    EXPECT_EQ (extraListener.count, 1);
    EXPECT_EQ (replaced.count, 1);

    settings.removeExtraBroadcaster (extra);
    settings.stateReplacedBroadcaster.removeChangeListener (&replaced);
    extra.removeChangeListener (&extraListener);
}

TEST_F (SettingsFixture, ChildSettingsShareTheParentsTreeAndLock)
{
    Settings child ("Display");
    settings.addChildSettings ("Display", child);

    juce::ValueTree restored ("TestSettings");
    juce::ValueTree display ("Display");
    display.setProperty ("Zoom", 2.0, nullptr);
    restored.appendChild (display, nullptr);
    settings.setState (restored);

    EXPECT_EQ (&child.getLock(), &settings.getLock());
    EXPECT_EQ (child.getFloat ("Zoom", 1.0f), 2.0f);

    int childCallbacks = 0;
    child.setCallback ("Zoom", [&] { ++childCallbacks; });
    child.setFloat ("Zoom", 3.0f);
    EXPECT_EQ (settings.getState().getChildWithName ("Display")["Zoom"], juce::var (3.0));
    EXPECT_EQ (levelCallbacks, 1) << "a change in a child tree calls no callback of the parent (only setState did)";
    EXPECT_EQ (childCallbacks, 2);

    // A new parent state without the child's tree gives the child an empty one.
    settings.setState (juce::ValueTree ("TestSettings"));
    EXPECT_EQ (child.getFloat ("Zoom", 1.0f), 1.0f);
    EXPECT_TRUE (settings.getState().getChildWithName ("Display").isValid());

    settings.removeChildSettings ("Display");
}
