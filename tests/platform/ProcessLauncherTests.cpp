// The browser launch starts "xdg-open" with the address as one argument and no shell: a stand-in
// opener on PATH records its arguments, and a command substitution in the address never runs.
// Every started program is held by the child-process reaper until it ends, so a test knows when
// all of them have run.
#include <gtest/gtest.h>

#include "platform/ChildProcessReaper.h"
#include "platform/ProcessLauncher.h"
#include "support/MessageLoop.h"
#include "support/TimeLimits.h"

#include <cstdlib>
#include <vector>

namespace
{
/** Puts a stand-in "xdg-open" first on PATH that writes its arguments, one per line, to a file of
    its own in the folder (one file per start). */
struct StandInOpener
{
    StandInOpener()
    {
        folder.createDirectory();
        auto script = folder.getChildFile ("xdg-open");
        const auto record = folder.getFullPathName() + "/call-$$";
        script.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record + ".part\"\nmv \""
                                + record + ".part\" \"" + record + ".txt\"\n",
                                false, false, "\n");
        script.setExecutePermission (true);

        oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        setenv ("PATH", (folder.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    ~StandInOpener()
    {
        setenv ("PATH", oldPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    /** Waits until every program the launcher started has ended (the reaper holds each until
        then), and returns the arguments of each start of the opener. */
    std::vector<juce::StringArray> callsOnceAllEnded()
    {
        EXPECT_TRUE (PelmoraTest::runMessageLoopUntil ([]
        {
            auto* reaper = QxLib::ChildProcessReaper::getInstanceWithoutCreating();
            return reaper == nullptr || reaper->getNumWaiting() == 0;
        }));

        std::vector<juce::StringArray> calls;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "call-*.txt"))
        {
            juce::StringArray lines;
            entry.getFile().readLines (lines);
            lines.removeEmptyStrings (false);
            calls.push_back (lines);
        }

        return calls;
    }

    juce::File folder = juce::File::createTempFile ("opener");
    juce::String oldPath;
};
} // namespace

TEST (ProcessLauncher, HandsTheAddressToTheOpenerAsOneUninterpretedArgument)
{
    StandInOpener opener;
    const auto marker = opener.folder.getChildFile ("pwned");
    const auto address = "https://example.org/a b?q=$(touch " + marker.getFullPathName() + ")&r=`touch "
                       + marker.getFullPathName() + "`;\"'";

    ASSERT_TRUE (QxLib::ProcessLauncher::openInBrowser (address));
    EXPECT_EQ (opener.callsOnceAllEnded(), std::vector<juce::StringArray> { juce::StringArray (address) });
    EXPECT_FALSE (marker.exists());
}

TEST (ProcessLauncher, RefusesAnythingButWebAddresses)
{
    StandInOpener opener;

    for (auto* address : { "file:///etc/passwd", "/usr/bin/xterm", "-v", "javascript:alert(1)", "", "httpx://a" })
        EXPECT_FALSE (QxLib::ProcessLauncher::openInBrowser (address)) << address;

    for (auto* address : { "http://a.example/", "HTTPS://A.EXAMPLE/" })
        EXPECT_TRUE (QxLib::ProcessLauncher::isBrowserAddress (address)) << address;

    EXPECT_FALSE (QxLib::ProcessLauncher::startWithoutShell ({}));

    // One address that is opened, after the refused ones: once every started program has ended,
    // it is the only one the opener saw.
    ASSERT_TRUE (QxLib::ProcessLauncher::openInBrowser ("https://b.example/"));
    EXPECT_EQ (opener.callsOnceAllEnded(), std::vector<juce::StringArray> { juce::StringArray ("https://b.example/") })
        << "the opener was started for a refused address";
}
