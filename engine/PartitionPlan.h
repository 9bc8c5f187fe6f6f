// The partition plan of one engine: how every kernel is cut into a direct segment (never built),
// a head segment with short partitions and no latency, and optional mid and tail segments with
// longer, delayed partitions. MultiChannelConvolution plans once per set-up and builds one delay
// line per enabled segment from it.
#pragma once

namespace ZCONVOLUTION4
{
/** One segment of the plan. */
class PartitionSegment
{
public:
    PartitionSegment() noexcept = default;
    PartitionSegment (bool immediate, bool halfStart) noexcept;

    /** Back to a fresh record with the given fixed flags: off, not configured, order, start,
        length and partition -1. */
    void reset (bool immediate, bool halfStart) noexcept;

    /** Assigns the segment; false (and not configured) for a segment with halfStart set and
        immediate clear, which cannot be configured. */
    bool configure (bool enabled, int order) noexcept;

    /** 2^order when not immediate, 2^order / 2 when immediate with halfStart, 0 when only immediate. */
    int getNaturalStart() const noexcept;

    void setStart (int newStart) noexcept { start = newStart; }
    void setLength (int newLength) noexcept { length = newLength < 0 ? 0 : newLength; }
    void setPartition (int newPartition) noexcept;

    /** When start + length reaches the impulse length, shortens the segment to end there, or
        switches it off when nothing of it is left. */
    void clipTo (int impulseLength) noexcept;
    void switchOff() noexcept { enabled = false; }

    bool isEnabled() const noexcept { return enabled; }
    bool isImmediate() const noexcept { return immediate; }
    bool isHalfStart() const noexcept { return halfStart; }
    bool isConfigured() const noexcept { return configured; }
    int getOrder() const noexcept { return order; }
    int getStart() const noexcept { return start; }
    int getLength() const noexcept { return length; }
    /** Partition size in samples; -1 means half the FFT size. */
    int getPartition() const noexcept { return partition; }

private:
    bool enabled = false, immediate = false, halfStart = false, configured = false;
    int order = -1, start = -1, length = -1, partition = -1;
};

/** The plan record: segments 0 (direct), 1 (head), 2 (mid) and 3 (tail). */
struct PartitionPlan
{
    enum SegmentIndex
    {
        directSegment = 0,
        headSegment = 1,
        midSegment = 2,
        tailSegment = 3
    };

    PartitionPlan() noexcept;

    PartitionSegment segments[4];
    bool planned = false;
    int mode = 0;
    int blockSize = 0;
    int impulseLength = 0;
};

/** The impulse length from which on a tail segment is planned. */
constexpr int tailThreshold = 0xC000;

/** FFT order of the mid segment for a head partition: 11 from 128 on, 10 from 64, else 9. */
int getMidOrder (int headPartition) noexcept;

/** Fills the plan for a block size and impulse length. Modes 1 and 2 plan and return true; every
    other mode resets the record and returns false. */
bool planPartitions (PartitionPlan& plan, int mode, int blockSize, int impulseLength) noexcept;
} // namespace ZCONVOLUTION4
