/*
 * Tests what preparation does in the processor base. It covers the channel limit set by the host
 * check, latency reporting and its user message, the prepare, reset and release hooks,
 * repreparation only on a change, and channel display names rebuilt by every prepare. Each test
 * builds a TestProductProcessor and sets product fields such as baseLatency or maxInputs. It then
 * prepares through the local helper and reads the results back through the processor's getters and
 * call counters.
 */
#include <gtest/gtest.h>

#include "support/TestProductProcessor.h"

using PelmoraTest::TestProductProcessor;

namespace
{
// Makes the processors made meanwhile on this thread look as if loaded through the given format.
struct ScopedWrapperType
{
    // Sets the wrapper type that the next processors built on this thread will report. The
    // destructor resets it to undefined so later tests are not affected.
    explicit ScopedWrapperType (juce::AudioProcessor::WrapperType type) { juce::AudioProcessor::setTypeOfNextNewPlugin (type); }
    ~ScopedWrapperType() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
};

void prepare (TestProductProcessor& p, int blockSize = 512)
{
    p.setRateAndBufferSizeDetails (44100.0, blockSize);
    p.prepareToPlay (44100.0, blockSize);
}
} // namespace

TEST (QXAudioProcessorPrepare, HostsThatGiveOnlyStereoLimitTheChannels)
{
    struct Case
    {
        const char* name;
        juce::AudioProcessor::WrapperType wrapper;
        int hostType, ins, outs, expectedLimit, expectedProcessed;
    };

    constexpr int unknown = juce::PluginHostType::UnknownHost;

    // A limit of 2 comes from the host check only for VST2 under an unknown host or Live with all
    // 16 channels given. VST3, Steinberg hosts and a VST2 host already giving 2 get no limit (-1).
    // With 16 inputs and 1 output, a single channel is processed.
    const Case cases[] = {
        { "VST2, all 16 given", juce::AudioProcessor::wrapperType_VST, unknown, 16, 16, 2, 2 },
        { "VST2, 2 of 16 given", juce::AudioProcessor::wrapperType_VST, unknown, 2, 2, -1, 2 },
        { "VST3", juce::AudioProcessor::wrapperType_VST3, unknown, 16, 16, -1, 16 },
        { "Steinberg host", juce::AudioProcessor::wrapperType_VST, juce::PluginHostType::SteinbergCubase10, 16, 16, -1, 16 },
        { "Steinberg test host", juce::AudioProcessor::wrapperType_VST, juce::PluginHostType::SteinbergTestHost, 16, 16, -1, 16 },
        { "Live", juce::AudioProcessor::wrapperType_VST, juce::PluginHostType::AbletonLive11, 16, 16, 2, 2 },
        { "VST2, 16 in 1 out", juce::AudioProcessor::wrapperType_VST, unknown, 16, 1, -1, 1 },
    };

    for (const auto& c : cases)
    {
        // Declared before the processor, so the wrapper type is already set when the processor is
        // built.
        const ScopedWrapperType wrapper (c.wrapper);
        TestProductProcessor p (c.ins, c.outs);
        p.maxInputs = p.maxOutputs = 16;
        p.setHostType (c.hostType);
        prepare (p);

        EXPECT_EQ (p.getChannelLimit(), c.expectedLimit) << c.name;
        EXPECT_EQ (p.isChannelLimitFromHostCheck(), c.expectedLimit != -1) << c.name;
        EXPECT_EQ (p.getNumProcessedChannels(), c.expectedProcessed) << c.name;
    }
}

TEST (QXAudioProcessorPrepare, LimitOfOneFromTheHostCheckIsReplacedBeforeAudioRan)
{
    TestProductProcessor p (16, 16);
    p.maxInputs = p.maxOutputs = 16;
    // A limit of 1 marked as coming from the host check is raised to 2 by prepare while no audio
    // has run. After markAudioAsRun it is kept, and only 1 channel is processed.
    p.setChannelLimit (1, true);
    prepare (p);
    EXPECT_EQ (p.getChannelLimit(), 2);
    EXPECT_TRUE (p.isChannelLimitFromHostCheck());

    TestProductProcessor ran (16, 16);
    ran.maxInputs = ran.maxOutputs = 16;
    ran.setChannelLimit (1, true);
    ran.markAudioAsRun();
    prepare (ran);
    EXPECT_EQ (ran.getChannelLimit(), 1) << "kept once audio has run";
    EXPECT_EQ (ran.getNumProcessedChannels(), 1);
}

TEST (QXAudioProcessorPrepare, LatencyIsReportedAndAnnouncedOnlyAfterAudioRan)
{
    TestProductProcessor p;
    p.baseLatency = 32;
    prepare (p);
    EXPECT_EQ (p.getLatencySamples(), 32);
    // There is no message on the first preparation, even though the latency is 32.
    EXPECT_TRUE (p.getMessagesForUser().isEmpty()) << "first preparation";

    p.markAudioAsRun();
    prepare (p);
    EXPECT_TRUE (p.getMessagesForUser().isEmpty()) << "latency unchanged";

    p.baseLatency = 64;
    prepare (p);
    EXPECT_EQ (p.getLatencySamples(), 64);
    ASSERT_EQ (p.getMessagesForUser().size(), 1);
    // 64 samples at 44100 Hz is about 1.45 ms, rounded to two decimals in the message.
    EXPECT_EQ (p.getMessagesForUser()[0], juce::String::fromUTF8 ("Plugin latency has changed to 1.45ms \xe2\x89\x88 64 samples"));
}

