/*
 * Tests the offline players: CachedAudioBufferPlugin playing a loaded file one-shot or looped with
 * a linear or constant-power crossfade, AudioSampleBufferPlugin, the AttackReleaseAudioPlugin
 * envelope, the wrapper into a JUCE audio source and the process-information type. Files come from
 * LoadedFiles as index ramps where sample i holds (i + 1) / 4096, so every output value names the
 * file position it came from. play drives a player block by block with blocks prefilled with 99,
 * so any sample a player leaves unwritten shows up. Expected values are computed here and compared
 * exactly or within 2e-6, and one test checks that processing does not allocate.
 */
#include <gtest/gtest.h>

#include "OfflinePlayerFixture.h"
#include "audiopool/AttackReleaseAudioPlugin.h"
#include "audiopool/AudioSampleBufferPlugin.h"
#include "audiopool/CachedAudioBufferPlugin.h"
#include "support/AllocationCounter.h"

#include <cmath>

using QxLib::AttackReleaseAudioPlugin;
using QxLib::AudioSampleBufferPlugin;
using QxLib::CachedAudioBufferPlugin;
using QxLib::QxAudioPluginProcessInfomation;
using PelmoraTest::LoadedFiles;

using PelmoraTest::play;

namespace
{
// Value of ramp sample i, so x (500) is what sample 500 of a ramp file holds.
float x (int i) { return LoadedFiles::indexValue (i); }
} // namespace

TEST (CachedAudioBufferPlugin, OneShotFromARelativeStartPlaysToTheEndThenSilence)
{
    LoadedFiles files;
    auto* file = files.loadIndexRamp (1000, 1000.0);
    ASSERT_NE (file, nullptr);

    // Arguments are loop, relative start, relative end, crossfade seconds and constant power;
    // start 0.5 of 1000 samples is sample 500, where the position begins.
    CachedAudioBufferPlugin player (file, false, 0.5, 1.0, 0.0, false);
    EXPECT_EQ (player.getPosition(), 500);

    // A mono file played into two output channels, in 64-sample blocks, for 700 samples.
    const auto out = play (player, 2, 700, 64);

    // Both channels get samples 500 to 999, then zeros for the last 200, overwriting the 99
    // prefill.
    for (int i = 0; i < 700; ++i)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ (out.getSample (c, i), i < 500 ? x (500 + i) : 0.0f) << "channel " << c << " sample " << i;

    // The position stops at the end sample and progress reports complete.
    EXPECT_EQ (player.getPosition(), 1000);
    EXPECT_EQ (player.getProgress(), 1.0f);
}

TEST (CachedAudioBufferPlugin, LoopWithoutCrossfadeRepeatsTheSegmentExactly)
{
    LoadedFiles files;
    auto* file = files.loadIndexRamp (1000, 1000.0);
    ASSERT_NE (file, nullptr);

    // Loop over samples 100 to 199 with no crossfade.
    CachedAudioBufferPlugin player (file, true, 0.1, 0.2, 0.0, false);
    ASSERT_EQ (player.getStartSample(), 100);
    ASSERT_EQ (player.getEndSample(), 200);

    // A block size of 77 does not divide the 100-sample loop, so the wrap falls inside blocks.
    const auto out = play (player, 1, 1000, 77);

    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (out.getSample (0, i), x (100 + i % 100)) << i;
}

TEST (CachedAudioBufferPlugin, LoopWithStartNotBeforeEndIsSilent)
{
    LoadedFiles files;
    auto* file = files.loadIndexRamp (1000, 1000.0);
    ASSERT_NE (file, nullptr);

    // Start equals end, an empty loop: the output must be all zeros.
    CachedAudioBufferPlugin player (file, true, 0.5, 0.5, 0.0, false);
    const auto out = play (player, 1, 300, 100);
    EXPECT_EQ (out.getMagnitude (0, 300), 0.0f);
}

