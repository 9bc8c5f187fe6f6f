// Bounded single-producer single-consumer rings of pointers that carry objects between threads
// without blocking the audio thread: the processor's job queue, the engine container's hand-over
// rings and the library's analyser and equalizer queues. Each side takes its own lock type; a side
// declared with juce::DummyCriticalSection takes no lock at all. One slot always stays empty, so a
// ring of capacity N holds at most N - 1 items.
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace QxLib
{
template <typename T, typename WriteLock = juce::DummyCriticalSection, typename ReadLock = juce::DummyCriticalSection>
class CircularFIFO
{
public:
    /** Builds a ring with `capacity` slots (it holds at most capacity - 1 items). */
    explicit CircularFIFO (int capacity)
    {
        jassert (capacity >= 2);
        items.insertMultiple (0, T {}, juce::jmax (1, capacity));
    }

    /** Deletes no item; an owning ring is a CircularFIFOOwned. */
    virtual ~CircularFIFO() = default;

    /** Resets both indexes to 0 without touching the items; only the owner may call it, while
        neither side is in use. */
    virtual void clear()
    {
        writeIndex.exchange (0);
        readIndex.exchange (0);
    }

    /** Queues an item behind the others. Returns false (and stores nothing, the caller keeps the
        item) when the ring is full. Allocates nothing. */
    bool push (T item)
    {
        const typename WriteLock::ScopedLockType sl (writeLock);
        const auto r = readIndex.load (std::memory_order_acquire);
        const auto w = writeIndex.load (std::memory_order_relaxed);

        if (freeSlots (r, w) <= 1)
            return false;

        if (w < items.size())
            items.getReference (w) = item;
        else
            items.add (item);

        writeIndex.exchange (next (w));
        return true;
    }

    /** Takes the oldest item, or returns a null item when nothing is queued. */
    T pop()
    {
        const typename ReadLock::ScopedLockType sl (readLock);
        const auto r = readIndex.load (std::memory_order_relaxed);
        const auto w = writeIndex.load (std::memory_order_acquire);

        if (numReady (r, w) <= 0)
            return T {};

        readIndex.exchange (next (r));
        return r < items.size() ? items.getUnchecked (r) : T {};
    }

    /** The oldest item without taking it, or a null item when nothing is queued (so an empty ring
        and a queued null item look alike: ask getNumReady first). Reading side only. */
    T peek() const
    {
        const typename ReadLock::ScopedLockType sl (readLock);
        const auto r = readIndex.load (std::memory_order_relaxed);
        const auto w = writeIndex.load (std::memory_order_acquire);

        if (numReady (r, w) <= 0)
            return T {};

        return r < items.size() ? items.getUnchecked (r) : T {};
    }

    /** Calls visit (item) for every queued item, oldest first, without taking any. Reading side
        only: the caller keeps the other readers out; a writer may push meanwhile, and what it
        pushes after the walk began may be left out. */
    template <typename Visitor>
    void forEachQueued (Visitor&& visit) const
    {
        const typename ReadLock::ScopedLockType sl (readLock);
        const auto r = readIndex.load (std::memory_order_relaxed);
        const auto w = writeIndex.load (std::memory_order_acquire);

        for (int i = r, n = numReady (r, w); n > 0 && i < items.size(); --n, i = next (i))
            visit (items.getUnchecked (i));
    }

    /** Items queued now. */
    int getNumReady() const noexcept
    {
        return numReady (readIndex.load (std::memory_order_acquire), writeIndex.load (std::memory_order_acquire));
    }

    /** Free slots, counting the one that always stays empty (an empty ring reports its capacity). */
    int getFreeSpace() const noexcept
    {
        return freeSlots (readIndex.load (std::memory_order_acquire), writeIndex.load (std::memory_order_acquire));
    }

    int getCapacity() const noexcept { return items.size(); }

    /** The raw indexes, for the owner's diagnostics and tests. */
    int getReadIndex() const noexcept { return readIndex.load (std::memory_order_acquire); }
    int getWriteIndex() const noexcept { return writeIndex.load (std::memory_order_acquire); }

protected:
    std::atomic<int> readIndex { 0 };
    std::atomic<int> writeIndex { 0 };
    juce::Array<T> items;
    WriteLock writeLock;
    ReadLock readLock;

private:
    int capacity() const noexcept { return items.size(); }
    int next (int index) const noexcept { return index + 1 < capacity() ? index + 1 : 0; }

    int numReady (int r, int w) const noexcept { return w >= r ? w - r : w + capacity() - r; }
    int freeSlots (int r, int w) const noexcept { return w < r ? r - w : capacity() - w + r; }

    JUCE_DECLARE_NON_COPYABLE (CircularFIFO)
};

/** A CircularFIFO that owns what it holds: clearing or destroying it deletes every item still
    queued, exactly once. */
template <typename T, typename WriteLock = juce::DummyCriticalSection, typename ReadLock = juce::DummyCriticalSection>
class CircularFIFOOwned : public CircularFIFO<T, WriteLock, ReadLock>
{
public:
    using CircularFIFO<T, WriteLock, ReadLock>::CircularFIFO;

    ~CircularFIFOOwned() override { drain(); }

    /** Pops and deletes every queued item; the indexes end equal but are not reset. */
    void clear() override { drain(); }

private:
    void drain()
    {
        while (this->getNumReady() > 0)
            delete this->pop();
    }
};
} // namespace QxLib
