/*
 * Checks the equalizer core through its test owner: how host indices map to bands, slots, names
 * and plain values, and how channel modes, mid/side pairs, failing bands and the band scan behave
 * in processing. It also covers the order control's delayed job, landing on time or doing nothing
 * once the Core is gone, and shows that preparing holds no band lock while waiting for the
 * callback lock. The last tests hear linear-phase bands through the FIR processor. Most tests
 * build an EqualizerOwner, set bells through host parameters, prepare, settle on a second of
 * silence, then compare against a lone reference Band or a measured sine gain.
 */
#include "BandTestSupport.h"

#include "equalizer/BandParameterSlots.h"
#include "equalizer/EqualizerCore.h"
#include "equalizer/EqualizerCoreFilter.h"
#include "equalizer/FIRKernel.h"

#include "../support/AllocationCounter.h"
#include "../support/ThreadState.h"
#include "../support/TimeLimits.h"
#include "EqualizerCoreTestSupport.h"
#include "EqualizerOwner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace PelmoraTest;
using namespace PelmoraTest::CoreTest;
using Core = QxLib::Equalizer::Core;

namespace
{
/** A lone band with the same values, as the reference. */
void setReferenceBell (Band& band, double frequency, double gainDb)
{
    // Prepared for two channels at the tests' block size and rate. Q, bandwidth, slope and order
    // take the owner's defaults for slots 2, 4, 6 and 7, which setBell leaves untouched, so the
    // reference designs the same bell as a band set through the host. The type is set last, as in
    // setBell.
    band.prepare (2, block, rate, 1);
    band.setFrequencyNormalised (QxLib::Equalizer::frequencyToNormalised (frequency));
    band.setGainNormalised (QxLib::Equalizer::gainToNormalised (gainDb));
    band.setQNormalised (EqualizerOwner::defaultValue (2));
    band.setBandwidthNormalised (EqualizerOwner::defaultValue (4));
    band.setSlopeNormalised (EqualizerOwner::defaultValue (6));
    band.setOrderNormalised (EqualizerOwner::defaultValue (7));
    band.setFilterTypeNormalised (QxLib::Equalizer::filterTypeToNormalised (bellType));
}
} // namespace

