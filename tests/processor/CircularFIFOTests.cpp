/*
 * Tests a ring of item pointers, its owning variant that deletes whatever is still queued, and a
 * queue that deletes its objects on request. A ring of capacity N holds N - 1 items, pop and peek
 * give null when nothing is queued, and the indexes wrap modulo N. The single-thread tests check
 * capacity, order across wraps, index values and which party deletes each object. The stress tests
 * run producer threads against a consumer on the test thread. They check that each payload written
 * before a push is seen complete after the pop, and that order holds.
 */
#include "processor/CircularFIFO.h"
#include "processor/DeletionQueue.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace QxLib;

namespace
{
// Writes its id into a shared log when destroyed, so a test can see which objects were deleted and
// in what order.
struct Counted
{
    explicit Counted (std::vector<int>& log, int id) : deletions (log), number (id) {}
    ~Counted() { deletions.push_back (number); }

    std::vector<int>& deletions;
    int number;
};

// Gives a distinct non-null pointer for each index into storage, so popped items can be compared
// by identity. i must be within storage.
int* tag (std::vector<int>& storage, int i) { return &storage[(size_t) i]; }
} // namespace

TEST (CircularFIFO, HoldsOneItemLessThanItsCapacity)
{
    struct Case { int capacity; };

    for (auto c : { Case { 2 }, Case { 3 }, Case { 100 } })
    {
        SCOPED_TRACE (c.capacity);
        // Storage has one element more than capacity, so tag (storage, capacity) in the final push
        // stays in range.
        std::vector<int> storage ((size_t) c.capacity + 1);
        CircularFIFO<int*> ring (c.capacity);

        // An empty ring reports its whole capacity as free, although only capacity - 1 items fit.
        // When full it reports 1 free and push still fails.
        EXPECT_EQ (ring.getFreeSpace(), c.capacity);
        EXPECT_EQ (ring.getNumReady(), 0);

        for (int i = 0; i < c.capacity - 1; ++i)
            ASSERT_TRUE (ring.push (tag (storage, i)));

        EXPECT_FALSE (ring.push (tag (storage, c.capacity - 1))) << "the last slot always stays empty";
        EXPECT_EQ (ring.getNumReady(), c.capacity - 1);
        EXPECT_EQ (ring.getFreeSpace(), 1);

        // Popping one item frees one slot, so exactly one more push succeeds.
        EXPECT_EQ (ring.pop(), tag (storage, 0));
        EXPECT_TRUE (ring.push (tag (storage, c.capacity - 1))) << "one pop frees one slot";
        EXPECT_FALSE (ring.push (tag (storage, c.capacity)));
    }
}

TEST (CircularFIFO, PopOnEmptyRingReturnsNullAndMovesNothing)
{
    CircularFIFO<int*> ring (3);
    // Null doubles as the empty result, and an empty pop must leave both indexes at 0.
    EXPECT_EQ (ring.pop(), nullptr);
    EXPECT_EQ (ring.getReadIndex(), 0);
    EXPECT_EQ (ring.getWriteIndex(), 0);
}

TEST (CircularFIFO, PeekShowsTheOldestItemWithoutTakingIt)
{
    std::vector<int> storage (4);
    CircularFIFO<int*> ring (3);
    EXPECT_EQ (ring.peek(), nullptr);

    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE (round);
        // A null item is queued first, so a null peek cannot be told from an empty ring and only
        // getNumReady differs. Four rounds of two items on a capacity-3 ring carry the indexes
        // past its end.
        ASSERT_TRUE (ring.push (nullptr));
        ASSERT_TRUE (ring.push (tag (storage, round)));

        EXPECT_EQ (ring.peek(), nullptr) << "a queued null item";
        EXPECT_EQ (ring.getNumReady(), 2);
        EXPECT_EQ (ring.pop(), nullptr);
        EXPECT_EQ (ring.peek(), tag (storage, round));
        EXPECT_EQ (ring.getNumReady(), 1) << "peeking takes nothing";
        EXPECT_EQ (ring.pop(), tag (storage, round));
        EXPECT_EQ (ring.peek(), nullptr);
    }
}

