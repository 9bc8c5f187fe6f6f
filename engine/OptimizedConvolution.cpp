/*
 * Adapts the multi-channel engine to the Convolution interface: setKernel compacts the caller's
 * routes onto consecutive engine channels and sets the engine up, and the process calls map the
 * caller's channel pointers onto those engine channels. Outputs that no route reaches are listed
 * separately and cleared, since the engine writes none of them. Until a set-up succeeds,
 * engineReady stays false and the process calls produce silence or leave outputs as they are.
 */
#include "engine/OptimizedConvolution.h"

#include "engine/ZConvolution4.h"

#include <algorithm>
#include <array>

namespace QxLib
{
namespace
{
constexpr int engineBlockSize = 64;
// The in-place path copies inputs through a backup of at least this many samples per channel.
constexpr int minimumBackupSamples = 4096;
constexpr int maxRouteChannels = ZCONVOLUTION4::MultiChannelConvolution::maxChannels;

using ChannelList = std::array<float*, maxRouteChannels>;

/** Renumbers the routes' field densely over the channels in use, in ascending order, and sorts
    the channel numbers into used and (optionally) unused lists. */
template <typename Field>
void renumber (Convolution::Routing& routes, int numChannels, const std::vector<int>& counts, Field field,
               std::vector<int>& used, std::vector<int>* unused)
{
    // current counts the used channels seen so far, which is also the renumbered index of the
    // channel being checked; for an unused one every later reference moves down: counts {1, 0, 1}
    // turn channels 0 and 2 into 0 and 1.
    int current = 0;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        if (counts[(size_t) channel] > 0)
        {
            used.push_back (channel);
            ++current;
            continue;
        }

        if (unused != nullptr)
            unused->push_back (channel);

        for (auto& route : routes)
            if (route.*field > current)
                --(route.*field);
    }
}
} // namespace

OptimizedConvolution::OptimizedConvolution() = default;
OptimizedConvolution::~OptimizedConvolution() = default;

bool OptimizedConvolution::setKernel (int ins, int outs, std::unique_ptr<Kernel>& newKernel,
                                      std::unique_ptr<Routing> newRouting, int maxBlockSize)
{
    // Cleared first so that every failing path below leaves the object silent.
    engineReady = false;

    if (newKernel == nullptr || newKernel->getNumSamples() < 1 || newKernel->getNumChannels() < 1)
    {
        kernel.reset();
        kernelLength = 0;
        routing = std::move (newRouting);
        numInputs = juce::jmax (0, ins);
        numOutputs = juce::jmax (0, outs);
        usedInputs.clear();
        usedOutputs.clear();
        silentOutputs.clear();
        lastError = -18;
        return false;
    }

    kernel = std::move (newKernel);
    kernelLength = kernel->getNumSamples();
    routing = std::move (newRouting);

    // Routes with a negative field are dropped before the range checks and counting.
    if (routing != nullptr)
        routing->erase (std::remove_if (routing->begin(), routing->end(),
                                        [] (const Route& r) { return r.input < 0 || r.impulse < 0 || r.output < 0; }),
                        routing->end());

    usedInputs.clear();
    usedOutputs.clear();
    silentOutputs.clear();
    numInputs = juce::jmax (0, ins);
    numOutputs = juce::jmax (0, outs);

    // Sized by the output count; runEngine only runs when the input and output counts are equal.
    inputBackup.ensureSize (numOutputs, juce::jmax (maxBlockSize, minimumBackupSamples));
    engine = std::make_unique<ZConvolution4>();

    int engineInputs = 0, engineOutputs = 0;
    const int kernelChannels = kernel->getNumChannels();

    if (routing != nullptr)
    {
        std::vector<int> inputCounts ((size_t) numInputs, 0), outputCounts ((size_t) numOutputs, 0);

        for (const auto& route : *routing)
        {
            // An out-of-range route fails the whole call; usedInputs and the other lists stay
            // empty.
            if (route.input >= numInputs)
            {
                lastError = routeInputOutOfRange;
                return false;
            }

            if (route.output >= numOutputs)
            {
                lastError = routeOutputOutOfRange;
                return false;
            }

            ++inputCounts[(size_t) route.input];
            ++outputCounts[(size_t) route.output];
        }

        // The engine's routes are renumbered; the stored routing keeps the caller's channels for
        // addRoutedInputs.
        Routing engineRoutes (*routing);
        renumber (engineRoutes, numInputs, inputCounts, &Route::input, usedInputs, nullptr);
        renumber (engineRoutes, numOutputs, outputCounts, &Route::output, usedOutputs, &silentOutputs);

        for (const auto& route : engineRoutes)
        {
            if (route.input < maxRouteChannels && route.impulse < maxRouteChannels && route.output < maxRouteChannels)
                engine->setRoute (route.input, route.impulse, route.output);

            engineInputs = juce::jmax (engineInputs, route.input + 1);
            engineOutputs = juce::jmax (engineOutputs, route.output + 1);
        }
    }
    else
    {
        // Without routing, channel i uses kernel channel i, or the last one when the kernel has
        // fewer: two kernel channels and four channels give impulses 0, 1, 1, 1.
        for (int i = 0; i < juce::jmin (numInputs, numOutputs, maxRouteChannels); ++i)
            engine->setRoute (i, juce::jmin (i, kernelChannels - 1), i);

        engineInputs = numInputs;
        engineOutputs = numOutputs;
    }

    // An engine without inputs or outputs has nothing to compute and its set-up is not safe.
    if (engineInputs < 1 || engineOutputs < 1)
    {
        lastError = noRoutedChannels;
        return false;
    }

    std::vector<float*> kernelChannelPointers ((size_t) kernelChannels);

    for (int k = 0; k < kernelChannels; ++k)
        kernelChannelPointers[(size_t) k] = kernel->getWritePointer (k);

    // The engine runs with block size 64 in mode 1; its return code becomes lastError, and 0 marks
    // the engine ready.
    lastError = engine->getEngine().setup (engineInputs, kernelChannels, engineOutputs, engineBlockSize, -1,
                                           kernelLength, kernelChannelPointers.data(), 1, 0, 0,
                                           engine->getRouteTable());
    engineReady = lastError == 0;
    return engineReady;
}

