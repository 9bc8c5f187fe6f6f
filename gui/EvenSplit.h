// Cuts a number of items into blocks of a fixed size; the cached audio buffer cuts a file's
// length into parts with it.
#pragma once

namespace QxLib
{
struct EvenSplit
{
    int count = 0;
    int blockSize = 1;
    int fullBlocks = 0;
    int numBlocks = 0;
    int remainder = 0;
    float rangeStart = 0.0f;
    float rangeEnd = 1.0f;
    float rangeSpan = 1.0f;

    /** Splits count items into blocks of blockSize (a size below 1 counts as 1). */
    void reset (int newCount, int newBlockSize) noexcept
    {
        count = newCount;
        blockSize = newBlockSize < 1 ? 1 : newBlockSize;
        fullBlocks = count / blockSize;
        remainder = count % blockSize;
        numBlocks = fullBlocks + (remainder != 0 ? 1 : 0);
    }

    int getBlockStart (int block) const noexcept { return block * blockSize; }

    int getBlockLength (int block) const noexcept
    {
        return block < fullBlocks ? blockSize : remainder;
    }
};
} // namespace QxLib
