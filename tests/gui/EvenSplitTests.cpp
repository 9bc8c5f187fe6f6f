#include <gtest/gtest.h>

#include "gui/EvenSplit.h"

TEST (EvenSplit, CutsCountsIntoFullBlocksAndARemainder)
{
    struct Case { int count, blockSize, fullBlocks, numBlocks, remainder, storedBlockSize; };
    const Case cases[] = {
        { 2 * 262144, 262144, 2, 2, 0, 262144 },
        { 2 * 262144 + 1, 262144, 2, 3, 1, 262144 },
        { 0, 262144, 0, 0, 0, 262144 },
        { 100, 262144, 0, 1, 100, 262144 },
        { 5, 0, 5, 5, 0, 1 },
        { 5, -3, 5, 5, 0, 1 },
    };

    for (const auto& c : cases)
    {
        QxLib::EvenSplit split;
        split.reset (c.count, c.blockSize);
        EXPECT_EQ (split.fullBlocks, c.fullBlocks) << c.count << "/" << c.blockSize;
        EXPECT_EQ (split.numBlocks, c.numBlocks) << c.count << "/" << c.blockSize;
        EXPECT_EQ (split.remainder, c.remainder) << c.count << "/" << c.blockSize;
        EXPECT_EQ (split.blockSize, c.storedBlockSize);

        if (c.numBlocks > 0)
            EXPECT_EQ (split.getBlockLength (c.numBlocks - 1), c.remainder != 0 ? c.remainder : split.blockSize);
    }
}
