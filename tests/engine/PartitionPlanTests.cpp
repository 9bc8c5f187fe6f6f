#include "engine/PartitionPlan.h"

#include <gtest/gtest.h>

using ZCONVOLUTION4::PartitionPlan;
using ZCONVOLUTION4::PartitionSegment;
using ZCONVOLUTION4::planPartitions;

namespace
{
struct SegmentExpectation
{
    bool enabled;
    int order, start, length, partition;
};

constexpr SegmentExpectation off { false, -2, -2, -2, -2 }; // only "disabled" is checked

void expectSegment (const PartitionSegment& segment, const SegmentExpectation& expected, const char* name)
{
    SCOPED_TRACE (name);
    EXPECT_EQ (segment.isEnabled(), expected.enabled);

    if (! expected.enabled)
        return;

    EXPECT_EQ (segment.getOrder(), expected.order);
    EXPECT_EQ (segment.getStart(), expected.start);
    EXPECT_EQ (segment.getLength(), expected.length);
    EXPECT_EQ (segment.getPartition(), expected.partition);
}
} // namespace

TEST (PartitionPlan, ModeOnePlansHeadMidAndTail)
{
    struct Case
    {
        int blockSize, impulseLength;
        SegmentExpectation head, mid, tail;
    };

    const Case cases[] = {
        // The documented examples.
        { 64, 100000, { true, 7, 0, 1024, 64 }, { true, 10, 1024, 15360, -1 }, { true, 14, 16384, 83616, -1 } },
        { 512, 30000, { true, 10, 0, 30000, 512 }, off, off },
        { 32, 300, { true, 6, 0, 300, 32 }, off, off },
        { 100, 5000, { true, 8, 0, 1024, 100 }, { true, 10, 1024, 3976, -1 }, off },
        // Block sizes at the edges of the head and mid orders.
        { 1, 5000, { true, 6, 0, 512, 1 }, { true, 9, 512, 4488, -1 }, off },
        { 63, 5000, { true, 7, 0, 512, 63 }, { true, 9, 512, 4488, -1 }, off },
        { 65, 5000, { true, 8, 0, 1024, 65 }, { true, 10, 1024, 3976, -1 }, off },
        { 128, 5000, { true, 8, 0, 2048, 128 }, { true, 11, 2048, 2952, -1 }, off },
        { 256, 100000, { true, 9, 0, 2048, 256 }, { true, 11, 2048, 14336, -1 }, { true, 14, 16384, 83616, -1 } },
        { 257, 100000, { true, 10, 0, 16384, 257 }, off, { true, 14, 16384, 83616, -1 } },
        { 8192, 100000, { true, 14, 0, 16384, 8192 }, off, { true, 14, 16384, 83616, -1 } },
        { 8193, 100000, { true, 14, 0, 16384, 8192 }, off, { true, 14, 16384, 83616, -1 } },
        { 20000, 10000, { true, 14, 0, 10000, 8192 }, off, off },
        // Impulse lengths at the tail threshold and below the mid start.
        { 64, 16384, { true, 7, 0, 1024, 64 }, { true, 10, 1024, 15360, -1 }, off },
        { 64, 49151, { true, 7, 0, 1024, 64 }, { true, 10, 1024, 48127, -1 }, off },
        { 64, 49152, { true, 7, 0, 1024, 64 }, { true, 10, 1024, 15360, -1 }, { true, 14, 16384, 32768, -1 } },
        { 64, 1000, { true, 7, 0, 1000, 64 }, off, off },
        { 64, 1024, { true, 7, 0, 1024, 64 }, off, off },
        { 64, 1, { true, 7, 0, 1, 64 }, off, off },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "B " << c.blockSize << " L " << c.impulseLength);
        PartitionPlan plan;
        ASSERT_TRUE (planPartitions (plan, 1, c.blockSize, c.impulseLength));
        EXPECT_TRUE (plan.planned);
        EXPECT_EQ (plan.mode, 1);
        EXPECT_EQ (plan.blockSize, c.blockSize);
        EXPECT_EQ (plan.impulseLength, c.impulseLength);
        EXPECT_FALSE (plan.segments[PartitionPlan::directSegment].isEnabled());
        expectSegment (plan.segments[PartitionPlan::headSegment], c.head, "head");
        expectSegment (plan.segments[PartitionPlan::midSegment], c.mid, "mid");
        expectSegment (plan.segments[PartitionPlan::tailSegment], c.tail, "tail");

        for (auto& segment : plan.segments)
            EXPECT_TRUE (segment.isConfigured());
    }
}

