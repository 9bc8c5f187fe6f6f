// Started helper programs are reaped on the reaper's own thread, and the reaper, deleted as the
// framework's shutdown deletes it, stops that thread at once even while a program still runs, so
// a host that unloads the plug-in is left with no thread of ours.
#include <gtest/gtest.h>

#include "platform/ChildProcessReaper.h"
#include "platform/ProcessLauncher.h"
#include "support/MessageLoop.h"

namespace
{
/** How many threads of this process carry the name. */
int threadsNamed (const juce::String& name)
{
    int count = 0;

    for (const auto& task : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                           juce::File::findDirectories))
        if (task.getFile().getChildFile ("comm").loadFileAsString().trim() == name)
            ++count;

    return count;
}

QxLib::ChildProcessReaper* reaper() { return QxLib::ChildProcessReaper::getInstanceWithoutCreating(); }
} // namespace

TEST (ChildProcessReaper, ReapsEndedProgramsAndLeavesNoThreadAtShutdown)
{
    QxLib::ChildProcessReaper::deleteInstance();
    ASSERT_EQ (threadsNamed ("ProcessReaper"), 0);

    // A program that ends at once is collected; the thread stays for later ones.
    ASSERT_TRUE (QxLib::ProcessLauncher::startWithoutShell ({ "true" }));
    ASSERT_NE (reaper(), nullptr);
    EXPECT_TRUE (PelmoraTest::runMessageLoopUntil ([] { return reaper()->getNumWaiting() == 0; }, 2000));
    EXPECT_EQ (threadsNamed ("ProcessReaper"), 1);

    // A program still running when the framework shuts down is let go, and the thread ends.
    ASSERT_TRUE (QxLib::ProcessLauncher::startWithoutShell ({ "sleep", "5" }));
    juce::Thread::sleep (200);
    EXPECT_EQ (reaper()->getNumWaiting(), 1);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    QxLib::ChildProcessReaper::deleteInstance();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 1000.0);
    EXPECT_EQ (reaper(), nullptr);

    // The thread's function has returned; the system thread may take a moment more to go.
    EXPECT_TRUE (PelmoraTest::runMessageLoopUntil ([] { return threadsNamed ("ProcessReaper") == 0; }, 1000));
}
