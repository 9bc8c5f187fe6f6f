/*
 * Validates an engine set-up, cleans the 200 × 200 route table, plans the segments and builds a
 * line per enabled segment, then runs the lines so that the first one run replaces the outputs and
 * the others add. fillDefaultRouteTable writes the stock routing patterns.
 */
#include "engine/MultiChannelConvolution.h"

#include <algorithm>
#include <bitset>

namespace ZCONVOLUTION4
{
MultiChannelConvolution::MultiChannelConvolution()
    : routes ((size_t) (maxChannels * maxChannels), -1)
{
}

MultiChannelConvolution::~MultiChannelConvolution()
{
    headLine.reset();
    tailLine.reset();
    midLine.reset();
}

int MultiChannelConvolution::setup (int ins, int imps, int outs, int newBlockSize, int, int length,
                                    float** impulses, int, int, int, const int* routeTable, int)
{
    // Stored before any check, so a failed set-up still changes getBlockSize; counts and routes
    // change only after the size checks pass, before the route check.
    blockSize = newBlockSize;

    if (newBlockSize <= 0) return -17;
    if (length < 1) return -18;
    if (ins > maxChannels) return -1001;
    if (imps > maxChannels) return -1002;
    if (outs > maxChannels) return -1003;

    numInputs = ins;
    numImpulses = imps;
    numOutputs = outs;
    impulseLength = length;
    lastProcessSamples = -1;

    // routeTable must hold 200 × 200 ints; cells outside the used inputs and impulses, and
    // out-of-range outputs, become -1 (no route).
    routes.assign (routeTable, routeTable + maxChannels * maxChannels);

    for (int i = 0; i < maxChannels; ++i)
    {
        for (int j = 0; j < maxChannels; ++j)
        {
            int& cell = routes[(size_t) (i * maxChannels + j)];

            if (i >= ins || j >= imps || cell >= outs || cell < -1)
                cell = -1;
        }
    }

    std::bitset<maxChannels> reached;

    for (int i = 0; i < std::min (ins, (int) maxChannels); ++i)
        for (int j = 0; j < std::min (imps, (int) maxChannels); ++j)
            if (const int o = routes[(size_t) (i * maxChannels + j)]; o >= 0 && o < maxChannels)
                reached.set ((size_t) o);

    // Every output 0..outs - 1 needs at least one route; the counts and cleaned routes are already
    // stored when -20 returns.
    for (int o = 0; o < outs; ++o)
        if (! reached.test ((size_t) o))
            return -20;

    planPartitions (plan, 1, newBlockSize, length);

    const PartitionSegment& head = plan.segments[PartitionPlan::headSegment];
    const PartitionSegment& mid = plan.segments[PartitionPlan::midSegment];
    const PartitionSegment& tail = plan.segments[PartitionPlan::tailSegment];

    // Each line reads every impulse from its segment's start sample, so one kernel is split across
    // the lines by offset.
    auto loadAll = [&] (DLine& line, int start)
    {
        for (int k = 0; k < imps; ++k)
            line.loadKernel (k, impulses[k] + start);
    };

    headLine.reset();

    if (head.isEnabled())
    {
        headLine = std::make_unique<HDLine> (head.getOrder(), ins, imps, outs, head.getPartition(), routes.data());
        headLine->setLength (head.getLength());
        loadAll (*headLine, head.getStart());
    }

    midLine.reset();

    if (mid.isEnabled())
    {
        midLine = std::make_unique<TDLine> (DLine::midKind, mid.getOrder(), ins, imps, outs, routes.data());
        midLine->setLength (mid.getLength());
        loadAll (*midLine, mid.getStart());
    }

    // An existing tail line is rebuilt in place through configure; only a new tail line is built
    // with order 14.
    if (tail.isEnabled())
    {
        if (tailLine != nullptr)
            tailLine->configure (tail.getOrder(), ins, imps, outs, -1, routes.data(), false);
        else
            tailLine = std::make_unique<TDLine> (DLine::tailKind, 14, ins, imps, outs, routes.data());

        tailLine->setLength (tail.getLength());
        loadAll (*tailLine, tail.getStart());
    }
    else
    {
        tailLine.reset();
    }

    return 0;
}

bool MultiChannelConvolution::process (bool replace, int numSamples, float** in, float** out) noexcept
{
    if (numSamples <= 0)
        return true;

    // The first line present replaces when replace is set and each later one adds: with all three
    // lines only the tail may replace.
    if (tailLine != nullptr)
        tailLine->process (replace, numSamples, in, out);

    if (midLine != nullptr)
        midLine->process (replace && tailLine == nullptr, numSamples, in, out);

    bool result = true;

    if (headLine != nullptr)
        result = headLine->process (replace && tailLine == nullptr && midLine == nullptr, numSamples, in, out);

    lastProcessSamples = numSamples;
    return result;
}

void MultiChannelConvolution::reset() noexcept
{
    if (headLine != nullptr) headLine->reset();
    if (tailLine != nullptr) tailLine->reset();
    if (midLine != nullptr) midLine->reset();
}

//==============================================================================
void fillDefaultRouteTable (int* table, int type, int rows, int outputs, int columns) noexcept
{
    constexpr int n = MultiChannelConvolution::maxChannels;
    std::fill (table, table + n * n, -1);
    auto cell = [table] (int r, int c) -> int& { return table[r * n + c]; };
    const int K = std::min (columns, n);

    switch (type)
    {
        case 0:
            cell (0, 0) = 0;
            break;

        case 1:
            for (int i = 0; i < n; ++i)
                cell (0, i) = i < outputs ? i : -1;
            break;

        case 2:
            for (int i = 0; i < n; ++i)
            {
                if (i < K)
                    cell (i, i) = i < outputs ? i : -1;
                else
                    cell (i, 0) = i < outputs ? i : -1;
            }
            break;

        case 3:
        {
            // Case 3 deals the columns to outputs 0..outputs - 1 in turn and moves to the next row
            // after each full cycle, wrapping at rows: rows 2, outputs 2, K 4 give (0,0)=0,
            // (0,1)=1, (1,2)=0, (1,3)=1.
            int r = 0, v = 0;

            for (int i = 0; i < K; ++i)
            {
                if (r >= 0 && r < n)
                    cell (r, i) = v;

                if (v + 1 >= outputs)
                    r = r + 1 >= rows ? 0 : r + 1;

                v = v + 1 >= outputs ? 0 : v + 1;
            }
            break;
        }

        // Case 4 sends column i to row i % rows and output i / rows, or 0 once that reaches
        // outputs.
        case 4:
            if (rows > 0)
                for (int i = 0; i < K; ++i)
                    cell (i % rows, i) = i / rows < outputs ? i / rows : 0;
            break;

        case 5:
        {
            int next = 0;

            // Case 5 numbers the cells row by row without regard to outputs; setup turns numbers
            // at or above its output count into -1.
            for (int i = 0; i < std::min (rows, n); ++i)
                for (int j = 0; j < K; ++j)
                    cell (i, j) = next++;
            break;
        }

        default:
            break;
    }

    // Clears every cell outside rows × columns, whatever the pattern wrote.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            if (r >= rows || c >= columns)
                cell (r, c) = -1;
}
} // namespace ZCONVOLUTION4
