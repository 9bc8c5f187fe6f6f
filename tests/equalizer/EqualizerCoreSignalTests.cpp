// The equalizer core measured on its output: several bands together against their own responses,
// gain automation, the audio thread's allocations through every kind of change, and the
// linear-phase kernel requests of edits made during a cross-fade.
#include "equalizer/BandParameterSlots.h"
#include "equalizer/EqualizerCore.h"
#include "equalizer/EqualizerCoreFilter.h"
#include "equalizer/FIRKernel.h"
#include "filterdesign/Filter.h"

#include "../support/AllocationCounter.h"
#include "../support/TimeLimits.h"
#include "BandTestSupport.h"
#include "EqualizerCoreTestSupport.h"
#include "EqualizerOwner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <vector>

using namespace PelmoraTest;
using namespace PelmoraTest::CoreTest;
using Core = QxLib::Equalizer::Core;

namespace
{
using Process = std::function<void (juce::AudioBuffer<float>&)>;

/** Largest first and second difference of a signal. */
struct Differences
{
    double first = 0.0, second = 0.0;
};

Differences largestDifferences (const std::vector<float>& s)
{
    Differences d;

    for (size_t i = 2; i < s.size(); ++i)
    {
        d.first = std::max (d.first, (double) std::abs (s[i] - s[i - 1]));
        d.second = std::max (d.second, (double) std::abs (s[i] - 2.0f * s[i - 1] + s[i - 2]));
    }

    return d;
}

double gainAt1kHzDb (const Process& process)
{
    const auto out = runSine (process, 1000.0, rate, 48000);
    return 20.0 * std::log10 (sineAmplitude (out, 1000.0, rate, 4800) / 0.5);
}
} // namespace

//==================================================================================================
TEST (EqualizerCoreEndToEnd, BandsTogetherGiveTheProductOfTheirOwnResponses)
{
    // Two bells and a fourth-order Butterworth high cut, all on both channels.
    EqualizerOwner owner (3);
    setBell (owner, 0, 200.0, 9.0, 0);
    setBell (owner, 1, 3000.0, -6.0, 0);
    owner.bandParameter (2, 1)->setValueNotifyingHost (QxLib::Equalizer::frequencyToNormalised (8000.0));
    owner.bandParameter (2, 7)->setValueNotifyingHost (QxLib::Equalizer::orderToNormalised (4.0));
    owner.bandParameter (2, 0)->setValueNotifyingHost (QxLib::Equalizer::filterTypeToNormalised (butterworthHighCutType));
    owner.prepare();

    const Process run = [&] (juce::AudioBuffer<float>& b) { owner.run (b); };
    settle (run);

    // The impulse response, long enough for every band to have decayed.
    std::vector<float> response;
    juce::AudioBuffer<float> buffer (2, block);

    for (int n = 0; n < 64; ++n)
    {
        buffer.clear();

        if (n == 0)
            buffer.setSample (0, 0, 1.0f);

        run (buffer);
        response.insert (response.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }

    const auto* highCut = owner.core->getBand (2)->getDisplayDesign();
    ASSERT_NE (highCut, nullptr);
    ASSERT_EQ (highCut->getParams()[highCut->getParameterIndex (Dsp::order)], 4.0);
    EXPECT_LT (std::abs (highCut->getResponse (16000.0 / rate)), 0.1) << "the high cut cuts";

    double largestError = 0.0;

    for (int i = 0; i < 30; ++i)
    {
        const double f = 20.0 * std::pow (1000.0, i / 29.0); // 20 Hz to 20 kHz
        std::complex<double> measured;

        for (size_t n = 0; n < response.size(); ++n)
            measured += (double) response[n] * std::polar (1.0, -2.0 * pi * f * (double) n / rate);

        double expectedDb = 0.0;

        for (int b = 0; b < 3; ++b)
            expectedDb += 20.0 * std::log10 (std::abs (owner.core->getBand (b)->getDisplayDesign()->getResponse (f / rate)));

        const double measuredDb = 20.0 * std::log10 (std::abs (measured));
        EXPECT_NEAR (measuredDb, expectedDb, 0.01) << f << " Hz";
        largestError = std::max (largestError, std::abs (measuredDb - expectedDb));
    }

    RecordProperty ("largestErrorDb", juce::String (largestError).toStdString());
}

TEST (EqualizerCoreEndToEnd, GainAutomatedEveryBlockIsClickFree)
{
    // A sine at the bell's centre, through the bell at its loudest gain held, then with the gain
    // moving every block between -12 and +12 dB: the moving output changes no faster from sample
    // to sample than the loudest steady one.
    const auto runBell = [] (const std::function<double (int)>& gainOfBlock)
    {
        EqualizerOwner owner (1);
        setBell (owner, 0, 1000.0, gainOfBlock (0), 0);
        owner.prepare();

        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, block);
        const int settleBlocks = (int) rate / block;

        for (int n = 0; n < settleBlocks + 300; ++n)
        {
            if (n >= settleBlocks)
                owner.bandParameter (0, 3)->setValueNotifyingHost (
                    QxLib::Equalizer::gainToNormalised (gainOfBlock (n - settleBlocks)));

            for (int i = 0; i < block; ++i)
            {
                const auto v = (float) (0.5 * std::sin (2.0 * pi * 1000.0 * (double) (n * block + i) / rate));
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
            }

            owner.run (buffer);

            if (n >= settleBlocks)
                out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        }

        return out;
    };

    const auto steady = runBell ([] (int) { return 12.0; });
    const auto automated = runBell ([] (int n)
    {
        // Up and down twice, a different gain in every block.
        const double phase = std::fmod ((double) n / 150.0, 1.0);
        return -12.0 + 48.0 * std::min (phase, 1.0 - phase);
    });

    const auto steadyDiff = largestDifferences (steady);
    const auto automatedDiff = largestDifferences (automated);
    const double peak = (double) *std::max_element (steady.begin(), steady.end());

    EXPECT_NEAR (20.0 * std::log10 (peak / 0.5), 12.0, 0.2) << "the steady run is at the loudest gain";
    EXPECT_LE (automatedDiff.first, 1.05 * steadyDiff.first);
    EXPECT_LE (automatedDiff.second, 1.05 * steadyDiff.second);
    EXPECT_GT (largestStep (automated), 0.0f);
    RecordProperty ("firstDifferenceRatio", juce::String (automatedDiff.first / steadyDiff.first).toStdString());
    RecordProperty ("secondDifferenceRatio", juce::String (automatedDiff.second / steadyDiff.second).toStdString());
}

