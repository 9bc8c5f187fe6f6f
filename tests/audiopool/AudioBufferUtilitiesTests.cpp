#include "audiopool/AudioBufferUtilities.h"
#include "audiopool/MemoryWarningBox.h"
#include "support/MessageLoop.h"
#include "support/ThreadState.h"
#include "support/TimeLimits.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using namespace QxLib;

namespace
{
std::unique_ptr<juce::AudioBuffer<float>> block (int channels, int samples, float firstValue = 1.0f)
{
    auto b = std::make_unique<juce::AudioBuffer<float>> (channels, samples);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b->setSample (ch, i, firstValue + (float) (ch * 1000 + i));

    return b;
}

juce::AudioBuffer<float> channelsOf (std::initializer_list<std::vector<float>> channels)
{
    juce::AudioBuffer<float> b ((int) channels.size(), (int) channels.begin()->size());
    int ch = 0;

    for (const auto& c : channels)
    {
        for (size_t i = 0; i < c.size(); ++i)
            b.setSample (ch, (int) i, c[i]);

        ++ch;
    }

    return b;
}

std::vector<float> channel (const juce::AudioBuffer<float>& b, int ch)
{
    return std::vector<float> (b.getReadPointer (ch), b.getReadPointer (ch) + b.getNumSamples());
}

/** Answers the warning box for the test and counts how often it was shown. */
class JoinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MemoryWarningBox::setPresenter ([this] (const juce::String& title, std::function<void()> onClosed)
                                        {
                                            shownOnMessageThread = juce::MessageManager::existsAndIsCurrentThread();
                                            lastTitle = title;
                                            closeBox = std::move (onClosed);
                                            ++timesShown;
                                        });
    }

    void TearDown() override { MemoryWarningBox::setPresenter ({}); }

    std::atomic<int> timesShown { 0 };
    std::atomic<bool> shownOnMessageThread { false };
    juce::String lastTitle;
    std::function<void()> closeBox;
};
} // namespace

TEST_F (JoinTest, JoinsBlocksUnderAnExclusiveLimit)
{
    juce::OwnedArray<juce::AudioBuffer<float>> blocks;
    blocks.add (block (2, 16384).release());
    blocks.add (block (2, 100, -5.0f).release());
    const juce::int64 exactBytes = 2 * 16484 * 4;

    EXPECT_EQ (joinAudioBuffers (blocks, 48000.0, exactBytes), nullptr);
    EXPECT_EQ (timesShown.load(), 1);
    EXPECT_TRUE (shownOnMessageThread.load());
    EXPECT_EQ (lastTitle, "Error - to much memory allocated, please restart this app");

    auto joined = joinAudioBuffers (blocks, 48000.0, exactBytes + 1);
    ASSERT_NE (joined, nullptr);
    EXPECT_EQ (timesShown.load(), 1);
    EXPECT_EQ (joined->getNumChannels(), 2);
    EXPECT_EQ (joined->getNumSamples(), 16484);
    EXPECT_EQ (joined->getSampleRate(), 48000.0);
    EXPECT_EQ (joined->getBuffer().getSample (1, 16383), 1.0f + 1000 + 16383);
    EXPECT_EQ (joined->getBuffer().getSample (0, 16384), -5.0f);
    EXPECT_EQ (joined->getBuffer().getSample (1, 16483), -5.0f + 1000 + 99);
}

TEST_F (JoinTest, MissingChannelsAndClearedBlocksAreSilent)
{
    juce::OwnedArray<juce::AudioBuffer<float>> blocks;
    blocks.add (block (2, 4).release());
    blocks.add (block (1, 3, 7.0f).release());
    blocks.add (block (2, 2).release());
    blocks.getLast()->clear();

    auto joined = joinAudioBuffers (blocks, 44100.0, 1 << 20);
    ASSERT_NE (joined, nullptr);
    ASSERT_EQ (joined->getNumChannels(), 2);
    EXPECT_EQ (channel (joined->getBuffer(), 0), (std::vector<float> { 1, 2, 3, 4, 7, 8, 9, 0, 0 }));
    EXPECT_EQ (channel (joined->getBuffer(), 1), (std::vector<float> { 1001, 1002, 1003, 1004, 0, 0, 0, 0, 0 }));
}