//==================================================================================================
TEST (EqualizerCoreMapping, NamesAndSlotsFollowTheHostIndex)
{
    EqualizerOwner owner (2);
    auto& core = *owner.core;
    // Band b's slot s sits at host index first + 16 * b + s, so first + 17 is band 1's slot 1 and
    // first + 32 would begin a third band, which this two-band owner lacks.
    const int first = EqualizerOwner::ownParameters;

    EXPECT_EQ (core.getParameterName (first + 17), "Frequency");
    EXPECT_EQ (core.getParameterName (first - 1), "");
    EXPECT_EQ (core.getParameterName (first + 16 * 5 + 14), "M/S Mode"); // the band is not checked
    EXPECT_EQ (core.getSlotOfParameter (first + 16 + 15), 15);
    // Slot lookups do check the band: first + 32 would be band 2's slot 0, and only bands 0 and 1
    // exist.
    EXPECT_EQ (core.getSlotOfParameter (first + 32), -1);
    EXPECT_EQ (core.getSlotOfParameter (first - 1), -1);
    // 1 * 16 + 3 = 19 past the owner's own parameters.
    EXPECT_EQ (core.getParameterIndex (1, 3), first + 19);
    // The is...Parameter queries answer with a float, 1 or 0; first + 18 is band 1's slot 2, while
    // first + 34 is slot 2 of the missing band 2.
    EXPECT_EQ (core.isQParameter (first + 18), 1.0f);
    EXPECT_EQ (core.isQParameter (first + 32 + 2), 0.0f);
    // Slot 7 is the order; slot 6 next to it is not.
    EXPECT_EQ (core.isOrderParameter (first + 7), 1.0f);
    EXPECT_EQ (core.isOrderParameter (first + 6), 0.0f);
    // 10 Hz is the bottom of the frequency range, and 0 dB sits halfway up the gain range, at 0.5.
    EXPECT_EQ (core.convertToNormalised (first + 1, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ (core.convertToNormalised (first + 3, 0.0f), 0.5f);
    EXPECT_EQ (core.convertToNormalised (first + 14, 3.0f), 0.0f);
    EXPECT_EQ (core.convertToNormalised (first + 32 + 3, 0.0f), 0.0f);

    // Band 1 allows order 18; every query on a missing band, index 2 or -1, reads -1, an empty
    // name, not bypassed or a null band.
    EXPECT_EQ (core.getBandMaximumOrder (1), 18);
    EXPECT_EQ (core.getBandMaximumOrder (2), -1);
    EXPECT_EQ (core.getBandChannelMode (-1), -1);
    EXPECT_EQ (core.getBandPhaseMode (2), -1);
    EXPECT_EQ (core.getBandLinkMode (2), -1);
    EXPECT_EQ (core.getBandFilterTypeName (2), "");
    EXPECT_FALSE (core.isBandBypassed (2));
    EXPECT_EQ (core.getBand (2), nullptr);
    // Mode 1 keeps its own name, while mode 3 names the owner's first input channel in the long
    // form.
    EXPECT_EQ (core.getChannelModeDisplayName (1), "Mid");
    EXPECT_EQ (core.getChannelModeDisplayName (3), owner.getInputChannelName (0, false));
}

TEST (EqualizerCoreMapping, HostValuesReachTheBandAndReadBack)
{
    EqualizerOwner owner (2);
    auto& core = *owner.core;

    // Each case sets one slot of band 1 to a normalised value, then reads it back normalised from
    // the core and as a plain value through the host index.
    struct Case { int slot; float normalised; float plain; };
    // Frequency 0.5 gives the geometric mean of 10 Hz and 48 kHz, about 693 Hz; order 1.0 reads
    // 50, and plain order 2 is stored as (2 - 1) / 49 in the job tests; channel modes step by
    // 1/16384; slot 0 at 0.05 selects the bell checked after the loop.
    const Case cases[] = {
        { 0, 0.05f, 0.0f },   { 1, 0.5f, (float) std::exp ((std::log (10.0) + std::log (48000.0)) / 2.0) },
        { 2, 0.625f, 2.0f },  { 3, 0.75f, 24.0f }, { 4, 0.375f, 0.5f }, { 6, 0.75f, 2.0f },
        { 7, 1.0f, 50.0f },   { 8, 0.0f, 0.001f }, { 9, 1.0f, 60.0f }, { 10, 0.8f, 0.0f },
        { 14, 3.0f / 16384.0f, 3.0f }, { 15, 0.5f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slot);
        owner.bandParameter (1, c.slot)->setValueNotifyingHost (c.normalised);
        // The bypass slot stores a normalised 0.5 as 1, bypassed; every other slot keeps the value
        // it was given.
        EXPECT_NEAR (core.getBandParameter (1, c.slot), c.slot == 15 ? 1.0f : c.normalised, 1e-6f);
        EXPECT_NEAR (core.getParameterValue (core.getParameterIndex (1, c.slot)), c.plain, std::abs (c.plain) * 1e-4f + 1e-6f);
        // Writing band 1 leaves band 0 at the owner's defaults.
        EXPECT_EQ (core.getBandParameter (0, c.slot), EqualizerOwner::defaultValue (c.slot)) << "band 0 untouched";
    }

    EXPECT_EQ (core.getBandFilterType (1), 10);
    EXPECT_EQ (core.getBandFilterTypeName (1), "Standard Bell/Peak");
    EXPECT_EQ (core.getBandFilterKind (1), 3);
    // The loop left slot 15 at 0.5, stored as 1, and slot 14 at 3/16384, which is channel mode 3.
    EXPECT_TRUE (core.isBandBypassed (1));
    EXPECT_EQ (core.getBandChannelMode (1), 3);

    // An active band reads 1 on the bypass slot.
    owner.bandParameter (1, 15)->setValueNotifyingHost (0.49f);
    // 0.49 rounds down to 0, so stored value and plain value are opposites here: 0 stored, 1
    // plain.
    EXPECT_EQ (core.getParameterValue (core.getParameterIndex (1, 15)), 1.0f);
    EXPECT_EQ (core.getBandParameter (1, 15), 0.0f);

    // Slots without a value take nothing.
    core.setBandParameter (1, 5, 0.7f);
    core.setBandParameter (1, 12, 0.7f);
    // Slots 5 and 12 read 0 whatever was written to them.
    EXPECT_EQ (core.getBandParameter (1, 5), 0.0f);
    EXPECT_EQ (core.getBandParameter (1, 12), 0.0f);
    core.setBandParameter (7, 3, 1.0f); // no such band: ignored

    // A bell offers frequency, Q and gain, but no order, ripple or slope.
    EXPECT_TRUE (core.bandHasParameter (1, 1));
    EXPECT_TRUE (core.bandHasParameter (1, 2));
    EXPECT_TRUE (core.bandHasParameter (1, 3));
    EXPECT_FALSE (core.bandHasParameter (1, 8));
    // The type and bypass slots are not counted as design parameters, and a missing band has none.
    EXPECT_FALSE (core.bandHasParameter (1, 0));
    EXPECT_FALSE (core.bandHasParameter (1, 15));
    EXPECT_FALSE (core.bandHasParameter (2, 1));

    // All sixteen slots return to defaults, including the bypass and channel mode set above.
    core.resetBandToDefaults (1);

    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (core.getBandParameter (1, s), EqualizerOwner::defaultValue (s)) << "slot " << s;
}

TEST (EqualizerCoreMapping, ChannelModeDisplayNamesComeFromTheOwnersInputChannels)
{
    // Without an owner, and for the modes that name no channel, the mode's own name.
    Core lone;
    // Modes 5 to 10 name channels 3 to 8 counting from one, that is mode minus two; modes past 10
    // read unknown.
    const std::pair<int, const char*> ownNames[] = {
        { 0, "All" },        { 1, "Mid" },        { 2, "Side" },       { 3, "Left" },       { 4, "Right" },
        { 5, "Channel 3" },  { 6, "Channel 4" },  { 7, "Channel 5" },  { 8, "Channel 6" },  { 9, "Channel 7" },
        { 10, "Channel 8" }, { 11, "unknown" },   { 16384, "unknown" },
    };

    for (const auto& [mode, name] : ownNames)
        EXPECT_EQ (lone.getChannelModeDisplayName (mode), name) << "mode " << mode;

    // A 7.1 owner names channels 0 to 7 for modes 3 to 10, in the long form.
    const auto surround = juce::AudioChannelSet::create7point1();
    // 7.1 has eight input channels, so modes 3 to 10 all land on real channels, mode 3 on channel
    // 0.
    EqualizerOwner owner (1, surround);
    owner.setRateAndBufferSizeDetails (rate, block);
    owner.prepareToPlay (rate, block);
    juce::StringArray seen;

    for (int mode = 0; mode <= 11; ++mode)
    {
        SCOPED_TRACE (mode);
        const auto name = owner.core->getChannelModeDisplayName (mode);

        if (mode < 3 || mode > 10)
        {
            EXPECT_EQ (name, lone.getChannelModeDisplayName (mode));
            continue;
        }

        // Each mode from 3 to 10 names input channel mode - 3 in the long form, which differs from
        // the short form and is never empty.
        EXPECT_EQ (name, owner.getInputChannelName (mode - 3, false));
        EXPECT_NE (name, owner.getInputChannelName (mode - 3, true)) << "the short form";
        EXPECT_FALSE (name.isEmpty());
        seen.addIfNotAlreadyThere (name);
    }

    // Eight distinct names show that each of the eight modes names its own channel.
    EXPECT_EQ (seen.size(), 8);
    EXPECT_EQ (owner.core->getChannelModeDisplayName (16384), "unknown");
}

//==================================================================================================
namespace
{
/** Output of the core with one bell in the given channel mode, and of the reference band with the
    same values on the signals that mode filters, after both settled. */
struct ModeRun
{
    // Indexed by channel: what the core produced, what the reference predicts, and the untouched
    // input, kept to show the band changed something.
    std::vector<float> out[2], expected[2], input[2];
};

// The owner, with a 12 dB bell at 1 kHz in the given mode, and the reference band are both settled
// on a second of silence before eight blocks of the test signal are compared sample by sample.
ModeRun runMode (int mode)
{
    EqualizerOwner owner (2);
    setBell (owner, 0, 1000.0, 12.0, mode);
    owner.prepare();

    Band reference;
    setReferenceBell (reference, 1000.0, 12.0);

    settle ([&] (juce::AudioBuffer<float>& b) { owner.run (b); });
    settle ([&] (juce::AudioBuffer<float>& b) { reference.process (b); });

    ModeRun result;
    juce::AudioBuffer<float> input (2, block), buffer (2, block), ref (2, block);

    for (int n = 0; n < 8; ++n)
    {
        fillSignal (input, (long) n * block);
        buffer.makeCopyOf (input);
        owner.run (buffer);

        // For modes 1 and 2 the reference filters mid (l + r) / 2 and side (l - r) / 2; l = 0.4, r
        // = 0.2 gives m = 0.3, s = 0.1, decoded back as m + s = 0.4 and m - s = 0.2.
        const bool midSide = mode == 1 || mode == 2;

        for (int i = 0; i < block; ++i)
        {
            const float l = input.getSample (0, i), r = input.getSample (1, i);
            ref.setSample (0, i, midSide ? (l + r) * 0.5f : l);
            ref.setSample (1, i, midSide ? (l - r) * 0.5f : r);
        }

        // The reference filters both of its channels, so this unfiltered copy supplies the half
        // the mode leaves alone when decoding.
        juce::AudioBuffer<float> unfiltered;
        unfiltered.makeCopyOf (ref);
        reference.process (ref);

        for (int i = 0; i < block; ++i)
        {
            float e0 = input.getSample (0, i), e1 = input.getSample (1, i);

            // Modes 0 and 16384 expect both channels filtered, 3 only left, 4 only right; any
            // other mode, such as 7, expects the input unchanged.
            if (mode == 0 || mode == 16384)
            {
                e0 = ref.getSample (0, i);
                e1 = ref.getSample (1, i);
            }
            else if (mode == 3)
                e0 = ref.getSample (0, i);
            else if (mode == 4)
                e1 = ref.getSample (1, i);
            else if (midSide)
            {
                const float m = mode == 1 ? ref.getSample (0, i) : unfiltered.getSample (0, i);
                const float s = mode == 2 ? ref.getSample (1, i) : unfiltered.getSample (1, i);
                e0 = m + s;
                e1 = m - s;
            }

            result.input[0].push_back (input.getSample (0, i));
            result.input[1].push_back (input.getSample (1, i));
            result.out[0].push_back (buffer.getSample (0, i));
            result.out[1].push_back (buffer.getSample (1, i));
            result.expected[0].push_back (e0);
            result.expected[1].push_back (e1);
        }
    }

    return result;
}
} // namespace

TEST (EqualizerCoreProcessing, ChannelModesFilterTheSelectedSignals)
{
    // Mode 7 names channel 5, which a two-channel buffer lacks, and 16384 lies past the named
    // modes.
    for (const int mode : { 0, 1, 2, 3, 4, 7, 16384 })
    {
        SCOPED_TRACE (mode);
        const auto run = runMode (mode);
        double largestChange = 0.0;

        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < run.out[ch].size(); ++i)
            {
                // The core and the lone reference band must agree to within 2e-5 on every sample.
                ASSERT_NEAR (run.out[ch][i], run.expected[ch][i], 2e-5f) << "channel " << ch << " sample " << i;
                // The largest distance from the input shows whether the band did anything at all.
                largestChange = std::max (largestChange, (double) std::abs (run.out[ch][i] - run.input[ch][i]));
            }

        if (mode != 7) // channel 5 does not exist on two channels
            EXPECT_GT (largestChange, 0.05) << "the band filtered nothing";
        else
            EXPECT_EQ (largestChange, 0.0);
    }
}

TEST (EqualizerCoreProcessing, OnlyDesignedBandsAreVisited)
{
    EqualizerOwner owner (3);
    setBell (owner, 0, 1000.0, 6.0, 0);
    owner.prepare();

    juce::AudioBuffer<float> buffer (2, block);
    buffer.clear();
    owner.run (buffer);
    // With band 0 designed and bands 1 and 2 not, the scan ends after band 0: the value is one
    // past the last band it visits.
    EXPECT_EQ (owner.core->getLastActiveBand(), 1);

    // Band 2 designed too: the scan reaches it after the type change.
    setBell (owner, 2, 3000.0, 6.0, 0);
    // No new prepare is needed: the type change is picked up in the very next block.
    owner.run (buffer);
    EXPECT_EQ (owner.core->getLastActiveBand(), 3);

    // Bypassing band 2 keeps it in the scan while its kernel still filters, not after.
    owner.bandParameter (2, 15)->setValueNotifyingHost (1.0f);
    owner.run (buffer);
    // The bypassed band stays in the scan while its kernel fades out, and bandsChanged stays
    // raised so the next block scans again.
    EXPECT_EQ (owner.core->getLastActiveBand(), 3);
    EXPECT_EQ (owner.core->bandsChanged.load(), 1) << "rescanned in the next block";
    settle ([&] (juce::AudioBuffer<float>& b) { owner.run (b); });
    // A second of silence ends the fade, and band 2 drops out of the scan.
    EXPECT_EQ (owner.core->getLastActiveBand(), 1);
    EXPECT_EQ (owner.core->bandsChanged.load(), 0) << "and no longer once the fade is over";
}

TEST (EqualizerCoreProcessing, NaNOutputLeavesTheBlockAsItEnteredTheBand)
{
    EqualizerOwner owner (1);
    setBell (owner, 0, 1000.0, 12.0, 0);
    owner.prepare();
    settle ([&] (juce::AudioBuffer<float>& b) { owner.run (b); });

    juce::AudioBuffer<float> buffer (2, block), input (2, block);
    fillSignal (input, 0);
    // A NaN in the right channel at sample 10 makes the band's output unusable.
    input.setSample (1, 10, std::numeric_limits<float>::quiet_NaN());
    buffer.makeCopyOf (input);
    owner.run (buffer);

    // The band is marked failed, and the left channel leaves the block as it entered at every
    // sample other than 10.
    EXPECT_TRUE (owner.core->getBand (0)->isFailed());
    for (int i = 0; i < block; ++i)
    {
        if (i != 10)
        {
            ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i)) << i;
        }
    }

    // The next block continues the clean signal from sample 256 and clears the failed mark.
    fillSignal (buffer, block);
    owner.run (buffer);
    EXPECT_FALSE (owner.core->getBand (0)->isFailed());
}

