// Helpers for the tests of the equalizer core driven through its test owner: bands set through
// the owner's host parameters, a two-channel test signal, and silence run until the kernels'
// transitions are over.
#pragma once

#include "equalizer/BandParameterSlots.h"

#include "EqualizerOwner.h"
#include "../support/AllocationCounter.h"
#include "../support/TimeLimits.h"

#include <cmath>
#include <functional>

namespace PelmoraTest::CoreTest
{
constexpr double rate = 48000.0;
constexpr int block = 256;
constexpr int bellType = 10;
constexpr int butterworthHighCutType = 14;
constexpr double pi = 3.141592653589793;

/** Sets a bell through the owner's host parameters. */
inline void setBell (EqualizerOwner& owner, int band, double frequency, double gainDb, int channelMode)
{
    owner.bandParameter (band, 1)->setValueNotifyingHost (QxLib::Equalizer::frequencyToNormalised (frequency));
    owner.bandParameter (band, 3)->setValueNotifyingHost (QxLib::Equalizer::gainToNormalised (gainDb));
    owner.bandParameter (band, 14)->setValueNotifyingHost (QxLib::Equalizer::channelModeToNormalised (channelMode));
    owner.bandParameter (band, 0)->setValueNotifyingHost (QxLib::Equalizer::filterTypeToNormalised (bellType));
}

/** Two different mixtures of sines on the first two channels (and on every further pair). */
inline void fillSignal (juce::AudioBuffer<float>& buffer, long start)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const double t = (double) (start + i) / rate;

        for (int ch = 0; ch + 1 < buffer.getNumChannels(); ch += 2)
        {
            buffer.setSample (ch, i, (float) (0.4 * std::sin (2.0 * pi * 900.0 * t) + 0.1 * std::sin (2.0 * pi * 3100.0 * t)));
            buffer.setSample (ch + 1, i, (float) (0.3 * std::sin (2.0 * pi * 1200.0 * t + 1.0) + 0.2 * std::sin (2.0 * pi * 150.0 * t)));
        }
    }
}

/** Runs a second of silence, by which the kernels' transitions are over. */
inline void settle (const std::function<void (juce::AudioBuffer<float>&)>& process, int numChannels = 2)
{
    juce::AudioBuffer<float> silence (numChannels, block);

    for (int i = 0; i < (int) (rate / block); ++i)
    {
        silence.clear();
        process (silence);
    }
}
/** The FIR processor has nothing waiting, warming up, fading or requested, three checks in a row
    (a kernel between the processor's two rings is not missed). Runs silence meanwhile, counting
    the audio thread's allocations. */
inline bool runUntilFirIdle (EqualizerOwner& owner, std::size_t& allocations)
{
    auto& fir = *owner.core->getFirProcessor();
    juce::AudioBuffer<float> silence (2, block);
    int idleChecks = 0;

    return waitUntil ([&]
    {
        silence.clear();
        {
            ScopedAllocationCounter counter;
            owner.runWithLinearPhase (silence);
            allocations += counter.getCount();
        }

        const juce::ScopedLock sl (owner.getCallbackLock());

        if (fir.startingKernels.getNumReady() == 0 && fir.pendingKernels.getNumReady() == 0
            && fir.incomingKernel == nullptr && fir.crossfadeRemaining == 0 && fir.requestCountdown.load() < 0)
            return ++idleChecks == 3;

        idleChecks = 0;
        return false;
    });
}

} // namespace PelmoraTest::CoreTest
