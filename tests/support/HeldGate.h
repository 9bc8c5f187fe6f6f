// Holds a thread at a point of its work (inside a build or a restore, with its locks taken) while
// the gate is closed, so that a test can require other threads to get on meanwhile: an audio thread
// that waited for the held work would stand still instead. A held thread goes on by itself after
// PelmoraTest::blockedAfterSeconds, so such a fault fails the test (the gate gave up) instead of
// hanging it.
#pragma once

#include "support/TimeLimits.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace PelmoraTest
{
class HeldGate
{
public:
    explicit HeldGate (bool startOpen = false) : isOpen (startOpen) {}

    /** Opens the gate and waits until no thread is inside holdHere any more. */
    ~HeldGate()
    {
        std::unique_lock<std::mutex> l (lock);
        isOpen = true;
        changed.notify_all();
        changed.wait (l, [this] { return waiting == 0; });
    }

    HeldGate (const HeldGate&) = delete;
    HeldGate& operator= (const HeldGate&) = delete;

    /** Called by the thread to be held: returns once the gate is open, or after the hang bound. */
    void holdHere()
    {
        std::unique_lock<std::mutex> l (lock);
        ++arrivals;
        ++waiting;
        changed.notify_all();

        if (! changed.wait_for (l, std::chrono::seconds (blockedAfterSeconds), [this] { return isOpen; }))
            gaveUp = true;

        --waiting;
        changed.notify_all();
    }

    /** Waits until a thread is held here (at most the hang bound); returns whether one is. */
    bool waitUntilHeld()
    {
        std::unique_lock<std::mutex> l (lock);
        changed.wait_for (l, std::chrono::seconds (blockedAfterSeconds), [this] { return waiting > 0 || gaveUp; });
        return waiting > 0 && ! gaveUp;
    }

    /** Whether a thread is held here now and the gate has never given up on one. */
    bool isHolding() const
    {
        const std::lock_guard<std::mutex> l (lock);
        return waiting > 0 && ! gaveUp;
    }

    /** Whether a held thread went on only because the hang bound passed. */
    bool hasGivenUp() const
    {
        const std::lock_guard<std::mutex> l (lock);
        return gaveUp;
    }

    /** How many times a thread reached the gate, open or closed. */
    int getArrivals() const
    {
        const std::lock_guard<std::mutex> l (lock);
        return arrivals;
    }

    /** Lets the held thread, and every later one, go on. */
    void open()
    {
        const std::lock_guard<std::mutex> l (lock);
        isOpen = true;
        changed.notify_all();
    }

    /** Holds the next thread that arrives. */
    void close()
    {
        const std::lock_guard<std::mutex> l (lock);
        isOpen = false;
    }

private:
    mutable std::mutex lock;
    std::condition_variable changed;
    bool isOpen;
    bool gaveUp = false;
    int arrivals = 0;
    int waiting = 0;
};
} // namespace PelmoraTest
