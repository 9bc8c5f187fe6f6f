// Hands objects built on one thread (the engine container's "CCalc" thread, or the caller of an
// immediate rebuild) to the audio thread without blocking it. The audio thread retires the objects
// it replaces into a deletion queue that the builder side empties; it never frees one itself; when
// the deletion queue has no room, a newer object waits until the builder side has emptied it.
#pragma once

#include <atomic>
#include <juce_core/juce_core.h>

#include "processor/CircularFIFO.h"
#include "processor/DeletionQueue.h"

namespace QxLib
{
template <class T>
class RealtimeObjectExchange
{
public:
    static constexpr int capacity = 3;

    RealtimeObjectExchange() = default;

    ~RealtimeObjectExchange()
    {
        retired.deleteAll();

        while (auto* queued = fifo.pop())
            delete queued;

        delete current;
        delete pending.exchange (nullptr);
    }

    /** Builder side: queues an object (ownership passes to the exchange). When the ring is full,
        the object waits as the pending one, replacing (and deleting) an older pending object.
        Empties the deletion queue first, so that the audio thread has room for what the new
        object replaces even when no deletion pass runs between pushes. */
    void push (T* object)
    {
        deleteRetired();

        const juce::ScopedLock sl (lock);

        if (fifo.push (object))
        {
            delete pending.exchange (nullptr);
            return;
        }

        if (auto* older = pending.exchange (object))
        {
            ++droppedCount;
            delete older;
        }
    }

    /** Audio side: takes the newest object it has room to retire the replaced ones for. Returns
        true when the current object changed. Takes the lock only when the ring is full or a
        pending object waits. Never allocates or frees: an object that would have to be retired
        into a full deletion queue stays where it is, and a newer one waits for the next update. */
    bool update()
    {
        if (fifo.getNumReady() >= capacity - 1 || pending.load() != nullptr)
        {
            const juce::ScopedLock sl (lock);

            if (pending.load() != nullptr)
            {
                const auto toRetire = fifo.getNumReady() + (current != nullptr ? 1 : 0);

                if (roomToRetire() >= toRetire)
                {
                    retire (current);
                    current = pending.exchange (nullptr);

                    while (fifo.getNumReady() > 0)
                        retire (fifo.pop());

                    return true;
                }
            }
        }

        bool changed = false;

        while (fifo.getNumReady() > 0 && (current == nullptr || roomToRetire() > 0))
        {
            auto* next = fifo.pop();
            retire (current);
            current = next;
            changed = true;
        }

        return changed;
    }

    /** The object the audio thread uses (audio side only). */
    T* getCurrent() const noexcept { return current; }

    /** Deletes every retired object; for threads that may free memory (the builder's deletion
        pass and every push, serialised here). */
    void deleteRetired()
    {
        const juce::ScopedLock sl (deleteLock);
        retired.deleteAll();
    }

    /** Objects waiting in the deletion queue (for tests and status). */
    int getNumRetired() const noexcept { return retired.getNumReady(); }

    int getDroppedCount() const noexcept { return droppedCount.load(); }

private:
    /** The deletion queue's free slots; only the builder side's deletion makes it grow. */
    int roomToRetire() const noexcept { return retired.getFreeSpace() - 1; }

    void retire (T* object)
    {
        if (object == nullptr)
            return;

        // update() checked the room first, and only the builder side takes from the queue.
        const auto queued = retired.push (object);
        jassert (queued);
        juce::ignoreUnused (queued);
    }

    CircularFIFO<T*, juce::DummyCriticalSection, juce::DummyCriticalSection> fifo { capacity };
    DeletionQueue<T, juce::DummyCriticalSection> retired { capacity };
    T* current = nullptr;
    std::atomic<int> droppedCount { 0 };
    std::atomic<T*> pending { nullptr };
    juce::CriticalSection lock;
    juce::CriticalSection deleteLock; // never taken on the audio thread

    JUCE_DECLARE_NON_COPYABLE (RealtimeObjectExchange)
};
} // namespace QxLib
