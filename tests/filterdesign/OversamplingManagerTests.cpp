// Oversampling manager: when a configuration applies, the filters it builds for forced switches
// (tap counts, centres, latencies, engine kinds, IIR limits), out-of-range factors and filter
// sizes, offline factors, and the windowed-sinc design routines.
#include "filterdesign/OversamplingManager.h"
#include "filterdesign/WindowedSinc.h"

#include "engine/OptimizedConvolution.h"
#include "engine/TimeConvolution.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace QxLib;

namespace
{
/** What the manager reads of a processor. */
struct FakeProcessor
{
    // Defaults describe a realtime stereo host at 48 kHz with 512-sample blocks. Each test changes
    // only the field it needs.
    double getSampleRate() const { return sampleRate; }
    int getBlockSize() const { return blockSize; }
    bool isNonRealtime() const { return nonRealtime; }
    int getNumProcessedChannels() { return channels; }

    double sampleRate = 48000.0;
    int blockSize = 512;
    bool nonRealtime = false;
    int channels = 2;
};

// Switches both filtering directions on, so configure builds an up and a down filter. config is
// declared before manager because the manager is constructed from it, and members are initialised
// in declaration order.
struct OversamplingForcedFilters : ::testing::Test
{
    OversamplingForcedFilters()
    {
        config.filterUpsampling = true;
        config.filterDownsampling = true;
    }

    // Tap count of a built FIR, read from the kernel buffer its engine holds. The caller must pass
    // a non-null filter.
    int kernelLength (const std::unique_ptr<OversamplingFirFilter>& fir) const
    {
        return fir->engine->getKernel()->getNumSamples();
    }

    OverSamplingConfiguration config { 1.0 };
    OversamplingManager<float> manager { config };
    FakeProcessor processor;
};
} // namespace

// Until its first configure, a new manager reports factor -1 and host rate -1. With default
// settings that call applies factor 1 with no latency and no filters, and a second call with
// nothing changed returns false.
TEST (OversamplingManager, DefaultSettingsApplyOnceAndBuildNothing)
{
    OverSamplingConfiguration config (1.0);
    OversamplingManager<double> manager (config);
    FakeProcessor processor;

    EXPECT_EQ (manager.factor, -1);
    EXPECT_EQ (manager.hostSampleRate, -1.0);
    EXPECT_TRUE (manager.needsReconfiguration (processor));
    EXPECT_TRUE (manager.configure (processor));
    EXPECT_EQ (manager.factor, 1);
    EXPECT_EQ (manager.latency, 0);
    EXPECT_EQ (manager.firUp, nullptr);
    EXPECT_EQ (manager.iirUp, nullptr);
    EXPECT_FALSE (manager.needsReconfiguration (processor));
    EXPECT_FALSE (manager.configure (processor));

    // Raising the factor to 8 applies again. Filtering is left off, so no FIR is built and the
    // latency stays 0.
    config.setOversamplingFactor (8);
    EXPECT_TRUE (manager.configure (processor));
    EXPECT_EQ (manager.factor, 8);
    EXPECT_EQ (manager.latencySamples, 0);
    EXPECT_EQ (manager.firUp, nullptr);

    // invalidate returns the factor to -1, so the next configure applies once more.
    manager.invalidate();
    EXPECT_EQ (manager.factor, -1);
    EXPECT_TRUE (manager.configure (processor));
}

// A host rate of zero or below is refused. configure returns false and keeps the earlier host
// rate: first -1, later 44100.
TEST (OversamplingManager, SampleRateOfZeroLeavesEverythingAsItWas)
{
    OverSamplingConfiguration config (1.0);
    OversamplingManager<float> manager (config);
    FakeProcessor processor;
    processor.sampleRate = 0.0;

    EXPECT_FALSE (manager.configure (processor));
    EXPECT_EQ (manager.factor, -1);
    EXPECT_EQ (manager.hostSampleRate, -1.0);

    processor.sampleRate = 44100.0;
    EXPECT_TRUE (manager.configure (processor));
    processor.sampleRate = -1.0;
    EXPECT_FALSE (manager.configure (processor));
    EXPECT_EQ (manager.hostSampleRate, 44100.0);
}