TEST (EqualizerCoreProcessing, PairsAreConvertedOnlyBetweenConsecutiveMidAndSideBands)
{
    struct BandSetUp
    {
        int mode;
        bool secondPairEnabled = true;
    };

    struct Case
    {
        const char* name;
        int numChannels;
        std::vector<BandSetUp> bands;
        // Conversions counted over one block: toMidSide from left/right into mid/side, toLeftRight
        // back again.
        juce::int64 toMidSide, toLeftRight;
    };

    // Four channels form two pairs. Consecutive mid and side bands share one conversion each way
    // per pair. A band needing left/right in between, such as All or Left, forces a conversion
    // back before it and another for the next mid band. A pair switched off is not converted, and
    // with three channels only one pair exists.
    const Case cases[] = {
        { "mid then side: once each way per pair", 4, { { 1 }, { 2 } }, 2, 2 },
        { "mid, All, mid: back before the All band", 4, { { 1 }, { 0 }, { 1 } }, 4, 4 },
        { "side, Left, mid", 4, { { 2 }, { 3 }, { 1 } }, 4, 4 },
        { "a mid band with its second pair off", 4, { { 1, false } }, 1, 1 },
        { "a side band with the second pair off after a mid band", 4, { { 1 }, { 2, false } }, 2, 2 },
        { "All then Left: no conversion", 4, { { 0 }, { 3 } }, 0, 0 },
        { "three channels: one pair", 3, { { 1 }, { 2 } }, 1, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EqualizerOwner owner ((int) c.bands.size());

        for (size_t b = 0; b < c.bands.size(); ++b)
        {
            setBell (owner, (int) b, 500.0 * (double) (b + 1), 6.0, c.bands[b].mode);
            // Index 1 is the second pair.
            owner.core->getBand ((int) b)->setPairEnabled (1, c.bands[b].secondPairEnabled);
        }

        owner.prepare (c.numChannels);
        settle ([&] (juce::AudioBuffer<float>& b) { owner.run (b); }, c.numChannels);

        juce::AudioBuffer<float> buffer (c.numChannels, block);
        buffer.clear();
        fillSignal (buffer, 0);
        // The counters accumulate through settling, so only their difference over this one block
        // is compared.
        const auto before = owner.core->getPairConversions();
        owner.run (buffer);
        const auto after = owner.core->getPairConversions();

        EXPECT_EQ (after.toMidSide - before.toMidSide, c.toMidSide);
        EXPECT_EQ (after.toLeftRight - before.toLeftRight, c.toLeftRight);
    }
}

TEST (EqualizerCoreProcessing, ChannelModeChangeTakesEffectInTheNextBlockWithoutAKernel)
{
    EqualizerOwner owner (1);
    setBell (owner, 0, 1000.0, 12.0, 0);
    owner.prepare();
    settle ([&] (juce::AudioBuffer<float>& b) { owner.run (b); });

    auto& band = *owner.core->getBand (0);
    // Switching to mode 4, right only, queues no kernel.
    owner.bandParameter (0, 14)->setValueNotifyingHost (QxLib::Equalizer::channelModeToNormalised (4));
    EXPECT_EQ (band.kernelProcessor.pendingKernels.getNumReady(), 0);

    juce::AudioBuffer<float> buffer (2, block), input (2, block);
    fillSignal (input, 0);
    buffer.makeCopyOf (input);
    // In the very next block the left channel passes untouched bit for bit, while the right one is
    // still filtered.
    owner.run (buffer);

    for (int i = 0; i < block; ++i)
        ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i)) << i;

    EXPECT_GT (std::abs (buffer.getSample (1, 100) - input.getSample (1, 100)), 1e-4f);
}

