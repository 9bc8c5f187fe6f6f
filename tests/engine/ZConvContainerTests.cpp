#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "engine/ZConvContainer.h"
#include "support/AllocationCounter.h"
#include "support/TimeLimits.h"

using QxLib::ConvolutionBuildData;
using QxLib::ZConvContainer;

namespace
{
/** A generator whose build is described by a function; counts its calls. */
struct TestGenerator : QxLib::ConvBufferGenerator
{
    std::function<void (ConvolutionBuildData&)> fill;
    std::atomic<int> generated { 0 }, finished { 0 };

    void generate (ConvolutionBuildData& data) override
    {
        ++generated;

        if (fill)
            fill (data);
    }

    void generationFinished() override { ++finished; }
};

/** Unit impulses (or a scaled impulse at a delay) for every impulse channel. */
std::unique_ptr<juce::AudioBuffer<float>> impulseKernel (int channels, int length, float gain = 1.0f, int delay = 0)
{
    auto kernel = std::make_unique<juce::AudioBuffer<float>> (channels, length);
    kernel->clear();

    for (int ch = 0; ch < channels; ++ch)
        kernel->setSample (ch, delay, gain);

    return kernel;
}

/** Routes (input, impulse, output) triples with unit-impulse kernels for 8 host channels. */
std::function<void (ConvolutionBuildData&)> routes (std::vector<std::array<int, 3>> cells, int blockSize = 64,
                                                     int hostChannels = 8, int kernelChannels = 8)
{
    return [=] (ConvolutionBuildData& data)
    {
        for (auto& c : cells)
            data.parameter.matrix.set (c[0], c[1], c[2]);

        data.blockSize = blockSize;
        data.numInputs = hostChannels;
        data.numOutputs = hostChannels;
        data.kernel = impulseKernel (kernelChannels, 256);
    };
}

juce::AudioBuffer<float> distinctSignals (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, (float) (ch + 1) * 0.01f + 0.001f * (float) (i % 17));

    return buffer;
}

/** A container with the builder thread stopped, so that tests drive rebuilds themselves. */
struct ContainerFixture : ::testing::Test
{
    ContainerFixture()
    {
        container.stopBuilder();
        container.setGenerator (&generator);
        container.prepareWorkBuffers (512, 16);
    }

    void process (juce::AudioBuffer<float>& buffer, float wet, float dry, float prevWet, float prevDry, int ins = 8, int outs = 8)
    {
        container.processBlock (buffer, wet, dry, prevWet, prevDry, ins, outs);
    }

    ZConvContainer container;
    TestGenerator generator;
};
} // namespace

//==============================================================================
namespace
{
struct Tracked
{
    explicit Tracked (int idIn, std::vector<std::pair<int, std::thread::id>>& logIn) : id (idIn), log (logIn) {}
    ~Tracked() { log.emplace_back (id, std::this_thread::get_id()); }

    int id;
    std::vector<std::pair<int, std::thread::id>>& log;
};
} // namespace

TEST (RealtimeObjectExchange, ThirdPushWaitsAsPendingAndWinsTheNextUpdate)
{
    std::vector<std::pair<int, std::thread::id>> deleted;
    {
        QxLib::RealtimeObjectExchange<Tracked> exchange;
        exchange.push (new Tracked (1, deleted));
        exchange.push (new Tracked (2, deleted));
        exchange.push (new Tracked (3, deleted)); // ring full: waits as pending
        EXPECT_TRUE (deleted.empty());

        EXPECT_TRUE (exchange.update());
        ASSERT_NE (exchange.getCurrent(), nullptr);
        EXPECT_EQ (exchange.getCurrent()->id, 3);
        EXPECT_TRUE (deleted.empty()) << "retired objects must not be deleted on the audio side";
        EXPECT_FALSE (exchange.update());

        std::thread deleter ([&] { exchange.deleteRetired(); });
        const auto deleterId = deleter.get_id();
        deleter.join();

        ASSERT_EQ (deleted.size(), 2u);
        EXPECT_EQ (deleted[0].first, 1);
        EXPECT_EQ (deleted[1].first, 2);
        EXPECT_EQ (deleted[0].second, deleterId);
        EXPECT_EQ (exchange.getDroppedCount(), 0);
    }
    EXPECT_EQ (deleted.size(), 3u);
}