TEST (PartitionPlan, OtherModesResetAndFail)
{
    for (int mode : { 0, 3, 4, -1 })
    {
        SCOPED_TRACE (mode);
        PartitionPlan plan;
        planPartitions (plan, 1, 64, 100000); // a used record is reset too
        EXPECT_FALSE (planPartitions (plan, mode, 64, 100000));
        EXPECT_FALSE (plan.planned);
        EXPECT_EQ (plan.mode, mode);

        for (auto& segment : plan.segments)
        {
            EXPECT_FALSE (segment.isEnabled());
            EXPECT_EQ (segment.getOrder(), -1);
            EXPECT_EQ (segment.getStart(), -1);
        }
    }
}

TEST (PartitionPlan, ModeTwoEnablesTheDirectSegmentAndAnOrderZeroMid)
{
    PartitionPlan plan;
    ASSERT_TRUE (planPartitions (plan, 2, 64, 100000));
    const auto& direct = plan.segments[PartitionPlan::directSegment];
    const auto& head = plan.segments[PartitionPlan::headSegment];
    const auto& mid = plan.segments[PartitionPlan::midSegment];
    EXPECT_TRUE (direct.isEnabled());
    EXPECT_EQ (direct.getOrder(), 7);
    EXPECT_TRUE (head.isEnabled());
    EXPECT_TRUE (mid.isEnabled());
    EXPECT_EQ (mid.getOrder(), 0);
    EXPECT_EQ (mid.getStart(), 1);
    EXPECT_EQ (head.getLength(), 1);
    EXPECT_EQ (mid.getLength(), 16383);
}

TEST (PartitionPlan, MidOrderRule)
{
    struct Case
    {
        int partition, order;
    };
    const Case cases[] = { { 1, 9 }, { 63, 9 }, { 64, 10 }, { 127, 10 }, { 128, 11 }, { 8192, 11 } };

    for (auto& c : cases)
        EXPECT_EQ (ZCONVOLUTION4::getMidOrder (c.partition), c.order) << c.partition;
}

TEST (PartitionPlan, SegmentRecordRules)
{
    PartitionSegment halfStartOnly (false, true);
    EXPECT_FALSE (halfStartOnly.configure (true, 10));
    EXPECT_FALSE (halfStartOnly.isConfigured());
    halfStartOnly.setPartition (100);
    EXPECT_EQ (halfStartOnly.getPartition(), -1);

    struct Case
    {
        bool immediate, halfStart;
        int order, naturalStart;
    };
    const Case cases[] = { { false, false, 10, 1024 }, { true, true, 10, 512 }, { true, false, 10, 0 } };

    for (auto& c : cases)
    {
        PartitionSegment segment (c.immediate, c.halfStart);
        EXPECT_TRUE (segment.configure (true, c.order));
        EXPECT_EQ (segment.getNaturalStart(), c.naturalStart);
    }

    PartitionSegment segment (false, false);
    segment.setLength (-5);
    EXPECT_EQ (segment.getLength(), 0);

    segment.configure (true, 9);
    segment.setStart (512);
    segment.setLength (1000);
    segment.clipTo (800);
    EXPECT_TRUE (segment.isEnabled());
    EXPECT_EQ (segment.getLength(), 288);
    segment.clipTo (512);
    EXPECT_FALSE (segment.isEnabled());
}
