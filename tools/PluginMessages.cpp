#include "PluginMessages.h"
#include "HostedPlugin.h"

#include <iostream>
#include <mutex>
#include <string>
#include <vector>

namespace
{
using SetHook = void (*) (void (*) (const char*));

struct MessageState
{
    std::mutex lock;
    SetHook setHook = nullptr;
    std::vector<std::string> printed;
};

MessageState& state()
{
    static MessageState s;
    return s;
}

/** The hook: runs on whichever thread the plug-in reports from. */
void printMessage (const char* utf8Text)
{
    auto& s = state();
    const std::lock_guard<std::mutex> l (s.lock);
    s.printed.emplace_back (utf8Text != nullptr ? utf8Text : "");
    std::cout << "plug-in message: " << s.printed.back() << std::endl;
}
} // namespace

bool PluginMessages::install (const juce::File& moduleBinary)
{
    auto setHook = reinterpret_cast<SetHook> (HostedPlugin::findLoadedExport (moduleBinary, "pelmoraSetGraphicsMessageHook"));

    if (setHook == nullptr)
        return false;

    {
        const std::lock_guard<std::mutex> l (state().lock);
        state().setHook = setHook;
        state().printed.clear();
    }

    setHook (printMessage);
    return true;
}

void PluginMessages::uninstall()
{
    SetHook setHook = nullptr;

    {
        const std::lock_guard<std::mutex> l (state().lock);
        std::swap (setHook, state().setHook);
    }

    if (setHook != nullptr)
        setHook (nullptr);
}

bool PluginMessages::seen (const juce::String& text)
{
    auto& s = state();
    const std::lock_guard<std::mutex> l (s.lock);
    const auto wanted = text.toStdString();

    for (const auto& message : s.printed)
        if (message.find (wanted) != std::string::npos)
            return true;

    return false;
}