TEST (CachedAudioBufferPlugin, PositionsAndCrossfadeLengthAreLimited)
{
    LoadedFiles files;
    auto* file = files.loadIndexRamp (1000, 1000.0);
    ASSERT_NE (file, nullptr);
    // Start -0.5 clamps to 0, end 7.0 clamps to the file length, and a NaN crossfade gives 0
    // samples.
    CachedAudioBufferPlugin player (file, false, -0.5, 7.0, std::nan (""), false);

    EXPECT_EQ (player.getStartSample(), 0);
    EXPECT_EQ (player.getEndSample(), 1000);
    EXPECT_EQ (player.getCrossfadeSamples(), 0);

    struct Case { double relative; int position; };
    // setPosition clamps to 0..999, the last sample rather than the end sample 1000; NaN gives 0.
    for (auto c : { Case { 1.0, 999 }, Case { 2.0, 999 }, Case { -1.0, 0 }, Case { 0.25, 250 }, Case { std::nan (""), 0 } })
    {
        player.setPosition (c.relative);
        EXPECT_EQ (player.getPosition(), c.position) << c.relative;
    }

    // 0.0125 s at 1000 Hz is 12.5 samples and gives 12, so fractions are dropped.
    player.setCrossfadeSeconds (0.0125);
    EXPECT_EQ (player.getCrossfadeSamples(), 12);
    player.setCrossfadeSeconds (-1.0);
    EXPECT_EQ (player.getCrossfadeSamples(), 0);
}

// The loop end fades towards the audio just before the loop start: region [end - h, end) holds
// x + w (y - x), y the samples from start - h on.
TEST (CachedAudioBufferPlugin, CrossfadeAtTheLoopEndWeighsTowardsTheAudioBeforeTheStart)
{
    LoadedFiles files;
    auto* file = files.loadIndexRamp (1000, 1000.0);
    ASSERT_NE (file, nullptr);

    // b is the constant-power weight towards y and a the weight left on x; n rescales by 1 /
    // sqrt(a² + b²). At v = 0.5, a = b = 0.5 and n = sqrt 2.
    auto b = [] (double v) { return std::sqrt (v) / (std::sqrt (v) + std::sqrt (1.0 - v)); };
    auto n = [&] (double v)
    {
        const double a = std::sqrt (1.0 - v) / (std::sqrt (v) + std::sqrt (1.0 - v));
        return 1.0 / std::sqrt (a * a + b (v) * b (v));
    };

    struct Case { double start, end, seconds; bool constantPower; int h; };
    // First case: start 30, end 200, 0.05 s asks for 50 samples but only 30 precede the start.
    // Last case: loop 500 to 520 limits 100 samples to 20.
    const Case cases[] = {
        { 0.03, 0.2, 0.05, false, 30 },   // h limited by the start: fades towards samples 0..29
        { 0.2, 0.6, 0.1, false, 100 },
        { 0.2, 0.6, 0.1, true, 100 },     // several 32-sample segments
        { 0.5, 0.52, 0.1, true, 20 },     // h limited by the loop length
    };

    for (const auto& c : cases)
    {
        // Blocks of 37 split the region over several chunks (weights from w0 > 0). Constant-power
        // weights are interpolated per 32-sample segment of each chunk, so only whole-region
        // chunks give the segment grid checked here.
        for (int blockSize : { 1000, 37 })
        {
            if (c.constantPower && blockSize != 1000)
                continue;

            CachedAudioBufferPlugin player (file, true, c.start, c.end, c.seconds, c.constantPower);
            const int start = player.getStartSample(), end = player.getEndSample(), length = end - start;
            // Three loop passes, so the crossfade is checked on every repetition and not just the
            // first.
            const auto out = play (player, 1, 3 * length, blockSize);

            for (int i = 0; i < 3 * length; ++i)
            {
                const int k = i % length;             // offset in the loop
                const int r = k - (length - c.h);     // offset in the crossfade region
                double expected = x (start + k);

                if (r >= 0)
                {
                    const double xv = x (start + k), yv = x (start - c.h + r);

                    if (! c.constantPower)
                    {
                        // Linear weight r / h; with h = 100 and r = 50 the output is halfway
                        // between x and y.
                        expected = xv + (double) r / c.h * (yv - xv);
                    }
                    else
                    {
                        // k0 starts the 32-sample segment holding r, and s is its length; with h =
                        // 100 the segments start at 0, 32, 64 and 96, the last one 4 samples long.
                        const int k0 = r / 32 * 32, s = juce::jmin (32, c.h - k0);
                        const double p = (double) k0 / c.h, q = (double) (k0 + s) / c.h;
                        // Both weights are linearly interpolated within the segment, between their
                        // exact values at the segment's ends p and q.
                        const double bw = b (p) + (b (q) - b (p)) * (r - k0) / s;
                        const double nw = n (p) + (n (q) - n (p)) * (r - k0) / s;
                        expected = (xv + bw * (yv - xv)) * nw;
                    }
                }

                // The tolerance allows for float playback against double-precision expectations.
                ASSERT_NEAR (out.getSample (0, i), expected, 2.0e-6)
                    << "case h=" << c.h << (c.constantPower ? " constant power" : " linear")
                    << " block " << blockSize << " sample " << i;
            }
        }
    }
}

