/*
 * Replaces the process's global operator new and delete with malloc and free, counting each
 * allocation made on a thread while a CountAllocations it created is alive. All threads share one
 * atomic count, and making a counter resets it to 0.
 */
#include "ProcessAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
thread_local bool countThisThread = false;
std::atomic<int> countedAllocations { 0 };

void* allocate (std::size_t size)
{
    if (countThisThread)
        ++countedAllocations;

    // A zero-byte request still asks malloc for one byte, so it returns a non-null block.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
}

namespace ProcessAllocations
{
CountAllocations::CountAllocations()
{
    countedAllocations = 0;
    countThisThread = true;
}

CountAllocations::~CountAllocations() { countThisThread = false; }

int CountAllocations::count() const { return countedAllocations.load(); }
} // namespace ProcessAllocations

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