TEST (RealtimeObjectExchange, AnOlderPendingObjectIsDroppedForANewerOne)
{
    std::vector<std::pair<int, std::thread::id>> deleted;
    QxLib::RealtimeObjectExchange<Tracked> exchange;

    for (int id = 1; id <= 4; ++id)
        exchange.push (new Tracked (id, deleted));

    ASSERT_EQ (deleted.size(), 1u);
    EXPECT_EQ (deleted[0].first, 3);
    EXPECT_EQ (exchange.getDroppedCount(), 1);
    EXPECT_TRUE (exchange.update());
    EXPECT_EQ (exchange.getCurrent()->id, 4);
}

TEST (RealtimeObjectExchange, TheAudioSideNeverFreesWhenReplacementsOutrunTheDeletionPasses)
{
    // Each case: how many objects are pushed between two updates, for how many rounds; no
    // deletion pass runs except the one inside every push.
    struct Case { const char* name; int pushesPerRound, rounds; };

    for (auto c : { Case { "three pushes, one update", 3, 1 },
                    Case { "push and update, more rounds than the queue holds", 1, 8 },
                    Case { "two pushes per update", 2, 6 } })
    {
        SCOPED_TRACE (c.name);
        std::vector<std::pair<int, std::thread::id>> deleted;
        QxLib::RealtimeObjectExchange<Tracked> exchange;
        int nextId = 0;

        exchange.push (new Tracked (nextId++, deleted));
        ASSERT_TRUE (exchange.update()); // an object is current from here on

        for (int round = 0; round < c.rounds; ++round)
        {
            for (int i = 0; i < c.pushesPerRound; ++i)
                exchange.push (new Tracked (nextId++, deleted));

            const auto deletedBefore = deleted.size();
            {
                PelmoraTest::ScopedAllocationCounter counter;
                EXPECT_TRUE (exchange.update());
                EXPECT_EQ (counter.getFreeCount(), 0u) << "round " << round;
                EXPECT_EQ (counter.getAllocationCount(), 0u) << "round " << round;
            }
            EXPECT_EQ (deleted.size(), deletedBefore) << "round " << round;
            EXPECT_LE (exchange.getNumRetired(), 2);
        }

        // Whatever had to wait for room is taken once the builder side has deleted.
        exchange.deleteRetired();
        exchange.update();
        ASSERT_NE (exchange.getCurrent(), nullptr);
        EXPECT_EQ (exchange.getCurrent()->id, nextId - 1);
        EXPECT_EQ (exchange.getDroppedCount(), 0);
    }
}

//==============================================================================
TEST_F (ContainerFixture, AudioPassesUnchangedBeforeTheFirstRebuild)
{
    auto buffer = distinctSignals (8, 256);
    const auto original = buffer;
    process (buffer, 0.5f, 0.25f, 0.5f, 0.25f);

    for (int ch = 0; ch < 8; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), original.getSample (ch, i));
}

TEST_F (ContainerFixture, RoutesUsedHostChannelsThroughACompactEngine)
{
    // Inputs 2 and 5 feed impulse channels 0 and 1 into outputs 1 and 3.
    generator.fill = routes ({ { 2, 0, 1 }, { 5, 1, 3 } });
    container.rebuild();
    EXPECT_EQ (container.getErrorMessage(), "");

    for (float dry : { 0.0f, 0.5f })
    {
        auto buffer = distinctSignals (8, 256);
        const auto original = buffer;
        process (buffer, 0.25f, dry, 0.25f, dry);

        for (int ch = 0; ch < 8; ++ch)
        {
            for (int i = 0; i < 256; ++i)
            {
                auto expected = dry * original.getSample (ch, i);

                if (ch == 1)
                    expected += 0.25f * original.getSample (2, i);
                if (ch == 3)
                    expected += 0.25f * original.getSample (5, i);

                ASSERT_NEAR (buffer.getSample (ch, i), expected, 1.0e-5f) << "channel " << ch << " sample " << i << " dry " << dry;
            }
        }
    }

    const auto status = container.getStatus();
    EXPECT_TRUE (status.engineActive);
    EXPECT_EQ (status.blockSizeUsed, 64);
    EXPECT_EQ (status.blockSizes[0], 256);
    EXPECT_TRUE (container.getConfigurationText().contains ("inputRerouting"));
}

