#include "BandTestSupport.h"
#include "RecordingDesign.h"

#include "engine/AudioWindow.h"
#include "equalizer/FIRKernel.h"
#include "equalizer/FilterDesignFactory.h"
#include "support/TimeLimits.h"

#include <gtest/gtest.h>

#include <complex>
#include <limits>
#include <memory>
#include <thread>

using namespace PelmoraTest;
using QxLib::Equalizer::FIRKernel;
using IIRKernel = Band::IIRKernel;

namespace
{
Band::FilterParameter bell (double frequency, double gainDb, double q = 1.0, double rate = 48000.0)
{
    Band::FilterParameter r;
    r.filterType = 10;
    r.frequency = frequency;
    r.gainDb = gainDb;
    r.q = q;
    r.sampleRate = rate;
    r.processingSampleRate = rate;
    return r;
}

/** A smoothed kernel design of the record's type with the record applied. */
Dsp::Filter* kernelDesign (const Band::FilterParameter& r, int typeId = -1)
{
    Dsp::Filter* d = nullptr;
    QxLib::Equalizer::createFilterDesign (r.filterType, nullptr, &d);
    Band::applyParametersToDesign (*d, r);

    if (typeId >= 0)
        d->equalizerTypeId = typeId;

    return d;
}

std::unique_ptr<FIRKernel> firKernel (int size = 6, int pad = 0, int window = 1)
{
    auto k = std::make_unique<FIRKernel>();
    k->configuration.sizeExponent = size;
    k->configuration.padExponent = pad;
    k->configuration.windowType = window;
    return k;
}

void addBand (FIRKernel& k, int index, Band::FilterParameter r)
{
    r.phaseMode = 1;
    k.bandParameters[index] = r;
    k.lastLinearBand = std::max (k.lastLinearBand, index);
}

float windowValueAt (int id, int index, int length)
{
    juce::AudioBuffer<float> ones (1, length);

    for (int i = 0; i < length; ++i)
        ones.setSample (0, i, 1.0f);

    QxLib::getWindowForId (id).applyTo (ones);
    return ones.getSample (0, index);
}
} // namespace

//==================================================================================================
TEST (EqualizerIIRKernel, EquivalenceComparesTypeAndAppliedValues)
{
    struct Case
    {
        const char* what;
        IIRKernel* a;
        IIRKernel* b;
        bool equivalent;
    };

    auto nan = bell (1000.0, 3.0);
    nan.clampToParameterRanges = false;
    nan.q = std::numeric_limits<double>::quiet_NaN();

    const Case cases[] = {
        { "same type, same values", new IIRKernel (kernelDesign (bell (1000.0, 3.0)), nullptr),
          new IIRKernel (kernelDesign (bell (1000.0, 3.0)), nullptr), true },
        { "different gain", new IIRKernel (kernelDesign (bell (1000.0, 3.0)), nullptr),
          new IIRKernel (kernelDesign (bell (1000.0, 4.0)), nullptr), false },
        { "same values, other type id", new IIRKernel (kernelDesign (bell (1000.0, 3.0)), nullptr),
          new IIRKernel (kernelDesign (bell (1000.0, 3.0), 8), nullptr), false },
        { "both empty", new IIRKernel (nullptr, nullptr), new IIRKernel (nullptr, nullptr), true },
        { "empty and designed", new IIRKernel (nullptr, nullptr), new IIRKernel (kernelDesign (bell (1000.0, 3.0)), nullptr),
          false },
        { "a NaN value", new IIRKernel (kernelDesign (nan), nullptr), new IIRKernel (kernelDesign (nan), nullptr), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (c.a->isEquivalent (*c.b), c.equivalent);
        EXPECT_EQ (c.b->isEquivalent (*c.a), c.equivalent);
        delete c.a;
        delete c.b;
    }
}

TEST (EqualizerIIRKernel, EmptyKernelPassesAudioAndADesignedOneFiltersLikeItsDesign)
{
    IIRKernel empty (nullptr, nullptr);
    EXPECT_TRUE (empty.isEmpty());
    const auto dry = runSine ([&] (juce::AudioBuffer<float>&) {}, 500.0, 48000.0, 2048);
    EXPECT_EQ (runSine ([&] (juce::AudioBuffer<float>& b) { empty.process (b); }, 500.0, 48000.0, 2048), dry);

    IIRKernel kernel (kernelDesign (bell (500.0, 6.0)), nullptr);
    std::unique_ptr<Dsp::Filter> reference (kernelDesign (bell (500.0, 6.0)));
    EXPECT_FALSE (kernel.isEmpty());

    const auto viaKernel = runSine ([&] (juce::AudioBuffer<float>& b) { kernel.process (b); }, 500.0, 48000.0, 2048);
    const auto viaDesign = runSine ([&] (juce::AudioBuffer<float>& b) {
        reference->process (b.getNumSamples(), b.getNumChannels(), b.getArrayOfWritePointers());
    }, 500.0, 48000.0, 2048);
    EXPECT_EQ (viaKernel, viaDesign);
    EXPECT_NE (viaKernel, dry);
}

TEST (EqualizerIIRKernel, RetuneReadsTheBandButKeepsTheDesignOrder)
{
    Band band;
    setUpBand (band, 14, 1000.0, 0.0, 1.0, 48000.0, 2, 512, 4);

    Band::FilterParameter r = band.getParameters();
    IIRKernel kernel (kernelDesign (r), &band);

    band.setFrequency (2000.0);
    band.setOrder (6);
    kernel.setParameters();

    const auto& d = *kernel.design;
    EXPECT_EQ (d.getParams()[d.getParameterIndex (Dsp::frequency)], 2000.0);
    EXPECT_EQ (d.getParams()[d.getParameterIndex (Dsp::order)], 4.0);
}

TEST (EqualizerIIRKernel, RetiredKernelsAreDeletedOffTheAudioThread)
{
    Band band;
    setUpBand (band, 10, 1000.0, 0.0, 1.0, 8000.0);
    DesignLog logs[4];
    std::thread::id audioThread;

    std::thread audio ([&] {
        audioThread = std::this_thread::get_id();
        juce::AudioBuffer<float> block (2, 256);
        block.clear();

        for (auto& log : logs)
        {
            auto* design = new RecordingDesign (&log);
            Band::applyParametersToDesign (*design, bell (1000.0, 1.0 + (double) (&log - logs), 1.0, 8000.0));
            band.kernelProcessor.pushKernel (new IIRKernel (design, &band));

            for (int i = 0; i < 16; ++i)
                band.process (block);
        }
    });
    audio.join();

    // The first two kernels were switched out by the later ones (the third is still fading).
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE (PelmoraTest::waitUntil ([&] { return logs[i].destroyed.load(); })) << i;
        EXPECT_NE (logs[i].destroyedOn.load(), audioThread) << i;
    }
}

