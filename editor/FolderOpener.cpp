/*
 * Opens a folder in the desktop's file manager by running xdg-open on it without a shell. A
 * function-local launcher, empty by default, replaces process start-up whenever it is set.
 * ScopedLauncher installs one and restores the previous launcher when destroyed, so a caller can
 * capture the arguments instead of starting a process.
 */
#include "editor/FolderOpener.h"

#include "platform/ProcessLauncher.h"

namespace QxLib
{
namespace
{
FolderOpener::Launcher& currentLauncher()
{
    static FolderOpener::Launcher launcher;
    return launcher;
}
} // namespace

juce::StringArray FolderOpener::getArguments (const juce::File& folder)
{
    return { "xdg-open", folder.getFullPathName() };
}

bool FolderOpener::openFolder (const juce::File& folder)
{
    // A missing folder or a plain file returns false without launching anything.
    if (! folder.isDirectory())
        return false;

    const auto arguments = getArguments (folder);
    auto& launcher = currentLauncher();
    return launcher != nullptr ? launcher (arguments) : startProcess (arguments);
}

bool FolderOpener::startProcess (const juce::StringArray& arguments)
{
    return ProcessLauncher::startWithoutShell (arguments);
}

FolderOpener::ScopedLauncher::ScopedLauncher (Launcher launcher) : previous (std::move (currentLauncher()))
{
    currentLauncher() = std::move (launcher);
}

FolderOpener::ScopedLauncher::~ScopedLauncher() { currentLauncher() = std::move (previous); }
} // namespace QxLib
