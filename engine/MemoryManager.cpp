/*
 * Hands out zero-filled aligned blocks, each from the active huge-page pool when it has room, else
 * from malloc, and records each one so free and the destructor can return it to its source. A pool
 * is a bump region: its space is never reused, and it is unmapped when its live-block count falls
 * to zero.
 */
#include "engine/MemoryManager.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
 #include <sys/mman.h>
#endif

namespace ZCONVOLUTION4
{
MemoryManager::~MemoryManager()
{
    for (auto& block : blocks)
        if (block.pool < 0)
            std::free (block.raw);

    for (int i = 0; i < (int) pools.size(); ++i)
        releasePool (i);
}

void MemoryManager::reserve (size_t bytes)
{
    // Any earlier pool stops taking blocks even when no new one is reserved; requests under 1 MiB
    // (half a huge page) reserve nothing.
    activePool = -1;

#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr size_t hugePage = (size_t) 2 << 20;

    if (bytes < hugePage / 2)
        return;

    // Rounds up to whole 2 MiB pages and maps one page more so the start can be moved up to a 2
    // MiB boundary: 3 MiB gives capacity 4 MiB and a 6 MiB mapping.
    const size_t capacity = (bytes + hugePage - 1) & ~(hugePage - 1);
    const size_t mapped = capacity + hugePage;
    void* region = mmap (nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

    if (region == MAP_FAILED)
        return;

    Pool pool;
    pool.region = static_cast<char*> (region);
    pool.mappedBytes = mapped;
    pool.start = reinterpret_cast<char*> ((reinterpret_cast<std::uintptr_t> (region) + hugePage - 1) & ~(std::uintptr_t) (hugePage - 1));
    pool.capacity = capacity;
    madvise (pool.start, capacity, MADV_HUGEPAGE);

    // Reuse the slot of a released region, so that the list does not grow with every set-up.
    for (int i = 0; i < (int) pools.size(); ++i)
    {
        if (pools[(size_t) i].region == nullptr)
        {
            pools[(size_t) i] = pool;
            activePool = i;
            return;
        }
    }

    pools.push_back (pool);
    activePool = (int) pools.size() - 1;
#else
    (void) bytes;
#endif
}

void MemoryManager::releasePool (int index) noexcept
{
    auto& pool = pools[(size_t) index];

#if defined(__linux__)
    if (pool.region != nullptr)
        munmap (pool.region, pool.mappedBytes);
#endif

    // Clearing the record marks the slot free for reserve to reuse.
    pool = Pool();

    if (activePool == index)
        activePool = -1;
}

void* MemoryManager::allocate (int bytes, const std::string& label, int alignment)
{
    if (alignment < 16 || alignment > 4096 || (alignment & (alignment - 1)) != 0)
        alignment = 16;

    // The bound leaves room for the 16-byte rounding and the alignment slack, so total cannot
    // overflow int.
    if (bytes < 0 || bytes > INT_MAX - 32 - alignment)
        throw std::bad_alloc();

    // Each block takes its size rounded to 16 plus the whole alignment as slack: 100 bytes at
    // alignment 64 become 112 and take 176.
    const int rounded = (bytes + 15) & ~15;
    const int total = rounded + alignment;

    Block block;
    block.label = label;
    block.size = rounded;
    block.totalSize = total;

    // Reserve the record first so that appending it cannot fail after the block exists.
    blocks.reserve (blocks.size() + 1);

    if (activePool >= 0 && pools[(size_t) activePool].capacity - pools[(size_t) activePool].used >= (size_t) total)
    {
        auto& pool = pools[(size_t) activePool];
        block.raw = pool.start + pool.used;
        block.pool = activePool;
        pool.used += (size_t) total;
        ++pool.liveBlocks;
    }
    else
    {
        block.raw = std::malloc ((size_t) total);

        if (block.raw == nullptr)
            throw std::bad_alloc();
    }

    std::memset (block.raw, 0, (size_t) total);
    const auto mask = (std::uintptr_t) alignment - 1;
    block.aligned = reinterpret_cast<void*> ((reinterpret_cast<std::uintptr_t> (block.raw) + mask) & ~mask);
    blocks.push_back (std::move (block));
    return blocks.back().aligned;
}

bool MemoryManager::free (void* pointer)
{
    for (auto it = blocks.begin(); it != blocks.end(); ++it)
    {
        if (it->aligned == pointer)
        {
            if (it->pool < 0)
                std::free (it->raw);
            else if (--pools[(size_t) it->pool].liveBlocks == 0)
                releasePool (it->pool);

            blocks.erase (it);
            return true;
        }
    }

    return false;
}

const MemoryManager::Block* MemoryManager::findBlock (const void* pointer) const noexcept
{
    for (auto& block : blocks)
        if (block.aligned == pointer)
            return &block;

    return nullptr;
}
} // namespace ZCONVOLUTION4
