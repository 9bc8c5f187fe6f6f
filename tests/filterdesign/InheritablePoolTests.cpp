#include <gtest/gtest.h>

#include "filterdesign/InheritablePool.h"
#include "support/AllocationCounter.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Each test uses its own pooled type, because pools live for the whole process.
template <int Tag, int N>
struct Pooled : public virtual QxLib::InheritablePool<Pooled<Tag, N>, N>
{
    explicit Pooled (int v = 0) : value (v) {}
    virtual ~Pooled() = default;
    int value;
    double payload[4] {};
};

template <class T>
QxLib::BasicPool& poolOf() { return T::getPool(); }
} // namespace

TEST (InheritablePool, FirstAllocationSizesTheSlotsAndUsesTheHeap)
{
    using T = Pooled<1, 5>;
    EXPECT_EQ (poolOf<T>().getNumSlots(), 0);

    PelmoraTest::ScopedAllocationCounter counter;
    std::unique_ptr<T> object (new T (7));
    EXPECT_EQ (poolOf<T>().getNumSlots(), 5);
    EXPECT_EQ (poolOf<T>().getNumFree(), 0);
    EXPECT_EQ (counter.getCount(), 2u); // the slot array once, then the object from the heap
    EXPECT_EQ (object->value, 7);
}

TEST (InheritablePool, KeepsNObjectsAndHandsBackTheLastDeletedFirst)
{
    using T = Pooled<2, 5>;
    constexpr int n = 5;
    std::array<T*, n + 1> objects {};

    for (auto& o : objects)
        o = new T();

    for (auto* o : objects)
        delete o; // the sixth goes back to the heap

    EXPECT_EQ (poolOf<T>().getNumFree(), n);

    PelmoraTest::ScopedAllocationCounter counter;
    std::array<T*, n> again {};

    for (int i = 0; i < n; ++i)
    {
        again[(size_t) i] = new T (i);
        EXPECT_EQ (again[(size_t) i], objects[(size_t) (n - 1 - i)]) << "allocation " << i;
    }

    EXPECT_EQ (counter.getCount(), 0u);
    EXPECT_EQ (poolOf<T>().getNumFree(), 0);

    auto* fromHeap = new T();
    EXPECT_EQ (counter.getCount(), 1u);

    delete fromHeap;
    for (auto* o : again)
        delete o;

    EXPECT_EQ (poolOf<T>().getNumFree(), n);
}

TEST (InheritablePool, DeletionBeforeAnyPoolAllocationGoesToTheHeap)
{
    using T = Pooled<3, 5>;
    T* object = ::new T(); // global new: the pool is not asked
    delete object;
    EXPECT_EQ (poolOf<T>().getNumSlots(), 0);
    EXPECT_EQ (poolOf<T>().getNumFree(), 0);
}

TEST (InheritablePool, WarmPoolAllocatesNothing)
{
    using T = Pooled<4, 30>;
    std::vector<T*> objects;
    objects.reserve (30);

    for (int i = 0; i < 30; ++i)
        objects.push_back (new T (i));

    for (auto* o : objects)
        delete o;

    PelmoraTest::ScopedAllocationCounter counter;

    for (int round = 0; round < 10; ++round)
    {
        for (int i = 0; i < 30; ++i)
            objects[(size_t) i] = new T (i);

        for (auto* o : objects)
            delete o;
    }

    EXPECT_EQ (counter.getCount(), 0u);
}

namespace
{
struct BiggerThanPooled : public Pooled<5, 5>
{
    double extra[16] {};
};
} // namespace

TEST (InheritablePool, ObjectsOfAnotherSizeNeverEnterThePool)
{
    using T = Pooled<5, 5>;
    delete new T(); // warm: one object held
    ASSERT_EQ (poolOf<T>().getNumFree(), 1);

    auto* bigger = new BiggerThanPooled(); // must not reuse the smaller block
    EXPECT_EQ (poolOf<T>().getNumFree(), 1);
    delete bigger;
    EXPECT_EQ (poolOf<T>().getNumFree(), 1);

    T* asBase = new BiggerThanPooled();
    delete asBase; // sized through the virtual destructor
    EXPECT_EQ (poolOf<T>().getNumFree(), 1);
}

namespace
{
// Each object carries its address and a serial in its body: two threads holding the same memory
// at once would overwrite each other's marks.
struct Stamped : public virtual QxLib::InheritablePool<Stamped, 5>
{
    explicit Stamped (int s) : self (this), serial (s) {}
    ~Stamped() { self = nullptr; }
    bool intact (int s) const { return self == this && serial == s; }
    const Stamped* self;
    int serial;
};
} // namespace

TEST (InheritablePool, TwoThreadsAllocatingAndDeletingStayConsistent)
{
    constexpr int rounds = 20000;
    std::atomic<int> damaged { 0 };

    // Hand-over from the first thread to the second through a small locked queue, as fade jobs
    // are created on one thread and deleted on another.
    std::mutex queueLock;
    std::vector<std::pair<Stamped*, int>> queue;
    queue.reserve (rounds);
    std::atomic<bool> producerDone { false };

    std::thread producer ([&]
    {
        for (int i = 0; i < rounds; ++i)
        {
            auto* own = new Stamped (-i);
            auto* handed = new Stamped (i);

            {
                std::lock_guard<std::mutex> guard (queueLock);
                queue.emplace_back (handed, i);
            }

            if (! own->intact (-i))
                ++damaged;

            delete own;
        }

        producerDone = true;
    });

    std::thread consumer ([&]
    {
        std::vector<std::pair<Stamped*, int>> batch;
        batch.reserve (rounds);

        for (;;)
        {
            const bool finished = producerDone.load();

            {
                std::lock_guard<std::mutex> guard (queueLock);
                batch.swap (queue);
            }

            for (auto& [object, serial] : batch)
            {
                auto* mine = new Stamped (serial + rounds);

                if (! object->intact (serial) || ! mine->intact (serial + rounds))
                    ++damaged;

                delete object;
                delete mine;
            }

            batch.clear();

            if (finished)
            {
                std::lock_guard<std::mutex> guard (queueLock);
                if (queue.empty())
                    break;
            }
        }
    });

    producer.join();
    consumer.join();

    EXPECT_EQ (damaged.load(), 0);
    EXPECT_LE (Stamped::getPool().getNumFree(), 5);
    EXPECT_EQ (Stamped::getPool().getNumSlots(), 5);
}