TEST_F (JoinTest, NothingToJoinGivesNull)
{
    juce::OwnedArray<juce::AudioBuffer<float>> none;
    EXPECT_EQ (joinAudioBuffers (none, 44100.0, 1 << 20), nullptr);

    juce::OwnedArray<juce::AudioBuffer<float>> empty;
    empty.add (new juce::AudioBuffer<float>());
    EXPECT_EQ (joinAudioBuffers (empty, 44100.0, 1 << 20), nullptr);
    EXPECT_EQ (timesShown.load(), 0);
}

TEST_F (JoinTest, RenderingThreadWaitsUntilTheBoxIsClosed)
{
    juce::OwnedArray<juce::AudioBuffer<float>> blocks;
    blocks.add (block (1, 1000).release());
    std::atomic<bool> finished { false };
    std::atomic<pid_t> rendererId { 0 };
    std::unique_ptr<AudioSampleBufferQx> result;

    std::thread renderer ([&]
                          {
                              rendererId = PelmoraTest::currentThreadId();
                              result = joinAudioBuffers (blocks, 44100.0, 100);
                              finished = true;
                          });

    ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([this] { return timesShown.load() == 1; }));
    EXPECT_TRUE (shownOnMessageThread.load());

    // Once the renderer is asleep (or has returned), it is seen waiting.
    EXPECT_TRUE (PelmoraTest::waitUntil ([&] { return finished || PelmoraTest::isThreadAsleep (rendererId); }));
    EXPECT_FALSE (finished.load());

    closeBox();
    renderer.join();
    EXPECT_TRUE (finished.load());
    EXPECT_EQ (result, nullptr);
}

TEST_F (JoinTest, WaitEndsWhenTheRenderingThreadMustStop)
{
    struct Renderer : juce::Thread
    {
        Renderer() : juce::Thread ("JoinTestRenderer") {}

        void run() override
        {
            juce::OwnedArray<juce::AudioBuffer<float>> blocks;
            blocks.add (new juce::AudioBuffer<float> (1, 1000));
            blocks.getFirst()->clear();
            joinAudioBuffers (blocks, 44100.0, 100);
            returned = true;
        }

        std::atomic<bool> returned { false };
    };

    Renderer renderer;
    renderer.startThread();
    ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([this] { return timesShown.load() == 1; }));

    const bool stopped = renderer.stopThread (PelmoraTest::blockedAfterMilliseconds);
    EXPECT_TRUE (stopped);
    EXPECT_TRUE (renderer.returned.load());

    if (! stopped)
        closeBox();
}