TEST (CircularFIFO, KeepsOrderAcrossManyWraps)
{
    constexpr int capacity = 5;
    std::vector<int> storage (100);
    CircularFIFO<int*> ring (capacity);
    int nextIn = 0, nextOut = 0;

    // Fill to different depths so that every slot is used at every fill level.
    for (int round = 0; round < 12; ++round)
    {
        // depth cycles through 1, 2, 3 and 4. The last is capacity - 1, a full ring.
        const auto depth = 1 + round % (capacity - 1);

        for (int i = 0; i < depth; ++i)
            ASSERT_TRUE (ring.push (tag (storage, nextIn++ % 100)));

        ASSERT_EQ (ring.getNumReady(), depth);
        // Free space is capacity - depth, so at depth 4 the full ring still reports 1 free.
        ASSERT_EQ (ring.getFreeSpace(), capacity - depth);

        // No null items are pushed here, so the first null pop means the ring is empty.
        while (auto* item = ring.pop())
            ASSERT_EQ (item, tag (storage, nextOut++ % 100));
    }

    EXPECT_EQ (nextIn, nextOut);
    // Once every item has been popped, the read and write indexes meet.
    EXPECT_EQ (ring.getReadIndex(), ring.getWriteIndex());
}

TEST (CircularFIFO, FullCycleWrapsIndexesAndEmpties)
{
    constexpr int capacity = 4;
    std::vector<int> storage (capacity);
    CircularFIFO<int*> ring (capacity);

    for (int cycle = 0; cycle < 3; ++cycle)
    {
        for (int i = 0; i < capacity - 1; ++i)
            ASSERT_TRUE (ring.push (tag (storage, i)));

        for (int i = 0; i < capacity - 1; ++i)
            ASSERT_EQ (ring.pop(), tag (storage, i));

        EXPECT_EQ (ring.getNumReady(), 0);
        EXPECT_EQ (ring.getReadIndex(), ring.getWriteIndex());
        // The indexes advance by 3 per cycle modulo 4, so the write index goes 3, then 6 % 4 = 2,
        // then 9 % 4 = 1.
        EXPECT_EQ (ring.getWriteIndex(), (capacity - 1) * (cycle + 1) % capacity);
    }
}

TEST (CircularFIFO, PushAndPopAllocateNothing)
{
    std::vector<int> storage (3);
    // This ring uses the same lock types as the two-producer stress test. The counter checks that
    // push and pop on this ring also allocate nothing.
    CircularFIFO<int*, juce::CriticalSection, juce::DummyCriticalSection> ring (3);
    PelmoraTest::ScopedAllocationCounter counter;

    for (int i = 0; i < 1000; ++i)
    {
        // Capacity 3 holds two items, so both pushes succeed and both pops return an item in every
        // iteration.
        ring.push (tag (storage, 0));
        ring.push (tag (storage, 1));
        ring.pop();
        ring.pop();
    }

    EXPECT_EQ (counter.getCount(), 0u);
}

TEST (CircularFIFO, PlainRingNeverDeletesItsItems)
{
    std::vector<int> deletions;
    // These are stack objects. The log stays empty only if neither clear nor destroying the plain
    // ring deletes them.
    Counted a (deletions, 1), b (deletions, 2);
    {
        CircularFIFO<Counted*> ring (4);
        ring.push (&a);
        ring.push (&b);
        // clear empties the ring and resets both indexes to 0.
        ring.clear();
        EXPECT_EQ (ring.getNumReady(), 0);
        EXPECT_EQ (ring.getReadIndex(), 0);
        EXPECT_EQ (ring.getWriteIndex(), 0);

        // The ring is destroyed with one item still queued.
        ring.push (&a);
    }
    EXPECT_TRUE (deletions.empty());
}

TEST (CircularFIFOOwned, ClearAndDestructionDeleteEachQueuedItemOnce)
{
    std::vector<int> deletions;
    {
        CircularFIFOOwned<Counted*> ring (4);
        ring.push (new Counted (deletions, 1));
        ring.push (new Counted (deletions, 2));
        // A queued null item must be skipped by clear, so only ids 1 and 2 appear in the log.
        ring.push (nullptr);

        ring.clear();
        EXPECT_EQ (deletions, (std::vector<int> { 1, 2 }));
        EXPECT_EQ (ring.getNumReady(), 0);
        // After clear the read and write indexes are equal, but not necessarily zero.
        EXPECT_EQ (ring.getReadIndex(), ring.getWriteIndex());

        // Deleting the null that pop returns does nothing.
        delete ring.pop(); // nothing left: pops null

        ring.push (new Counted (deletions, 3));
        ring.push (new Counted (deletions, 4));
        // Popping hands item 3 to the caller, who must delete it. Item 4 stays queued and is
        // deleted when the ring is destroyed.
        auto* taken = ring.pop();
        EXPECT_EQ (taken->number, 3);
        delete taken;
    }
    EXPECT_EQ (deletions, (std::vector<int> { 1, 2, 3, 4 })) << "the popped item is the caller's, the rest die with the ring";
}

