// Bit counting for power-of-two sizes, and the blink rhythm helper.
#include <gtest/gtest.h>

#include "gui/BlinkTimer.h"
#include "gui/IntegerBits.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

TEST (IntegerBits, HighestBitAndBitsForRange)
{
    struct Case { int n, highestBit, bits; };
    const Case cases[] = {
        { -5, -1, 1 }, { 0, -1, 1 }, { 1, 0, 1 }, { 2, 1, 1 }, { 3, 1, 2 }, { 4, 2, 2 }, { 5, 2, 3 },
        { 1024, 10, 10 }, { 1025, 10, 11 }, { 0x7fffffff, 30, 31 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (QxLib::highestBitIndex (c.n), c.highestBit) << c.n;
        EXPECT_EQ (QxLib::bitsForRange (c.n), c.bits) << c.n;
    }

    // 1 << bitsForRange (n) is the smallest power of two not below n.
    for (int n = 2; n < 5000; ++n)
    {
        const int size = 1 << QxLib::bitsForRange (n);
        ASSERT_GE (size, n);
        ASSERT_LT (size / 2, n);
    }
}

TEST (BlinkTimer, FlagIsOnForTheFirstTicksOfEverySixtyOne)
{
    juce::Component component;

    int ticks = 0;
    bool flag = false;
    std::vector<int> onAfterTick;

    for (int call = 1; call <= 130; ++call)
    {
        QxLib::blinkTimerCallback (component, ticks, flag);

        if (flag)
            onAfterTick.push_back (call);
    }

    // On after calls 1..4, off from call 5; the cycle repeats every 61 calls.
    EXPECT_EQ (onAfterTick, (std::vector<int> { 1, 2, 3, 4, 62, 63, 64, 65, 123, 124, 125, 126 }));
    EXPECT_EQ (ticks, 130 - 122);
}
