// Cuts a number of items into blocks of a fixed size (the last one shorter when a remainder
// exists) and maps blocks onto a float range. The cached audio buffer cuts a file's length into
// parts with it. A plain record: no locks, any thread.
#pragma once

namespace QxLib
{
struct EvenSplit
{
    int count = 0;
    int blockSize = 1;     ///< items per block, at least 1
    int fullBlocks = 0;    ///< count / blockSize
    int numBlocks = 0;     ///< fullBlocks, plus 1 when a remainder exists
    int remainder = 0;     ///< count % blockSize
    float rangeStart = 0.0f;
    float rangeEnd = 1.0f;
    float rangeSpan = 1.0f; ///< rangeEnd - rangeStart

    /** No items, block size 1, range 0..1. */
    EvenSplit() = default;

    /** As set. */
    EvenSplit (int count, int blockSize, float rangeStart, float rangeEnd) noexcept;

    /** Splits count items into blocks of blockSize (a size below 1 counts as 1) and maps item 0
        to rangeStart and the end of the items to rangeEnd. */
    void set (int count, int blockSize, float rangeStart, float rangeEnd) noexcept;

    /** set with the range 0..1. */
    void reset (int count, int blockSize) noexcept;

    int getNumBlocks() const noexcept { return numBlocks; }

    /** The first item of the block; 0 for a block from numBlocks on. */
    int getBlockStart (int block) const noexcept;

    /** Items in the block: blockSize for a full block, the remainder for the last one, 0 for a
        block below 0 or from numBlocks on. */
    int getBlockLength (int block) const noexcept;

    /** Whether the item lies in the block (never for an empty block). */
    bool blockContains (int item, int block) const noexcept;

    struct Range
    {
        float low, high;
    };

    /** The part of the float range that the block covers: its start item over count, and its end
        over count (or, with inclusiveEnd, its last item over count - 1). With at most one item
        the whole range. */
    Range getBlockRange (int block, bool inclusiveEnd) const noexcept;
};
} // namespace QxLib
