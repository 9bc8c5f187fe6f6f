/*
 * Shares one FlatLookAndFeel as the desktop default among its users through a reference count. A
 * function-local holder counts users under a spin lock: the first acquire creates and installs the
 * look-and-feel, and the last release removes and deletes it. Every acquire needs a matching
 * release.
 */
#include "gui/SharedDefaultLookAndFeel.h"

#include "gui/DefaultLookAndFeel.h"
#include "gui/FlatLookAndFeel.h"

namespace QxLib
{
namespace
{
SharedDefaultLookAndFeel& getHolder()
{
    // Constructed on the first call and destroyed at process exit.
    static SharedDefaultLookAndFeel holder;
    return holder;
}
} // namespace

SharedDefaultLookAndFeel::SharedDefaultLookAndFeel() = default;

SharedDefaultLookAndFeel::~SharedDefaultLookAndFeel()
{
    // Only reached at process exit; a holder still in use then has nothing left to tell.
    jassert (numUsers == 0);
}

int SharedDefaultLookAndFeel::getNumUsers() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return numUsers;
}

void SharedDefaultLookAndFeel::reset (std::unique_ptr<FlatLookAndFeel> newLookAndFeel)
{
    if (lookAndFeel != nullptr)
    {
        // installDefaultLookAndFeel (nullptr) is called only when the desktop default is still
        // this object, and before it is deleted.
        if (&juce::Desktop::getInstance().getDefaultLookAndFeel() == lookAndFeel.get())
            installDefaultLookAndFeel (nullptr);

        lookAndFeel.reset();
    }

    lookAndFeel = std::move (newLookAndFeel);

    if (lookAndFeel != nullptr)
        installDefaultLookAndFeel (lookAndFeel.get());
}

SharedDefaultLookAndFeel& acquireSharedDefaultLookAndFeel()
{
    auto& holder = getHolder();
    const juce::SpinLock::ScopedLockType sl (holder.lock);

    // Only the change from 0 to 1 user creates a look-and-feel; later acquires return the existing
    // holder.
    if (++holder.numUsers == 1)
        holder.reset (std::make_unique<FlatLookAndFeel>());

    return holder;
}

void releaseSharedDefaultLookAndFeel()
{
    auto& holder = getHolder();
    const juce::SpinLock::ScopedLockType sl (holder.lock);

    jassert (holder.numUsers > 0);

    // The count check keeps an extra release from taking the count below 0 when assertions are
    // off.
    if (holder.numUsers > 0 && --holder.numUsers == 0)
        holder.reset (nullptr);
}
} // namespace QxLib
