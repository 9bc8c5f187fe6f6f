// The abstract multi-channel FIR filter of the library's own filtering components (the
// oversampling filters and the equalizer's linear-phase mode): a kernel the owner computed,
// an optional route list, and in-place or separate-buffer processing. TimeConvolution suits short
// kernels, OptimizedConvolution (on the partitioned engine) long ones; FIR picks between them.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

namespace QxLib
{
class Convolution
{
public:
    /** One path: input channel, kernel channel, output channel. */
    struct Route
    {
        int input = 0;
        int impulse = 0;
        int output = 0;
    };

    using Kernel = juce::AudioBuffer<float>;
    using Routing = std::vector<Route>;

    virtual ~Convolution() = default;

    virtual bool isPartitioned() const = 0;

    /** Separate input and output channels; replace overwrites the outputs, else adds to them. */
    virtual void process (int numSamples, const float* const* inputs, float* const* outputs, bool replace);

    /** Filters numChannels channels in place. */
    virtual void processReplacing (int numSamples, float* const* channels, int numChannels) = 0;

    /** Clears the signal history; the kernel stays. */
    virtual void reset() = 0;

    /** Takes the kernel (the caller's pointer is left null) and the routing (null: every channel
        through its own kernel channel, or the last one). A kernel without samples or channels is
        refused: false, the caller keeps it, and the convolver outputs silence until the next
        kernel. Allocates: not for the audio thread. */
    virtual bool setKernel (int numInputs, int numOutputs, std::unique_ptr<Kernel>& kernel,
                            std::unique_ptr<Routing> routing, int maxBlockSize) = 0;

    /** The current kernel, still owned by the convolver; may be null or empty. */
    virtual Kernel* getKernel() = 0;

protected:
    std::unique_ptr<Routing> routing;
};

/** A new OptimizedConvolution when partitioned is true, else a new TimeConvolution. */
std::unique_ptr<Convolution> createConvolution (bool partitioned);
} // namespace QxLib