//==================================================================================================
TEST (EqualizerCoreJobs, OrderJobSetsTheHostParameterFromAPlainValue)
{
    EqualizerOwner owner (1);
    owner.bandParameter (0, 7)->setValueNotifyingHost (QxLib::Equalizer::orderToNormalised (6.0));
    // The job takes a plain order, 2, and both the host parameter and the core end at its
    // normalised form, (2 - 1) / 49.
    Core::SetParameterAsOriginalValueNotifyingHostJob job;
    job.processor = &owner;
    job.core = owner.core.get();
    job.parameterIndex = owner.core->getParameterIndex (0, 7);
    job.value = 2.0f;
    job.perform();

    EXPECT_FLOAT_EQ (owner.bandParameter (0, 7)->getValue(), 1.0f / 49.0f);
    EXPECT_EQ (owner.core->getBandParameter (0, 7), 1.0f / 49.0f);

    // An index equal to the parameter count is one past the last, and the job then changes
    // nothing.
    job.parameterIndex = owner.getParameters().size();
    job.perform(); // past the parameters: nothing
    EXPECT_FLOAT_EQ (owner.bandParameter (0, 7)->getValue(), 1.0f / 49.0f);
}

TEST (EqualizerCoreJobs, OrderJobTakesEffectAfterItsWaitInTheAudio)
{
    EqualizerOwner owner (1);
    setBell (owner, 0, 1000.0, 6.0, 0);
    auto* order = owner.bandParameter (0, 7);
    order->setValueNotifyingHost (QxLib::Equalizer::orderToNormalised (6.0));
    const float before = order->getValue();

    // Prepared for blocks of up to 4096 samples, so a block of 2399 fits.
    owner.setRateAndBufferSizeDetails (rate, 4096);
    owner.prepareToPlay (rate, 4096);

    auto* job = new Core::SetParameterAsOriginalValueNotifyingHostJob();
    job->processor = &owner;
    job->core = owner.core.get();
    job->parameterIndex = owner.core->getParameterIndex (0, 7);
    job->value = 2.0f;
    // 0.05 s at 48 kHz is 2400 samples.
    job->samplesToWait = (int) (rate * 0.05);
    owner.addJob (job);

    juce::MidiBuffer midi;
    // 2399 samples leave the wait one sample short, so neither the host parameter nor the core
    // changes yet.
    juce::AudioBuffer<float> buffer (2, job->samplesToWait - 1);
    buffer.clear();
    owner.processBlock (buffer, midi);
    EXPECT_EQ (order->getValue(), before) << "one sample before the wait is over";
    EXPECT_EQ (owner.core->getBandParameter (0, 7), before);

    // Two more samples pass 2400, and the value lands within this block.
    juce::AudioBuffer<float> next (2, 2);
    next.clear();
    owner.processBlock (next, midi);
    EXPECT_FLOAT_EQ (order->getValue(), 1.0f / 49.0f);
    EXPECT_FLOAT_EQ (owner.core->getBandParameter (0, 7), 1.0f / 49.0f);
}