void OptimizedConvolution::runEngine (int numSamples, float* const* channels)
{
    const bool routed = routing != nullptr;
    const int numIn = routed ? (int) usedInputs.size() : numOutputs;
    const int numOut = routed ? (int) usedOutputs.size() : numOutputs;
    const int capacity = juce::jmax (1, inputBackup.getNumSamples());

    ChannelList in {}, out {};

    for (int k = 0; k < numOut; ++k)
        out[(size_t) k] = channels[routed ? usedOutputs[(size_t) k] : k];

    // Processing is in place, so each chunk's inputs are copied aside before the engine overwrites
    // the same buffers as outputs; chunks are at most the backup's length: 10000 samples with 4096
    // give 4096, 4096 and 1808.
    for (int done = 0; done < numSamples;)
    {
        const int n = juce::jmin (capacity, numSamples - done);
        auto& backup = inputBackup.setView (numIn, n);

        for (int k = 0; k < numIn; ++k)
        {
            backup.copyFrom (k, 0, channels[routed ? usedInputs[(size_t) k] : k] + done, n);
            in[(size_t) k] = backup.getWritePointer (k);
        }

        ChannelList outOffset {};

        for (int k = 0; k < numOut; ++k)
            outOffset[(size_t) k] = out[(size_t) k] + done;

        engine->process (true, n, in.data(), outOffset.data());
        done += n;
    }

    // The engine writes only routed outputs, so the rest are silenced here.
    for (int channel : silentOutputs)
        juce::FloatVectorOperations::clear (channels[channel], numSamples);
}

void OptimizedConvolution::processReplacing (int numSamples, float* const* channels, int numChannels)
{
    if (numSamples <= 0)
        return;

    // The in-place path needs the channel count to equal both the input and the output count; any
    // other call silences every channel.
    if (engineReady && numChannels == numInputs && numChannels == numOutputs)
    {
        runEngine (numSamples, channels);
        return;
    }

    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::clear (channels[channel], numSamples);
}

void OptimizedConvolution::process (int numSamples, const float* const* inputs, float* const* outputs, bool replace)
{
    if (numSamples <= 0)
        return;

    if (! engineReady)
    {
        // Before a successful set-up, replace clears the outputs and adding leaves them unchanged.
        if (replace)
            for (int channel = 0; channel < numOutputs; ++channel)
                juce::FloatVectorOperations::clear (outputs[channel], numSamples);

        return;
    }

    if (routing == nullptr)
    {
        // Unrouted, the engine channels are the caller's, so the pointer arrays pass through; the
        // casts only fit the engine's float** parameters.
        engine->process (replace, numSamples, const_cast<float**> (inputs), const_cast<float**> (outputs));
        return;
    }

    ChannelList in {}, out {};

    // Engine channel k is the k-th used caller channel, matching the renumbering in setKernel.
    for (size_t k = 0; k < usedInputs.size(); ++k)
        in[k] = const_cast<float*> (inputs[usedInputs[k]]);

    for (size_t k = 0; k < usedOutputs.size(); ++k)
        out[k] = outputs[usedOutputs[k]];

    engine->process (replace, numSamples, in.data(), out.data());

    // Silent outputs are cleared only when replacing; when adding they keep their contents.
    if (replace)
        for (int channel : silentOutputs)
            juce::FloatVectorOperations::clear (outputs[channel], numSamples);
}

void OptimizedConvolution::reset()
{
    if (engine != nullptr)
        engine->reset();
}

void OptimizedConvolution::addRoutedInputs (int numSamples, const float* const* inputs, float* const* outputs, bool clear)
{
    if (numSamples <= 0)
        return;

    if (clear)
        for (int channel = 0; channel < numOutputs; ++channel)
            juce::FloatVectorOperations::clear (outputs[channel], numSamples);

    if (routing == nullptr)
        return;

    // Adds each input to its output once per stored route, in the caller's own numbering and
    // without any kernel: an input routed twice to one output is added twice.
    for (const auto& route : *routing)
        if (route.input < numInputs && route.output < numOutputs)
            juce::FloatVectorOperations::add (outputs[route.output], inputs[route.input], numSamples);
}
} // namespace QxLib