TEST_F (ContainerFixture, DryGainRampsLinearlyOverTheBlock)
{
    generator.fill = routes ({ { 0, 0, 0 } });
    container.rebuild();

    juce::AudioBuffer<float> buffer (8, 4);
    buffer.clear();
    for (int i = 0; i < 4; ++i)
        buffer.setSample (1, i, 1.0f);

    process (buffer, 0.0f, 0.5f, 0.0f, 1.0f);
    const float expected[] = { 1.0f, 0.875f, 0.75f, 0.625f };

    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (buffer.getSample (1, i), expected[i]);
}

TEST_F (ContainerFixture, DryMatrixAddsDirectPathsFromTheUnscaledInputs)
{
    generator.fill = [] (ConvolutionBuildData& data)
    {
        data.mixer.set (0, 2, 0.5f);
        data.mixer.set (1, 1, 1.0f);
        data.numInputs = data.numOutputs = 4;
    };
    container.rebuild(); // no kernel: an empty engine, dry paths only

    auto buffer = distinctSignals (4, 64);
    const auto original = buffer;
    process (buffer, 1.0f, 0.0f, 1.0f, 0.0f, 4, 4);

    for (int i = 0; i < 64; ++i)
    {
        EXPECT_FLOAT_EQ (buffer.getSample (0, i), 0.0f);
        EXPECT_FLOAT_EQ (buffer.getSample (1, i), original.getSample (1, i));
        EXPECT_FLOAT_EQ (buffer.getSample (2, i), 0.5f * original.getSample (0, i));
        EXPECT_FLOAT_EQ (buffer.getSample (3, i), 0.0f);
    }
}

TEST_F (ContainerFixture, StatusTextsFollowTheOutcomeOfEachRebuild)
{
    struct Case
    {
        const char* name;
        std::function<void (ConvolutionBuildData&)> fill;
        const char* error;
        const char* warning;
    };

    const Case cases[] = {
        { "no route", routes ({}), "wrong configuration (engine not enabled)", "" },
        { "good", routes ({ { 0, 0, 0 } }), "", "" },
        { "more impulse columns than kernel channels", routes ({ { 0, 3, 0 } }, 64, 8, 2), "wrong configuration (engine not enabled)", "" },
        { "good again", routes ({ { 0, 0, 0 } }), "", "" },
        { "no kernel keeps the error text", [] (ConvolutionBuildData& d) { d.parameter.matrix.set (0, 0, 0); d.numInputs = d.numOutputs = 2; }, "", "" },
        { "truncated",
          [] (ConvolutionBuildData& d)
          {
              routes ({ { 0, 0, 0 } }) (d);
              d.truncated = true;
          },
          "", "The filter-kernel was shortened to 64MB." },
        { "warning cleared by the next rebuild", routes ({ { 0, 0, 0 } }), "", "" },
        { "empty kernel fails set-up", [] (ConvolutionBuildData& d)
          {
              d.parameter.matrix.set (0, 0, 0);
              d.numInputs = d.numOutputs = 2;
              d.kernel = std::make_unique<juce::AudioBuffer<float>> (1, 0);
          },
          "Error -18", "" },
        { "out of memory", [] (ConvolutionBuildData&) { throw std::bad_alloc(); }, "Error: out of memory", "" },
    };

    int expectedFinished = 0;

    for (const auto& c : cases)
    {
        generator.fill = c.fill;
        container.rebuild();
        ++expectedFinished;
        EXPECT_EQ (container.getErrorMessage(), c.error) << c.name;
        EXPECT_EQ (container.getWarningMessage(), c.warning) << c.name;
        EXPECT_EQ (container.getStatus().hasError, juce::String (c.error).isNotEmpty()) << c.name;
        EXPECT_EQ (container.getStatus().hasWarning, juce::String (c.warning).isNotEmpty()) << c.name;
        EXPECT_FALSE (container.getStatus().building) << c.name;
        EXPECT_EQ (generator.finished.load(), expectedFinished) << c.name;
    }
}

