// The multi-channel engine behind the ZConvolution4 facade: checks a set-up, cleans the route
// table, plans the partitions and owns the head, mid and tail lines that it runs in the order
// tail, mid, head. OptimizedConvolution calls its set-up directly with the facade's route table.
#pragma once

#include "engine/HDLine.h"
#include "engine/TDLine.h"
#include "engine/PartitionPlan.h"

#include <memory>
#include <vector>

namespace ZCONVOLUTION4
{
class MultiChannelConvolution
{
public:
    static constexpr int maxChannels = 200;

    MultiChannelConvolution();
    virtual ~MultiChannelConvolution();

    /** Checks the sizes, cleans the route table, plans the partitions and builds the lines.
        Returns 0, -17 (blockSize <= 0), -18 (impulseLength < 1), -1001/-1002/-1003 (more than
        200 inputs/impulses/outputs) or -20 (an output reached by no route), tested in this
        order; on -20 the previous lines stay. The reserved arguments, the mode and the
        threshold are not read: the plan is always made in mode 1 with the tail threshold
        49152. Throws std::bad_alloc when memory runs out. */
    int setup (int numInputs, int numImpulses, int numOutputs, int blockSize, int reserved1,
               int impulseLength, float** impulses, int mode, int reserved2, int reserved3,
               const int* routeTable, int threshold = ZCONVOLUTION4::tailThreshold);

    /** Runs tail, mid and head line; returns true when numSamples <= 0 or there is no head line,
        else whether the head line's last pass completed a partition. */
    bool process (bool replace, int numSamples, float** in, float** out) noexcept;

    /** Clears the history of the head, tail and mid line; kernels and plan stay. */
    void reset() noexcept;

    int getBlockSize() const noexcept { return blockSize; }
    int getNumInputs() const noexcept { return numInputs; }
    int getNumImpulses() const noexcept { return numImpulses; }
    int getNumOutputs() const noexcept { return numOutputs; }
    int getImpulseLength() const noexcept { return impulseLength; }
    int getLastProcessSamples() const noexcept { return lastProcessSamples; }
    const PartitionPlan& getPlan() const noexcept { return plan; }
    const std::vector<int>& getCleanedRoutes() const noexcept { return routes; }

    HDLine* getHeadLine() const noexcept { return headLine.get(); }
    TDLine* getMidLine() const noexcept { return midLine.get(); }
    TDLine* getTailLine() const noexcept { return tailLine.get(); }

private:
    std::unique_ptr<HDLine> headLine;
    std::unique_ptr<TDLine> tailLine;
    std::unique_ptr<TDLine> midLine;
    PartitionPlan plan;
    int numInputs = 0, numImpulses = 0, numOutputs = 0;
    std::vector<int> routes;
    int impulseLength = 0;
    int blockSize = -1;
    int lastProcessSamples = -1;

    MultiChannelConvolution (const MultiChannelConvolution&) = delete;
    MultiChannelConvolution& operator= (const MultiChannelConvolution&) = delete;
};

/** Fills a 200 × 200 route table (rows = inputs, columns = impulses) with one of the library's
    default patterns 0..5 for R rows, M outputs and K columns; every other cell is -1. */
void fillDefaultRouteTable (int* routeTable, int type, int rows, int outputs, int columns) noexcept;
} // namespace ZCONVOLUTION4
