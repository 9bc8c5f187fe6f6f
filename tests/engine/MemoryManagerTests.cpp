#include "engine/BufferMatrix.h"
#include "engine/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

using ZCONVOLUTION4::BufferMatrix;
using ZCONVOLUTION4::MemoryManager;

namespace
{
bool isZero (const void* block, int bytes)
{
    auto* p = static_cast<const unsigned char*> (block);

    for (int i = 0; i < bytes; ++i)
        if (p[i] != 0)
            return false;

    return true;
}
} // namespace

TEST (MemoryManager, BlocksAreAlignedZeroedAndRoundedUp)
{
    struct Case
    {
        int requested, rounded;
    };
    const Case cases[] = { { 0, 0 }, { 1, 16 }, { 15, 16 }, { 16, 16 }, { 17, 32 }, { 32, 32 }, { 1000, 1008 } };
    MemoryManager memory;

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        void* block = memory.allocate (c.requested, "block " + std::to_string (c.requested));
        ASSERT_NE (block, nullptr);
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (block) % 16, 0u);
        EXPECT_TRUE (isZero (block, c.rounded));

        const auto* record = memory.findBlock (block);
        ASSERT_NE (record, nullptr);
        EXPECT_EQ (record->size, c.rounded);
        EXPECT_EQ (record->totalSize, c.rounded + 16);
        EXPECT_EQ (record->label, "block " + std::to_string (c.requested));
        EXPECT_GE (static_cast<char*> (record->aligned) - static_cast<char*> (record->raw), 0);
        EXPECT_LT (static_cast<char*> (record->aligned) - static_cast<char*> (record->raw), 16);
    }

    EXPECT_EQ (memory.getNumBlocks(), (int) std::size (cases));
}

TEST (MemoryManager, BlocksStartOnTheRequestedAlignment)
{
    // Powers of two from 16 to 4096 are honoured, anything else gives 16; from malloc and from a
    // reserved region, whose blocks follow each other at odd sizes.
    struct Case
    {
        int requested, expected;
    };
    const Case cases[] = { { 16, 16 }, { 32, 32 }, { 64, 64 }, { 4096, 4096 }, { 0, 16 }, { 24, 16 }, { 8192, 16 } };

    for (bool pooled : { false, true })
    {
        SCOPED_TRACE (pooled ? "reserved region" : "malloc");
        MemoryManager memory;

        if (pooled)
            memory.reserve ((size_t) 4 << 20);

        for (int round = 0; round < 3; ++round)
        {
            for (auto& c : cases)
            {
                SCOPED_TRACE (c.requested);
                const int bytes = 100 + 48 * round; // sizes that shift the next block off any line
                void* block = memory.allocate (bytes, "aligned", c.requested);
                ASSERT_NE (block, nullptr);
                EXPECT_EQ (reinterpret_cast<std::uintptr_t> (block) % (std::uintptr_t) c.expected, 0u);
                EXPECT_TRUE (isZero (block, bytes));

                const auto* record = memory.findBlock (block);
                ASSERT_NE (record, nullptr);
                EXPECT_EQ (record->totalSize, record->size + c.expected);
                EXPECT_LE (static_cast<char*> (record->aligned) + record->size,
                           static_cast<char*> (record->raw) + record->totalSize);
                EXPECT_EQ (record->pool >= 0, pooled);
            }
        }
    }
}

TEST (MemoryManager, FreeReleasesOnlyItsOwnBlocksOnce)
{
    MemoryManager memory, other;
    EXPECT_FALSE (memory.free (nullptr)); // no blocks at all

    void* a = memory.allocate (64, "a");
    void* b = memory.allocate (64, "b");
    void* foreign = other.allocate (64, "foreign");
    int local = 0;

    EXPECT_FALSE (memory.free (nullptr));
    EXPECT_FALSE (memory.free (&local));
    EXPECT_FALSE (memory.free (foreign));
    EXPECT_EQ (memory.getNumBlocks(), 2);

    EXPECT_TRUE (memory.free (a));
    EXPECT_FALSE (memory.free (a));
    EXPECT_EQ (memory.getNumBlocks(), 1);
    EXPECT_EQ (memory.getBlocks().front().label, "b");
    EXPECT_TRUE (memory.free (b));
    EXPECT_EQ (memory.getNumBlocks(), 0);
}

TEST (MemoryManager, RecordsKeepAllocationOrder)
{
    MemoryManager memory;
    memory.allocate (16, "first");
    void* second = memory.allocate (16, "second");
    memory.allocate (16, "third");
    memory.free (second);
    memory.allocate (16, "fourth");

    std::vector<std::string> labels;

    for (auto& block : memory.getBlocks())
        labels.push_back (block.label);

    EXPECT_EQ (labels, (std::vector<std::string> { "first", "third", "fourth" }));
}

TEST (MemoryManager, ImpossibleSizesThrowOutOfMemory)
{
    MemoryManager memory;
    EXPECT_THROW (memory.allocate (-1, "negative"), std::bad_alloc);
    EXPECT_THROW (memory.allocate (0x7fffffff, "too large"), std::bad_alloc);
    EXPECT_EQ (memory.getNumBlocks(), 0);
}

