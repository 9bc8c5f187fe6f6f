// Class-level allocation through a per-type pool of freed objects. A class T that derives
// (virtually) from InheritablePool<T, N, BasicPool> keeps up to N deleted objects' memory for
// reuse, so that objects created and deleted on time-critical threads (fade jobs, equalizer
// kernels and pooled filter designs) stop touching the heap once enough have been returned.
// Nothing is allocated in advance: a pool only holds memory of objects that were deleted.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace QxLib
{
/** The pool policy: a stack of free object memory guarded by a short critical section. One
    instance per pooled type lives in static storage from first use until static destruction. */
class BasicPool
{
public:
    BasicPool() = default;
    ~BasicPool();

    /** Pops the most recently returned object, or null. The first call sizes the slots to capacity. */
    void* take (int capacity) noexcept;

    /** Pushes the memory if there is room and returns true; false means the caller frees it. */
    bool give (void* object) noexcept;

    int getNumFree() const noexcept;
    int getNumSlots() const noexcept;

private:
    void* takeLocked (int capacity) noexcept;

    mutable std::recursive_mutex lock;
    int numFree = 0;
    std::vector<void*> slots;

    BasicPool (const BasicPool&) = delete;
    BasicPool& operator= (const BasicPool&) = delete;
};

template <class T, int N, class PoolType = BasicPool>
class InheritablePool
{
public:
    static_assert (N > 0, "a pool needs room for at least one object");

    /** Memory of a previously deleted T, or null when the pool holds none. */
    static void* takeFreeObject() noexcept { return getPool().take (N); }

    static void* operator new (std::size_t size)
    {
        // A class derived from T is bigger than the pooled objects: it never uses the pool.
        if (size == sizeof (T))
            if (auto* memory = takeFreeObject())
                return memory;

        return ::operator new (size);
    }

    static void operator delete (void* memory, std::size_t size) noexcept
    {
        if (memory == nullptr)
            return;

        if (size == sizeof (T) && getPool().give (memory))
            return;

        ::operator delete (memory);
    }

    /** The one pool of T (created on first use, torn down at static destruction). */
    static PoolType& getPool() noexcept
    {
        static PoolType pool;
        return pool;
    }

    static constexpr int capacity = N;

protected:
    InheritablePool() = default;
    ~InheritablePool() = default;
};
} // namespace QxLib