TEST (QXAudioProcessorPrepare, PrepareCallsTheHooksAndTellsListeners)
{
    TestProductProcessor p;
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } counter;
    p.getPreparedBroadcaster().addChangeListener (&counter);

    prepare (p, 256);
    // Dispatched by hand, so the listener is counted without running a message loop.
    p.getPreparedBroadcaster().dispatchPendingMessages();
    EXPECT_EQ (counter.count, 1);
    EXPECT_TRUE (p.isPrepared());
    EXPECT_EQ (p.prepareCalls, 1);
    // One prepare also calls the reset hook once.
    EXPECT_EQ (p.resetCalls, 1) << "reset follows every prepare";
    EXPECT_EQ (p.preparedRate, 44100.0);
    EXPECT_EQ (p.preparedBlockSize, 256);

    p.reset();
    EXPECT_EQ (p.resetCalls, 2);

    p.releaseResources();
    EXPECT_FALSE (p.isPrepared());
    EXPECT_EQ (p.releaseCalls, 1);
    p.getPreparedBroadcaster().removeChangeListener (&counter);
}

TEST (QXAudioProcessorPrepare, ReprepareOnlyWhenSomethingChanged)
{
    TestProductProcessor p;
    // Returns true because no channels have been counted yet, but it does not prepare a processor
    // that was never prepared.
    EXPECT_TRUE (p.reprepareIfNeeded (false)) << "no channels counted yet";
    EXPECT_EQ (p.prepareCalls, 0) << "but an unprepared processor is not prepared by it";

    prepare (p);
    EXPECT_FALSE (p.reprepareIfNeeded (false));
    EXPECT_EQ (p.prepareCalls, 1);

    p.setNonRealtime (true);
    EXPECT_TRUE (p.isNonRealtime());
    // Going offline with unchanged settings does not re-prepare.
    EXPECT_EQ (p.prepareCalls, 1) << "offline with the same settings does not re-prepare";

    p.baseLatency = 16;
    // A changed latency causes one release and one prepare, and the processor is left unsuspended
    // with a suspend count of 0.
    EXPECT_TRUE (p.reprepareIfNeeded (false));
    EXPECT_EQ (p.prepareCalls, 2);
    EXPECT_EQ (p.releaseCalls, 1);
    EXPECT_EQ (p.getLatencySamples(), 16);
    EXPECT_FALSE (p.isSuspended());
    EXPECT_EQ (p.getSuspendCount(), 0);

    // forceRepreparation makes the check report a change even when the settings are identical.
    p.forceRepreparation = true;
    EXPECT_TRUE (p.reprepareIfNeeded (false));
    EXPECT_EQ (p.prepareCalls, 3);

    p.releaseResources();
    p.reprepare (false);
    EXPECT_EQ (p.prepareCalls, 3) << "an unprepared processor is not prepared by reprepare";
}

TEST (QXAudioProcessorPrepare, ChannelDisplayNames)
{
    struct Case
    {
        const char* typeName;
        int index;
        bool shortForm;
        const char* expected;
    };

    // A type starting with "SC:" reads as Sidechain in the long form and is uppercased in the
    // short form. An empty type falls back on the index: 0 and 1 give Left and R, any other index
    // gives its 1-based number. The lowercase types l, m and c become names; other types, such as
    // "Ls", "L" or "1", get the 1-based index appended in the long form.
    const Case cases[] = {
        { "SC:r", 3, false, "Sidechain Right" },
        { "SC:r", 3, true, "SC:R" },
        { "", 5, true, "6" },
        { "", 5, false, "Channel 6" },
        { "", 0, false, "Left" },
        { "", 1, true, "R" },
        { "Ls", 4, false, "Ls (5)" },
        { "Ls", 4, true, "Ls" },
        { "l", 7, false, "Left" },
        { "m", 0, false, "Mono" },
        { "c", 2, true, "C" },
        { "L", 0, false, "L (1)" }, // exact, case-sensitive comparison
        { "SC:", 0, false, "Sidechain Left" },
        { "1", 0, false, "1 (1)" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (QxLib::QXAudioProcessor::getChannelDisplayName (c.typeName, c.index, c.shortForm), c.expected)
            << "\"" << c.typeName << "\" " << c.index << (c.shortForm ? " short" : " long");
}

TEST (QXAudioProcessorPrepare, ChannelNamesAreRebuiltByEveryPrepare)
{
    TestProductProcessor p (16, 16);
    // Names stay empty until the first prepare builds them.
    EXPECT_EQ (p.getInputChannelName (0, false), "") << "no names before the first preparation";

    prepare (p);

    for (int i = 0; i < 16; ++i)
    {
        const juce::String n (i + 1);
        // Channel i is named with its 1-based number: "1 (1)" in the long form and "1" in the
        // short form. Indices out of range give an empty string.
        EXPECT_EQ (p.getInputChannelName (i, false), n + " (" + n + ")");
        EXPECT_EQ (p.getOutputChannelName (i, true), n);
    }

    EXPECT_EQ (p.getInputChannelName (16, false), "");
    EXPECT_EQ (p.getOutputChannelName (-1, true), "");

    // A side-chain bus: its channels carry "SC:".
    TestProductProcessor withSidechain (TestProductProcessor::makeBuses (2, 2).withInput ("Sidechain", juce::AudioChannelSet::stereo(), true));
    ASSERT_EQ (withSidechain.getTotalNumInputChannels(), 4);
    prepare (withSidechain);
    EXPECT_EQ (withSidechain.getInputChannelName (1, true), "2");
    EXPECT_EQ (withSidechain.getInputChannelName (2, true), "SC:L");
    EXPECT_EQ (withSidechain.getInputChannelName (3, false), "Sidechain R (4)");
}