TEST (CachedAudioBufferPlugin, ConstantPowerCrossfadeRaisesTheMiddleOfTheRegion)
{
    // Two equal constant signals before and at the loop end: a linear fade keeps the level, the
    // constant-power fade lifts the middle by up to sqrt 2.
    juce::AudioBuffer<float> ones (1, 400);
    // A constant signal, so the audio before the start equals the audio at the loop end and any
    // change of level comes from the fade weights.
    juce::FloatVectorOperations::fill (ones.getWritePointer (0), 0.5f, 400);
    LoadedFiles files;
    // At 1024 Hz, 0.0625 s is 64 samples; the loop is 0.25 and 0.75 of 400, samples 100 to 300.
    auto* file = files.load (ones, 1024.0);
    ASSERT_NE (file, nullptr);

    // Loop 100..300, crossfade 64 samples: region [136, 200) of the output, its middle at 168.
    CachedAudioBufferPlugin linear (file, true, 0.25, 0.75, 0.0625, false);
    CachedAudioBufferPlugin power (file, true, 0.25, 0.75, 0.0625, true);
    ASSERT_EQ (power.getCrossfadeSamples(), 64);
    const auto a = play (linear, 1, 200, 200);
    const auto p = play (power, 1, 200, 200);

    EXPECT_NEAR (a.getSample (0, 168), 0.5f, 1.0e-6f);
    // Sample 168 is r = 32 in the region, v = 0.5 at a segment boundary, so no interpolation
    // applies and n gives exactly sqrt 2.
    EXPECT_NEAR (p.getSample (0, 168), 0.5f * std::sqrt (2.0f), 1.0e-6f);
    // 135 is just before the region and 136 is r = 0, where b is 0 and n is 1, so both stay 0.5.
    EXPECT_NEAR (p.getSample (0, 135), 0.5f, 1.0e-6f);
    EXPECT_NEAR (p.getSample (0, 136), 0.5f, 1.0e-6f);
}

TEST (CachedAudioBuffer, CreatePluginMakesAPlayerOfThisBufferAtItsStart)
{
    LoadedFiles files;
    // Two channels, each sample of channel c offset by c, so a swapped channel would show.
    auto* file = files.loadIndexRamp (1000, 1000.0, 2);
    ASSERT_NE (file, nullptr);

    struct Case { bool loop; double start, end, seconds; bool constantPower; int startSample, endSample, crossfade; };
    const Case cases[] = { { false, 0.25, 0.9, 0.0, false, 250, 900, 0 },
                           { true, 0.1, 0.4, 0.05, true, 100, 400, 50 },
                           { true, 0.2, 0.6, 0.1, false, 200, 600, 100 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.loop ? (c.constantPower ? "constant-power loop" : "linear loop") : "one-shot");
        // 0.05 s at 1000 Hz gives the 50-sample crossfade listed in the second case.
        const auto player = file->createPlugin (c.loop, c.start, c.end, c.seconds, c.constantPower);
        ASSERT_NE (player, nullptr);
        EXPECT_EQ (player->isLooping(), c.loop);
        EXPECT_EQ (player->getStartSample(), c.startSample);
        EXPECT_EQ (player->getEndSample(), c.endSample);
        EXPECT_EQ (player->getCrossfadeSamples(), c.crossfade);
        EXPECT_EQ (player->getPosition(), c.startSample);
        EXPECT_EQ (player->getNumChannels(), 2);

        // The same audio as a player made directly on the buffer with the pool's memory record.
        CachedAudioBufferPlugin direct (file, c.loop, c.start, c.end, c.seconds, c.constantPower, &files.memoryInfo);
        const auto made = play (*player, 2, 1200, 64);
        const auto expected = play (direct, 2, 1200, 64);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1200; ++i)
                ASSERT_EQ (made.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << " sample " << i;
    }
}

