/*
 * Implements the manager's configuration. The processor's settings are read from the configuration
 * and compared with the record of the last applied ones; on a difference the record is replaced
 * and the enabled filters are rebuilt. The minimum-phase path builds Butterworth IIRs and adds no
 * latency. The linear-phase path redesigns the FIRs and sums their centre-tap delays in host
 * samples.
 */
#include "filterdesign/OversamplingManager.h"

#include "filterdesign/ButterworthDesign.h"
#include "filterdesign/FilterDesign.h"

namespace QxLib
{
template <typename T>
OversamplingManager<T>::OversamplingManager (OverSamplingConfiguration& config)
    : configuration (&config)
{
    reset();
}

template <typename T>
OversamplingManager<T>::~OversamplingManager() = default;

template <typename T>
void OversamplingManager<T>::reset()
{
    for (auto* fir : { firUp.get(), firDown.get() })
        if (fir != nullptr && fir->engine != nullptr)
            fir->engine->reset();

    for (auto* iir : { iirUp.get(), iirDown.get() })
        if (iir != nullptr)
            iir->reset();
}

template <typename T>
void OversamplingManager<T>::invalidate()
{
    factor = -1;
    requestedFactor = -1;
    cutOffNyquist = 0.0;
    bandlimitFilterSize = 0;
    useMinimumPhase = false;
    minimumPhaseOrder = 1;
    numChannels = 0;
    hostSampleRate = -1.0;
    latencySamples = 0;
}

template <typename T>
typename OversamplingManager<T>::Settings OversamplingManager<T>::getSettingsToApply (double sampleRate, int blockSize,
                                                                                      bool nonRealtime, int channels) const
{
    const auto& c = *configuration;
    Settings s;
    // Offline rendering uses offlineFactor unless it is 0: offline 0 with real-time 4 gives 4.
    s.factor = nonRealtime && c.offlineFactor != 0 ? c.offlineFactor : c.factor;
    s.bandlimitFilterSize = c.bandlimitFilterSize;
    s.cutOffNyquist = c.cutOffNyquist;
    s.numChannels = channels;
    s.sampleRate = sampleRate;
    s.useMinimumPhase = c.useMinimumPhase;
    s.minimumPhaseOrder = c.minimumPhaseOrder;
    s.blockSize = blockSize;
    return s;
}

template <typename T>
bool OversamplingManager<T>::needsReconfiguration (const Settings& s) const
{
    // requestedFactor, not the applied factor, is compared, so a request of 512, applied as 1,
    // matches itself on the next call.
    return s.factor != requestedFactor
        || s.bandlimitFilterSize != bandlimitFilterSize
        || s.cutOffNyquist != cutOffNyquist
        || s.numChannels != numChannels
        || s.sampleRate != hostSampleRate
        || s.useMinimumPhase != useMinimumPhase
        || s.minimumPhaseOrder != minimumPhaseOrder;
}

template <typename T>
bool OversamplingManager<T>::configure (const Settings& s)
{
    // A sample rate of 0, below 0 or NaN is rejected before the record changes, so the next valid
    // call still applies.
    if (! needsReconfiguration (s) || ! (s.sampleRate > 0.0))
        return false;

    requestedFactor = s.factor;
    factor = s.factor;
    bandlimitFilterSize = s.bandlimitFilterSize;
    cutOffNyquist = s.cutOffNyquist;
    numChannels = s.numChannels;
    hostSampleRate = s.sampleRate;
    useMinimumPhase = s.useMinimumPhase;
    minimumPhaseOrder = s.minimumPhaseOrder;

    latencySamples = 0;

    // An out-of-range factor is recorded as asked but applied as 1, with no filters built and no
    // latency.
    if (factor < 1 || factor > 256)
    {
        factor = 1;
        return true;
    }

    if (factor == 1)
        return true;

    const auto& c = *configuration;

    // The minimum-phase path builds only IIRs; latencySamples stays 0 and any existing FIRs are
    // kept as they are.
    if (useMinimumPhase)
    {
        if (c.filterUpsampling)
            iirUp = createIirFilter (hostSampleRate, numChannels, factor, cutOffNyquist, minimumPhaseOrder);

        if (c.filterDownsampling)
            iirDown = createIirFilter (hostSampleRate, numChannels, factor, cutOffNyquist, minimumPhaseOrder);

        return true;
    }

    // The same steps for both directions: a FIR is created once, then redesigned in place, and
    // each enabled direction adds its latency.
    for (auto [enabled, fir] : { std::make_pair (c.filterUpsampling, &firUp), std::make_pair (c.filterDownsampling, &firDown) })
    {
        if (! enabled)
            continue;

        if (*fir == nullptr)
            *fir = std::make_unique<OversamplingFirFilter> (c.fastConvolution);

        latencySamples += configureFir (**fir, numChannels, hostSampleRate, factor, cutOffNyquist,
                                        bandlimitFilterSize, s.blockSize);
    }

    return true;
}

template <typename T>
std::unique_ptr<Dsp::Filter> OversamplingManager<T>::createIirFilter (double sampleRate, int channels, int overSamplingFactor,
                                                                      double relativeCutOff, int order)
{
    // The design type below holds at most order 50 and 16 channels, so larger requests get null.
    if (order > 50 || channels > 16)
        return nullptr;

    auto filter = std::make_unique<Dsp::FilterDesign<Dsp::Butterworth::Design::LowPass<50>, 16, Dsp::DirectFormII>>();
    filter->buildParameterIndexTable();
    const int rateIndex = filter->findParameterIndex (Dsp::sampleRate);
    const int frequencyIndex = filter->findParameterIndex (Dsp::frequency);
    const int orderIndex = filter->findParameterIndex (Dsp::order);

    auto params = filter->getDefaultParams();
    // The filter runs at the oversampled rate, while the cut-off is relative to the host Nyquist:
    // host 48000, factor 2 and cut-off 0.9 give 96000 Hz and 21600 Hz.
    params[rateIndex] = overSamplingFactor * sampleRate;
    params[frequencyIndex] = 0.5 * sampleRate * relativeCutOff;
    params[orderIndex] = order;

    filter->reset();
    filter->setParams (params);
    return filter;
}

template <typename T>
int OversamplingManager<T>::configureFir (OversamplingFirFilter& filter, int channels, double sampleRate,
                                          int overSamplingFactor, double relativeCutOff, int size, int blockSize)
{
    // The products are formed in 64 bits and clamped before narrowing: factor 256 and size 16 ask
    // for 4096 taps, within maxTaps, and the block size is kept within 0..1048576.
    const long long taps = (long long) overSamplingFactor * size;
    const long long block = (long long) overSamplingFactor * blockSize;

    designWindowedSincLowPass (filter, channels,
                               (int) juce::jlimit<long long> (1, OversamplingFirFilter::maxTaps, taps),
                               overSamplingFactor * sampleRate, 0.5 * sampleRate * relativeCutOff,
                               (int) juce::jlimit<long long> (0, 1 << 20, block));
    // Clears the convolver's signal state once the new kernel is installed.
    filter.engine->reset();
    // The centre tap counts oversampled samples, so dividing by the factor, rounding down, gives
    // host samples: 4096 taps centre at 2048, and factor 256 gives 8.
    return filter.latencySamples / overSamplingFactor;
}

// Explicit instantiations, because the member templates are defined in this file rather than in
// the header.
template class OversamplingManager<float>;
template class OversamplingManager<double>;
} // namespace QxLib
