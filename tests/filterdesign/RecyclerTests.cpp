// The process-wide FFT object caches: reuse in return order, keys by order, and release of every
// cached object with the last holder.
#include "filterdesign/Recycler.h"

#include <gtest/gtest.h>

using namespace QxLib;

namespace
{
// Counts constructions and live instances across every CountedItem, so a test can tell a reused
// object (built unchanged) from a fresh one and see when cached objects are deleted (alive drops);
// the counters are static, so each test that reads them zeroes them first.
struct CountedItem
{
    explicit CountedItem (int order) : fftOrder (order) { ++built; ++alive; }
    ~CountedItem() { --alive; }

    int fftOrder;
    static inline int built = 0;
    static inline int alive = 0;
};
} // namespace

TEST (Recycler, StoresOfOneOrderGetTheReturnedObjectsBackInReturnOrder)
{
    IPP::FFT_R_32* first = nullptr;
    IPP::FFT_R_32* second = nullptr;
    {
        // Order 10 gives 2^10 = 1024 points and 512 for the half size, as checked below; two
        // stores alive at once must hold distinct objects.
        auto a = std::make_unique<RecycleStore<IPP::FFT_R_32>> (10);
        auto b = std::make_unique<RecycleStore<IPP::FFT_R_32>> (10);
        ASSERT_NE (a->fft.get(), b->fft.get());
        first = a->fft.get();
        second = b->fft.get();
        EXPECT_EQ (a->fft->fftSize, 1024);
        EXPECT_EQ (a->fft->halfFftSize, 512);

        // Taken before the stores are released so the shared recycler is alive to take their
        // objects back; without a holder nothing is cached.
        juce::SharedResourcePointer<Recycler<IPP::FFT_R_32>> holder;
        a.reset();
        b.reset();
        EXPECT_EQ (holder->getNumCached (10), 2);

        // Reuse is first back, first out: a was released before b, so c gets a's object and d gets
        // b's; order 11 finds no cached object and builds its own, leaving the cache empty.
        RecycleStore<IPP::FFT_R_32> c (10), d (10), other (11);
        EXPECT_EQ (c.fft.get(), first);
        EXPECT_EQ (d.fft.get(), second);
        EXPECT_NE (other.fft.get(), first);
        EXPECT_NE (other.fft.get(), second);
        EXPECT_EQ (other.fft->fftOrder, 11);
        EXPECT_EQ (holder->getNumCached(), 0);
    }
}

TEST (Recycler, TheLastHolderDeletesEveryCachedObject)
{
    CountedItem::built = CountedItem::alive = 0;
    {
        juce::SharedResourcePointer<Recycler<CountedItem>> holder;
        {
            // Three objects are built and, at the end of this scope, all three return to the cache
            // instead of being deleted, so alive stays 3.
            RecycleStore<CountedItem> a (3), b (3), c (4);
        }
        EXPECT_EQ (CountedItem::alive, 3);
        EXPECT_EQ (holder->getNumCached (3), 2);
        EXPECT_EQ (holder->getNumCached (4), 1);

        // Takes the cached order-4 object, so built stays at 3.
        RecycleStore<CountedItem> again (4);
        EXPECT_EQ (CountedItem::built, 3);
    }
    // again is destroyed before holder, so its object goes back to the cache and the last holder's
    // end deletes all three.
    EXPECT_EQ (CountedItem::alive, 0);

    {
        // With no holder left the recycler starts over: this store builds a fourth object, and its
        // release deletes it again.
        RecycleStore<CountedItem> fresh (3);
        EXPECT_EQ (CountedItem::built, 4);
    }
    EXPECT_EQ (CountedItem::alive, 0);
}

TEST (Recycler, ComplexAndHalfBandRecyclersStartEmpty)
{
    // Each item type has its own recycler, and neither has cached anything yet.
    juce::SharedResourcePointer<Recycler<IPP::FFT_C_32fc>> complexRecycler;
    juce::SharedResourcePointer<Recycler<HalfBandFilterFrequencyDomainPerm>> halfBandRecycler;
    EXPECT_EQ (complexRecycler->getNumCached(), 0);
    EXPECT_EQ (halfBandRecycler->getNumCached(), 0);
}
