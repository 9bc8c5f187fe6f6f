// The FIR convolver for long kernels: a ZConvolution4 engine with block size 64 and no added
// latency. A route list selects which inputs, kernel channels and outputs take part; unused
// inputs and outputs are left out of the engine (renumbered densely) and unreached outputs are
// zeroed. The oversampling filters (256 taps and more) and FIR (128 taps and more) use it.
#pragma once

#include "audiopool/AudioBufferBackup.h"
#include "engine/Convolution.h"

class ZConvolution4;

namespace QxLib
{
class OptimizedConvolution : public Convolution
{
public:
    /** lastError when a route's input is not below numInputs. */
    static constexpr int routeInputOutOfRange = 2017110201;
    /** lastError when a route's output is not below numOutputs. */
    static constexpr int routeOutputOutOfRange = 2017110202;
    /** lastError when no input or no output is left for the engine (the engine's own code for
        an output that no route reaches). */
    static constexpr int noRoutedChannels = -20;

    OptimizedConvolution();
    ~OptimizedConvolution() override;

    bool isPartitioned() const override { return true; }

    /** Without a usable engine and with replace set, clears the outputs of the last setKernel's
        count (none before the first). */
    void process (int numSamples, const float* const* inputs, float* const* outputs, bool replace) override;

    /** Filters when numChannels equals both counts of the last setKernel, else zeroes the
        channels. Blocks longer than the input backup run in pieces: no allocation. */
    void processReplacing (int numSamples, float* const* channels, int numChannels) override;

    void reset() override;

    /** Returns true when the engine was set up; lastError holds 0, a routing code above or the
        engine's set-up code. */
    bool setKernel (int numInputs, int numOutputs, std::unique_ptr<Kernel>& kernel,
                    std::unique_ptr<Routing> routing, int maxBlockSize) override;

    Kernel* getKernel() override { return kernel.get(); }

    /** Clears the first numOutputs outputs when clear is set, then adds every routed input into
        its output, without the kernel. */
    virtual void addRoutedInputs (int numSamples, const float* const* inputs, float* const* outputs, bool clear);

    int getLastError() const noexcept { return lastError; }
    ZConvolution4* getEngine() const noexcept { return engine.get(); }
    const std::vector<int>& getUsedInputs() const noexcept { return usedInputs; }
    const std::vector<int>& getUsedOutputs() const noexcept { return usedOutputs; }
    const std::vector<int>& getSilentOutputs() const noexcept { return silentOutputs; }
    /** The routes without those with a negative channel, in the caller's channel numbers. */
    const Routing* getRouting() const noexcept { return routing.get(); }

private:
    void runEngine (int numSamples, float* const* channels);

    int lastError = 0;
    std::unique_ptr<ZConvolution4> engine;
    bool engineReady = false;
    int numInputs = 0, numOutputs = 0;
    std::vector<int> usedInputs, usedOutputs, silentOutputs;
    std::unique_ptr<Kernel> kernel;
    AudioBufferBackup<float> inputBackup;
    int kernelLength = 0;
};
} // namespace QxLib
