#include "editor/FolderOpener.h"

#include <memory>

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
    if (! folder.isDirectory())
        return false;

    const auto arguments = getArguments (folder);
    auto& launcher = currentLauncher();
    return launcher != nullptr ? launcher (arguments) : startProcess (arguments);
}

bool FolderOpener::startProcess (const juce::StringArray& arguments)
{
    auto process = std::make_shared<juce::ChildProcess>();

    if (! process->start (arguments, 0))
        return false;

    // The opener hands the folder to the file manager and ends; waiting for it reaps it.
    juce::Thread::launch ([process] { process->waitForProcessToFinish (60000); });
    return true;
}

FolderOpener::ScopedLauncher::ScopedLauncher (Launcher launcher) : previous (std::move (currentLauncher()))
{
    currentLauncher() = std::move (launcher);
}

FolderOpener::ScopedLauncher::~ScopedLauncher() { currentLauncher() = std::move (previous); }
} // namespace QxLib
