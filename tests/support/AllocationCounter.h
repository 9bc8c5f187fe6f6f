// Counts heap allocations and frees made by the current thread while a ScopedAllocationCounter
// is alive: a real-time thread must do neither. The test binary replaces the global operator
// new/delete (AllocationCounter.cpp), so everything through new, delete and std containers is
// seen; outside the sanitizer builds malloc, calloc, realloc and free are replaced as well, so
// juce::HeapBlock (and so juce::AudioBuffer) is counted too.
#pragma once

#include "support/Sanitizers.h"

#include <cstddef>

namespace PelmoraTest
{
/** Whether malloc, calloc and realloc are counted too (not in the sanitizer builds). */
#if PELMORA_ADDRESS_SANITIZER || PELMORA_THREAD_SANITIZER
inline constexpr bool countsCAllocations = false;
#else
inline constexpr bool countsCAllocations = true;
#endif

/** Allocations and frees seen on this thread since counting was switched on. */
struct ScopedAllocationCounter
{
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    /** Allocations plus frees: what a real-time section must keep at 0. */
    std::size_t getCount() const noexcept;

    std::size_t getAllocationCount() const noexcept;
    std::size_t getFreeCount() const noexcept;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

private:
    std::size_t startAllocations, startFrees;
    bool wasCounting;
};

/** While it exists, the index-th later allocation through operator new or new[] on this thread
    (0: the next one) throws std::bad_alloc, once. Leak detection is off meanwhile, because the
    framework's parsers lose what they hold when an allocation throws inside them. */
struct ScopedAllocationFailure
{
    explicit ScopedAllocationFailure (std::size_t index);
    ~ScopedAllocationFailure();

    /** Whether the failure has happened. */
    bool hasFailed() const noexcept;

    ScopedAllocationFailure (const ScopedAllocationFailure&) = delete;
    ScopedAllocationFailure& operator= (const ScopedAllocationFailure&) = delete;
};

/** Allocations made where makeOne makes its first one (through operator new) are never failed by
    ScopedAllocationFailure, whichever index they have: the failure goes to the next allocation
    instead. For places where the framework allocates inside a noexcept constructor (a
    juce::ChangeBroadcaster's), so that a failure there ends any process whatever the code around
    it does. Up to eight places. */
void neverFailAllocationsWhere (void (*makeOne)());

/** Total allocations counted on this thread while any counter was active. */
std::size_t allocationsOnThisThread() noexcept;
} // namespace PelmoraTest
