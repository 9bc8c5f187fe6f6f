#include <gtest/gtest.h>

#include "AudioFileFixtures.h"
#include "OfflinePlayerFixture.h"
#include "audiopool/AudioPool.h"
#include "audiopool/AudioPoolMemoryInfo.h"
#include "audiopool/AudioPoolPlayItem.h"
#include "audiopool/AudioSampleBufferQx.h"
#include "audiopool/CachedAudioBufferPlugin.h"
#include "audiopool/MetroNomeClick.h"
#include "audiopool/PlayPlanAction.h"
#include "support/TimeLimits.h"

#include <cmath>

using namespace QxLib;
using PelmoraTest::FixtureFormat;

namespace
{
constexpr juce::int64 limit64MiB = 67108864;
constexpr int B = AudioPool::renderBlockSize;

float x (int i) { return PelmoraTest::LoadedFiles::indexValue (i); }

class OfflineRenderTest : public ::testing::Test
{
protected:
    /** Writes the samples as a float WAV and adds it to the pool, loaded whole; returns its id. */
    int addFile (const juce::AudioBuffer<float>& samples, double sampleRate)
    {
        const auto file = folder.getFile ("file" + juce::String (++files) + ".wav");
        EXPECT_TRUE (PelmoraTest::writeAudioFile (file, samples, sampleRate, FixtureFormat::wavFloat));
        int status = 0;
        const int id = pool.addFile (file.getFullPathName(), status);
        pool.reloadItems ({});
        EXPECT_EQ (status, 2);
        return id;
    }

    /** A mono file whose sample i is (i + 1) / 4096. */
    int addIndexRamp (int numSamples, double sampleRate)
    {
        juce::AudioBuffer<float> samples (1, numSamples);

        for (int i = 0; i < numSamples; ++i)
            samples.setSample (0, i, x (i));

        return addFile (samples, sampleRate);
    }

    /** What a dropped file gets, routed from file channel source to kernel channel. */
    static PlayPlanAction playFile (int id, int kernelChannel, int source = 0)
    {
        PlayPlanAction a (id, ScaleValue(), 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, ChannelMixerArray<float> (0.0f), 0.0, 1.0,
                          source, MetroNomeInfo(), 0.0, {}, MidiNote(), 0.0);
        a.gains.set (source, kernelChannel, 1.0f);
        return a;
    }

    std::unique_ptr<AudioSampleBufferQx> render (double sampleRate, juce::int64 limit = limit64MiB)
    {
        truncated = true;
        return pool.renderPlayPlan (sampleRate, limit, truncated);
    }

    void queue (const PlayPlanAction& a, double sampleRate, int channel = 0)
    {
        pool.addPlayAction (Trigger (channel, Trigger::ImpulseChannelTriggerType), a, sampleRate);
    }

    PelmoraTest::TemporaryFolder folder;
    AudioPoolMemoryInfo info;
    AudioPool pool { &info };
    bool truncated = false;
    int files = 0;
};
} // namespace

TEST_F (OfflineRenderTest, OneShotFileIsCopiedBitForBitIntoBlocksOf16384)
{
    // Defaults: low cut 0 and high cut 1 (both off), no envelope, unity gain, same rate.
    const int id = addIndexRamp (48000, 48000.0);
    queue (playFile (id, 2), 48000.0);
    const auto kernel = render (48000.0);

    ASSERT_NE (kernel, nullptr);
    EXPECT_FALSE (truncated);
    EXPECT_EQ (kernel->getNumChannels(), 3);
    EXPECT_EQ (kernel->getNumSamples(), 3 * B);
    EXPECT_EQ (kernel->getSampleRate(), 48000.0);
    EXPECT_EQ (pool.getNumPlayItems(), 0);

    // The resampler reads 3 samples ahead of its output: the source reaches its end sample when
    // the output is at 47997, and the item stops there.
    const auto& k = kernel->getBuffer();

    for (int i = 0; i < 3 * B; ++i)
        ASSERT_EQ (k.getSample (2, i), i < 47997 ? x (i) : 0.0f) << i;

    EXPECT_EQ (k.getMagnitude (0, 0, 3 * B) + k.getMagnitude (1, 0, 3 * B), 0.0f);
}

TEST_F (OfflineRenderTest, NoPlayItemsOrNoKernelChannelRenderNothing)
{
    EXPECT_EQ (render (48000.0), nullptr);
    EXPECT_FALSE (truncated);

    // An item without a source and without gains would never finish: nothing to render into.
    queue (PlayPlanAction(), 48000.0);
    EXPECT_EQ (render (48000.0), nullptr);
    EXPECT_EQ (pool.getNumPlayItems(), 0);
}