// Each of these out-of-range requests is applied as factor 1, even with upsampling filtering on.
// No filter is built and there is no latency, while requestedFactor keeps the raw request. The
// repeated configure must then find nothing to change.
TEST (OversamplingManager, FactorsOutsideTheRangeApplyAsOneAndStaySettled)
{
    for (int requested : { 300, 0, -2, 257 })
    {
        SCOPED_TRACE (requested);
        OverSamplingConfiguration config (1.0);
        config.filterUpsampling = true;
        OversamplingManager<float> manager (config);
        FakeProcessor processor;

        // Set after the manager is built, and still picked up by configure: the manager sees later
        // changes to config, so config must outlive it.
        config.factor = requested;
        EXPECT_TRUE (manager.configure (processor));
        EXPECT_EQ (manager.factor, 1);
        EXPECT_EQ (manager.requestedFactor, requested);
        EXPECT_EQ (manager.latencySamples, 0);
        EXPECT_EQ (manager.firUp, nullptr);
        EXPECT_FALSE (manager.needsReconfiguration (processor));
        EXPECT_FALSE (manager.configure (processor));
    }
}

// In non-realtime mode a non-zero offlineFactor (4) takes precedence over factor (2). Setting
// offlineFactor to 0 falls back to factor.
TEST (OversamplingManager, OfflineRenderingUsesTheOfflineFactorWhenSet)
{
    OverSamplingConfiguration config (1.0);
    OversamplingManager<float> manager (config);
    FakeProcessor processor;
    processor.nonRealtime = true;

    config.factor = 2;
    config.offlineFactor = 4;
    manager.configure (processor);
    EXPECT_EQ (manager.factor, 4);

    config.offlineFactor = 0;
    EXPECT_TRUE (manager.needsReconfiguration (processor));
    manager.configure (processor);
    EXPECT_EQ (manager.factor, 2);

    // Once rendering is realtime again the offline factor is ignored, so setting it back to 4 asks
    // for no reconfiguration.
    config.offlineFactor = 4;
    processor.nonRealtime = false;
    EXPECT_FALSE (manager.needsReconfiguration (processor));
}

TEST_F (OversamplingForcedFilters, LinearPhaseTapCountsCentresAndLatencies)
{
    struct Case
    {
        int factor, size, taps, centre, latencyPerDirection;
    };

    // Taps are factor × size, and the centre is taps / 2 rounded down: 3 × 15 = 45 taps centred on
    // 22. The host-rate latency per direction is size / 2 rounded down, so a size of 15 gives 7
    // and a size of 1 gives 0.
    const Case cases[] = { { 2, 16, 32, 16, 8 }, { 3, 16, 48, 24, 8 }, { 3, 15, 45, 22, 7 }, { 4, 1, 4, 2, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.factor) + " x " + juce::String (c.size));
        config.factor = c.factor;
        config.bandlimitFilterSize = c.size;
        ASSERT_TRUE (manager.configure (processor));

        // Both directions get the same design, so firUp and firDown face the same checks. Neither
        // uses the partitioned engine at these lengths.
        for (auto* fir : { &manager.firUp, &manager.firDown })
        {
            ASSERT_NE (*fir, nullptr);
            EXPECT_EQ (kernelLength (*fir), c.taps);
            EXPECT_EQ ((*fir)->latencySamples, c.centre);
            EXPECT_FALSE ((*fir)->engine->isPartitioned());

            const float* k = (*fir)->engine->getKernel()->getReadPointer (0);
            // With an even count the centre lies one past the middle. Tap 0 then has no mirror
            // partner and must be zero for the kernel to stay symmetric about the centre.
            if (c.taps % 2 == 0)
            {
                EXPECT_EQ (k[0], 0.0f);
            }

            for (int d = 1; d < c.taps / 2; ++d)
                EXPECT_FLOAT_EQ (k[c.centre - d], k[c.centre + d]) << d;

            // A low-pass at half the host rate over the oversampled rate: DC gain close to 1.
            double sum = 0.0;
            for (int i = 0; i < c.taps; ++i)
                sum += k[i];
            // The 4-tap kernel from size 1 is excluded, so only kernels of more than 8 taps are
            // held to the 0.02 bound.
            if (c.taps > 8)
            {
                EXPECT_NEAR (sum, 1.0, 0.02);
            }
        }

        // The up and down filters each add size / 2 host samples, so a size of 16 reports 16 in
        // total and a size of 15 reports 14.
        EXPECT_EQ (manager.latencySamples, 2 * c.latencyPerDirection);
    }
}