TEST (BufferFunctions, RotateShiftsEveryChannelRight)
{
    struct Case
    {
        int n;
        std::vector<float> expected;
    };

    const Case cases[] = {
        { 0, { 1, 2, 3, 4 } }, { 4, { 1, 2, 3, 4 } }, { 1, { 4, 1, 2, 3 } },
        { 3, { 2, 3, 4, 1 } }, { 5, { 4, 1, 2, 3 } }, { -1, { 2, 3, 4, 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.n);
        auto b = channelsOf ({ { 1, 2, 3, 4 }, { 10, 20, 30, 40 } });
        rotateAudioBuffer (b, c.n);
        EXPECT_EQ (channel (b, 0), c.expected);
        EXPECT_EQ (channel (b, 1)[0], c.expected[0] * 10);
    }

    juce::AudioBuffer<float> empty;
    rotateAudioBuffer (empty, 3);
}

TEST (BufferFunctions, AcrossChannels)
{
    const auto source = channelsOf ({ { 1, -4, -2 }, { 3, 2, -6 } });
    juce::AudioBuffer<float> target (1, 3);

    averageChannelsInto (source, target);
    EXPECT_EQ (channel (target, 0), (std::vector<float> { 2, -1, -4 }));

    minimumAcrossChannels (source, target);
    EXPECT_EQ (channel (target, 0), (std::vector<float> { 1, -4, -6 }));

    maximumAcrossChannels (source, target);
    EXPECT_EQ (channel (target, 0), (std::vector<float> { 3, 2, 0 }));

    auto silent = source;
    silent.clear();
    averageChannelsInto (silent, target);
    EXPECT_EQ (channel (target, 0), (std::vector<float> { 0, 0, 0 }));
}

TEST (BufferFunctions, NaNSearch)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* name;
        std::vector<float> second;
        int channels;
        bool expected;
    };

    const Case cases[] = {
        { "finite", { 1, 2, 3 }, 2, false },
        { "NaN in the second channel", { 1, nan, 3 }, 2, true },
        { "NaN beyond the channels searched", { 1, nan, 3 }, 1, false },
        { "no channels searched", { nan, nan, nan }, 0, false },
        { "negative count", { nan, nan, nan }, -1, false },
        { "one infinity is no NaN", { inf, 1, 1 }, 2, false },
        { "opposite infinities sum to NaN", { inf, -inf, 1 }, 2, true },
        { "more channels than the buffer has", { 1, 1, 1 }, 5, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (bufferContainsNaN (channelsOf ({ { 1, 2, 3 }, c.second }), c.channels), c.expected);
    }

    // A NaN after the last full group of four lanes.
    std::vector<float> longChannel (37, 0.5f);
    longChannel.back() = nan;
    EXPECT_TRUE (bufferContainsNaN (channelsOf ({ longChannel }), 1));
}

TEST (BufferFunctions, DotProductAndSumMatchAPlainLoop)
{
    for (int n : { 0, 1, 3, 4, 7, 8, 15, 16, 17, 31, 32, 33, 40, 41, 100, 1023 })
    {
        SCOPED_TRACE (n);
        std::vector<float> a ((size_t) n), b ((size_t) n);
        double dot = 0.0, sum = 0.0;

        for (int i = 0; i < n; ++i)
        {
            a[(size_t) i] = std::sin ((float) i * 0.37f);
            b[(size_t) i] = std::cos ((float) i * 0.11f) * 0.5f;
            dot += (double) a[(size_t) i] * b[(size_t) i];
            sum += a[(size_t) i];
        }

        EXPECT_NEAR (dotProduct (a.data(), b.data(), n), dot, 1.0e-4);
        EXPECT_NEAR (sumOfArray (a.data(), n), sum, 1.0e-4);
    }

    EXPECT_EQ (hasSse3(), juce::SystemStats::hasSSE3());
}