TEST (MemoryManager, DestructionReleasesRemainingBlocks)
{
    // Run under the address sanitizer or valgrind, a leak here is reported.
    auto* memory = new MemoryManager();

    for (int i = 0; i < 10; ++i)
        memory->allocate (1024, "leftover");

    EXPECT_EQ (memory->getNumBlocks(), 10);
    delete memory;
}

//==================================================================================================

TEST (BufferMatrix, ResizeAllocatesLabelledZeroedBuffersRowByRow)
{
    MemoryManager memory;
    BufferMatrix matrix (memory);
    EXPECT_EQ (matrix.getNumRows(), 0);
    EXPECT_EQ (matrix.get (0, 0), nullptr);

    matrix.resize (2, 3, 10);
    EXPECT_EQ (matrix.getNumRows(), 2);
    EXPECT_EQ (matrix.getNumColumns(), 3);
    EXPECT_EQ (matrix.getBufferSize(), 10);
    EXPECT_EQ (matrix.getNumBuffersAllocated(), 6);
    ASSERT_EQ (memory.getNumBlocks(), 6);

    const char* expectedLabels[] = { "SB ch:0 b:0", "SB ch:0 b:1", "SB ch:0 b:2", "SB ch:1 b:0", "SB ch:1 b:1", "SB ch:1 b:2" };

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (memory.getBlocks()[(size_t) i].label, expectedLabels[i]);

    for (int row = 0; row < 2; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            float* buffer = matrix.get (row, column);
            ASSERT_NE (buffer, nullptr);
            EXPECT_EQ (buffer, memory.getBlocks()[(size_t) (row * 3 + column)].aligned);
            EXPECT_EQ (memory.findBlock (buffer)->size, 48); // 40 bytes rounded up
            EXPECT_EQ (reinterpret_cast<std::uintptr_t> (buffer) % 64, 0u); // on a cache line
        }
    }
}

TEST (BufferMatrix, OutOfRangeCellsGiveNothing)
{
    MemoryManager memory;
    BufferMatrix matrix (memory);
    matrix.resize (2, 3, 4);
    float outside[4] = {};

    struct Cell
    {
        int row, column;
    };
    const Cell cells[] = { { 2, 0 }, { 0, 3 }, { -1, 0 }, { 0, -1 }, { 5, 5 } };

    for (auto& cell : cells)
    {
        EXPECT_EQ (matrix.get (cell.row, cell.column), nullptr);
        matrix.set (outside, cell.row, cell.column);
        matrix.clear (cell.row, cell.column);
    }

    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_NE (matrix.get (row, column), outside);
}

TEST (BufferMatrix, SameDimensionsKeepBuffersAndContents)
{
    MemoryManager memory;
    BufferMatrix matrix (memory);
    matrix.resize (2, 2, 8);
    float* buffer = matrix.get (1, 1);
    buffer[3] = 42.0f;

    matrix.resize (2, 2, 8);
    EXPECT_EQ (matrix.get (1, 1), buffer);
    EXPECT_EQ (buffer[3], 42.0f);
    EXPECT_EQ (memory.getNumBlocks(), 4);

    // Any change reallocates from scratch.
    matrix.resize (2, 2, 16);
    EXPECT_EQ (memory.getNumBlocks(), 4);
    EXPECT_EQ (matrix.get (1, 1)[3], 0.0f);
}

TEST (BufferMatrix, ZeroDimensionFreesEverythingAndAllocatesNothing)
{
    MemoryManager memory;
    BufferMatrix matrix (memory);
    matrix.resize (3, 3, 8);
    matrix.resize (0, 5, 8);
    EXPECT_EQ (memory.getNumBlocks(), 0);
    EXPECT_EQ (matrix.getNumBuffersAllocated(), 0);
    EXPECT_EQ (matrix.getNumColumns(), 5);
    EXPECT_EQ (matrix.get (0, 0), nullptr);
}

TEST (BufferMatrix, SetExchangesPointersAndClearZeroes)
{
    MemoryManager memory;
    BufferMatrix matrix (memory);
    matrix.resize (1, 2, 4);
    float* first = matrix.get (0, 0);
    float* second = matrix.get (0, 1);
    first[0] = 1.0f;
    second[0] = 2.0f;

    matrix.set (second, 0, 0);
    matrix.set (first, 0, 1);
    EXPECT_EQ (matrix.get (0, 0)[0], 2.0f);
    EXPECT_EQ (memory.getNumBlocks(), 2);

    matrix.clear (0, 0);
    EXPECT_EQ (second[0], 0.0f);
    EXPECT_EQ (first[0], 1.0f);
    matrix.clearAll();
    EXPECT_EQ (first[0], 0.0f);
}

TEST (BufferMatrix, DestructionFreesItsBuffers)
{
    MemoryManager memory;
    memory.allocate (16, "not the matrix's");

    {
        BufferMatrix matrix (memory);
        matrix.resize (4, 4, 32);
        EXPECT_EQ (memory.getNumBlocks(), 17);
    }

    EXPECT_EQ (memory.getNumBlocks(), 1);
}
