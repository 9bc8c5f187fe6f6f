#include "processor/LockedString.h"
#include "processor/ScopedChangeListener.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace QxLib;

// The tests run on the message thread (the test program's main thread); change messages are
// delivered synchronously with dispatchPendingMessages.
namespace
{
struct Broadcaster : juce::ChangeBroadcaster
{
    void change()
    {
        sendChangeMessage();
        dispatchPendingMessages();
    }
};
} // namespace

TEST (ScopedChangeListener, RunsEveryCallbackOfTheSenderInRegistrationOrder)
{
    Broadcaster a, b;
    std::vector<std::string> log;
    ScopedChangeListener listener;

    listener.add (&a, [&] { log.push_back ("a1"); });
    listener.add (&b, [&] { log.push_back ("b1"); });
    listener.add (&a, [&] { log.push_back ("a2"); });

    a.change();
    EXPECT_EQ (log, (std::vector<std::string> { "a1", "a2" })) << "one message, both callbacks, once each";

    log.clear();
    b.change();
    EXPECT_EQ (log, (std::vector<std::string> { "b1" }));

    Broadcaster unrelated;
    log.clear();
    listener.changeListenerCallback (&unrelated);
    EXPECT_TRUE (log.empty());
}

TEST (ScopedChangeListener, RemoveAllDetachesAndAddWorksAgain)
{
    Broadcaster a;
    int calls = 0;
    ScopedChangeListener listener;
    listener.add (&a, [&] { ++calls; });
    listener.add (&a, [&] { ++calls; });

    listener.removeAll();
    a.change();
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (listener.getNumRegistrations(), 0);

    listener.add (&a, [&] { calls += 10; });
    a.change();
    EXPECT_EQ (calls, 10);
}

TEST (ScopedChangeListener, DestructionDetachesFromEveryBroadcaster)
{
    Broadcaster a, b;
    int calls = 0;
    {
        ScopedChangeListener listener;
        listener.add (&a, [&] { ++calls; });
        listener.add (&b, [&] { ++calls; });
        a.sendChangeMessage(); // pending when the listener dies
    }
    a.dispatchPendingMessages();
    b.change();
    EXPECT_EQ (calls, 0);
}

TEST (ScopedChangeListener, AddAndNotifyCallsAtOnceWhereTheMessageManagerIsLocked)
{
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());

    // Each registration counts its calls and notes the thread of its first.
    struct Registration
    {
        const char* where;
        void (*registerOn) (const std::function<void()>& registering);
        bool atOnce;
        std::atomic<int> calls { 0 };
        std::thread::id registeredOn, firstCallOn;
        int callsOnReturn = -1;
    };

    Registration registrations[] {
        { "on the message thread", [] (const std::function<void()>& registering) { registering(); }, true },
        // As a plug-in wrapper builds an editor before the host's thread is the message thread.
        { "on another thread holding the message-manager lock",
          [] (const std::function<void()>& registering) { PelmoraTest::runOnAnotherThreadHoldingTheMessageManagerLock (registering); }, true },
        { "on another thread without the lock",
          [] (const std::function<void()>& registering) { std::thread (registering).join(); }, false },
    };

    Broadcaster a;
    ScopedChangeListener listener;

    for (auto& r : registrations)
    {
        r.registerOn ([&]
        {
            r.registeredOn = std::this_thread::get_id();
            listener.addAndNotify (&a, [&]
            {
                if (++r.calls == 1)
                    r.firstCallOn = std::this_thread::get_id();
            });
            r.callsOnReturn = r.calls;
        });
    }

    ASSERT_TRUE (PelmoraTest::deliverPendingMessages());

    for (auto& r : registrations)
    {
        EXPECT_EQ (r.callsOnReturn, r.atOnce ? 1 : 0) << r.where;
        EXPECT_EQ (r.calls, r.atOnce ? 1 : 0) << r.where << ": nothing more before a change";

        if (r.atOnce)
        {
            EXPECT_EQ (r.firstCallOn, r.registeredOn) << r.where << ": applied on the registering thread";
        }
    }

    a.change();

    for (auto& r : registrations)
    {
        EXPECT_EQ (r.calls, r.atOnce ? 2 : 1) << r.where << ": and once on every change";
    }
}

TEST (ScopedChangeListener, CallbackMayDeleteItsOwnListener)
{
    Broadcaster a;
    int later = 0;
    auto* listener = new ScopedChangeListener();
    listener->add (&a, [&] { delete listener; listener = nullptr; });
    listener->add (&a, [&] { ++later; });

    a.change();
    EXPECT_EQ (listener, nullptr);
    EXPECT_EQ (later, 0) << "callbacks of a deleted listener stop";
    a.change();
}

TEST (LockedString, ReadersGetWholeTextsWhileAnotherThreadWrites)
{
    LockedString status ("idle");
    EXPECT_EQ (status.get(), "idle");

    const juce::String texts[] = { "Error -3", "wrong configuration (engine not enabled)" };
    std::atomic<bool> done { false };

    std::thread writer ([&]
    {
        for (int i = 0; i < 20000; ++i)
            status.set (texts[i % 2]);

        done = true;
    });

    bool ok = true;

    while (! done)
    {
        const auto t = status.get();
        ok = ok && (t == "idle" || t == texts[0] || t == texts[1]);
    }

    writer.join();
    EXPECT_TRUE (ok);
    EXPECT_EQ (status.get(), texts[1]);
}