// The order control's job waits 0.05 s of audio, and a product's members, the Core among them, go
// before the processor base stops its job thread: a job still queued then must not read the Core,
// whichever way it is reached.
TEST (EqualizerCoreJobs, OrderJobQueuedWhenTheCoreGoesDoesNothing)
{
    enum class Reached
    {
        byTheJobThread,
        byPerformingTheQueue,
        byTheAudioCallbackHoldingIt
    };

    struct Case
    {
        const char* what;
        Reached how;
    };

    const Case cases[] = {
        { "the job thread, the audio having stopped", Reached::byTheJobThread },
        { "a caller that performs the queue", Reached::byPerformingTheQueue },
        { "the audio callback, which took the job before the Core went", Reached::byTheAudioCallbackHoldingIt },
    };

    const auto runSamples = [] (EqualizerOwner& owner, int n)
    {
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, block);

        for (int done = 0; done < n; done += block)
        {
            buffer.clear();
            owner.processBlock (buffer, midi);
        }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EqualizerOwner owner (1);
        owner.setRateAndBufferSizeDetails (rate, block);
        owner.prepareToPlay (rate, block);
        auto* order = owner.bandParameter (0, 7);

        auto* job = new Core::SetParameterAsOriginalValueNotifyingHostJob();
        job->processor = &owner;
        job->core = owner.core.get();
        job->parameterIndex = owner.core->getParameterIndex (0, 7);
        // Order 12, unlike the order 6 set later, so a late perform would show.
        job->value = 12.0f;
        job->samplesToWait = (int) (rate * 0.05);
        owner.addJob (job);

        if (c.how == Reached::byTheAudioCallbackHoldingIt)
        {
            // One block of 256 samples makes the audio callback take the job off the queue, its
            // 2400-sample wait far from over.
            runSamples (owner, block);
            ASSERT_EQ (owner.getNumQueuedJobs(), 0) << "the audio callback holds the job";
        }

        // As the product's destructor takes its members apart. Should the job thread have
        // performed the job before, this value, set afterwards, still shows a later perform.
        owner.core.reset();
        // Had the job written after this point, the host value would no longer equal afterTheCore.
        const float afterTheCore = QxLib::Equalizer::orderToNormalised (6.0);
        order->setValueNotifyingHost (afterTheCore);

        switch (c.how)
        {
            case Reached::byTheJobThread:
                // An empty queue means the job thread has taken the job; the lock taken just below
                // waits out a perform still running under it.
                ASSERT_TRUE (waitUntil ([&owner] { return owner.getNumQueuedJobs() == 0; })) << "the job thread never took the job";
                {
                    // It performs under this lock.
                    const juce::ScopedLock sl (owner.getCallbackLock());
                }
                break;
            case Reached::byPerformingTheQueue:
                owner.performPendingJobs();
                break;
            case Reached::byTheAudioCallbackHoldingIt:
                owner.suspendProcessing (true); // the product's hook would use the Core
                // Ten blocks of 256, 2560 samples, run past the held job's 2400-sample wait.
                runSamples (owner, (int) (rate * 0.05));
                break;
        }

        // In every case the value set after the Core went survives, and the queue ends empty.
        EXPECT_EQ (order->getValue(), afterTheCore);
        EXPECT_EQ (owner.getNumQueuedJobs(), 0);
    }
}

