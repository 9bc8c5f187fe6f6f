/*
 * Allocates, frees and clears the matrix cells through its MemoryManager. resize is where buffers
 * are allocated, and it is also where they are freed, including when the destructor calls it.
 */
#include "engine/BufferMatrix.h"

#include "engine/MemoryManager.h"

#include <cstring>
#include <string>

namespace ZCONVOLUTION4
{
namespace
{
constexpr int cacheLine = 64;
}

BufferMatrix::BufferMatrix (MemoryManager& manager) noexcept
    : memory (manager)
{
}

BufferMatrix::~BufferMatrix()
{
    resize (0, 0, 0);
}

void BufferMatrix::resize (int newRows, int newColumns, int newSize)
{
    if (newRows == rows && newColumns == columns && newSize == size)
        return;

    // Every non-null cell is freed through the manager, including pointers stored with set.
    for (auto* buffer : table)
        if (buffer != nullptr)
            memory.free (buffer);

    table.clear();
    table.shrink_to_fit();
    numAllocated = 0;
    rows = newRows;
    columns = newColumns;
    size = newSize;

    if (rows > 0 && columns > 0 && size > 0)
    {
        // The limit is checked after the old buffers are gone and the new dimensions are stored,
        // so a throw leaves an empty table whose get returns nullptr.
        if (size > (int) (0x7fffffe0 / sizeof (float)))
            throw std::bad_alloc();

        table.assign ((size_t) rows * (size_t) columns, nullptr);

        // One region for the whole table: the products stream through all of it. Each buffer
        // starts on a cache line.
        const size_t blockBytes = (((size_t) size * sizeof (float) + 15) & ~(size_t) 15) + cacheLine;
        // Each buffer counts its size rounded up to 16 bytes plus one cache line for alignment.
        // For example, size 10 gives 40 bytes, rounded to 48, plus 64 = 112.
        memory.reserve (blockBytes * table.size());

        for (int row = 0; row < rows; ++row)
        {
            for (int column = 0; column < columns; ++column)
            {
                table[(size_t) row * (size_t) columns + (size_t) column] = static_cast<float*> (memory.allocate (size * (int) sizeof (float), "SB ch:" + std::to_string (row) + " b:" + std::to_string (column), cacheLine));
                ++numAllocated;
            }
        }

        memory.reserve (0);
    }
}

void BufferMatrix::set (float* buffer, int row, int column) noexcept
{
    if (row < 0 || row >= rows || column < 0 || column >= columns || table.empty())
        return;

    table[(size_t) row * (size_t) columns + (size_t) column] = buffer;
}

void BufferMatrix::clear (int row, int column) noexcept
{
    if (auto* buffer = get (row, column))
        std::memset (buffer, 0, (size_t) size * sizeof (float));
}

void BufferMatrix::clearAll() noexcept
{
    for (auto* buffer : table)
        if (buffer != nullptr)
            std::memset (buffer, 0, (size_t) size * sizeof (float));
}
} // namespace ZCONVOLUTION4
