// The process-wide default look-and-feel that exists while any editor is open: one
// FlatLookAndFeel, installed as the framework's default by the first user and deleted by the
// last. Every QXAudioProcessorEditor holds one reference; other library components that need the
// editor look while they exist (a standalone GUI panel, for example) acquire one too.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QxLib
{
class FlatLookAndFeel;

/** Holder of the shared look-and-feel: the owned instance and the number of users, both guarded
    by the spin lock. */
class SharedDefaultLookAndFeel
{
public:
    SharedDefaultLookAndFeel();
    ~SharedDefaultLookAndFeel();

    /** The installed look-and-feel; null while nobody holds a reference. Message thread. */
    FlatLookAndFeel* getLookAndFeel() const noexcept { return lookAndFeel.get(); }

    /** How many references are held now. */
    int getNumUsers() const;

private:
    friend SharedDefaultLookAndFeel& acquireSharedDefaultLookAndFeel();
    friend void releaseSharedDefaultLookAndFeel();

    /** Replaces the owned look-and-feel. The previous one, if any, first stops being the desktop's
        default (the framework's own takes over, and every window is told), then it is deleted. A
        new one is made the default with the skin's colour bindings applied. */
    void reset (std::unique_ptr<FlatLookAndFeel> newLookAndFeel);

    std::unique_ptr<FlatLookAndFeel> lookAndFeel;
    int numUsers = 0;
    juce::SpinLock lock;

    JUCE_DECLARE_NON_COPYABLE (SharedDefaultLookAndFeel)
};

/** Adds one user; the first creates a FlatLookAndFeel and makes it the framework's default
    (replacing whatever default was installed before). Message thread. */
SharedDefaultLookAndFeel& acquireSharedDefaultLookAndFeel();

/** Takes one user back; the last puts the framework's own default back, tells every window and
    deletes the look-and-feel. The default installed before the first acquire does not return.
    Message thread. */
void releaseSharedDefaultLookAndFeel();

/** One reference for the lifetime of the object. */
class ScopedSharedDefaultLookAndFeel
{
public:
    ScopedSharedDefaultLookAndFeel() : holder (acquireSharedDefaultLookAndFeel()) {}
    ~ScopedSharedDefaultLookAndFeel() { releaseSharedDefaultLookAndFeel(); }

    FlatLookAndFeel* getLookAndFeel() const noexcept { return holder.getLookAndFeel(); }

private:
    SharedDefaultLookAndFeel& holder;

    JUCE_DECLARE_NON_COPYABLE (ScopedSharedDefaultLookAndFeel)
};
} // namespace QxLib