TEST_F (OfflineRenderTest, FileChannelsAreRoutedThroughTheGainMatrix)
{
    juce::AudioBuffer<float> stereo (2, 1000);

    for (int i = 0; i < 1000; ++i)
    {
        stereo.setSample (0, i, x (i));
        stereo.setSample (1, i, -x (i));
    }

    const int id = addFile (stereo, 44100.0);
    queue (playFile (id, 3, 1), 44100.0, 3);
    queue (playFile (id, 1, 0), 44100.0, 1);
    const auto kernel = render (44100.0);

    ASSERT_NE (kernel, nullptr);
    ASSERT_EQ (kernel->getNumChannels(), 4);
    EXPECT_EQ (kernel->getBuffer().getSample (3, 10), -x (10));
    EXPECT_EQ (kernel->getBuffer().getSample (1, 10), x (10));
    EXPECT_EQ (kernel->getBuffer().getMagnitude (0, 0, B) + kernel->getBuffer().getMagnitude (2, 0, B), 0.0f);
}

TEST_F (OfflineRenderTest, ResamplingRatioAndPitchLimits)
{
    PelmoraTest::LoadedFiles files;
    auto* file = files.loadIndexRamp (4800, 48000.0);
    ASSERT_NE (file, nullptr);

    struct Case { double renderRate, pitch, clampedPitch, ratio; };
    const Case cases[] = {
        { 96000.0, 1.0, 1.0, 0.5 },
        { 48000.0, 0.0, (double) 0.01f, (double) 0.01f },
        { 48000.0, -3.0, (double) 0.01f, (double) 0.01f },
        { 48000.0, 50.0, 20.0, 20.0 },
        { 24000.0, 2.0, 2.0, 4.0 },
    };

    for (const auto& c : cases)
    {
        AudioPool::PlayItem::Settings s;
        s.sampleRate = c.renderRate;
        s.pitch = c.pitch;
        AudioPool::PlayItem item (s, std::make_unique<CachedAudioBufferPlugin> (file, false, 0.0, 1.0, 0.0, false));
        EXPECT_EQ (item.getPitch(), c.clampedPitch) << c.pitch;
        EXPECT_DOUBLE_EQ (item.getResamplingRatio(), c.ratio) << c.pitch;
    }
}

TEST_F (OfflineRenderTest, RenderingAtTwiceTheRateLastsTwiceAsLong)
{
    const int id = addIndexRamp (48000, 48000.0);
    queue (playFile (id, 0), 96000.0);
    const auto kernel = render (96000.0);

    ASSERT_NE (kernel, nullptr);
    EXPECT_EQ (kernel->getNumSamples(), 6 * B);

    // Every second output sample is a file sample, the ones between are interpolated; the file
    // plays to its end (the resampler reads 3 source samples ahead).
    const auto& k = kernel->getBuffer();
    EXPECT_NEAR (k.getSample (0, 2000), x (1000), 1.0e-4f);
    EXPECT_NEAR (k.getSample (0, 2001), 0.5f * (x (1000) + x (1001)), 1.0e-4f);
    EXPECT_NEAR (k.getSample (0, 90000), x (45000), 1.0e-3f);
    EXPECT_NEAR (k.getSample (0, 95990), x (47995), 1.0e-3f);
    EXPECT_EQ (k.getMagnitude (0, 95994, 6 * B - 95994), 0.0f);
}

TEST_F (OfflineRenderTest, PreDelayRendersZerosFirst)
{
    const int id = addIndexRamp (48000, 48000.0);
    auto a = playFile (id, 0);
    a.preDelay = 0.5;
    queue (a, 48000.0);
    const auto kernel = render (48000.0);

    ASSERT_NE (kernel, nullptr);
    const auto& k = kernel->getBuffer();
    EXPECT_EQ (k.getMagnitude (0, 0, 24000), 0.0f);

    for (int i = 24000; i < 71997; ++i)
        ASSERT_EQ (k.getSample (0, i), x (i - 24000)) << i;
}