//==================================================================================================
TEST (EqualizerCoreProcessing, TheAudioThreadAllocatesNothingOncePrepared)
{
    EqualizerOwner owner (3);
    setBell (owner, 0, 1000.0, 6.0, 1);
    setBell (owner, 1, 300.0, -6.0, 2);
    setBell (owner, 2, 5000.0, 3.0, 0);
    owner.core->getRequestedFirConfiguration().sizeExponent = 10;
    owner.prepare (4);

    auto& core = *owner.core;
    auto& fir = *core.getFirProcessor();
    juce::AudioBuffer<float> buffer (4, block);
    std::size_t allocations = 0;
    long position = 0;

    const auto runBlocks = [&] (int count)
    {
        for (int n = 0; n < count; ++n, position += block)
        {
            buffer.clear();
            fillSignal (buffer, position);
            ScopedAllocationCounter counter;
            owner.runWithLinearPhase (buffer);
            allocations += counter.getCount();
        }
    };

    struct Step
    {
        const char* name;
        std::function<void()> change;
        bool waitForFir;
    };

    const Step steps[] = {
        { "steady", [] {}, false },
        { "a retune", [&] { owner.bandParameter (0, 3)->setValueNotifyingHost (QxLib::Equalizer::gainToNormalised (9.0)); }, false },
        { "a rebuild with its cross-fade",
          [&] { owner.bandParameter (2, 0)->setValueNotifyingHost (QxLib::Equalizer::filterTypeToNormalised (2)); }, false },
        { "a switch to linear phase", [&] { core.setBandPhaseMode (1, 1); }, true },
        { "an edit of the linear band", [&] { owner.bandParameter (1, 3)->setValueNotifyingHost (QxLib::Equalizer::gainToNormalised (-3.0)); }, true },
        { "the switch back", [&] { core.setBandPhaseMode (1, 0); }, true },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        step.change();
        runBlocks (100);

        if (step.waitForFir)
        {
            ASSERT_TRUE (runUntilFirIdle (owner, allocations));
        }

        EXPECT_EQ (allocations, 0u);

        if (juce::String (step.name).contains ("linear"))
        {
            const juce::ScopedLock sl (owner.getCallbackLock());
            ASSERT_NE (fir.currentKernel, nullptr);
            EXPECT_EQ (fir.currentKernel->lastLinearBand, 1) << "the FIR kernel holds the band";
        }
    }

    const juce::ScopedLock sl (owner.getCallbackLock());
    EXPECT_EQ (fir.currentKernel->lastLinearBand, -1) << "and lets it go again";
}

