// The browser launch starts "xdg-open" with the address as one argument and no shell: a stand-in
// opener on PATH records its arguments, and a command substitution in the address never runs.
#include <gtest/gtest.h>

#include "platform/ProcessLauncher.h"
#include "support/MessageLoop.h"

#include <cstdlib>

namespace
{
/** Puts a stand-in "xdg-open" first on PATH that writes its arguments, one per line, to a file. */
struct StandInOpener
{
    StandInOpener()
    {
        folder.createDirectory();
        auto script = folder.getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                                + record.getFullPathName() + ".part'\nmv '" + record.getFullPathName() + ".part' '"
                                + record.getFullPathName() + "'\n",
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

    juce::StringArray waitForArguments()
    {
        PelmoraTest::runMessageLoopUntil ([this] { return record.existsAsFile(); }, 5000);
        juce::StringArray lines;
        record.readLines (lines);
        lines.removeEmptyStrings (false);
        return lines;
    }

    juce::File folder = juce::File::createTempFile ("opener");
    juce::File record = folder.getChildFile ("arguments.txt");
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
    EXPECT_EQ (opener.waitForArguments(), juce::StringArray (address));
    juce::Thread::sleep (100);
    EXPECT_FALSE (marker.exists());
}

TEST (ProcessLauncher, RefusesAnythingButWebAddresses)
{
    StandInOpener opener;

    for (auto* address : { "file:///etc/passwd", "/usr/bin/xterm", "-v", "javascript:alert(1)", "", "httpx://a" })
        EXPECT_FALSE (QxLib::ProcessLauncher::openInBrowser (address)) << address;

    for (auto* address : { "http://a.example/", "HTTPS://A.EXAMPLE/" })
        EXPECT_TRUE (QxLib::ProcessLauncher::isBrowserAddress (address)) << address;

    juce::Thread::sleep (200);
    EXPECT_FALSE (opener.record.exists()) << "the opener was never started";
    EXPECT_FALSE (QxLib::ProcessLauncher::startWithoutShell ({}));
}
