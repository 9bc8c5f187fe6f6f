// Started helper programs are reaped on the reaper's own thread, and the reaper, deleted as the
// framework's shutdown deletes it, stops that thread at once even while a program still runs, so
// a host that unloads the plug-in is left with no thread of ours.
#include <gtest/gtest.h>

#include "platform/ChildProcessReaper.h"
#include "platform/ProcessLauncher.h"
#include "support/HangGuard.h"
#include "support/MessageLoop.h"
#include "support/TimeLimits.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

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

/** The id of a child process of this one that runs the program and has not ended, or 0. */
pid_t runningChild (const juce::String& program)
{
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto pid = entry.getFile().getFileName().getIntValue();

        if (pid <= 0)
            continue;

        // "pid (name) state parent ..."; the name may hold spaces and brackets.
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        const auto open = stat.indexOfChar ('('), close = stat.lastIndexOfChar (')');

        if (open < 0 || close < open)
            continue;

        const auto fields = juce::StringArray::fromTokens (stat.substring (close + 1).trim(), " ", {});

        if (stat.substring (open + 1, close) == program && fields.size() > 1 && fields[0] != "Z"
            && fields[1].getIntValue() == (int) getpid())
            return (pid_t) pid;
    }

    return 0;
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
    EXPECT_TRUE (PelmoraTest::runMessageLoopUntil ([] { return reaper()->getNumWaiting() == 0; }));
    EXPECT_EQ (threadsNamed ("ProcessReaper"), 1);

    // A program still running when the framework shuts down is let go: the reaper is deleted while
    // the program, which runs far beyond the hang bound, still runs.
    ASSERT_TRUE (QxLib::ProcessLauncher::startWithoutShell ({ "sleep", juce::String (3 * PelmoraTest::blockedAfterSeconds) }));
    EXPECT_EQ (reaper()->getNumWaiting(), 1);
    pid_t child = 0;
    ASSERT_TRUE (PelmoraTest::waitUntil ([&child] { return (child = runningChild ("sleep")) != 0; }));

    {
        const PelmoraTest::HangGuard guard ("deleting the reaper while its program runs", PelmoraTest::blockedAfterMilliseconds);
        QxLib::ChildProcessReaper::deleteInstance();
    }

    EXPECT_EQ (reaper(), nullptr);
    EXPECT_EQ (runningChild ("sleep"), child) << "the program was stopped instead of let go";
    kill (child, SIGKILL);
    waitpid (child, nullptr, 0);

    // The thread's function has returned; the system thread may take a moment more to go.
    EXPECT_TRUE (PelmoraTest::runMessageLoopUntil ([] { return threadsNamed ("ProcessReaper") == 0; }));
}
