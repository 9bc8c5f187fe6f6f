#include "support/AllocationCounter.h"
#include "support/Sanitizers.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

#if PELMORA_ADDRESS_SANITIZER
 #include <sanitizer/lsan_interface.h>
#endif

// Without a sanitizer (which brings its own allocator) the C allocation functions are replaced
// too, so that juce::HeapBlock and everything else built on malloc is counted. They forward to
// the C library's own allocator; the aligned forms (posix_memalign, aligned_alloc) are not
// replaced, but what they return is freed through the counted free.
#if ! PELMORA_ADDRESS_SANITIZER && ! PELMORA_THREAD_SANITIZER
 #define PELMORA_COUNT_MALLOC 1
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void __libc_free (void*);
#else
 #define PELMORA_COUNT_MALLOC 0
#endif

namespace
{
thread_local bool counting = false;
thread_local std::size_t count = 0;
thread_local std::size_t frees = 0;

// Failure injection: the allocation with this index (counted per thread while armed) fails.
thread_local bool failureArmed = false;
thread_local std::size_t allocationsUntilFailure = 0;

// The places (return addresses into the caller of operator new) whose allocations never fail,
// and the recording of the next one.
std::array<std::atomic<void*>, 8> unfailingPlaces {};
std::atomic<std::size_t> numUnfailingPlaces { 0 };
thread_local bool recordingPlace = false;

bool isUnfailing (void* place) noexcept
{
    const auto n = std::min (numUnfailingPlaces.load(), unfailingPlaces.size());
    return std::any_of (unfailingPlaces.begin(), unfailingPlaces.begin() + (std::ptrdiff_t) n,
                        [place] (const auto& p) { return p.load() == place; });
}

bool shouldFail (void* place)
{
    if (recordingPlace)
    {
        recordingPlace = false;

        if (! isUnfailing (place) && numUnfailingPlaces.load() < unfailingPlaces.size())
            unfailingPlaces[numUnfailingPlaces++].store (place);
    }

    if (! failureArmed)
        return false;

    if (allocationsUntilFailure > 0)
    {
        --allocationsUntilFailure;
        return false;
    }

    if (isUnfailing (place))
        return false;

    failureArmed = false;
    return true;
}

void* countedAllocate (std::size_t size, std::size_t alignment = 0)
{
    if (counting)
        ++count;

    if (size == 0)
        size = 1;

    void* p = nullptr;

    if (alignment > alignof (std::max_align_t))
    {
        if (posix_memalign (&p, alignment, size) != 0)
            p = nullptr;
    }
    else
    {
#if PELMORA_COUNT_MALLOC
        p = __libc_malloc (size); // counted above, not again
#else
        p = std::malloc (size);
#endif
    }

    return p;
}

void countedFree (void* p) noexcept
{
    if (p == nullptr)
        return;

    if (counting)
        ++frees;

#if PELMORA_COUNT_MALLOC
    __libc_free (p); // counted above, not again
#else
    std::free (p);
#endif
}
} // namespace

#if PELMORA_COUNT_MALLOC
extern "C" void* malloc (std::size_t size)
{
    if (counting)
        ++count;

    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t numElements, std::size_t size)
{
    if (counting)
        ++count;

    return __libc_calloc (numElements, size);
}

extern "C" void* realloc (void* p, std::size_t size)
{
    if (counting)
        ++count;

    return __libc_realloc (p, size);
}

extern "C" void free (void* p)
{
    if (p != nullptr && counting)
        ++frees;

    __libc_free (p);
}
#endif

namespace PelmoraTest
{
ScopedAllocationCounter::ScopedAllocationCounter()
    : startAllocations (count), startFrees (frees), wasCounting (counting)
{
    counting = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter() { counting = wasCounting; }

std::size_t ScopedAllocationCounter::getCount() const noexcept { return getAllocationCount() + getFreeCount(); }
std::size_t ScopedAllocationCounter::getAllocationCount() const noexcept { return count - startAllocations; }
std::size_t ScopedAllocationCounter::getFreeCount() const noexcept { return frees - startFrees; }

std::size_t allocationsOnThisThread() noexcept { return count; }

ScopedAllocationFailure::ScopedAllocationFailure (std::size_t index)
{
    // The framework's parsers do not free what they hold when an allocation throws inside them;
    // those blocks are not the code under test.
#if PELMORA_ADDRESS_SANITIZER
    __lsan_disable();
#endif
    failureArmed = true;
    allocationsUntilFailure = index;
}

ScopedAllocationFailure::~ScopedAllocationFailure()
{
    failureArmed = false;
#if PELMORA_ADDRESS_SANITIZER
    __lsan_enable();
#endif
}

bool ScopedAllocationFailure::hasFailed() const noexcept { return ! failureArmed; }

void neverFailAllocationsWhere (void (*makeOne)())
{
    recordingPlace = true;
    makeOne();
    recordingPlace = false;
}
} // namespace PelmoraTest

void* operator new (std::size_t size)
{
    if (shouldFail (__builtin_return_address (0)))
        throw std::bad_alloc();

    if (auto* p = countedAllocate (size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    if (shouldFail (__builtin_return_address (0)))
        throw std::bad_alloc();

    if (auto* p = countedAllocate (size))
        return p;
    throw std::bad_alloc();
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    if (auto* p = countedAllocate (size, static_cast<std::size_t> (alignment)))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    if (auto* p = countedAllocate (size, static_cast<std::size_t> (alignment)))
        return p;
    throw std::bad_alloc();
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return countedAllocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return countedAllocate (size); }

void operator delete (void* p) noexcept { countedFree (p); }
void operator delete[] (void* p) noexcept { countedFree (p); }
void operator delete (void* p, std::size_t) noexcept { countedFree (p); }
void operator delete[] (void* p, std::size_t) noexcept { countedFree (p); }
void operator delete (void* p, std::align_val_t) noexcept { countedFree (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { countedFree (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { countedFree (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { countedFree (p); }
