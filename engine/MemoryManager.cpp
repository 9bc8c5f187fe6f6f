#include "engine/MemoryManager.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ZCONVOLUTION4
{
MemoryManager::~MemoryManager()
{
    for (auto& block : blocks)
        std::free (block.raw);
}

void* MemoryManager::allocate (int bytes, const std::string& label)
{
    if (bytes < 0 || bytes > INT_MAX - 32)
        throw std::bad_alloc();

    const int rounded = (bytes + 15) & ~15;
    const int total = rounded + 16;

    Block block;
    block.label = label;
    block.size = rounded;
    block.totalSize = total;

    // Reserve the record first so that appending it cannot fail after the block exists.
    blocks.reserve (blocks.size() + 1);

    block.raw = std::malloc ((size_t) total);

    if (block.raw == nullptr)
        throw std::bad_alloc();

    std::memset (block.raw, 0, (size_t) total);
    block.aligned = reinterpret_cast<void*> ((reinterpret_cast<std::uintptr_t> (block.raw) + 15) & ~(std::uintptr_t) 15);
    blocks.push_back (std::move (block));
    return blocks.back().aligned;
}

bool MemoryManager::free (void* pointer)
{
    for (auto it = blocks.begin(); it != blocks.end(); ++it)
    {
        if (it->aligned == pointer)
        {
            std::free (it->raw);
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