TEST_F (OfflineRenderTest, EndPositionStopsTheItemWithOrWithoutRelease)
{
    const int id = addIndexRamp (48000, 48000.0);

    // The resampler reads 3 samples ahead of its output, so the source reaches the end sample
    // 24000 when the output is at 23997.
    const int stop = 23997;

    for (double release : { 0.0, 0.1 })
    {
        auto a = playFile (id, 0);
        a.endPosition = 0.5;
        a.releaseTime = release;
        queue (a, 48000.0);
        const auto kernel = render (48000.0);

        ASSERT_NE (kernel, nullptr);
        EXPECT_EQ (kernel->getNumSamples(), 2 * B) << "the item finished in the second block";
        const auto& k = kernel->getBuffer();
        const int fade = (int) (48000 * release);

        for (int i = 0; i < 2 * B; ++i)
        {
            float expected = 0.0f;

            if (i < stop)
                expected = x (i);
            else if (i < stop + fade)
                expected = (1.0f - (float) (i - stop) / (float) fade) * x (i);

            ASSERT_NEAR (k.getSample (0, i), expected, 1.0e-6f) << "release " << release << " sample " << i;
        }
    }
}

TEST_F (OfflineRenderTest, CutsHaveTheirMinus3dBPointOnASweptSine)
{
    // A 4-second exponential sweep 100 Hz -> 2 kHz at 48 kHz; level per 1920-sample window against
    // the window's centre frequency. Value 0.5 maps to 437.19 Hz.
    constexpr double rate = 48000.0, f0 = 100.0, f1 = 2000.0;
    constexpr int n = 4 * 48000, window = 1920;
    const double k = std::log (f1 / f0) / n;
    juce::AudioBuffer<float> sweep (1, n);

    for (int i = 0; i < n; ++i)
        sweep.setSample (0, i, (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * f0 / rate * (std::exp (k * i) - 1.0) / k)));

    const int id = addFile (sweep, rate);
    const double expected = std::pow (192000.99166666667, 0.5) - 1.0 + 1.0 / 120.0;
    EXPECT_NEAR (expected, 437.19, 0.01);

    struct Case { const char* name; double lowCut, highCut; bool levelRisesWithFrequency; };
    const Case cases[] = { { "high cut 0.5", 0.0, 0.5, false }, { "low cut 0.5", 0.5, 1.0, true } };

    for (const auto& c : cases)
    {
        auto a = playFile (id, 0);
        a.highPassFrequency = c.lowCut;
        a.lowPassFrequency = c.highCut;
        queue (a, rate);
        const auto kernel = render (rate);
        ASSERT_NE (kernel, nullptr);

        double crossing = 0.0;
        double previousRatio = -1.0, previousFrequency = 0.0;

        for (int w = window; w + window <= n - window; w += window)
        {
            const double ratio = kernel->getBuffer().getRMSLevel (0, w, window) / sweep.getRMSLevel (0, w, window);
            const double frequency = f0 * std::exp (k * (w + window / 2));
            const double target = std::sqrt (0.5);

            if (previousRatio >= 0.0 && (previousRatio - target) * (ratio - target) <= 0.0 && crossing == 0.0)
                crossing = previousFrequency + (frequency - previousFrequency) * (target - previousRatio) / (ratio - previousRatio);

            if (w > 2 * window && w < n - 4 * window)
            {
                if (c.levelRisesWithFrequency)
                    EXPECT_GE (ratio, previousRatio - 0.06) << c.name << " at " << frequency;
                else
                    EXPECT_LE (ratio, previousRatio + 0.06) << c.name << " at " << frequency;
            }

            previousRatio = ratio;
            previousFrequency = frequency;
        }

        EXPECT_NEAR (crossing, expected, expected * 0.03) << c.name;
    }
}

TEST_F (OfflineRenderTest, PanScalesTheFirstOrSecondReceivingChannel)
{
    const int id = addIndexRamp (1000, 48000.0);

    struct Case { double pan; std::vector<int> channels; std::vector<float> gains; };
    const Case cases[] = {
        { 0.5, { 4 }, { 0.5f } },               // first receiving channel, pan index 0
        { 0.5, { 2, 3 }, { 0.5f, 1.0f } },
        { -0.5, { 2, 3 }, { 1.0f, 0.5f } },     // second receiving channel, pan index 1
        { -0.25, { 4 }, { 1.0f } },
    };

    for (const auto& c : cases)
    {
        auto a = playFile (id, c.channels.front());

        for (auto channel : c.channels)
            a.gains.set (0, channel, 1.0f);

        a.pan = c.pan;
        queue (a, 48000.0);
        const auto kernel = render (48000.0);
        ASSERT_NE (kernel, nullptr);

        for (size_t i = 0; i < c.channels.size(); ++i)
            EXPECT_FLOAT_EQ (kernel->getBuffer().getSample (c.channels[i], 500), c.gains[i] * x (500))
                << "pan " << c.pan << " channel " << c.channels[i];
    }
}