TEST (CachedAudioBuffer, CreatedPlayersLookAheadByTheBuffersCacheLevel)
{
    // Two parts; a read in part 0 also stamps the cache level's parts after it.
    PelmoraTest::TemporaryFolder folder;
    const auto path = folder.getFile ("two-parts.wav");
    // One sample more than a part holds, so the file splits into two parts, the second one sample
    // long.
    juce::AudioBuffer<float> samples (1, QxLib::CachedAudioBuffer::defaultPartLength + 1);
    samples.clear();
    ASSERT_TRUE (PelmoraTest::writeAudioFile (path, samples, 1000.0, PelmoraTest::FixtureFormat::wavFloat));

    for (int level : { 0, 1 })
    {
        SCOPED_TRACE (level);
        QxLib::AudioPoolMemoryInfo info;
        // The cache level is set before the buffer is built from this record.
        info.cacheLevel = level;
        QxLib::CachedAudioBuffer file (&info, 1, false, 0, 0, true);
        ASSERT_EQ (file.open (path.getFullPathName()), QxLib::audioPoolOpened);
        ASSERT_TRUE (file.loadParts (nullptr, -1, 0));

        const auto player = file.createPlugin (false, 0.0, 1.0, 0.0, false);
        // 100 samples read only part 0; part 1 gets a use stamp only at level 1.
        play (*player, 1, 100, 100);
        EXPECT_GT (file.getPart (0)->getLastUse(), 0);
        EXPECT_EQ (file.getPart (1)->getLastUse() > 0, level == 1);
    }
}

TEST (AudioSampleBufferPlugin, PlaysTheBufferOnceOnEveryChannelThenSilence)
{
    juce::AudioBuffer<float> source (1, 100);

    for (int i = 0; i < 100; ++i)
        source.setSample (0, i, x (i));

    AudioSampleBufferPlugin player (&source, 22050.0);
    EXPECT_EQ (player.getSampleRate(), 22050.0);
    EXPECT_EQ (player.getLengthInSamples(), 100);
    EXPECT_EQ (player.getNumChannels(), 1);

    // Neither call moves this player: the position stays at 0 and playback starts from the first
    // sample.
    player.setPosition (0.5);
    player.setStartPosition (0.5);
    EXPECT_EQ (player.getPosition(), 0);

    // The mono source fills both output channels, then zeros after its 100 samples.
    const auto out = play (player, 2, 150, 32);

    for (int i = 0; i < 150; ++i)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ (out.getSample (c, i), i < 100 ? x (i) : 0.0f) << i;

    EXPECT_EQ (player.getProgress(), 1.0f);
}

TEST (AudioSampleBufferPlugin, ASourceMarkedClearGivesZeros)
{
    juce::AudioBuffer<float> source (1, 10);
    source.clear();
    AudioSampleBufferPlugin player (&source, 1000.0);
    // The output blocks hold 99 before processing, so zeros show the clear source was written out,
    // not skipped.
    const auto out = play (player, 1, 20, 20);
    EXPECT_EQ (out.getMagnitude (0, 20), 0.0f);
}

