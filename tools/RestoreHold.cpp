#include "RestoreHold.h"
#include "HostedPlugin.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{
using SetHook = void (*) (void (*)());

struct HoldState
{
    std::mutex lock;
    std::condition_variable changed;
    SetHook setHook = nullptr;
    std::chrono::duration<double> giveUp { 0.0 };
    bool released = false;
    bool gaveUp = false;
    int waiting = 0;
};

HoldState& state()
{
    static HoldState s;
    return s;
}

/** The hook: runs on the plug-in's restoring thread, inside its locks. */
void holdRestore()
{
    auto& s = state();
    std::unique_lock<std::mutex> l (s.lock);

    if (s.released)
        return;

    ++s.waiting;
    s.changed.notify_all();

    if (! s.changed.wait_for (l, s.giveUp, [&s] { return s.released; }))
        s.gaveUp = true;

    --s.waiting;
    s.changed.notify_all();
}
} // namespace

bool RestoreHold::install (const juce::File& moduleBinary, double giveUpSeconds)
{
    auto setHook = reinterpret_cast<SetHook> (HostedPlugin::findLoadedExport (moduleBinary, "pelmoraSetRestoreHook"));

    if (setHook == nullptr)
        return false;

    auto& s = state();
    {
        const std::lock_guard<std::mutex> l (s.lock);
        s.setHook = setHook;
        s.giveUp = std::chrono::duration<double> (giveUpSeconds);
        s.released = false;
        s.gaveUp = false;
    }

    setHook (holdRestore);
    return true;
}

void RestoreHold::uninstall()
{
    release();
    auto& s = state();
    std::unique_lock<std::mutex> l (s.lock);

    if (s.setHook != nullptr)
        s.setHook (nullptr);

    s.setHook = nullptr;

    // A restore still inside the hook leaves it before the module can go.
    s.changed.wait (l, [&s] { return s.waiting == 0; });
}

bool RestoreHold::waitUntilHeld()
{
    auto& s = state();
    std::unique_lock<std::mutex> l (s.lock);
    s.changed.wait_for (l, s.giveUp, [&s] { return s.waiting > 0 || s.gaveUp; });
    return s.waiting > 0 && ! s.gaveUp;
}

bool RestoreHold::isHeld()
{
    auto& s = state();
    const std::lock_guard<std::mutex> l (s.lock);
    return s.waiting > 0 && ! s.gaveUp;
}

void RestoreHold::release()
{
    auto& s = state();
    const std::lock_guard<std::mutex> l (s.lock);
    s.released = true;
    s.changed.notify_all();
}