TEST_F (OfflineRenderTest, VolumeGivesTheGainAndOffSilences)
{
    const int id = addIndexRamp (1000, 48000.0);
    auto a = playFile (id, 0);
    a.volume = ScaleValue::fromDouble (-6.0);
    auto b = playFile (id, 1);
    b.volume = ScaleValue::minusInfinityValue();
    queue (a, 48000.0);
    queue (b, 48000.0);
    const auto kernel = render (48000.0);

    ASSERT_NE (kernel, nullptr);
    EXPECT_FLOAT_EQ (kernel->getBuffer().getSample (0, 100), (float) std::pow (10.0, -6.0 / 20.0) * x (100));
    EXPECT_EQ (kernel->getBuffer().getMagnitude (1, 0, B), 0.0f);
}

TEST_F (OfflineRenderTest, TheMemoryLimitCutsTheKernelAtTheLastWholeBlock)
{
    // Items without a source never finish: only the limit ends the render.
    struct Case { int channels; juce::int64 limit; int blocks; };
    const Case cases[] = {
        { 25, limit64MiB, 40 },
        { 200, limit64MiB, 5 },
        { 25, 25 * B * 4 - 1, 0 },
    };

    for (const auto& c : cases)
    {
        PlayPlanAction a;
        a.gains.set (0, c.channels - 1, 1.0f);
        queue (a, 48000.0);
        const auto kernel = render (48000.0, c.limit);

        EXPECT_TRUE (truncated);
        EXPECT_EQ (pool.getNumPlayItems(), 0);

        if (c.blocks == 0)
        {
            EXPECT_EQ (kernel, nullptr);
            continue;
        }

        ASSERT_NE (kernel, nullptr);
        EXPECT_EQ (kernel->getNumChannels(), c.channels);
        EXPECT_EQ (kernel->getNumSamples(), c.blocks * B);
        EXPECT_LE (kernel->getSizeInBytes(), c.limit);
    }
}

TEST_F (OfflineRenderTest, ALoopPlaysUntilTheLimit)
{
    const int id = addIndexRamp (1000, 48000.0);
    auto a = playFile (id, 0);
    a.playMode = 3;
    a.startPosition = 0.1;
    a.endPosition = 0.2;
    queue (a, 48000.0);
    const auto kernel = render (48000.0, 4 * B * 4);

    ASSERT_NE (kernel, nullptr);
    EXPECT_TRUE (truncated);
    EXPECT_EQ (kernel->getNumSamples(), 4 * B);

    for (int i = 0; i < 4 * B; ++i)
        ASSERT_EQ (kernel->getBuffer().getSample (0, i), x (100 + i % 100)) << i;
}

TEST_F (OfflineRenderTest, FilesPlayExactlyAsThePlayerOfTheirBufferAtTheSameRate)
{
    const int id = addIndexRamp (48000, 48000.0);
    auto* buffer = pool.getItemById (id) != nullptr ? &pool.getItemById (id)->getBuffer() : nullptr;
    ASSERT_NE (buffer, nullptr);

    struct Case { const char* name; int playMode; double start, end, crossfade; int compared; };
    // The one-shot item stops 3 samples before its end (the resampler's look-ahead). A linear fade
    // is the same in any chunking; constant-power weights follow the chunks that the resampler
    // asks for, so that form is compared at the player (createPlugin) instead.
    const Case cases[] = { { "one-shot", 5, 0.25, 0.9, 0.0, 31197 },
                           { "linear loop", 4, 0.2, 0.5, 0.02, 2 * B },
                           { "linear loop, crossfade limited by the start", 3, 0.01, 0.3, 0.1, 2 * B } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto a = playFile (id, 0);
        a.playMode = c.playMode;
        a.startPosition = c.start;
        a.endPosition = c.end;
        a.xFadeTime = c.crossfade;
        a.xFadeConstantPower = false;
        queue (a, 48000.0);
        const auto kernel = render (48000.0, 2 * B * 4);
        ASSERT_NE (kernel, nullptr);

        const bool loop = c.playMode == 3 || c.playMode == 4;
        CachedAudioBufferPlugin player (buffer, loop, c.start, c.end, c.crossfade, false, &info);
        const auto expected = PelmoraTest::play (player, 1, c.compared, 1000);

        for (int i = 0; i < c.compared; ++i)
            ASSERT_EQ (kernel->getBuffer().getSample (0, i), expected.getSample (0, i)) << i;
    }
}

