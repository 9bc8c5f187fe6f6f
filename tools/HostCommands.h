// The commands of the PelmoraHost test host (info, render, generate, compare, get-state,
// set-state, layout, snapshot, reload, instances, editors): parses a command line, runs one
// command on the message thread and returns the process exit code. Results go to stdout,
// problems to stderr.
#pragma once

#include <juce_core/juce_core.h>

struct HostCommands
{
    enum ExitCode
    {
        ok = 0,
        usageError = 1,       // unknown command or option, missing or bad argument
        loadFailed = 2,       // the file holds no loadable plug-in, or no instance could be made
        runFailed = 3,        // unreadable or unwritable file, non-finite audio, no editor
        checkFailed = 4,      // audio or state differs, layout refused, module still loaded
        skipped = 77          // needs an X display and there is none
    };

    /** Runs the command in `args` (the process arguments without the program name). */
    static int run (const juce::StringArray& args);

    static juce::String usage();
};
