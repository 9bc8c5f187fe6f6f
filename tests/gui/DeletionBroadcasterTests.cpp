#include "gui/DeletionBroadcaster.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QxLib;

namespace
{
struct Recorder : DeletionListener
{
    Recorder (std::vector<int>& l, int n) : log (l), number (n) {}
    void deletionCallback (DeletionBroadcaster*) override { log.push_back (number); }

    std::vector<int>& log;
    int number;
};

/** A broadcaster whose own destructor announces the death while the object is still whole. */
struct EarlyNotifier : DeletionBroadcaster
{
    ~EarlyNotifier() { notifyDeletion(); }
};
} // namespace

TEST (DeletionChecker, TurnsInvalidWhenItsObjectDies)
{
    auto broadcaster = std::make_unique<DeletionBroadcaster>();
    DeletionChecker checker (broadcaster.get());
    EXPECT_TRUE (checker.isValid());

    broadcaster.reset();
    EXPECT_FALSE (checker.isValid());
    EXPECT_EQ (checker.getNumWatchedBroadcasters(), 0) << "its destructor will not touch the dead object";
}

TEST (DeletionChecker, DyingFirstLeavesTheBroadcastersListWithoutIt)
{
    DeletionBroadcaster broadcaster;
    std::vector<int> log;
    Recorder stays (log, 1);
    broadcaster.addDeletionListener (&stays);
    {
        DeletionChecker checker (&broadcaster);
        EXPECT_EQ (broadcaster.getNumDeletionListeners(), 2);
    }
    EXPECT_EQ (broadcaster.getNumDeletionListeners(), 1);
    broadcaster.notifyDeletion();
    EXPECT_EQ (log, (std::vector<int> { 1 }));
}

TEST (DeletionBroadcaster, TellsListenersLastRegisteredFirst)
{
    std::vector<int> log;
    Recorder first (log, 1), second (log, 2), third (log, 3);
    {
        DeletionBroadcaster broadcaster;
        broadcaster.addDeletionListener (&first);
        broadcaster.addDeletionListener (&second);
        broadcaster.addDeletionListener (&third);
    }
    EXPECT_EQ (log, (std::vector<int> { 3, 2, 1 }));
    EXPECT_EQ (first.getNumWatchedBroadcasters(), 0);
}

TEST (DeletionBroadcaster, EarlyNotificationIsNotRepeated)
{
    std::vector<int> log;
    Recorder recorder (log, 7);
    {
        EarlyNotifier broadcaster;
        broadcaster.addDeletionListener (&recorder);
    }
    EXPECT_EQ (log, (std::vector<int> { 7 }));
}

TEST (DeletionListener, DyingFirstUnregistersFromEveryBroadcaster)
{
    DeletionBroadcaster a, b;
    std::vector<int> log;
    {
        Recorder recorder (log, 1);
        a.addDeletionListener (&recorder);
        b.addDeletionListener (&recorder);
        EXPECT_EQ (recorder.getNumWatchedBroadcasters(), 2);
    }
    EXPECT_EQ (a.getNumDeletionListeners(), 0);
    EXPECT_EQ (b.getNumDeletionListeners(), 0);
}

TEST (DeletionListener, DoubleRegistrationIsOneEntryAndOneRemovalForgetsAll)
{
    DeletionBroadcaster broadcaster;
    std::vector<int> log;
    Recorder recorder (log, 1);

    broadcaster.addDeletionListener (&recorder);
    broadcaster.addDeletionListener (&recorder);
    EXPECT_EQ (broadcaster.getNumDeletionListeners(), 1);
    EXPECT_EQ (recorder.getNumWatchedBroadcasters(), 2);

    broadcaster.removeDeletionListener (&recorder);
    EXPECT_EQ (broadcaster.getNumDeletionListeners(), 0);
    EXPECT_EQ (recorder.getNumWatchedBroadcasters(), 0);
}

TEST (DeletionBroadcaster, ListenerThatUnregistersOthersDuringNotificationIsHandled)
{
    DeletionBroadcaster* target = nullptr;
    std::vector<int> log;
    Recorder a (log, 1), b (log, 2);

    struct Remover : DeletionListener
    {
        std::vector<Recorder*> victims;
        void deletionCallback (DeletionBroadcaster* broadcaster) override
        {
            for (auto* v : victims)
                broadcaster->removeDeletionListener (v);
        }
    } remover;
    remover.victims = { &a, &b };

    {
        DeletionBroadcaster broadcaster;
        target = &broadcaster;
        broadcaster.addDeletionListener (&a);
        broadcaster.addDeletionListener (&b);
        broadcaster.addDeletionListener (&remover);
    }
    juce::ignoreUnused (target);
    EXPECT_TRUE (log.empty()) << "the removed listeners are not told";
}

TEST (DeletionSafePointer, ReadsTheObjectOnlyWhileItLives)
{
    struct Pool : DeletionBroadcaster
    {
        int items = 3;
    };

    auto pool = std::make_unique<Pool>();
    DeletionSafePointer<Pool> pointer (pool.get());
    ASSERT_NE (pointer.get(), nullptr);
    EXPECT_EQ (pointer.get()->items, 3);

    pool.reset();
    EXPECT_EQ (pointer.get(), nullptr);
    EXPECT_FALSE (pointer.isValid());
}
