// Delay lines on their own: the time-distributed schedule, buffer labels, default route tables.
#include "engine/MultiChannelConvolution.h"
#include "engine/TDLine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZCONVOLUTION4;

namespace
{
std::vector<int> diagonalRoutes (int channels)
{
    std::vector<int> routes (200 * 200, -1);
    for (int c = 0; c < channels; ++c)
        routes[(size_t) (c * 200 + c)] = c;
    return routes;
}
} // namespace

TEST (TDLine, TailScheduleSpreadsStepsOverThePartition)
{
    // N = 16384, H = 8192, W = 18; two inputs and two outputs: G = 18, T = 36.
    const auto routes = diagonalRoutes (2);
    TDLine line (DLine::tailKind, 14, 2, 2, 2, routes.data());
    ASSERT_EQ (18, line.getStepsPerTransform());
    line.setLength (32768);
    ASSERT_EQ (4, line.getNumPartitions());

    std::vector<float> kernel (32768, 0.01f);
    line.loadKernel (0, kernel.data());
    line.loadKernel (1, kernel.data());

    std::vector<float> in0 (64, 0.5f), in1 (64, -0.5f), out0 (64), out1 (64);
    float* in[] = { in0.data(), in1.data() };
    float* out[] = { out0.data(), out1.data() };

    struct Expectation
    {
        int calls, forwardDone, inverseDone, completionPosition;
    };

    // Forward steps complete in the call that reaches position 4096, the last inverse step
    // in the call that reaches 8192 (then the boundary clears both counters).
    const Expectation checkpoints[] {
        { 1, 0, 0, 0 },      // 36 × 64 / 8192 rounds down to 0
        { 63, 17, 0, 0 },    // position 4032
        { 64, 18, 0, 4096 }, // batch completed
        { 127, 18, 17, 4096 },
        { 128, 0, 0, 4096 }, // boundary
        { 192, 18, 0, 4096 },
    };

    int calls = 0;

    for (const auto& c : checkpoints)
    {
        while (calls < c.calls)
        {
            line.process (true, 64, in, out);
            ++calls;
        }

        SCOPED_TRACE (calls);
        EXPECT_EQ (c.forwardDone, line.getForwardStepsDone());
        EXPECT_EQ (c.inverseDone, line.getInverseStepsDone());
        EXPECT_EQ (c.completionPosition, line.getCompletionPosition());
    }

    // Products of the next batch start after the completion and spread over the calls.
    int previous = line.getQuartersDone(), largestStep = 0;

    for (int call = 0; call < 60; ++call)
    {
        line.process (true, 64, in, out);
        largestStep = std::max (largestStep, line.getQuartersDone() - previous);
        previous = line.getQuartersDone();
    }

    EXPECT_GT (previous, 0);
    EXPECT_LE (largestStep, 1);
}

TEST (TDLine, BuffersAreLabelledAndAligned)
{
    const auto routes = diagonalRoutes (3);
    TDLine line (DLine::midKind, 10, 3, 3, 3, routes.data());
    const auto& blocks = line.getMemoryManager().getBlocks();
    ASSERT_GE (blocks.size(), 2u + 3 * 2 + 3 * 4);
    EXPECT_EQ ("Basis 10 Workarea, Singles: 1024", blocks[0].label);
    EXPECT_EQ ("Basis 10 Sintable, Singles: 1024", blocks[1].label);
    EXPECT_EQ ("Basis 10Channel: 0 Inputbuffer, Singles: 2048 Channel0", blocks[2].label);
    EXPECT_EQ ("Basis 10Channel: 2 OutConverbuffer, Singles: 2048 Channel2", blocks.back().label);

    // The work area on 16 bytes, every other buffer on a cache line.
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ (0u, reinterpret_cast<std::uintptr_t> (blocks[i].aligned) % (i == 0 ? 16 : 64)) << blocks[i].label;

    line.setLength (0);
    EXPECT_TRUE (line.isEmpty());
}

TEST (DefaultRouteTables, PatternsFillTheDocumentedCells)
{
    std::vector<int> t (200 * 200);
    auto cell = [&t] (int r, int c) { return t[(size_t) (r * 200 + c)]; };

    fillDefaultRouteTable (t.data(), 0, 4, 4, 4);
    EXPECT_EQ (0, cell (0, 0));
    EXPECT_EQ (-1, cell (0, 1));

    fillDefaultRouteTable (t.data(), 1, 1, 2, 3);
    EXPECT_EQ (0, cell (0, 0));
    EXPECT_EQ (1, cell (0, 1));
    EXPECT_EQ (-1, cell (0, 2));

    fillDefaultRouteTable (t.data(), 2, 3, 2, 3);
    EXPECT_EQ (0, cell (0, 0));
    EXPECT_EQ (1, cell (1, 1));
    EXPECT_EQ (-1, cell (2, 2));

    fillDefaultRouteTable (t.data(), 3, 2, 2, 5); // rows advance when v + 1 reaches M
    EXPECT_EQ (0, cell (0, 0));
    EXPECT_EQ (1, cell (0, 1));
    EXPECT_EQ (0, cell (1, 2));
    EXPECT_EQ (1, cell (1, 3));
    EXPECT_EQ (0, cell (0, 4));

    fillDefaultRouteTable (t.data(), 4, 2, 1, 4);
    EXPECT_EQ (0, cell (0, 0));
    EXPECT_EQ (0, cell (1, 1));
    EXPECT_EQ (0, cell (0, 2)); // i / R = 1 is not below M = 1
    EXPECT_EQ (-1, cell (1, 0));

    fillDefaultRouteTable (t.data(), 5, 2, 9, 3);
    EXPECT_EQ (0, cell (0, 0));
    EXPECT_EQ (2, cell (0, 2));
    EXPECT_EQ (3, cell (1, 0));
    EXPECT_EQ (-1, cell (2, 0));
    EXPECT_EQ (-1, cell (0, 3));
}
