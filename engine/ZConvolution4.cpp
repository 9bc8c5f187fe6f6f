/*
 * Wraps MultiChannelConvolution with a route table owned here. setRoute fills the table, setup
 * hands it to the engine together with the kernels, and process and reset forward to the engine.
 */
#include "engine/ZConvolution4.h"

#include <algorithm>

namespace
{
constexpr int maxChannels = ZCONVOLUTION4::MultiChannelConvolution::maxChannels;
}

ZConvolution4::ZConvolution4()
    : engine (std::make_unique<ZCONVOLUTION4::MultiChannelConvolution>()),
      routeTable (new int[(size_t) (maxChannels * maxChannels)])
{
    // The table is row-major, indexed input × maxChannels + impulse; with 200 channels, input 2
    // and impulse 3 sit at cell 403.
    std::fill (routeTable.get(), routeTable.get() + maxChannels * maxChannels, -1);
}

ZConvolution4::~ZConvolution4()
{
    // The engine, which was given the table's address in setup, is released before the table.
    engine.reset();
    routeTable.reset();
}

bool ZConvolution4::setRoute (int input, int impulse, int output) noexcept
{
    if (input < 0 || input >= maxChannels || impulse < 0 || impulse >= maxChannels || output > maxChannels - 1)
        return false;

    routeTable[(size_t) (input * maxChannels + impulse)] = output;
    return true;
}

int ZConvolution4::getRoute (int input, int impulse) const noexcept
{
    if (input < 0 || input >= maxChannels || impulse < 0 || impulse >= maxChannels)
        return -1;

    return routeTable[(size_t) (input * maxChannels + impulse)];
}

int ZConvolution4::setup (int ins, int imps, int outs, int blockSize, void*, int impulseLength, float** impulses)
{
    const int result = engine->setup (ins, imps, outs, blockSize, -1, impulseLength, impulses, 1, 0, 0,
                                      routeTable.get(), ZCONVOLUTION4::tailThreshold);

    // The counts are kept for 0 and -20; any other result leaves the previous counts.
    if (result == 0 || result == -20)
    {
        numInputs = ins;
        numOutputs = outs;
    }

    return result;
}

void ZConvolution4::process (bool replace, int numSamples, float** in, float** out) noexcept
{
    if (numSamples <= 0)
        return;

    engine->process (replace, numSamples, in, out);
}

void ZConvolution4::reset() noexcept
{
    engine->reset();
}