TEST_F (OversamplingForcedFilters, LongKernelsUseThePartitionedEngineAndShortOnesTheDirectForm)
{
    // 16 × 16 = 256 taps selects OptimizedConvolution, and 8 × 16 = 128 taps selects
    // TimeConvolution, so the switch to the partitioned engine lies above 128 taps.
    config.bandlimitFilterSize = 16;
    config.factor = 16;
    manager.configure (processor);
    EXPECT_EQ (kernelLength (manager.firUp), 256);
    EXPECT_NE (dynamic_cast<OptimizedConvolution*> (manager.firUp->engine.get()), nullptr);
    auto* filterObject = manager.firUp.get();

    config.factor = 8;
    manager.configure (processor);
    // Reconfiguring keeps the same filter object and replaces only its engine and kernel.
    EXPECT_EQ (manager.firUp.get(), filterObject);
    EXPECT_EQ (kernelLength (manager.firUp), 128);
    EXPECT_NE (dynamic_cast<TimeConvolution*> (manager.firUp->engine.get()), nullptr);

    // Without fast convolution the first engine stays, whatever the length.
    OverSamplingConfiguration slow (1.0);
    // Only upsampling is enabled here, which is why firDown stays null.
    slow.filterUpsampling = true;
    slow.fastConvolution = false;
    slow.factor = 16;
    OversamplingManager<float> slowManager (slow);
    slowManager.configure (processor);
    EXPECT_EQ (kernelLength (slowManager.firUp), 256);
    EXPECT_FALSE (slowManager.firUp->engine->isPartitioned());
    EXPECT_EQ (slowManager.firDown, nullptr);
}

TEST_F (OversamplingForcedFilters, StoredFilterSizesOutOfRangeNeitherOverrunNorExplode)
{
    struct Case
    {
        int size, taps;
    };

    // Sizes of 0 and below build a single tap, and huge sizes clamp at
    // OversamplingFirFilter::maxTaps (2 × 20000 already exceeds it). The clamping shows only in
    // the built kernel: both the configuration and the manager keep the stored size as given.
    const Case cases[] = { { 0, 1 }, { -5, 1 }, { 1000000000, OversamplingFirFilter::maxTaps }, { 20000, OversamplingFirFilter::maxTaps } };
    config.factor = 2;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        config.bandlimitFilterSize = c.size;
        ASSERT_TRUE (manager.configure (processor));
        EXPECT_EQ (kernelLength (manager.firUp), c.taps);
        EXPECT_EQ (config.bandlimitFilterSize, c.size);
        EXPECT_EQ (manager.bandlimitFilterSize, c.size);
    }
}