//==================================================================================================
TEST (EqualizerFIRKernel, WithoutBandsTheKernelIsAWindowedDelay)
{
    for (const int window : { 1, 12, 20, 99 })
    {
        SCOPED_TRACE (window);
        auto k = firKernel (6, 0, window);
        const auto taps = k->designLinearPhaseKernel();
        ASSERT_EQ (taps->getNumSamples(), 64);
        ASSERT_EQ (taps->getNumChannels(), 1);

        for (int i = 0; i < 64; ++i)
            EXPECT_NEAR (taps->getSample (0, i), i == 32 ? windowValueAt (window, 32, 64) : 0.0f, 1e-6f) << i;
    }

    EXPECT_NEAR (windowValueAt (99, 32, 64), windowValueAt (1, 32, 64), 0.0f);
}

TEST (EqualizerFIRKernel, BandsThatDoNotShapeTheSpectrumLeaveTheDelay)
{
    const auto reference = firKernel()->designLinearPhaseKernel();

    auto nanBand = bell (1000.0, 0.0);
    nanBand.clampToParameterRanges = false;
    nanBand.gainDb = std::numeric_limits<double>::quiet_NaN();
    auto bypassed = bell (1000.0, 12.0);
    bypassed.bypassed = true;
    auto noDesign = bell (1000.0, 12.0);
    noDesign.filterType = 24;
    auto minimalPhase = bell (1000.0, 12.0);

    struct Case
    {
        const char* what;
        Band::FilterParameter r;
        bool linear;
    };

    const Case cases[] = { { "0 dB bell", bell (1000.0, 0.0), true },
                           { "NaN response", nanBand, true },
                           { "bypassed", bypassed, true },
                           { "type without design", noDesign, true },
                           { "minimal phase", minimalPhase, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto k = firKernel();
        addBand (*k, 0, c.r);

        if (! c.linear)
            k->bandParameters[0].phaseMode = 0;

        const auto taps = k->designLinearPhaseKernel();

        for (int i = 0; i < 64; ++i)
            EXPECT_NEAR (taps->getSample (0, i), reference->getSample (0, i), 1e-5f) << i;
    }
}

TEST (EqualizerFIRKernel, ALinearBandIsSymmetricAndMatchesTheSampledResponse)
{
    const double fs = 48000.0;
    auto k = firKernel (6, 0, 20);
    addBand (*k, 2, bell (3000.0, 9.0, 2.0, fs));
    auto second = bell (12000.0, -6.0, 0.7, fs);
    addBand (*k, 4, second);
    const auto taps = k->designLinearPhaseKernel();
    ASSERT_EQ (taps->getNumSamples(), 64);

    for (int i = 1; i < 32; ++i)
        EXPECT_NEAR (taps->getSample (0, 32 + i), taps->getSample (0, 32 - i), 1e-6f) << i;

    const auto sampled = [&] (const Band::FilterParameter& r, double x) {
        auto copy = r;
        copy.processingSampleRate = 2.0 * r.sampleRate;
        Dsp::Filter* d = nullptr;
        QxLib::Equalizer::createFilterDesign (10, &d, nullptr);
        std::unique_ptr<Dsp::Filter> design (d);
        Band::applyParametersToDesign (*design, copy);
        return std::abs (design->getResponse (x));
    };

    for (int j = 0; j <= 32; ++j)
    {
        std::complex<double> bin;

        for (int n = 0; n < 64; ++n)
            bin += (double) taps->getSample (0, n) * std::polar (1.0, -2.0 * 3.141592653589793 * j * n / 64.0);

        const double x = 0.25 * j / 32.0;
        EXPECT_NEAR (std::abs (bin), sampled (bell (3000.0, 9.0, 2.0, fs), x) * sampled (second, x), 1e-4) << j;
    }
}

TEST (EqualizerFIRKernel, SizeAndPadSetTheKernelLengthAndTheEngine)
{
    struct Case
    {
        int size, pad, taps;
        bool partitioned;
    };

    for (const auto& c : { Case { 6, 0, 64, false }, Case { 6, 1, 64, false }, Case { 7, 0, 128, true }, Case { 9, 2, 512, true } })
    {
        SCOPED_TRACE (c.size * 10 + c.pad);
        auto k = firKernel (c.size, c.pad);
        addBand (*k, 0, bell (2000.0, 6.0));
        k->numChannels = 3;
        EXPECT_EQ (k->designLinearPhaseKernel()->getNumSamples(), c.taps);

        k->prepare (0, 0); // builds on this thread
        ASSERT_TRUE (k->isReady());
        ASSERT_NE (k->fir, nullptr);
        ASSERT_NE (k->fir->getConvolution(), nullptr);
        EXPECT_EQ (k->fir->getConvolution()->isPartitioned(), c.partitioned);

        // Every channel of the engine's kernel holds the designed taps.
        const auto taps = k->designLinearPhaseKernel();
        auto* installed = k->fir->getConvolution()->getKernel();
        ASSERT_NE (installed, nullptr);
        ASSERT_EQ (installed->getNumChannels(), 3);
        ASSERT_EQ (installed->getNumSamples(), c.taps);

        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < c.taps; ++i)
                ASSERT_EQ (installed->getSample (ch, i), taps->getSample (0, i)) << ch << " tap " << i;

        // The kernel filters every channel it is given.
        juce::AudioBuffer<float> impulse (3, 2 * c.taps);
        impulse.clear();

        for (int ch = 0; ch < 3; ++ch)
            impulse.setSample (ch, 0, 1.0f);

        for (int pos = 0; pos < impulse.getNumSamples(); pos += 64)
        {
            juce::AudioBuffer<float> view (impulse.getArrayOfWritePointers(), 3, pos, 64);
            k->process (view);
        }

        for (int ch = 0; ch < 3; ++ch)
            EXPECT_GT (impulse.getMagnitude (ch, 0, impulse.getNumSamples()), 0.5f) << ch;
    }
}

