// The one deletion queue per kernel type that every transition kernel processor of the process
// shares. Kernels the audio thread gives up wait here and are deleted on the queue's own thread,
// so that the audio thread neither frees memory nor stops a kernel's build thread. Reference
// counted: the first processor creates the queue and starts its thread, the last one deletes it.
#pragma once

#include "processor/DeletionQueue.h"

#include <juce_core/juce_core.h>

namespace QxLib
{
template <class K>
class KernelDeletionQueue : private juce::Thread
{
public:
    /** Large enough that a retiring thread practically never finds the ring full. */
    static constexpr int capacity = 1024;

    /** A counted reference to the process-wide queue of K. */
    class Reference
    {
    public:
        Reference() : queue (acquire()) {}
        ~Reference() { release (queue); }

        KernelDeletionQueue* operator->() const noexcept { return queue; }
        KernelDeletionQueue& operator*() const noexcept { return *queue; }

    private:
        KernelDeletionQueue* queue;

        JUCE_DECLARE_NON_COPYABLE (Reference)
    };

    /** Queues a kernel for deletion on the queue's thread; deletes it at once on the calling
        thread when the ring is full. Null is ignored. Allocates nothing. */
    void retire (K* kernel)
    {
        if (kernel != nullptr && ! queue.push (kernel))
            delete kernel;
    }

    /** Kernels waiting for deletion now. */
    int getNumWaiting() const noexcept { return queue.getNumReady(); }

private:
    KernelDeletionQueue() : juce::Thread ("KernelDeletionQueue")
    {
        startThread (juce::Thread::Priority::low);
    }

    ~KernelDeletionQueue() override
    {
        // The ring deletes whatever is still queued when it goes.
        stopThread (stopTimeoutMs);
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            queue.deleteAll();
            wait (drainIntervalMs);
        }
    }

    struct Shared
    {
        juce::SpinLock lock;
        KernelDeletionQueue* instance = nullptr;
        int references = 0;
    };

    static Shared& getShared()
    {
        static Shared shared;
        return shared;
    }

    static KernelDeletionQueue* acquire()
    {
        auto& shared = getShared();
        const juce::SpinLock::ScopedLockType sl (shared.lock);

        if (shared.instance == nullptr)
            shared.instance = new KernelDeletionQueue();

        ++shared.references;
        return shared.instance;
    }

    static void release (KernelDeletionQueue* queue)
    {
        juce::ignoreUnused (queue);
        auto& shared = getShared();
        KernelDeletionQueue* last = nullptr;

        {
            const juce::SpinLock::ScopedLockType sl (shared.lock);
            jassert (queue == shared.instance && shared.references > 0);

            if (--shared.references == 0)
            {
                last = shared.instance;
                shared.instance = nullptr;
            }
        }

        delete last;
    }

    static constexpr int drainIntervalMs = 5;
    static constexpr int stopTimeoutMs = 50000;

    DeletionQueue<K, juce::CriticalSection> queue { capacity };

    JUCE_DECLARE_NON_COPYABLE (KernelDeletionQueue)
};
} // namespace QxLib