TEST (AttackReleaseAudioPlugin, EnvelopeSampleBySample)
{
    struct Case
    {
        const char* name;
        int attack, release;
        int releaseAfter;     // samples processed before startRelease (-1: never)
        std::vector<float> expected;
        int finalState;
    };

    const Case cases[] = {
        { "attack 4", 4, 0, -1, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f }, 200 },
        { "release 4 from sustain", 0, 4, 2, { 1.0f, 1.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f }, 600 },
        { "release 0 silences at once", 0, 0, 3, { 1.0f, 1.0f, 1.0f, 0.0f, 0.0f }, 600 },
        // Released during the attack: each block starts from the attack level P / A reached so far.
        { "release during the attack", 4, 2, 2,
          { 0.0f, 0.25f, 0.5f, 0.375f, 0.0f, 0.0f }, 600 },
    };

    for (const auto& c : cases)
    {
        AttackReleaseAudioPlugin envelope (c.attack, c.release);
        const int total = (int) c.expected.size();
        std::vector<float> got;

        // One sample per call, so that startRelease falls exactly where the case says; then the
        // same envelope once more in a single block to see block processing agree.
        for (int i = 0; i < total; ++i)
        {
            // The release is requested before the sample with index releaseAfter is processed.
            if (i == c.releaseAfter)
                envelope.startRelease();

            juce::AudioBuffer<float> one (1, 1);
            one.setSample (0, 0, 1.0f);
            QxAudioPluginProcessInfomation info (0, 1, &one, &one);
            envelope.process (info);
            got.push_back (one.getSample (0, 0));
        }

        EXPECT_EQ (got, c.expected) << c.name;
        EXPECT_EQ (envelope.getState(), c.finalState) << c.name;
        // The position counts every processed sample, including those after the envelope has
        // finished.
        EXPECT_EQ (envelope.getPosition(), total) << c.name;
    }
}

TEST (AttackReleaseAudioPlugin, ReleaseStateByReleaseLength)
{
    struct Case { int release; int stateAfterRelease; };
    // A zero release length gives the same state as the finished cases above, while -5 and 7 give
    // another.
    for (const auto& c : { Case { 0, 600 }, Case { -5, 500 }, Case { 7, 500 } })
    {
        AttackReleaseAudioPlugin envelope (4, c.release);
        EXPECT_EQ (envelope.getState(), 100);
        EXPECT_FALSE (envelope.isReleasingOrDone()) << "attack";

        juce::AudioBuffer<float> block (1, 8);
        block.clear();
        QxAudioPluginProcessInfomation info (0, 8, &block, &block);
        envelope.process (info);
        EXPECT_EQ (envelope.getState(), 200);
        EXPECT_FALSE (envelope.isReleasingOrDone()) << "sustain";

        envelope.startRelease();
        EXPECT_EQ (envelope.getState(), c.stateAfterRelease) << "release length " << c.release;
        EXPECT_TRUE (envelope.isReleasingOrDone());
        // startRelease changes the state only, not the sample position.
        EXPECT_EQ (envelope.getPosition(), 8) << "nothing else changes";
    }

    // Released before any processing with attack 0; four samples outlast the two-sample release.
    AttackReleaseAudioPlugin done (0, 2);
    done.startRelease();
    juce::AudioBuffer<float> block (1, 4);
    QxAudioPluginProcessInfomation info (0, 4, &block, &block);
    done.process (info);
    EXPECT_EQ (done.getState(), 600);
    EXPECT_TRUE (done.isReleasingOrDone());
}

TEST (AttackReleaseAudioPlugin, BlocksAndChannelsSeeTheSameEnvelope)
{
    // Attack 6 and release 5 over four 4-sample blocks, released at sample 8.
    AttackReleaseAudioPlugin envelope (6, 5);
    juce::AudioBuffer<float> block (2, 4);
    std::vector<float> got[2];

    for (int b = 0; b < 4; ++b)
    {
        if (b == 2)
            envelope.startRelease();

        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), c == 0 ? 1.0f : -2.0f, 4);

        QxAudioPluginProcessInfomation info (0, 4, &block, &block);
        envelope.process (info);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4; ++i)
                got[c].push_back (block.getSample (c, i));
    }

    // Attack 0..5/6, sustain, release from block 2 over 5 samples, then finished.
    const std::vector<float> expected { 0.0f, 1.0f / 6, 2.0f / 6, 3.0f / 6, 4.0f / 6, 5.0f / 6, 1.0f, 1.0f,
                                        1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f, 0.0f };

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (got[0][i], expected[i], 1.0e-6f) << i;
        EXPECT_NEAR (got[1][i], -2.0f * expected[i], 1.0e-6f) << i;
    }

    EXPECT_TRUE (envelope.isFinished());
}

