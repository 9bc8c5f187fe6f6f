// Hands objects built on one thread (the engine container's "CCalc" thread, or the caller of an
// immediate rebuild) to the audio thread without blocking it. The audio thread retires the objects
// it replaces into a deletion queue that the builder side empties.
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
        the object waits as the pending one, replacing (and deleting) an older pending object. */
    void push (T* object)
    {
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

    /** Audio side: takes the newest object. Returns true when the current object changed.
        Takes the lock only when the ring is full or a pending object waits. */
    bool update()
    {
        if (fifo.getNumReady() >= capacity - 1 || pending.load() != nullptr)
        {
            const juce::ScopedLock sl (lock);

            if (auto* newest = pending.exchange (nullptr))
            {
                retire (current);
                current = newest;

                while (fifo.getNumReady() > 0)
                    retire (fifo.pop());

                return true;
            }
        }

        bool changed = false;

        while (fifo.getNumReady() > 0)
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

    /** Deletes every retired object; called by the thread that may free memory. */
    void deleteRetired() { retired.deleteAll(); }

    int getDroppedCount() const noexcept { return droppedCount.load(); }

private:
    void retire (T* object)
    {
        if (object != nullptr && ! retired.push (object))
            delete object;
    }

    CircularFIFO<T*, juce::DummyCriticalSection, juce::DummyCriticalSection> fifo { capacity };
    DeletionQueue<T, juce::DummyCriticalSection> retired { capacity };
    T* current = nullptr;
    std::atomic<int> droppedCount { 0 };
    std::atomic<T*> pending { nullptr };
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (RealtimeObjectExchange)
};
} // namespace QxLib
