// Opens a folder in the desktop's file manager without a shell: "xdg-open" is started with the
// folder's path as one argument of its own, so no character of the path is ever interpreted.
// Only existing folders are opened (a file could be executed or handed to any program). The
// preset tree's "manage Folders/Presets" uses it; tests replace the launcher.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace QxLib
{
class FolderOpener
{
public:
    /** Starts a program: the first element is the program, the others its arguments. */
    using Launcher = std::function<bool (const juce::StringArray& arguments)>;

    /** Opens an existing folder; false for anything else or when the opener could not start. */
    static bool openFolder (const juce::File& folder);

    /** The argument vector openFolder starts: { "xdg-open", full path }. */
    static juce::StringArray getArguments (const juce::File& folder);

    /** The default launcher: a juce::ChildProcess started with the vector (no shell, output
        discarded) and reaped in the background once it ends. */
    static bool startProcess (const juce::StringArray& arguments);

    /** Replaces the launcher (null restores startProcess) until the object goes. */
    class ScopedLauncher
    {
    public:
        explicit ScopedLauncher (Launcher launcher);
        ~ScopedLauncher();

    private:
        Launcher previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedLauncher)
    };
};
} // namespace QxLib
