#include "filterdesign/InheritablePool.h"

namespace QxLib
{
BasicPool::~BasicPool()
{
    // Runs at static destruction, when no other thread uses the pool any more.
    for (;;)
    {
        void* object = nullptr;

        {
            std::lock_guard<std::recursive_mutex> guard (lock);

            if (numFree > 0)
                object = slots[(size_t) --numFree];
        }

        if (object == nullptr)
            break;

        ::operator delete (object);
    }

    std::lock_guard<std::recursive_mutex> guard (lock);
    slots.clear();
    slots.shrink_to_fit();
}

void* BasicPool::takeLocked (int capacity) noexcept
{
    if (slots.empty())
    {
        try
        {
            slots.assign ((size_t) capacity, nullptr);
        }
        catch (...)
        {
            return nullptr;
        }
    }

    if (numFree == 0)
        return nullptr;

    --numFree;
    return numFree < (int) slots.size() ? slots[(size_t) numFree] : nullptr;
}

void* BasicPool::take (int capacity) noexcept
{
    std::lock_guard<std::recursive_mutex> guard (lock);
    return takeLocked (capacity);
}

bool BasicPool::give (void* object) noexcept
{
    std::lock_guard<std::recursive_mutex> guard (lock);

    if (numFree < (int) slots.size())
    {
        slots[(size_t) numFree++] = object;
        return true;
    }

    return false;
}

int BasicPool::getNumFree() const noexcept
{
    std::lock_guard<std::recursive_mutex> guard (lock);
    return numFree;
}

int BasicPool::getNumSlots() const noexcept
{
    std::lock_guard<std::recursive_mutex> guard (lock);
    return (int) slots.size();
}
} // namespace QxLib

namespace
{
// The library keeps one more pool of capacity 64 that no class of this system allocates from;
// it is set up at load and torn down at unload like the others.
struct UnassignedPoolUser : public virtual QxLib::InheritablePool<UnassignedPoolUser, 64>
{
};

[[maybe_unused]] const QxLib::BasicPool& unassignedPool = UnassignedPoolUser::getPool();
} // namespace