//==================================================================================================
TEST (EqualizerCoreConcurrency, PreparingHoldsNoBandLockWhileWaitingForTheCallbackLock)
{
    // The audio thread holds the callback lock while jobs notify host-parameter listeners, and a
    // listener on the message thread takes the band lock: preparing must not wait for the
    // callback lock with a band lock held.
    EqualizerOwner owner (2);
    // Two bells, so there are two band locks to probe.
    setBell (owner, 0, 1000.0, 6.0, 0);
    setBell (owner, 1, 3000.0, 6.0, 0);

    std::atomic<bool> holding { false }, preparing { false };
    std::atomic<int> bandLocksFree { -1 };
    // The test thread plays the message thread; its id lets the audio thread see when it is
    // blocked.
    const auto messageThread = currentThreadId();

    std::thread audio ([&]
    {
        // Held until this thread ends, so prepareToPlay cannot take it before the band locks are
        // counted.
        const juce::ScopedLock sl (owner.getCallbackLock());
        holding = true;

        while (! preparing)
            juce::Thread::yield();

        // Asleep in the kernel: the message thread now waits for the callback lock.
        EXPECT_TRUE (waitUntil ([&] { return isThreadAsleep (messageThread); }));
        // Each band lock that can be entered from this thread is free; two means prepare holds
        // neither while blocked.
        int free = 0;

        for (int b = 0; b < 2; ++b)
        {
            auto& lock = owner.core->getBand (b)->getLock();

            if (lock.tryEnter())
            {
                lock.exit();
                ++free;
            }
        }

        bandLocksFree = free;
    });

    while (! holding)
        juce::Thread::yield();

    preparing = true;
    // Returns only once the audio thread has released the callback lock.
    owner.core->prepareToPlay (rate, block, 2);
    audio.join();

    EXPECT_EQ (bandLocksFree.load(), 2);
    // The prepare still completes.
    EXPECT_EQ (owner.core->getBand (0)->getProcessingSampleRate(), rate) << "prepared after all";
}

