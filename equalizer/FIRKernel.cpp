/*
 * Builds and runs the linear-phase equalizer kernel. designLinearPhaseKernel multiplies the
 * magnitude responses of the included bands into a half spectrum, then inverse-transforms, centres
 * and windows the result. initialise copies that one channel to every kernel channel and installs
 * it in a new FIR engine, whose convolution process and reset then use. isEquivalent compares
 * every input of the build, so an unchanged kernel can be recognised.
 */
#include "equalizer/FIRKernel.h"

#include "audiopool/AudioBufferUtilities.h"
#include "engine/AudioWindow.h"
#include "equalizer/FilterDesignFactory.h"
#include "filterdesign/Filter.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace QxLib::Equalizer
{
namespace
{
    constexpr int kernelBuildTimeoutMs = 50000;

    /** The bins of the band's magnitude response, or false when the band has no design or its
        response is not finite everywhere (such a band contributes nothing). */
    bool sampleBandMagnitudes (const Core::Filter::FilterParameter& record, int highestBin, std::vector<float>& magnitudes)
    {
        auto copy = record;
        // With the rate doubled, the largest x of 0.25 reached below lands at half of the band's
        // own sampleRate, the top of its audible range.
        copy.processingSampleRate = 2.0 * copy.sampleRate;

        Dsp::Filter* created = nullptr;
        createFilterDesign (copy.filterType, &created, nullptr);
        const std::unique_ptr<Dsp::Filter> design (created);

        if (design == nullptr || ! Core::Filter::applyParametersToDesign (*design, copy))
            return false;

        for (int j = 0; j <= highestBin; ++j)
        {
            // Bin j maps linearly onto 0 to 0.25; with highestBin 2048, bin 1024 gives x = 0.125.
            const double x = 0.25 * (double) j / (double) highestBin;
            const auto m = (float) std::abs (design->getResponse (x));

            if (! std::isfinite (m))
                return false;

            magnitudes[(size_t) j] = m;
        }

        return true;
    }
} // namespace

FIRKernel::~FIRKernel()
{
    // Stopping here, while bandParameters and configuration still exist, lets a running build
    // finish before they are destroyed.
    stopThread (kernelBuildTimeoutMs);
}

void FIRKernel::process (juce::AudioBuffer<float>& buffer)
{
    auto* const* channels = buffer.getArrayOfWritePointers();

    // A kernel of no channels processes nothing; the engine would silence every channel it
    // has no kernel channel for.
    if (numChannels <= 0)
        return;

    if (fir != nullptr && fir->getConvolution() != nullptr)
        fir->getConvolution()->processReplacing (buffer.getNumSamples(), channels, buffer.getNumChannels());
}

void FIRKernel::reset()
{
    if (fir != nullptr && fir->getConvolution() != nullptr)
        fir->getConvolution()->reset();
}

bool FIRKernel::isEquivalent (const FIRKernel& other) const
{
    if (oversamplingFactor != other.oversamplingFactor || numChannels != other.numChannels
        || lastLinearBand != other.lastLinearBand || configuration != other.configuration)
        return false;

    // Records past lastLinearBand are ignored, matching designLinearPhaseKernel, which never reads
    // them.
    for (int i = 0; i <= lastLinearBand && i < maxBands; ++i)
        if (bandParameters[i] != other.bandParameters[i])
            return false;

    return true;
}

void FIRKernel::initialise()
{
    auto kernel = designLinearPhaseKernel();
    const int length = kernel->getNumSamples();

    // setSize keeps channel 0, zero-fills any added channels, and the loop then overwrites them
    // with copies; a numChannels of 0 or less leaves a buffer with no channels.
    kernel->setSize (juce::jmax (0, (int) numChannels), length, true, true, false);

    for (int ch = 1; ch < kernel->getNumChannels(); ++ch)
        kernel->copyFrom (ch, 0, *kernel, 0, 0, length);

    fir = std::make_unique<FIR>();
    fir->setKernel (std::move (kernel));
}

std::unique_ptr<juce::AudioBuffer<float>> FIRKernel::designLinearPhaseKernel()
{
    int s, q, windowType;

    {
        const juce::ScopedLock sl (configuration.lock);
        s = configuration.sizeExponent;
        q = configuration.padExponent;
        windowType = configuration.windowType;
    }

    // With s = 10 and q = 2: n = 8192 floats for an FFT of order 12 (size 4096), h = 2048 so bins
    // 0 to 2048 cover up to Nyquist, m = 4096 real output samples, k = 1024 taps.
    const int n = 1 << (s + q + 1);
    const int m = n / 2;
    const int h = n / 4;
    const int k = 1 << s;

    auto kernel = std::make_unique<juce::AudioBuffer<float>> (1, n);
    kernel->clear();
    auto* bins = kernel->getWritePointer (0);

    // Only real parts at even indexes are set, so every bin starts at unit gain with zero phase;
    // the imaginary parts stay zero from clear, giving an impulse response symmetric about sample
    // 0.
    for (int j = 0; j <= h; ++j)
        bins[2 * j] = 1.0f;

    std::vector<float> magnitudes ((size_t) h + 1);

    for (int i = 0; i <= lastLinearBand && i < maxBands; ++i)
    {
        const auto& record = bandParameters[i];

        // Only active, unbypassed bands in phase mode 1 contribute; a band whose sampling fails is
        // skipped rather than spoiling the product.
        if (record.filterType == 0 || record.bypassed || record.phaseMode != 1)
            continue;

        if (! sampleBandMagnitudes (record, h, magnitudes))
            continue;

        for (int j = 0; j <= h; ++j)
            bins[2 * j] *= magnitudes[(size_t) j];
    }

    juce::dsp::FFT fft (s + q);
    fft.performRealOnlyInverseTransform (bins);

    // The first m samples hold the real output. Rotating by k/2 moves the peak at sample 0,
    // together with its mirrored tail from the end, to index k/2. Truncating to k then keeps a
    // centred response for the window.
    kernel->setSize (1, m, true, true, false);
    rotateAudioBuffer (*kernel, k / 2);
    kernel->setSize (1, k, true, true, false);
    getWindowForId (windowType).applyTo (*kernel);
    return kernel;
}
} // namespace QxLib::Equalizer
