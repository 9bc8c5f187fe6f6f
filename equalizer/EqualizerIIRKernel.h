// The minimal-phase kernel of one equalizer band: the band's eight-channel smoothed design, run by
// the band's transition kernel processor. A kernel without a design passes audio unchanged; the
// band pushes one when it has no filter, so the old filter fades out. Retunes re-read the band's
// published record on the audio thread.
#pragma once

#include "equalizer/EqualizerCoreFilter.h"
#include "filterdesign/InheritablePool.h"

namespace QxLib::Equalizer
{
class Core::Filter::IIRKernel : public TransitionKernelProcessor<IIRKernel>::Kernel,
                                public virtual InheritablePool<IIRKernel, 30, BasicPool>
{
public:
    /** Takes the design (may be null: an empty kernel); the band is not owned. */
    IIRKernel (Dsp::Filter* kernelDesign, Filter* owningBand) noexcept;

    /** Deletes the design (back to its pool); the kernel's memory goes back to the kernel pool. */
    ~IIRKernel() override;

    /** Runs the design's single-precision processing in place; nothing without a design. */
    void process (juce::AudioBuffer<float>& buffer) override;

    void reset() override;

    /** Applies the band's published record to the design, keeping the design's order; the
        smoothed design glides to the new values. */
    void setParameters() override;

    /** Both empty, or the same type with the same eight current parameter values. */
    bool isEquivalent (const IIRKernel& other) const override;

    bool isEmpty() const override { return design == nullptr; }

    std::unique_ptr<Dsp::Filter> design;
    Filter* band = nullptr;
};
} // namespace QxLib::Equalizer
