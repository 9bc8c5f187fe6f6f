// The convolution engine's facade: up to 200 inputs convolved with up to 200 impulse channels
// into up to 200 outputs through a free route table, with no added latency. The engine
// container builds one per configuration on its build thread and runs it on the audio thread;
// the FIR front-end builds one per kernel.
#pragma once

#include "engine/MultiChannelConvolution.h"

#include <memory>

class ZConvolution4
{
public:
    /** An engine with no lines and a route table whose every cell is -1. */
    ZConvolution4();
    virtual ~ZConvolution4();

    /** Routes input × impulse to output (-1 removes the route). False, writing nothing, when
        input or impulse lies outside 0..199 or output is above 199. */
    bool setRoute (int input, int impulse, int output) noexcept;

    /** The output that input × impulse feeds, or -1 (also for cells outside the table). */
    int getRoute (int input, int impulse) const noexcept;

    /** Builds the engine for the given channel counts, block size and kernels (numImpulses
        pointers of impulseLength floats; copied, not referenced later). Returns 0 or a negative
        error code, see MultiChannelConvolution::setup. Allocates: not for the audio thread. */
    int setup (int numInputs, int numImpulses, int numOutputs, int blockSize, void* reserved,
               int impulseLength, float** impulses);

    /** Convolves numSamples samples of every input (any number, independent of the block size)
        and writes (replace) or adds the result into every output. No allocation, no lock. */
    void process (bool replace, int numSamples, float** in, float** out) noexcept;

    /** Clears all history; kernels and plan stay. */
    void reset() noexcept;

    static int getMaxChannels() noexcept { return ZCONVOLUTION4::MultiChannelConvolution::maxChannels; }
    int getBlockSize() const noexcept { return engine->getBlockSize(); }
    /** Counts of the last set-up that passed the size tests; 0 before. */
    int getNumInputs() const noexcept { return numInputs; }
    int getNumOutputs() const noexcept { return numOutputs; }

    const int* getRouteTable() const noexcept { return routeTable.get(); }
    ZCONVOLUTION4::MultiChannelConvolution& getEngine() noexcept { return *engine; }

private:
    std::unique_ptr<ZCONVOLUTION4::MultiChannelConvolution> engine;
    std::unique_ptr<int[]> routeTable;
    int numInputs = 0, numOutputs = 0;

    ZConvolution4 (const ZConvolution4&) = delete;
    ZConvolution4& operator= (const ZConvolution4&) = delete;
};