TEST_F (ContainerFixture, BlockSizesAreClampedToTheEngineRange)
{
    for (auto [requested, used] : { std::pair { 0, 64 }, { -5, 64 }, { 5000, 4096 }, { 4096, 4096 }, { 100, 100 } })
    {
        generator.fill = routes ({ { 0, 0, 0 } }, requested);
        container.rebuild();
        EXPECT_EQ (container.getStatus().blockSizeUsed, used) << requested;
    }
}

TEST_F (ContainerFixture, BlockSizeHistoryHoldsTheLatestBlockAndThreeCopiesOfTheOneBefore)
{
    using History = std::array<int, 4>;
    EXPECT_EQ (container.getStatus().blockSizes, (History { -1, -1, -1, -1 }));

    // Without an engine record nothing is processed and nothing recorded.
    juce::AudioBuffer<float> unrouted (8, 10);
    process (unrouted, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ (container.getStatus().blockSizes, (History { -1, -1, -1, -1 }));

    generator.fill = routes ({ { 0, 0, 0 } });
    container.rebuild();

    const std::pair<int, History> steps[] = { { 10, { 10, -1, -1, -1 } },
                                              { 20, { 20, 10, 10, 10 } },
                                              { 30, { 30, 20, 20, 20 } },
                                              { 40, { 40, 30, 30, 30 } },
                                              { 40, { 40, 40, 40, 40 } } };

    for (const auto& [samples, expected] : steps)
    {
        auto buffer = distinctSignals (8, samples);
        process (buffer, 1.0f, 1.0f, 1.0f, 1.0f);
        EXPECT_EQ (container.getStatus().blockSizes, expected) << "after a block of " << samples;
    }
}

TEST_F (ContainerFixture, FailedSetUpKeepsThePreviousEngineAudible)
{
    generator.fill = routes ({ { 0, 0, 0 } });
    container.rebuild();

    for (auto failure : { std::function<void (ConvolutionBuildData&)> ([] (ConvolutionBuildData&) { throw std::bad_alloc(); }),
                          std::function<void (ConvolutionBuildData&)> ([] (ConvolutionBuildData& d)
                          {
                              d.parameter.matrix.set (0, 0, 0);
                              d.numInputs = d.numOutputs = 2;
                              d.kernel = std::make_unique<juce::AudioBuffer<float>> (1, 0);
                          }) })
    {
        generator.fill = failure;
        container.rebuild();
        EXPECT_TRUE (container.getStatus().hasError);

        auto buffer = distinctSignals (8, 128);
        const auto original = buffer;
        process (buffer, 1.0f, 0.0f, 1.0f, 0.0f);

        for (int i = 0; i < 128; ++i)
            ASSERT_NEAR (buffer.getSample (0, i), original.getSample (0, i), 1.0e-5f);
    }
}

TEST_F (ContainerFixture, WrongConfigurationSilencesTheWetPathButKeepsTheDryPath)
{
    generator.fill = routes ({ { 0, 0, 0 } });
    container.rebuild();
    generator.fill = routes ({});
    container.rebuild();

    auto buffer = distinctSignals (8, 128);
    const auto original = buffer;
    process (buffer, 1.0f, 0.5f, 1.0f, 0.5f);

    for (int i = 0; i < 128; ++i)
        ASSERT_FLOAT_EQ (buffer.getSample (0, i), 0.5f * original.getSample (0, i));
}

TEST_F (ContainerFixture, ProcessingDoesNotAllocateOnceWarm)
{
    generator.fill = routes ({ { 0, 0, 0 }, { 1, 1, 1 }, { 2, 0, 3 } });
    container.rebuild();
    auto buffer = distinctSignals (8, 512);
    process (buffer, 0.5f, 0.5f, 0.5f, 0.5f);

    PelmoraTest::ScopedAllocationCounter allocations;

    for (int block = 0; block < 20; ++block)
        process (buffer, 0.5f, 0.25f * (float) (block % 3), 0.5f, 0.25f * (float) ((block + 1) % 3));

    EXPECT_EQ (allocations.getCount(), 0u);
}

TEST_F (ContainerFixture, RebuildsInABurstAreTakenWithoutFreeingOnTheAudioThread)
{
    // Three routings in a row, as a host's prepare, restore and prepare again give them; the
    // builder thread is stopped, so no deletion pass runs between them.
    const std::vector<std::vector<std::array<int, 3>>> routings { { { 0, 0, 0 } }, { { 0, 0, 1 } }, { { 0, 0, 2 } }, { { 0, 0, 3 } } };
    generator.fill = routes (routings[0]);
    container.rebuild();
    auto buffer = distinctSignals (8, 512);
    process (buffer, 1.0f, 0.0f, 1.0f, 0.0f);

    for (size_t r = 1; r < routings.size(); ++r)
    {
        generator.fill = routes (routings[r]);
        container.rebuild();
    }

    size_t events = 0;

    for (int block = 0; block < 4; ++block)
    {
        buffer = distinctSignals (8, 512);
        PelmoraTest::ScopedAllocationCounter counter;
        process (buffer, 1.0f, 0.0f, 1.0f, 0.0f);
        events += counter.getCount();
    }

    EXPECT_EQ (events, 0u) << "allocations and frees on the audio thread";

    // Once the builder side has deleted what was retired, the last routing is heard.
    generator.fill = routes (routings.back());
    container.rebuild();
    buffer = distinctSignals (8, 512);
    const auto original = buffer;
    process (buffer, 1.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_NEAR (buffer.getSample (3, 100), original.getSample (0, 100), 1.0e-5f);
    EXPECT_NEAR (buffer.getSample (2, 100), 0.0f, 1.0e-6f);
}

//==============================================================================
TEST (ZConvContainerThread, BackgroundRebuildFadesOutRebuildsInSilenceAndFadesBackIn)
{
    ZConvContainer container;
    TestGenerator generator;
    container.setGenerator (&generator);

    // At the container's own 44100 Hz, a 490 ms ramp lasts 21609 samples.
    const auto rampSamples = (int) ((float) (container.getFadeTimeMs() - 10) / 1000.0f * container.getFadeSampleRate());
    EXPECT_EQ (rampSamples, 21609);

    std::atomic<bool> renderStarted { false };
    std::atomic<bool> releaseRender { false };

    generator.fill = [&] (ConvolutionBuildData& data)
    {
        renderStarted = true;

        while (! releaseRender)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        routes ({ { 0, 0, 0 } }) (data);
    };

    container.requestRebuild (false);

    // Feed the audio side until the builder renders; collect the gain applied to a constant input.
    std::vector<float> gains;
    juce::AudioBuffer<float> block (1, 441);

    auto runBlock = [&]
    {
        for (int i = 0; i < 441; ++i)
            block.setSample (0, i, 1.0f);
        container.processBlock (block, 0.0f, 1.0f, 0.0f, 1.0f, 1, 1);
        gains.push_back (block.getSample (0, 440));
    };

    // A failed check below still lets the build end, so that the container can stop its thread.
    const juce::ScopeGuard releaseAtTheEnd { [&] { releaseRender = true; } };

    ASSERT_TRUE (PelmoraTest::waitUntil ([&] { runBlock(); return renderStarted.load(); }));

    // Before the first engine exists the audio passes, but the fade still ramps to silence.
    for (int i = 0; i < 60; ++i)
        runBlock();

    EXPECT_EQ (gains.back(), 0.0f) << "silent while the rebuild runs";

    // The ramp starts with a block and is linear; 49 blocks of 441 samples make exactly 21609.
    const auto first = (size_t) std::distance (gains.begin(), std::find_if (gains.begin(), gains.end(), [] (float g) { return g < 1.0f; }));
    ASSERT_LT (first + 49, gains.size());
    EXPECT_NEAR (gains[first], 1.0f - 440.0f / (float) rampSamples, 1.0e-5f);
    EXPECT_GT (gains[first + 48], 0.0f);
    EXPECT_EQ (gains[first + 49], 0.0f);

    releaseRender = true;
    ASSERT_TRUE (PelmoraTest::waitUntil ([&] { return container.getStatus().rebuildCount >= 1 && ! container.getStatus().building; }));

    // Once the rebuild is done the output comes back, ramping up as long as it ramped down.
    ASSERT_TRUE (PelmoraTest::waitUntil ([&] { runBlock(); return gains.back() > 0.0f; }));
    EXPECT_LT (gains.back(), 1.0f) << "the fade back in is a ramp";

    for (int i = 0; i < 49; ++i)
        runBlock();

    EXPECT_FLOAT_EQ (gains.back(), 1.0f) << "faded back in after the rebuild";
}

TEST (ZConvContainerThread, RequestsWhileStoppedAreIgnoredAndImmediateRebuildsDoNotFade)
{
    ZConvContainer container;
    TestGenerator generator;
    generator.fill = routes ({ { 0, 0, 0 } });
    container.setGenerator (&generator);

    EXPECT_TRUE (container.stopBuilder());
    container.requestRebuild (false);
    EXPECT_FALSE (container.rebuildRequested.load());

    container.requestRebuild (true);
    EXPECT_EQ (generator.generated.load(), 1);

    juce::AudioBuffer<float> block (1, 64);
    for (int i = 0; i < 64; ++i)
        block.setSample (0, i, 1.0f);

    container.processBlock (block, 0.0f, 1.0f, 0.0f, 1.0f, 1, 1);
    EXPECT_FLOAT_EQ (block.getSample (0, 63), 1.0f);
}

TEST (ZConvContainerThread, ConcurrentRebuildsAndProcessingStayConsistent)
{
    ZConvContainer container;
    TestGenerator generator;
    std::atomic<int> variant { 0 };

    generator.fill = [&] (ConvolutionBuildData& data)
    {
        const auto v = variant++;
        routes ({ { 0, 0, v % 2 }, { 1, v % 3, 1 } }, 32 << (v % 3), 4, 3) (data);
    };

    container.setGenerator (&generator);
    container.prepareWorkBuffers (256, 4);

    std::atomic<bool> done { false };
    std::thread builder ([&]
    {
        while (! done)
        {
            container.requestRebuild (true);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    // Blocks side by side with rebuilds until there have been at least 500 of each, however long
    // a loaded machine (or a sanitizer build) takes for them; the hang bound is the limit.
    auto buffer = distinctSignals (4, 256);
    int blocks = 0;
    bool finite = true;

    const auto enough = PelmoraTest::waitUntil ([&]
    {
        container.processBlock (buffer, 0.5f, 0.5f, 0.5f, 0.5f, 4, 4);

        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < 256; ++i)
                finite = finite && std::isfinite (buffer.getSample (ch, i));

        buffer = distinctSignals (4, 256);
        ++blocks;
        return ! finite || (generator.generated.load() >= 500 && blocks >= 500);
    });

    done = true;
    builder.join();
    EXPECT_TRUE (finite);
    EXPECT_TRUE (enough) << generator.generated.load() << " rebuilds and " << blocks << " blocks";
}
