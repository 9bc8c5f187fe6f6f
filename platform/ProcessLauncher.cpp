#include "platform/ProcessLauncher.h"

#include "platform/ChildProcessReaper.h"

#include <memory>

namespace QxLib
{
namespace ProcessLauncher
{
bool startWithoutShell (const juce::StringArray& arguments)
{
    if (arguments.isEmpty() || arguments[0].isEmpty())
        return false;

    auto process = std::make_unique<juce::ChildProcess>();

    if (! process->start (arguments, 0))
        return false;

    // Openers hand their argument to another program and end; the reaper collects them.
    ChildProcessReaper::getInstance()->adopt (std::move (process));
    return true;
}

bool isBrowserAddress (const juce::String& address)
{
    return address.startsWithIgnoreCase ("http://") || address.startsWithIgnoreCase ("https://");
}

bool openInBrowser (const juce::String& address)
{
    if (! isBrowserAddress (address))
        return false;

    return startWithoutShell ({ "xdg-open", address });
}
} // namespace ProcessLauncher
} // namespace QxLib
