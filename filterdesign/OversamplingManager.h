// Turns the processor's oversampling settings into the band-limiting filters of an oversampling
// stage and reports the latency they add at the host rate. The processor base owns one manager
// per sample precision, both on its OverSamplingConfiguration: on prepare it invalidates, resets
// and configures the manager of the precision in use and adds `latency` to its own; it asks
// needsReconfiguration when settings may have changed. No audio passes through the manager.
//
// The settings applied are compared with the requested factor, so a factor outside 1..256 (which
// is applied as 1) does not count as a change on every later call.
#pragma once

#include "audiopool/AudioBufferBackup.h"
#include "filterdesign/Filter.h"
#include "filterdesign/OverSamplingConfiguration.h"
#include "filterdesign/OversamplingFirFilter.h"

#include <memory>

namespace QxLib
{
template <typename T>
class OversamplingManager
{
public:
    /** The settings a configuration would apply now. */
    struct Settings
    {
        int factor = -1;
        int bandlimitFilterSize = 0;
        double cutOffNyquist = 0.0;
        int numChannels = 0;
        double sampleRate = -1.0;
        bool useMinimumPhase = false;
        int minimumPhaseOrder = 1;
        int blockSize = 0;
    };

    explicit OversamplingManager (OverSamplingConfiguration& configuration);
    virtual ~OversamplingManager();

    /** Clears the signal state of the filters that exist; the filters stay. */
    void reset();

    /** Puts the record of the last applied settings back to the constructor's values, so that the
        next configuration always applies. */
    void invalidate();

    /** Effective factor (the offline factor when rendering offline and it is set, else the
        real-time factor), the configuration's filter settings, and the processor's values. */
    Settings getSettingsToApply (double sampleRate, int blockSize, bool nonRealtime, int numProcessedChannels) const;

    /** True when the settings differ from the last applied ones (the sample rate included, its
        sign not tested). Changes nothing. */
    bool needsReconfiguration (const Settings& settings) const;

    /** Applies the settings: false when they equal the last applied ones or the sample rate is
        not above 0; else records them, builds the enabled filters for factors 2..256 and sets
        latencySamples (0 for factor 1 and for a factor outside 1..256, which applies as 1). */
    bool configure (const Settings& settings);

    /** The same for a processor: reads getSampleRate, getBlockSize, isNonRealtime and
        getNumProcessedChannels. */
    template <class Processor>
    bool needsReconfiguration (Processor& processor) const
    {
        return needsReconfiguration (settingsOf (processor));
    }

    template <class Processor>
    bool configure (Processor& processor)
    {
        return configure (settingsOf (processor));
    }

    /** A 16-channel Butterworth low-pass of the order at factor x sampleRate, cut off at
        0.5 x sampleRate x cutOffNyquist; null for an order above 50 or more than 16 channels. */
    static std::unique_ptr<Dsp::Filter> createIirFilter (double sampleRate, int numChannels, int factor,
                                                         double cutOffNyquist, int order);

    /** Redesigns the FIR for factor x size taps at the oversampled rate and returns its latency
        in host samples (centre tap / factor). */
    static int configureFir (OversamplingFirFilter& filter, int numChannels, double sampleRate, int factor,
                             double cutOffNyquist, int size, int blockSize);

    OverSamplingConfiguration* const configuration;

    /** Last applied settings; factor is the applied one (1..256, -1 before the first). */
    int factor = -1;
    double cutOffNyquist = 0.0;
    int bandlimitFilterSize = 0;
    bool useMinimumPhase = false;
    int minimumPhaseOrder = 1;
    int numChannels = 0;
    double hostSampleRate = -1.0;

    /** Latency of the built filters in host samples. */
    int latencySamples = 0;
    const int& latency = latencySamples;

    /** The factor that was asked for when the settings were last applied. */
    int requestedFactor = -1;

    std::unique_ptr<OversamplingFirFilter> firUp, firDown;
    std::unique_ptr<Dsp::Filter> iirUp, iirDown;

    juce::AudioBuffer<T> oversampledBuffer;
    /** Sized by the processor before each configuration; no operation here uses it. */
    AudioBufferBackup<T> bufferBackup;

private:
    template <class Processor>
    Settings settingsOf (Processor& processor) const
    {
        return getSettingsToApply (processor.getSampleRate(), processor.getBlockSize(), processor.isNonRealtime(),
                                   processor.getNumProcessedChannels());
    }

    JUCE_DECLARE_NON_COPYABLE (OversamplingManager)
};
} // namespace QxLib
