/*
 * Wraps one band's smoothed filter design as a transition kernel. process runs the design in place
 * over every channel, and reset clears its state. setParameters re-reads the band's published
 * record but holds the design's current order. Equivalence compares the type id and every
 * parameter slot, so the processor can tell whether a new kernel changes anything.
 */
#include "equalizer/EqualizerIIRKernel.h"

#include "filterdesign/Filter.h"

namespace QxLib::Equalizer
{
Core::Filter::IIRKernel::IIRKernel (Dsp::Filter* kernelDesign, Filter* owningBand) noexcept
    : design (kernelDesign), band (owningBand)
{
}

Core::Filter::IIRKernel::~IIRKernel() = default;

void Core::Filter::IIRKernel::process (juce::AudioBuffer<float>& buffer)
{
    if (design == nullptr)
        return;

    design->process (buffer.getNumSamples(), buffer.getNumChannels(), buffer.getArrayOfWritePointers());
}

void Core::Filter::IIRKernel::reset()
{
    if (design != nullptr)
        design->reset();
}

void Core::Filter::IIRKernel::setParameters()
{
    if (design == nullptr || band == nullptr)
        return;

    // The record is a copy, so overriding its order below changes only what this design receives,
    // not the band's published state.
    auto record = band->getPublishedParameters();

    // A running design keeps its order: a new order makes the band build a new kernel.
    if (const int orderIndex = design->getParameterIndex (Dsp::order); orderIndex >= 0)
        record.order = (juce::int32) design->getParams()[orderIndex];

    applyParametersToDesign (*design, record);
}

bool Core::Filter::IIRKernel::isEquivalent (const IIRKernel& other) const
{
    // Two empty kernels count as equivalent; an empty kernel and a non-empty one never do.
    if (design == nullptr || other.design == nullptr)
        return design == nullptr && other.design == nullptr;

    if (design->equalizerTypeId != other.design->equalizerTypeId)
        return false;

    const auto& a = design->getParams();
    const auto& b = other.design->getParams();

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wfloat-equal")
    for (int i = 0; i < Dsp::maxFilterParams; ++i)
        if (! (a[i] == b[i]))
            return false;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    return true;
}
} // namespace QxLib::Equalizer
