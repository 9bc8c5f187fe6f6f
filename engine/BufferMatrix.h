// A table of float buffers, one per (row, column) cell, allocated through the owning delay line's
// MemoryManager. Delay lines keep their ring of input spectra and their kernel spectra in two of
// these (rows = channels, columns = partitions).
#pragma once

#include <cstddef>
#include <vector>

namespace ZCONVOLUTION4
{
class MemoryManager;

class BufferMatrix
{
public:
    /** An empty matrix (0 rows, 0 columns, size 0) that allocates through `manager`. */
    explicit BufferMatrix (MemoryManager& manager) noexcept;
    ~BufferMatrix();

    /** Keeps everything when rows, columns and size are unchanged; otherwise frees every buffer and,
        when all three are above 0, allocates rows x columns zeroed buffers of `size` floats.
        Throws std::bad_alloc when an allocation fails. */
    void resize (int rows, int columns, int size);

    /** The buffer of a cell, or nullptr when the row or column is out of range. Inline: the
        products look up every pair's spectra this way. */
    float* get (int row, int column) const noexcept
    {
        if (row < 0 || row >= rows || column < 0 || column >= columns || table.empty())
            return nullptr;

        return table[(std::size_t) row * (std::size_t) columns + (std::size_t) column];
    }

    /** Stores a buffer pointer in a cell (nothing is freed); out-of-range cells are ignored. */
    void set (float* buffer, int row, int column) noexcept;

    void clear (int row, int column) noexcept;
    void clearAll() noexcept;

    int getNumRows() const noexcept { return rows; }
    int getNumColumns() const noexcept { return columns; }
    int getBufferSize() const noexcept { return size; }
    int getNumBuffersAllocated() const noexcept { return numAllocated; }

    BufferMatrix (const BufferMatrix&) = delete;
    BufferMatrix& operator= (const BufferMatrix&) = delete;

private:
    MemoryManager& memory;
    int rows = 0, columns = 0, size = 0, numAllocated = 0;
    std::vector<float*> table; // row-major, rows x columns
};
} // namespace ZCONVOLUTION4