TEST (BufferFunctions, ScrambleBlock)
{
    const juce::uint32 words[] = { 0x11111111u, 0x22222222u, 0xffffffffu };
    const juce::MemoryBlock original (words, sizeof (words));

    struct Case
    {
        juce::uint64 key;
        juce::uint32 expected[3];
    };

    const Case cases[] = {
        { 0, { 0x11111111u, 0x22222222u, 0xffffffffu } },
        { 0x000000010000000fULL, { 0x1111111eu, 0x22222232u, 0xffffffeeu } },
        { 0x80000000ffffffffULL, { 0xeeeeeeeeu, 0x5dddddddu, 0x00000000u } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        auto block = original;
        scrambleBlock (block, c.key);
        EXPECT_EQ (std::memcmp (block.getData(), c.expected, sizeof (c.expected)), 0);

        scrambleBlock (block, c.key);
        EXPECT_EQ (block, original);
    }

    const char bytes[] = { 1, 2, 3, 4, 5, 6, 7 };
    juce::MemoryBlock seven (bytes, 7);
    scrambleBlock (seven, 0x0102030405060708ULL);
    EXPECT_NE (std::memcmp (seven.getData(), bytes, 4), 0);
    EXPECT_EQ (std::memcmp (static_cast<const char*> (seven.getData()) + 4, bytes + 4, 3), 0);
}

TEST (BufferFunctions, BufferAndTreeRoundTrip)
{
    const auto source = channelsOf ({ { 0.5f, -1.0f, 0.25f }, { 3, 4, 5 } });
    const juce::Identifier type ("Item");

    for (juce::uint64 key : { (juce::uint64) 0, (juce::uint64) 0x1234567887654321ULL })
    {
        SCOPED_TRACE (key);
        auto tree = storeAudioBufferToTree (source, type, key);
        EXPECT_EQ (tree.getType(), type);
        EXPECT_EQ ((int) tree["NumChannels"], 2);
        EXPECT_EQ ((int) tree["NumSamples"], 3);

        const auto* data = tree["SampleData"].getBinaryData();
        ASSERT_NE (data, nullptr);
        ASSERT_EQ (data->getSize(), 2u * 3u * 4u);
        const bool plain = std::memcmp (data->getData(), source.getReadPointer (0), 12) == 0;
        EXPECT_EQ (plain, key == 0);

        auto restored = readAudioBufferFromTree (tree, key);
        ASSERT_NE (restored, nullptr);
        EXPECT_EQ (channel (*restored, 0), channel (source, 0));
        EXPECT_EQ (channel (*restored, 1), channel (source, 1));
    }

    auto tree = storeAudioBufferToTree (source, type, 99);
    EXPECT_NE (channel (*readAudioBufferFromTree (tree, 98), 0), channel (source, 0));
}

TEST (BufferFunctions, TreesThatDoNotHoldABufferGiveNull)
{
    const auto source = channelsOf ({ { 1, 2 } });
    auto valid = storeAudioBufferToTree (source, "Item", 0);

    auto wrongShape = valid.createCopy();
    wrongShape.setProperty ("NumSamples", 3, nullptr);

    auto negativeShape = valid.createCopy();
    negativeShape.setProperty ("NumChannels", -1, nullptr);
    negativeShape.setProperty ("NumSamples", -2, nullptr);

    auto noData = valid.createCopy();
    noData.removeProperty ("SampleData", nullptr);

    auto textData = valid.createCopy();
    textData.setProperty ("SampleData", "12345678", nullptr);

    EXPECT_EQ (readAudioBufferFromTree (juce::ValueTree(), 0), nullptr);
    EXPECT_EQ (readAudioBufferFromTree (wrongShape, 0), nullptr);
    EXPECT_EQ (readAudioBufferFromTree (negativeShape, 0), nullptr);
    EXPECT_EQ (readAudioBufferFromTree (noData, 0), nullptr);
    EXPECT_EQ (readAudioBufferFromTree (textData, 0), nullptr);

    // A shape of no samples matches an empty block whatever channel count it claims.
    auto manyChannels = [] (int numChannels)
    {
        juce::ValueTree tree ("Item");
        tree.setProperty ("NumChannels", numChannels, nullptr);
        tree.setProperty ("NumSamples", 0, nullptr);
        tree.setProperty ("SampleData", juce::var (juce::MemoryBlock()), nullptr);
        return tree;
    };

    EXPECT_EQ (readAudioBufferFromTree (manyChannels (std::numeric_limits<int>::max()), 0), nullptr);
    EXPECT_EQ (readAudioBufferFromTree (manyChannels (maxStoredBufferChannels + 1), 0), nullptr);
    auto most = readAudioBufferFromTree (manyChannels (maxStoredBufferChannels), 0);
    ASSERT_NE (most, nullptr);
    EXPECT_EQ (most->getNumChannels(), maxStoredBufferChannels);

    // A caller's own limits.
    const auto twoByThree = storeAudioBufferToTree (channelsOf ({ { 1, 2, 3 }, { 4, 5, 6 } }), "Item", 0);
    EXPECT_NE (readAudioBufferFromTree (twoByThree, 0, 2, 3), nullptr);
    EXPECT_EQ (readAudioBufferFromTree (twoByThree, 0, 1, 3), nullptr);
    EXPECT_EQ (readAudioBufferFromTree (twoByThree, 0, 2, 2), nullptr);
}