TEST (QxAudioPluginToAudioSourceWrapper, ProcessesTheChannelInfoRangeInPlace)
{
    juce::AudioBuffer<float> source (1, 10);

    for (int i = 0; i < 10; ++i)
        source.setSample (0, i, x (i));

    juce::AudioBuffer<float> target (1, 20);
    target.clear();
    // clear() marked the buffer as silent; setNotClear marks it as holding the 5.0 values written
    // next.
    target.setNotClear();
    juce::FloatVectorOperations::fill (target.getWritePointer (0), 5.0f, 20);

    // true gives the wrapper ownership of the new plugin.
    QxLib::QxAudioPluginToAudioSourceWrapper wrapper (new AudioSampleBufferPlugin (&source, 1000.0), true);
    wrapper.prepareToPlay (512, 1000.0);
    // Only samples 4 to 11 are processed; they receive source samples 0 to 7 and the 5.0 outside
    // stays untouched.
    wrapper.getNextAudioBlock (juce::AudioSourceChannelInfo (&target, 4, 8));

    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (target.getSample (0, i), i < 4 || i >= 12 ? 5.0f : x (i - 4)) << i;
}

TEST (OfflinePlayers, ProcessWithoutAllocating)
{
    LoadedFiles files;
    auto* file = files.loadIndexRamp (5000, 1000.0, 2);
    ASSERT_NE (file, nullptr);

    CachedAudioBufferPlugin oneShot (file, false, 0.0, 1.0, 0.0, false);
    CachedAudioBufferPlugin linear (file, true, 0.2, 0.8, 0.3, false);
    CachedAudioBufferPlugin power (file, true, 0.2, 0.8, 0.3, true);
    juce::AudioBuffer<float> clickLike (1, 300);
    clickLike.clear();
    AudioSampleBufferPlugin buffered (&clickLike, 1000.0);
    AttackReleaseAudioPlugin envelope (100, 100);
    juce::AudioBuffer<float> block (2, 512);

    // Counts allocations from here on; every player and buffer above is already built.
    PelmoraTest::ScopedAllocationCounter counter;

    for (int round = 0; round < 20; ++round)
    {
        // Releasing halfway makes the envelope's release path run under the counter too.
        if (round == 10)
            envelope.startRelease();

        // All five players process the same block in place, one after another.
        QxAudioPluginProcessInfomation info (0, 512, &block, &block);

        for (QxLib::QxAudioPlugin* p : std::initializer_list<QxLib::QxAudioPlugin*> { &oneShot, &linear, &power, &buffered, &envelope })
            p->process (info);
    }

    EXPECT_EQ (counter.getCount(), 0u);
}

TEST (OfflinePlayers, TypeNamesAndProcessInformation)
{
    LoadedFiles files;
    auto* file = files.loadIndexRamp (10, 1000.0);
    ASSERT_NE (file, nullptr);
    juce::AudioBuffer<float> two (2, 8), three (3, 16);

    EXPECT_EQ (CachedAudioBufferPlugin (file, false, 0, 1, 0, false).getTypeName().toString(), "CachedAudioBufferPlugin");
    EXPECT_EQ (AudioSampleBufferPlugin (&two, 1.0).getTypeName().toString(), "AudioSampleBufferPlugin");
    EXPECT_EQ (AttackReleaseAudioPlugin (0, 0).getTypeName().toString(), "AttackReleaseAudioPlugin");

    QxAudioPluginProcessInfomation info (4, 12, &two, &three);
    // The channel count comes from the first buffer, 2, not the second with 3.
    EXPECT_EQ (info.getNumChannels(), 2);
    EXPECT_TRUE (info.isValid());
    // Start 8 with 9 samples, a negative start and a null second buffer are each refused.
    EXPECT_FALSE (QxAudioPluginProcessInfomation (8, 9, &two, &three).isValid());
    EXPECT_FALSE (QxAudioPluginProcessInfomation (-1, 4, &two, &three).isValid());
    EXPECT_FALSE (QxAudioPluginProcessInfomation (0, 4, &two, nullptr).isValid());
    EXPECT_EQ (info.toChannelInfo().buffer, &two);
    // The channel info uses the first buffer and keeps the start sample of 4.
    EXPECT_EQ (info.toChannelInfo().startSample, 4);
}
