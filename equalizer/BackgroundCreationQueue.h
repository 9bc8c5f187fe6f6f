// Ready-made, default-constructed kernels, so that a kernel (which may own a thread object) can be
// had at the moment it is needed without constructing one there. The equalizer core keeps its
// linear-phase FIR kernels in a BackgroundCreationQueue, which tops the ring up on its own thread.
#pragma once

#include "processor/CircularFIFO.h"

#include <juce_core/juce_core.h>

namespace QxLib
{
template <class K, class Lock>
class CreationQueue
{
public:
    /** A ring of `capacity` slots (it holds one kernel less). */
    explicit CreationQueue (int capacity) : ring (juce::jmax (2, capacity)) {}

    /** Deletes the kernels left in the ring. */
    virtual ~CreationQueue()
    {
        while (ring.getNumReady() > 0)
            delete ring.pop();
    }

    /** Takes a kernel (ownership passes to the caller), or null when none is ready. Several
        consumers may pop; they take the read lock. */
    K* pop() { return ring.pop(); }

    int getNumReady() const noexcept { return ring.getNumReady(); }

protected:
    CircularFIFO<K*, juce::DummyCriticalSection, Lock> ring;

private:
    JUCE_DECLARE_NON_COPYABLE (CreationQueue)
};

template <class K, class Lock>
class BackgroundCreationQueue : public CreationQueue<K, Lock>,
                                public juce::Thread
{
public:
    /** The owner starts the thread ("BackgroundCreationQueue"). */
    explicit BackgroundCreationQueue (int capacity = 4)
        : CreationQueue<K, Lock> (capacity), juce::Thread ("BackgroundCreationQueue")
    {
    }

    ~BackgroundCreationQueue() override { stopThread (stopTimeoutMs); }

private:
    /** Every 100 ms fills the ring; a K takes its memory from K's pool when it has one. */
    void run() override
    {
        while (! threadShouldExit())
        {
            while (this->ring.getFreeSpace() >= 2 && ! threadShouldExit())
                this->ring.push (new K());

            wait (topUpIntervalMs);
        }
    }

    static constexpr int topUpIntervalMs = 100;
    static constexpr int stopTimeoutMs = 1000;
};
} // namespace QxLib