TEST_F (OversamplingForcedFilters, MinimumPhaseBuildsButterworthFiltersWithinTheLimits)
{
    struct Case
    {
        int order, channels;
        bool built;
    };

    // With useMinimumPhase the manager builds Butterworth IIR pairs instead of FIRs and reports no
    // latency. An order above 50 or more than 16 channels builds nothing.
    const Case cases[] = { { 4, 2, true }, { 51, 2, false }, { 50, 16, true }, { 50, 17, false } };
    config.factor = 2;
    config.useMinimumPhase = true;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.order) + " / " + juce::String (c.channels));
        config.minimumPhaseOrder = c.order;
        processor.channels = c.channels;
        ASSERT_TRUE (manager.configure (processor));
        EXPECT_EQ (manager.iirUp != nullptr, c.built);
        EXPECT_EQ (manager.iirDown != nullptr, c.built);
        EXPECT_EQ (manager.latencySamples, 0);
        EXPECT_EQ (manager.firUp, nullptr);

        if (c.built)
        {
            // In both built cases the filter has 16 channels, whatever the processor's channel
            // count.
            EXPECT_EQ (manager.iirUp->getNumChannels(), 16);
            const auto& p = manager.iirUp->getParams();
            // At factor 2 the design runs at 2 × 48000 = 96000 Hz, with its cutoff at the host's
            // half rate of 24000 Hz.
            EXPECT_EQ (p[manager.iirUp->findParameterIndex (Dsp::sampleRate)], 96000.0);
            EXPECT_EQ (p[manager.iirUp->findParameterIndex (Dsp::frequency)], 24000.0);
            EXPECT_EQ (p[manager.iirUp->findParameterIndex (Dsp::order)], (double) c.order);
            // Half the oversampled band passes, the upper half is cut.
            EXPECT_NEAR (std::abs (manager.iirUp->getResponse (0.0)), 1.0, 1.0e-9);
            // 0.45 of the oversampled rate is 43200 Hz, well above the 24000 Hz cutoff.
            EXPECT_LT (std::abs (manager.iirUp->getResponse (0.45)), 0.5);
        }
    }

    manager.reset();
}

TEST (WindowedSinc, DesignRoutinesAndThePlaceholderKernel)
{
    float out[5] = {};
    // Hamming over 3 points gives 0.08 at the ends and 1 in the middle. Hann over 5 gives 0, 0.5,
    // 1, 0.5, 0, and a one-point Blackman is 1.
    fillHammingWindow (out, 3);
    EXPECT_NEAR (out[0], 0.08f, 1.0e-6f);
    EXPECT_NEAR (out[1], 1.0f, 1.0e-6f);
    EXPECT_NEAR (out[2], 0.08f, 1.0e-6f);

    fillHannWindow (out, 5);
    const float hann[] = { 0.0f, 0.5f, 1.0f, 0.5f, 0.0f };
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (out[i], hann[i], 1.0e-6f);

    fillBlackmanWindow (out, 1);
    EXPECT_EQ (out[0], 1.0f);

    // Three points with cutoff 0.25: the centre is 2 × 0.25 = 0.5, and the neighbour is sin(0.5π)
    // / π = 1/π.
    fillSinc (out, 3, 0.25);
    EXPECT_NEAR (out[1], 0.5f, 1.0e-7f);
    EXPECT_NEAR (out[0], 1.0 / juce::MathConstants<double>::pi, 1.0e-7);

    // Length 0 writes nothing, which the sentinel value 7 shows.
    out[0] = 7.0f;
    fillWindowedSinc (out, 0, 0.25);
    EXPECT_EQ (out[0], 7.0f);

    // The placeholder built with true is a one-tap unit kernel on the direct engine, with no
    // latency.
    OversamplingFirFilter placeholder (true);
    ASSERT_NE (placeholder.engine, nullptr);
    EXPECT_FALSE (placeholder.engine->isPartitioned());
    EXPECT_EQ (placeholder.latencySamples, 0);
    EXPECT_EQ (placeholder.engine->getKernel()->getNumSamples(), 1);
    EXPECT_EQ (placeholder.engine->getKernel()->getSample (0, 0), 1.0f);
}