TEST (EqualizerCoreLinearPhase, ALinearBandIsHeardDelayedThroughTheFirProcessorOnly)
{
    EqualizerOwner owner (1);
    setBell (owner, 0, 1000.0, 12.0, 0);
    owner.core->setBandPhaseMode (0, 1);
    EXPECT_EQ (owner.core->getBandPhaseMode (0), 1);
    // A FIR of 2^12 samples.
    owner.core->getRequestedFirConfiguration().sizeExponent = 12;
    owner.prepare();

    auto* fir = owner.core->getFirProcessor();
    ASSERT_NE (fir, nullptr);
    const int latency = owner.core->getLinearPhaseLatency();
    // The latency is half the active FIR length: 2048 samples for exponent 12.
    EXPECT_EQ (latency, 1 << (owner.core->getActiveFirConfiguration().sizeExponent - 1));
    // The kernel delay is 0.1 s, 4800 samples at 48 kHz.
    EXPECT_EQ (owner.core->getFirKernelDelaySamples(), (int) (rate * 0.1));

    // As the audio callback would run them: first the core's bands, then the FIR processor, under
    // the callback lock.
    const auto run = [&] (juce::AudioBuffer<float>& b)
    {
        const juce::ScopedLock sl (owner.getCallbackLock());
        owner.core->process (b, b.getNumChannels());
        fir->process (b);
    };

    // A 1 kHz sine comes out at the bell's gain; the IIR path does not filter it a second time.
    const auto out = runSine (run, 1000.0, rate, 48000);
    // One pass at 12 dB; both paths filtering would give about 24.
    EXPECT_NEAR (20.0 * std::log10 (sineAmplitude (out, 1000.0, rate, 4800) / 0.5), 12.0, 0.5);
    // The scan still reaches band 0.
    EXPECT_EQ (owner.core->getLastActiveBand(), 1);

    // An impulse comes out centred on the latency.
    settle (run);
    juce::AudioBuffer<float> buffer (2, block);
    std::vector<float> response;

    // 4 * 2048 / 256 + 1 = 33 blocks, reaching well past the centre.
    for (int n = 0; n < 4 * latency / block + 1; ++n)
    {
        buffer.clear();

        if (n == 0)
            buffer.setSample (0, 0, 1.0f);

        run (buffer);

        for (int i = 0; i < block; ++i)
            response.push_back (buffer.getSample (0, i));
    }

    const auto peak = std::max_element (response.begin(), response.end(),
                                        [] (float a, float b) { return std::abs (a) < std::abs (b); });
    // The largest magnitude lands exactly on the latency, the middle of a symmetric kernel.
    EXPECT_EQ ((int) (peak - response.begin()), latency);
}

