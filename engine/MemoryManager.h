// Allocator of the convolution engine: hands out zero-filled, aligned (16 bytes or more), labelled blocks and
// keeps a list of them, so that a delay line or an FFT object can release everything it owns at
// once. Each delay line and each SplitRadixFFT owns one manager; BufferMatrix allocates through it.
#pragma once

#include <string>
#include <vector>

namespace ZCONVOLUTION4
{
class MemoryManager
{
public:
    /** One block handed out by the manager. */
    struct Block
    {
        std::string label;
        void* raw = nullptr;     // as obtained from malloc
        void* aligned = nullptr; // raw rounded up to the alignment: the pointer handed out
        int totalSize = 0;       // bytes obtained: size + alignment
        int size = 0;            // requested size rounded up to a multiple of 16
        int pool = -1;           // the reserved region holding the block, or -1 (malloc)
    };

    MemoryManager() = default;
    virtual ~MemoryManager();

    /** Returns a zero-filled block of at least `bytes` bytes whose address is a multiple of
        `alignment` (a power of two from 16 to 4096; anything else counts as 16). Spectra that the
        products stream start on a cache line (64), so that no vector load spans two lines.
        Throws std::bad_alloc when the system allocator fails (or `bytes` is negative or huge). */
    void* allocate (int bytes, const std::string& label, int alignment = 16);

    /** Reserves one region for the next allocations totalling about `bytes`. Large regions ask the system for huge pages, so that streaming through
        many spectra does not miss the address cache on every page (each block takes its rounded
        size + its alignment). Blocks that do not fit are
        taken from malloc as usual; a region is returned when its last block is freed. Small
        requests and systems without the facility reserve nothing; reserve (0) ends the current
        region, so that later blocks come from malloc again. */
    void reserve (size_t bytes);

    /** Releases the block whose handed-out pointer is `pointer`. Returns false, doing nothing,
        when the pointer is not one of this manager's blocks (a null pointer included). */
    bool free (void* pointer);

    int getNumBlocks() const noexcept { return (int) blocks.size(); }

    /** The records in allocation order. */
    const std::vector<Block>& getBlocks() const noexcept { return blocks; }

    /** The record of a handed-out pointer, or nullptr. */
    const Block* findBlock (const void* pointer) const noexcept;

    MemoryManager (const MemoryManager&) = delete;
    MemoryManager& operator= (const MemoryManager&) = delete;

private:
    struct Pool
    {
        char* region = nullptr; // as mapped
        size_t mappedBytes = 0;
        size_t used = 0, capacity = 0; // from the aligned start
        char* start = nullptr;
        int liveBlocks = 0;
    };

    void releasePool (int index) noexcept;

    std::vector<Block> blocks;
    std::vector<Pool> pools;
    int activePool = -1;
};
} // namespace ZCONVOLUTION4