//==================================================================================================
TEST (EqualizerCoreLinearPhase, TenEditsInOneFadeGiveOneKernelAtOnceAndOneAtTheEnd)
{
    EqualizerOwner owner (1);
    setBell (owner, 0, 1000.0, 0.0, 0);
    owner.core->setBandPhaseMode (0, 1);
    owner.core->getRequestedFirConfiguration().sizeExponent = 12;
    owner.prepare();

    auto& fir = *owner.core->getFirProcessor();
    const auto gainNormalised = [] (int edit) { return QxLib::Equalizer::gainToNormalised ((double) edit); };
    const auto gainOf = [] (const QxLib::Equalizer::FIRKernel* k) { return k->bandParameters[0].gainDb; };

    for (int edit = 1; edit <= 10; ++edit)
        owner.bandParameter (0, 3)->setValueNotifyingHost (gainNormalised (edit));

    EXPECT_EQ (fir.requestCountdown.load(), fir.crossfadeLength) << "armed by the first edit";

    // The processor's thread starts the kernel's build and hands it on; wait for that.
    const auto waitForOneWaitingKernel = [&]
    {
        return waitUntil ([&]
        {
            const juce::ScopedLock sl (owner.getCallbackLock());
            return fir.startingKernels.getNumReady() == 0 && fir.pendingKernels.getNumReady() == 1;
        });
    };

    ASSERT_TRUE (waitForOneWaitingKernel());
    juce::Thread::sleep (20);
    ASSERT_EQ (fir.startingKernels.getNumReady() + fir.pendingKernels.getNumReady(), 1) << "one kernel for ten edits";
    EXPECT_NEAR (gainOf (fir.pendingKernels.peek()), QxLib::Equalizer::gainFromNormalised (gainNormalised (1)), 1e-6);

    // Nothing more until the countdown runs out; then one kernel with the last edit.
    const int blocksToCountdownEnd = (fir.crossfadeLength + block - 1) / block;
    juce::AudioBuffer<float> silence (2, block);

    for (int n = 1; n <= blocksToCountdownEnd; ++n)
    {
        silence.clear();
        owner.runWithLinearPhase (silence);

        const juce::ScopedLock sl (owner.getCallbackLock());

        if (n < blocksToCountdownEnd)
        {
            ASSERT_GT (fir.requestCountdown.load(), 0) << "block " << n;
            ASSERT_EQ (fir.startingKernels.getNumReady() + fir.pendingKernels.getNumReady(), 0) << "block " << n;
        }
    }

    EXPECT_EQ (fir.requestCountdown.load(), -1);
    ASSERT_TRUE (waitForOneWaitingKernel());
    EXPECT_NEAR (gainOf (fir.pendingKernels.peek()), QxLib::Equalizer::gainFromNormalised (gainNormalised (10)), 1e-6);

    // The last edit is what is heard.
    std::size_t allocations = 0;
    ASSERT_TRUE (runUntilFirIdle (owner, allocations));
    EXPECT_NEAR (gainAt1kHzDb ([&] (juce::AudioBuffer<float>& b) { owner.runWithLinearPhase (b); }), 10.0, 0.3);
}

