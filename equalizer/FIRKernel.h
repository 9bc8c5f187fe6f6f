// The linear-phase kernel of the equalizer: one FIR filter for every band in linear-phase mode.
// It builds itself on its own thread by sampling the magnitude responses of those bands, turning
// their product into a centred, windowed impulse response, and then runs it through the FIR
// engine. The core fills it and hands it to its FIR kernel processor.
#pragma once

#include "engine/FIR.h"
#include "engine/FIRConfiguration.h"
#include "equalizer/EqualizerCoreFilter.h"
#include "filterdesign/InheritablePool.h"

#include <memory>

namespace QxLib::Equalizer
{
class FIRKernel : public TransitionKernelProcessor<FIRKernel>::KernelWithThreadInit,
                  public virtual InheritablePool<FIRKernel, 30, BasicPool>
{
public:
    static constexpr int maxBands = 50;

    FIRKernel() = default;

    /** Stops the build before the members it uses go. */
    ~FIRKernel() override;

    /** Convolves the channels in place with the built kernel; a kernel of no channels leaves the
        block as it is. */
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;

    /** Same factor, configuration, channel count, last band and band records up to it. */
    bool isEquivalent (const FIRKernel& other) const override;
    bool isEmpty() const override { return false; }

    /** Builds the kernel and installs it in a new FIR engine. */
    void initialise() override;

    /** The one-channel kernel of the included bands: 2^sizeExponent taps centred on the middle. */
    std::unique_ptr<juce::AudioBuffer<float>> designLinearPhaseKernel();

    Core::Filter::FilterParameter bandParameters[maxBands];
    juce::int32 lastLinearBand = -1;
    FIRConfiguration configuration;
    std::unique_ptr<FIR> fir;
    juce::int32 oversamplingFactor = 1;
    juce::int32 numChannels = 0;
};
} // namespace QxLib::Equalizer