TEST (EqualizerFIRKernel, AKernelOfNoChannelsLeavesTheBlockAsItIs)
{
    // An equalizer prepared for no channels builds such a kernel; both engines would silence
    // the block.
    for (const int size : { 6, 9 })
    {
        SCOPED_TRACE (size);
        auto k = firKernel (size);
        addBand (*k, 0, bell (2000.0, 12.0));
        k->numChannels = 0;
        k->prepare (0, 0);
        ASSERT_TRUE (k->isReady());

        const auto dry = runSine ([] (juce::AudioBuffer<float>&) {}, 500.0, 48000.0, 2048);
        EXPECT_EQ (runSine ([&] (juce::AudioBuffer<float>& b) { k->process (b); }, 500.0, 48000.0, 2048), dry);
    }
}

TEST (EqualizerFIRKernel, EquivalenceLooksAtTheIncludedBandsAndTheSettings)
{
    const auto make = [] {
        auto k = firKernel();
        addBand (*k, 0, bell (1000.0, 3.0));
        addBand (*k, 1, bell (2000.0, -3.0));
        k->numChannels = 2;
        return k;
    };

    struct Case
    {
        const char* what;
        std::function<void (FIRKernel&)> change;
        bool equivalent;
    };

    const Case cases[] = {
        { "nothing", [] (FIRKernel&) {}, true },
        { "record past the last band", [] (FIRKernel& k) { k.bandParameters[5].gainDb = 7.0; }, true },
        { "included record", [] (FIRKernel& k) { k.bandParameters[1].gainDb = 7.0; }, false },
        { "last band", [] (FIRKernel& k) { k.lastLinearBand = 2; }, false },
        { "channels", [] (FIRKernel& k) { k.numChannels = 3; }, false },
        { "oversampling", [] (FIRKernel& k) { k.oversamplingFactor = 2; }, false },
        { "size", [] (FIRKernel& k) { k.configuration.sizeExponent = 7; }, false },
        { "pad", [] (FIRKernel& k) { k.configuration.padExponent = 1; }, false },
        { "window", [] (FIRKernel& k) { k.configuration.windowType = 12; }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto a = make();
        auto b = make();
        c.change (*b);
        EXPECT_EQ (a->isEquivalent (*b), c.equivalent);
        EXPECT_EQ (b->isEquivalent (*a), c.equivalent);
    }
}