TEST (DeletionQueue, DeletesQueuedObjectsOldestFirstAndRefusesWhenFull)
{
    std::vector<int> deletions;
    {
        // Capacity 3 holds two objects, and deleteAll on an empty queue deletes nothing.
        DeletionQueue<Counted> queue (3);
        queue.deleteAll();
        EXPECT_TRUE (deletions.empty());

        EXPECT_TRUE (queue.push (new Counted (deletions, 1)));
        EXPECT_TRUE (queue.push (new Counted (deletions, 2)));

        auto* refused = new Counted (deletions, 3);
        EXPECT_FALSE (queue.push (refused)) << "a full queue leaves the object with the caller";
        delete refused;

        queue.deleteAll();
        // The test deleted the refused object first, so 3 comes before 1 and 2, which deleteAll
        // removes oldest first.
        EXPECT_EQ (deletions, (std::vector<int> { 3, 1, 2 }));

        // deleteAll left the queue empty, so it accepts again. This last object is deleted when
        // the queue is destroyed.
        EXPECT_TRUE (queue.push (new Counted (deletions, 4)));
    }
    EXPECT_EQ (deletions, (std::vector<int> { 3, 1, 2, 4 }));
}

//==============================================================================
// Real threads: the payload written before a push must be seen complete after the pop, and the
// order must hold. Under ThreadSanitizer a missing publication shows up as a data race.
namespace
{
// Writes each payload slot before pushing its address, so the consumer can check that the value
// arrived with the pointer. When the ring is full the producer yields and retries. A step of 2
// lets two producers split the evens and the odds.
template <typename Ring>
void pushAll (Ring& ring, std::vector<int>& payload, int begin, int end, int step)
{
    for (int i = begin; i < end; i += step)
    {
        payload[(size_t) i] = i * 7 + 1;

        while (! ring.push (&payload[(size_t) i]))
            std::this_thread::yield();
    }
}
} // namespace

TEST (CircularFIFOStress, OneProducerOneConsumerMillionItems)
{
    constexpr int numItems = 1000000;

    for (const int capacity : { 3, 64 })
    {
        SCOPED_TRACE (capacity);
        // Capacity 3 holds only two items, so producer and consumer meet at full and at empty
        // almost constantly. Using a tenth of the items keeps that slow run short.
        const auto count = capacity == 3 ? numItems / 10 : numItems;
        std::vector<int> payload ((size_t) count, 0);
        CircularFIFO<int*> ring (capacity);

        std::thread producer ([&] { pushAll (ring, payload, 0, count, 1); });

        int expected = 0;
        bool ok = true;

        // ok stops the loop at the first wrong pointer or payload value. expected is still
        // advanced, so the message reports expected - 1.
        while (expected < count && ok)
        {
            if (auto* item = ring.pop())
            {
                // The nth pop must be payload slot n and must hold n * 7 + 1.
                ok = item == &payload[(size_t) expected] && *item == expected * 7 + 1;
                ++expected;
            }
            else
            {
                std::this_thread::yield();
            }
        }

        // The producer is joined before the results are checked.
        producer.join();
        EXPECT_TRUE (ok) << "item " << expected - 1 << " out of order or incomplete";
        EXPECT_EQ (expected, count);
        EXPECT_EQ (ring.getNumReady(), 0);
    }
}

TEST (CircularFIFOStress, TwoProducersSerialisedByTheWriteLock)
{
    constexpr int numItems = 40000;
    std::vector<int> payload ((size_t) numItems, 0);
    // The ring's lock types let two producer threads push into it, and the test thread is its only
    // consumer.
    CircularFIFO<int*, juce::CriticalSection, juce::DummyCriticalSection> ring (64);

    std::thread evens ([&] { pushAll (ring, payload, 0, numItems, 2); });
    std::thread odds ([&] { pushAll (ring, payload, 1, numItems, 2); });

    int nextEven = 0, nextOdd = 1, received = 0;
    bool ok = true;

    while (received < numItems && ok)
    {
        if (auto* item = ring.pop())
        {
            // The slot index is recovered from the pointer, and its parity tells which producer
            // pushed it.
            const auto index = (int) (item - payload.data());
            auto& next = (index % 2 == 0) ? nextEven : nextOdd;
            // Each producer's items must arrive in its own order, such as 0, 2, 4 for the evens.
            // How evens and odds interleave is left free.
            ok = index == next && *item == index * 7 + 1;
            next += 2;
            ++received;
        }
        else
        {
            std::this_thread::yield();
        }
    }

    evens.join();
    odds.join();
    EXPECT_TRUE (ok) << "each producer's items must arrive complete and in its order";
    EXPECT_EQ (received, numItems);
}