TEST_F (OfflineRenderTest, ARenderAskedToStopHandsOverNoKernel)
{
    const int id = addIndexRamp (48000, 48000.0);
    queue (playFile (id, 0), 48000.0);

    struct Renderer : juce::Thread
    {
        explicit Renderer (AudioPool& p) : juce::Thread ("CCalc"), pool (p) {}

        void run() override
        {
            signalThreadShouldExit();
            result = pool.renderPlayPlan (48000.0, limit64MiB, truncated);
            done = true;
        }

        AudioPool& pool;
        std::unique_ptr<AudioSampleBufferQx> result;
        bool truncated = true;
        std::atomic<bool> done { false };
    } renderer (pool);

    renderer.startThread();
    ASSERT_TRUE (renderer.waitForThreadToExit (PelmoraTest::blockedAfterMilliseconds));
    EXPECT_TRUE (renderer.done);
    EXPECT_EQ (renderer.result, nullptr);
    EXPECT_FALSE (renderer.truncated);
    EXPECT_EQ (pool.getNumPlayItems(), 0);
}

TEST_F (OfflineRenderTest, MetronomeClicksEveryBeatWithTheHighClickEveryBar)
{
    // A silent 4-second item at 48 kHz with the click track on: 120 bpm, bar 4, beat 4.
    // The kernel's width is fixed by the queued items: the file's channel 1 makes room for both
    // click channels.
    juce::AudioBuffer<float> silence (1, 4 * 48000);
    silence.clear();
    const int id = addFile (silence, 48000.0);
    auto a = playFile (id, 1);
    a.metronome.on = true;
    queue (a, 48000.0);
    const auto kernel = render (48000.0);

    ASSERT_NE (kernel, nullptr);
    const auto& k = kernel->getBuffer();
    ASSERT_EQ (k.getNumChannels(), 2);   // mixConfig row 0 = [1, 1]

    // The high click peaks at its sample 127, the low one at 114 (22050 Hz), resampled to 48 kHz.
    const float highPeak = std::abs (ClaveHighClick::getInstance()->getBuffer().getSample (0, 127));
    const float lowPeak = 0.7f * std::abs (ClaveLowClick::getInstance()->getBuffer().getSample (0, 114));

    for (int beat = 0; beat < 8; ++beat)
    {
        const int from = beat * 24000;
        const int to = juce::jmin (from + 24000, k.getNumSamples());
        int peakAt = from;

        for (int i = from; i < to; ++i)
            if (std::abs (k.getSample (0, i)) > std::abs (k.getSample (0, peakAt)))
                peakAt = i;

        const bool high = beat % 4 == 0;
        const int expectedAt = from + (int) std::round ((high ? 127 : 114) * 48000.0 / 22050.0);
        EXPECT_NEAR (peakAt, expectedAt, 8) << "beat " << beat;
        EXPECT_NEAR (std::abs (k.getSample (0, peakAt)), high ? highPeak : lowPeak, 0.05f) << "beat " << beat;

        // A click has decayed below -60 dB after about 8800 samples at 48 kHz; nothing else
        // sounds until the next beat.
        EXPECT_LT (k.getMagnitude (0, from + 12000, 23990 - 12000), 0.001f) << "beat " << beat;
    }

    EXPECT_LT (k.getMagnitude (0, 8 * 24000 - 10, k.getNumSamples() - 8 * 24000 + 10), 0.001f) << "no ninth click";

    for (int i = 0; i < k.getNumSamples(); ++i)
        ASSERT_EQ (k.getSample (1, i), k.getSample (0, i)) << i;
}

TEST_F (OfflineRenderTest, UnusableClickTimingQueuesNoClicks)
{
    juce::AudioBuffer<float> silence (1, 48000);
    silence.clear();
    const int id = addFile (silence, 48000.0);

    struct Case { const char* name; int bar, beat; double bpm; };
    const Case cases[] = { { "bar 0", 0, 4, 120.0 }, { "beat 0", 4, 0, 120.0 }, { "bpm 0", 4, 4, 0.0 },
                           { "bpm 1e12", 4, 4, 1.0e12 }, { "bpm NaN", 4, 4, std::nan ("") } };

    for (const auto& c : cases)
    {
        auto a = playFile (id, 1);
        a.metronome.on = true;
        a.metronome.bar = c.bar;
        a.metronome.beat = c.beat;
        a.metronome.bpm = c.bpm;
        queue (a, 48000.0);
        const auto kernel = render (48000.0);

        ASSERT_NE (kernel, nullptr) << c.name;
        EXPECT_EQ (kernel->getNumSamples(), 3 * B) << c.name;
        EXPECT_EQ (kernel->getBuffer().getMagnitude (0, 0, 3 * B), 0.0f) << c.name;
    }
}