TEST (EqualizerCoreLinearPhase, SwitchingPhaseModeIsHeardOnceWithoutAnotherEdit)
{
    EqualizerOwner owner (1);
    setBell (owner, 0, 1000.0, 12.0, 0);
    owner.core->getRequestedFirConfiguration().sizeExponent = 12;
    owner.prepare();

    auto* fir = owner.core->getFirProcessor();
    const auto run = [&] (juce::AudioBuffer<float>& b)
    {
        const juce::ScopedLock sl (owner.getCallbackLock());
        owner.core->process (b, b.getNumChannels());
        fir->process (b);
    };

    const auto gainDb = [&]
    {
        const auto out = runSine (run, 1000.0, rate, 48000);
        return 20.0 * std::log10 (sineAmplitude (out, 1000.0, rate, 4800) / 0.5);
    };

    // Minimal phase first, as the reference gain.
    EXPECT_NEAR (gainDb(), 12.0, 0.5) << "minimal phase";

    std::size_t audioThreadAllocations = 0;

    // The FIR kernels build on their own threads: run blocks until the processor has switched.
    for (const int mode : { 1, 0, 1 })
    {
        // Each switch is waited out until the FIR processor is idle before the sine is measured
        // again.
        owner.core->setBandPhaseMode (0, mode);
        ASSERT_TRUE (runUntilFirIdle (owner, audioThreadAllocations));
        EXPECT_NEAR (gainDb(), 12.0, 0.5) << "after switching to phase mode " << mode;
    }

    // Nothing in the runs between switches added to the count.
    EXPECT_EQ (audioThreadAllocations, 0u) << "while the FIR kernel was switched";
}

TEST (EqualizerCoreLinearPhase, ASwitchIsHeardAfterTheWarmUpAndOneCrossFadeWithoutWaitingForTheKernelDelay)
{
    EqualizerOwner owner (1);
    setBell (owner, 0, 1000.0, 12.0, 0);
    owner.core->getRequestedFirConfiguration().sizeExponent = 12;
    owner.prepare();

    const auto run = [&] (juce::AudioBuffer<float>& b) { owner.runWithLinearPhase (b); };
    const int latency = owner.core->getLinearPhaseLatency();
    const int crossfade = owner.core->getFirProcessor()->crossfadeLength;
    // There must be a kernel delay in force for the switch not to wait for.
    ASSERT_GT (owner.core->getFirKernelDelaySamples(), 0);
    long position = 0;

    // Each call continues the sine where the previous one stopped, so no jump in phase enters the
    // measurement.
    const auto gainAfter = [&] (int numSamples)
    {
        const auto out = runSine (run, 1000.0, rate, numSamples, 0.5f, block, 2, position);
        const double amplitude = sineAmplitude (out, 1000.0, rate, 2400, position);
        position += numSamples;
        return 20.0 * std::log10 (amplitude / 0.5);
    };

    EXPECT_NEAR (gainAfter (24000), 12.0, 0.5) << "minimal phase";

    // Both ways, the band is back at its gain once the kernel has warmed up and faded in; with the
    // kernel delay of the request path it would still be on its way.
    for (const int mode : { 1, 0 })
    {
        owner.core->setBandPhaseMode (0, mode);
        // The latency, one cross-fade, two blocks for rounding to block edges, and 2400 samples
        // for the measurement.
        const int heardBy = latency + crossfade + 2 * block + 2400;
        EXPECT_NEAR (gainAfter (heardBy), 12.0, 0.5) << "phase mode " << mode;
        EXPECT_NEAR (gainAfter (24000), 12.0, 0.5) << "phase mode " << mode << ", settled";
    }
}
