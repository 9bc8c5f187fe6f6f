/*
 * Cuts an impulse into direct, head, mid and tail segments for a block size and mode.
 * PartitionSegment keeps each segment's fixed flags and its order, start, length and partition,
 * with -1 meaning not yet set. planPartitions resets all four segments, configures them for the
 * mode, and sets starts from each segment's natural start. It then sets lengths so each segment
 * runs up to the next enabled one, and clips everything to the impulse length.
 */
#include "engine/PartitionPlan.h"

namespace ZCONVOLUTION4
{
PartitionSegment::PartitionSegment (bool isImmediate, bool isHalfStart) noexcept
{
    reset (isImmediate, isHalfStart);
}

void PartitionSegment::reset (bool isImmediate, bool isHalfStart) noexcept
{
    enabled = false;
    configured = false;
    immediate = isImmediate;
    halfStart = isHalfStart;
    order = start = length = partition = -1;
}

bool PartitionSegment::configure (bool shouldBeEnabled, int newOrder) noexcept
{
    // A segment flagged half-start but not immediate is refused, so it stays unconfigured and
    // planPartitions returns false.
    if (halfStart && ! immediate)
        return false;

    enabled = shouldBeEnabled;
    order = newOrder;
    configured = true;
    return true;
}

int PartitionSegment::getNaturalStart() const noexcept
{
    // Orders outside 0..30 give size 0 rather than shifting past the int range.
    const int size = order >= 0 && order < 31 ? (1 << order) : 0;

    if (! immediate)
        return size;

    return halfStart ? size / 2 : 0;
}

void PartitionSegment::setPartition (int newPartition) noexcept
{
    if (halfStart && ! immediate)
        return;

    partition = newPartition;
}

void PartitionSegment::clipTo (int impulseLength) noexcept
{
    // Example: with start 1024, length 15360 and impulse 5000, length becomes 3976; with impulse
    // 1000 the segment is switched off.
    if (start + length >= impulseLength)
    {
        if (impulseLength - start > 0)
            length = impulseLength - start;
        else
            enabled = false;
    }
}

PartitionPlan::PartitionPlan() noexcept
{
    segments[directSegment].reset (true, true);
    segments[headSegment].reset (true, false);
    segments[midSegment].reset (false, false);
    segments[tailSegment].reset (false, false);
}

int getMidOrder (int headPartition) noexcept
{
    if (headPartition >= 128)
        return 11;

    return headPartition < 64 ? 9 : 10;
}

bool planPartitions (PartitionPlan& plan, int mode, int blockSize, int impulseLength) noexcept
{
    auto& direct = plan.segments[PartitionPlan::directSegment];
    auto& head = plan.segments[PartitionPlan::headSegment];
    auto& mid = plan.segments[PartitionPlan::midSegment];
    auto& tail = plan.segments[PartitionPlan::tailSegment];

    direct.reset (true, true);
    head.reset (true, false);
    mid.reset (false, false);
    tail.reset (false, false);
    plan.planned = false;
    plan.mode = mode;
    plan.blockSize = blockSize;
    plan.impulseLength = impulseLength;

    // Mode 3 stops here; other unknown modes configure nothing and fail the check below.
    if (mode == 3)
        return false;

    // floor (log2 (B - 1)) + 2, computed on the bits of B - 1 so that powers of two are exact;
    // B = 1 (log of 0) and smaller block sizes take the minimum order 6.
    int headOrder = 6;

    if (blockSize > 1)
    {
        // Example: block size 64 gives value 63, six bits, so headOrder is 7.
        headOrder = 1;

        for (unsigned int value = (unsigned int) (blockSize - 1); value != 0; value >>= 1)
            ++headOrder;
    }

    int headPartition = blockSize;

    if (headOrder < 6)
    {
        headOrder = 6;
    }
    else if (headOrder > 14)
    {
        headOrder = 14;
        headPartition = 8192;
    }

    if (mode == 1)
    {
        direct.configure (false, 0);
        head.configure (true, headOrder);

        // Block sizes above 256 plan no mid segment in mode 1.
        if (blockSize > 256)
            mid.configure (false, 0);
        else
            mid.configure (true, getMidOrder (headPartition));
    }
    else if (mode == 2)
    {
        direct.configure (true, headOrder);
        head.configure (true, headOrder);
        // Order 0 gives the mid segment a natural start of 1.
        mid.configure (true, 0);
    }

    if (mode == 1 || mode == 2)
        tail.configure (true, 14);

    // Every segment must be configured, otherwise planned stays false.
    for (auto& segment : plan.segments)
        if (! segment.isConfigured())
            return false;

    if (impulseLength < tailThreshold)
        tail.switchOff();

    direct.setStart (0);
    head.setStart (head.getNaturalStart());
    head.setPartition (headPartition);
    mid.setStart (mid.getNaturalStart());
    tail.setStart (1 << 14);

    // The head is immediate without half-start, so its start and the direct length are 0.
    direct.setLength (head.getStart());

    // Example: mode 1, block 64 sets mid order 10 and start 1024, so head length is 1024.
    if (mid.isEnabled())
    {
        head.setLength (mid.getStart() - head.getStart());
        mid.setLength (tail.isEnabled() ? tail.getStart() - mid.getStart() : impulseLength - mid.getStart());
    }
    else if (tail.isEnabled())
    {
        head.setLength (tail.getStart() - head.getStart());
    }
    else
    {
        head.setLength (impulseLength - head.getStart());
    }

    // setLength clamps this to 0 for impulses shorter than the tail start.
    tail.setLength (impulseLength - tail.getStart());

    for (auto& segment : plan.segments)
        segment.clipTo (impulseLength);

    plan.planned = true;
    return true;
}
} // namespace ZCONVOLUTION4
