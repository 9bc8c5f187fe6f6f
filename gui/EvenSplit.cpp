/*
 * Splits count items into blocks of blockSize and maps each block onto a slice of a float range.
 * set caches the block counts that every other method reads.
 */
#include "gui/EvenSplit.h"

namespace QxLib
{
EvenSplit::EvenSplit (int newCount, int newBlockSize, float start, float end) noexcept
{
    set (newCount, newBlockSize, start, end);
}

void EvenSplit::set (int newCount, int newBlockSize, float start, float end) noexcept
{
    count = newCount;
    // Clamping to 1 keeps the division and modulo below from dividing by zero.
    blockSize = newBlockSize < 1 ? 1 : newBlockSize;
    fullBlocks = count / blockSize;
    remainder = count % blockSize;
    // For example, count 10 and blockSize 4 give 2 full blocks, a remainder of 2 and 3 blocks;
    // block 2 then starts at item 8 and holds 2 items.
    numBlocks = fullBlocks + (remainder != 0 ? 1 : 0);
    rangeStart = start;
    rangeEnd = end;
    rangeSpan = end - start;
}

void EvenSplit::reset (int newCount, int newBlockSize) noexcept
{
    set (newCount, newBlockSize, 0.0f, 1.0f);
}

int EvenSplit::getBlockStart (int block) const noexcept
{
    return block < numBlocks ? block * blockSize : 0;
}

int EvenSplit::getBlockLength (int block) const noexcept
{
    if (block < 0)
        return 0;

    if (block < fullBlocks)
        return blockSize;

    if (block < numBlocks)
        return remainder;

    return 0;
}

bool EvenSplit::blockContains (int item, int block) const noexcept
{
    const int start = getBlockStart (block);
    return start <= item && item < start + getBlockLength (block);
}

EvenSplit::Range EvenSplit::getBlockRange (int block, bool inclusiveEnd) const noexcept
{
    // The early return also keeps total - 1 in the inclusive mapping from being zero.
    if (count <= 1)
        return { rangeStart, rangeEnd };

    const auto d = (float) getBlockStart (block);
    const auto n = (float) getBlockLength (block);
    const auto total = (float) count;

    const float low = d / total * rangeSpan + rangeStart;
    const float high = inclusiveEnd ? (d + n - 1.0f) / (total - 1.0f) * rangeSpan + rangeStart
                                    : (d + n) / total * rangeSpan + rangeStart;
    return { low, high };
}
} // namespace QxLib
