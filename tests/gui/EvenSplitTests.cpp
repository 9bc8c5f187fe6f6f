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

TEST (EvenSplit, BlocksOfTenItemsInFours)
{
    struct Case { int block, start, length; };
    const Case cases[] = {
        { -1, -4, 0 }, // before the first block: no items
        { 0, 0, 4 },
        { 1, 4, 4 },
        { 2, 8, 2 },   // the remainder: items 8 and 9
        { 3, 0, 0 },   // past the last block
        { 7, 0, 0 },
    };

    QxLib::EvenSplit split;
    split.reset (10, 4);
    EXPECT_EQ (split.getNumBlocks(), 3);
    EXPECT_EQ (split.fullBlocks, 2);
    EXPECT_EQ (split.remainder, 2);

    for (const auto& c : cases)
    {
        EXPECT_EQ (split.getBlockStart (c.block), c.start) << "block " << c.block;
        EXPECT_EQ (split.getBlockLength (c.block), c.length) << "block " << c.block;
    }

    // Every item lies in exactly one block; empty blocks hold none (block 3 starts at 0).
    for (int item = -1; item <= 10; ++item)
    {
        int holders = 0;

        for (int block = -1; block <= 4; ++block)
            holders += split.blockContains (item, block) ? 1 : 0;

        EXPECT_EQ (holders, (item >= 0 && item < 10) ? 1 : 0) << "item " << item;
    }

    EXPECT_TRUE (split.blockContains (9, 2));
    EXPECT_FALSE (split.blockContains (0, 3));
    EXPECT_FALSE (split.blockContains (-4, -1));

    split.reset (10, 0);
    EXPECT_EQ (split.blockSize, 1);
    EXPECT_EQ (split.getNumBlocks(), 10);
    EXPECT_EQ (split.getBlockStart (9), 9);
}

TEST (EvenSplit, BlockRangesMapItemsOntoTheFloatRange)
{
    struct Case { int count, blockSize; float start, end; int block; bool inclusive; float low, high; };
    const Case cases[] = {
        { 10, 4, 0.0f, 1.0f, 1, false, 0.4f, 0.8f },
        { 10, 4, 0.0f, 1.0f, 1, true, 0.4f, 7.0f / 9.0f }, // only the end uses count - 1
        { 10, 4, 0.0f, 1.0f, 2, false, 0.8f, 1.0f },
        { 10, 4, 0.0f, 1.0f, 2, true, 0.8f, 1.0f },
        { 10, 4, 2.0f, 4.0f, 1, false, 2.8f, 3.6f },
        { 10, 4, 1.0f, -1.0f, 0, false, 1.0f, 0.2f },      // a falling range
        { 1, 4, 2.0f, 3.0f, 0, true, 2.0f, 3.0f },         // one item: the whole range
        { 0, 4, 2.0f, 3.0f, 5, false, 2.0f, 3.0f },
    };

    for (const auto& c : cases)
    {
        const QxLib::EvenSplit split (c.count, c.blockSize, c.start, c.end);
        EXPECT_FLOAT_EQ (split.rangeSpan, c.end - c.start);

        const auto range = split.getBlockRange (c.block, c.inclusive);
        EXPECT_FLOAT_EQ (range.low, c.low) << c.count << " items, block " << c.block << (c.inclusive ? " inclusive" : "");
        EXPECT_FLOAT_EQ (range.high, c.high) << c.count << " items, block " << c.block << (c.inclusive ? " inclusive" : "");
    }

    // reset keeps the record as the default one has it: range 0..1.
    QxLib::EvenSplit split (10, 4, 2.0f, 4.0f);
    split.reset (10, 4);
    EXPECT_EQ (split.rangeStart, 0.0f);
    EXPECT_EQ (split.rangeEnd, 1.0f);
    EXPECT_EQ (split.rangeSpan, 1.0f);

    const QxLib::EvenSplit empty;
    EXPECT_EQ (empty.getNumBlocks(), 0);
    EXPECT_EQ (empty.blockSize, 1);
    EXPECT_EQ (empty.rangeSpan, 1.0f);
}