TEST (EqualizerCoreLinearPhase, SwitchingPhaseModeEitherWayIsClickFree)
{
    // A sine at a bell's centre through the whole equalizer, switched to linear phase and back:
    // each way the band's IIR output cross-fades against the linear-phase kernel, so the output
    // changes from sample to sample no faster than the steady one, give or take the swell of
    // the fade. The two paths are in series, so halfway through the fades a band of gain G is
    // heard at up to (G + 1)^2 / 4G of it (a smooth swell of 1 dB at 6 dB).
    for (const double gainDb : { 6.0, -6.0 })
    {
        SCOPED_TRACE (gainDb);
        EqualizerOwner owner (1);
        setBell (owner, 0, 1000.0, gainDb, 0);
        owner.core->getRequestedFirConfiguration().sizeExponent = 12; // long enough for a 1 kHz bell
        owner.prepare();

        long position = 0;
        const auto sine = [&] (int numBlocks)
        {
            const auto out = runSine ([&] (juce::AudioBuffer<float>& b) { owner.runWithLinearPhase (b); }, 1000.0,
                                      rate, numBlocks * block, 0.5f, block, 2, position);
            position += numBlocks * block;
            return out;
        };

        sine (100);
        const auto steady = sine (100);
        auto switched = std::vector<float> (steady.end() - 2, steady.end());

        for (const int mode : { 1, 0 })
        {
            owner.core->setBandPhaseMode (0, mode);
            const auto out = sine (100);
            switched.insert (switched.end(), out.begin(), out.end());

            const double heardDb = 20.0 * std::log10 (sineAmplitude (out, 1000.0, rate, 4800, position - 100 * block) / 0.5);
            EXPECT_NEAR (heardDb, gainDb, 0.2) << "the band is heard at its gain in phase mode " << mode;
        }

        const double g = std::pow (10.0, std::abs (gainDb) / 20.0);
        const double swell = (g + 1.0) * (g + 1.0) / (4.0 * g);
        const auto steadyDiff = largestDifferences (steady);
        const auto switchedDiff = largestDifferences (switched);

        EXPECT_LE (switchedDiff.first, 1.05 * swell * steadyDiff.first);
        EXPECT_LE (switchedDiff.second, 1.05 * swell * steadyDiff.second);
        RecordProperty ((gainDb > 0.0 ? "boostSecondDifferenceRatio" : "cutSecondDifferenceRatio"),
                        juce::String (switchedDiff.second / steadyDiff.second).toStdString());
    }
}

TEST (EqualizerCoreLinearPhase, AnOfflineRenderHearsAnEditAtTheSamePlaceEveryTime)
{
    // Rendered faster than real time, an edit of a linear-phase band is heard after the kernel
    // delay and the warm-up, counted from the block it was made before, however long its kernel
    // takes to build; the render is the same every time.
    constexpr int editBlock = 20, numBlocks = 80;

    const auto render = [] (bool edit)
    {
        EqualizerOwner owner (1);
        setBell (owner, 0, 1000.0, 6.0, 0);
        owner.core->setBandPhaseMode (0, 1);
        owner.core->getRequestedFirConfiguration().sizeExponent = 12;
        owner.setNonRealtime (true);
        owner.prepare();

        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, block);

        for (int n = 0; n < numBlocks; ++n)
        {
            if (edit && n == editBlock)
                owner.bandParameter (0, 3)->setValueNotifyingHost (QxLib::Equalizer::gainToNormalised (-6.0));

            buffer.clear();
            fillSignal (buffer, (long) n * block);
            owner.runWithLinearPhase (buffer);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        }

        // The kernel counts the delay down in whole blocks, the block in which it runs out
        // already warming it up, and is switched in at the start of the block after its warm-up.
        const auto blocksFor = [] (int samples) { return (samples + block - 1) / block; };
        const int warmUpBlocks = blocksFor (owner.core->getFirKernelDelaySamples())
                               + blocksFor (owner.core->getLinearPhaseLatency()) - 1;
        return std::make_pair (out, warmUpBlocks);
    };

    const auto [unedited, warmUpBlocks] = render (false);
    const auto edited = render (true);

    for (int run = 0; run < 2; ++run)
        EXPECT_TRUE (render (true).first == edited.first) << "run " << run;

    // The cross-fade begins at gain 0, so the first sample that differs is the switch block's
    // second.
    const int switchBlock = editBlock + warmUpBlocks;
    ASSERT_LT (switchBlock, numBlocks);
    const auto firstDifference = std::mismatch (unedited.begin(), unedited.end(), edited.first.begin()).first - unedited.begin();
    EXPECT_EQ (firstDifference, switchBlock * block + 1);
}
