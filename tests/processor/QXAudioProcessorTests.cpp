/*
 * Tests the processor base's bus-layout rules, the process-wide objects its instances share,
 * deletion notice, change broadcasts and preset-modified tracking. Each test uses
 * TestProductProcessor, whose public fields pick the layout rule, the channel maxima and the host.
 * ChangeCounter delivers pending change messages on demand so a test can ask whether a broadcast
 * happened. layout() builds one input and one output bus of discrete channels, with zero giving a
 * disabled bus.
 */
#include <gtest/gtest.h>

#include "platform/IppSignal.h"
#include "support/TestProductProcessor.h"

using PelmoraTest::TestProductProcessor;

namespace
{
struct ChangeCounter : juce::ChangeListener
{
    // Registers on construction and unregisters on destruction, so it must not outlive the
    // broadcaster it holds by reference.
    explicit ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    /** Delivers pending messages and tells whether one arrived since the last call. */
    bool changed()
    {
        const auto before = count;
        // Delivers pending change messages right away, rather than waiting for a message loop.
        broadcaster.dispatchPendingMessages();
        return count > before;
    }

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};

juce::AudioProcessor::BusesLayout layout (int ins, int outs)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (ins > 0 ? juce::AudioChannelSet::discreteChannels (ins) : juce::AudioChannelSet::disabled());
    l.outputBuses.add (outs > 0 ? juce::AudioChannelSet::discreteChannels (outs) : juce::AudioChannelSet::disabled());
    return l;
}
} // namespace

TEST (QXAudioProcessor, LayoutRule)
{
    struct Case
    {
        const char* rule;
        bool anyLayout, monoToStereo, stereoOnly;
        int maxChannels, hostType, ins, outs;
        bool accepted;
    };

    constexpr int unknown = juce::PluginHostType::UnknownHost;
    constexpr int live11 = juce::PluginHostType::AbletonLive11;
    constexpr int live6 = juce::PluginHostType::AbletonLive6;

    // "any" bounds inputs and outputs separately and accepts a disabled input; "exact" needs equal
    // counts of 1 to 8; "mono to stereo" adds only 1 in, 2 out; "stereo-only" limits only the host
    // types it names to 2 and 2, and other hosts fall back to the exact rule.
    const Case cases[] = {
        // The plug-in's overrides: any layout within 16 / 16.
        { "any", true, false, false, 16, unknown, 16, 16, true },
        { "any", true, false, false, 16, unknown, 17, 16, false },
        { "any", true, false, false, 16, unknown, 16, 17, false },
        { "any", true, false, false, 16, unknown, 0, 2, true },
        { "any", true, false, false, 16, unknown, 2, 5, true },
        // Base defaults: maxima 8, exact match.
        { "exact", false, false, false, 8, unknown, 2, 2, true },
        { "exact", false, false, false, 8, unknown, 8, 8, true },
        { "exact", false, false, false, 8, unknown, 9, 9, false },
        { "exact", false, false, false, 8, unknown, 0, 0, false },
        { "exact", false, false, false, 8, unknown, 0, 2, false },
        { "exact", false, false, false, 8, unknown, 2, 4, false },
        { "exact", false, false, false, 8, unknown, 1, 2, false },
        { "mono to stereo", false, true, false, 8, unknown, 1, 2, true },
        { "mono to stereo", false, true, false, 8, unknown, 1, 3, false },
        // Stereo only in any Live version.
        { "live", false, false, true, 8, live11, 2, 2, true },
        { "live", false, false, true, 8, live11, 4, 4, false },
        { "live", false, false, true, 8, live6, 4, 4, false },
        { "live rule, other host", false, false, true, 8, unknown, 4, 4, true },
        { "live but not stereo-only", false, false, false, 8, live11, 4, 4, true },
    };

    for (const auto& c : cases)
    {
        TestProductProcessor p;
        p.anyLayout = c.anyLayout;
        p.monoToStereo = c.monoToStereo;
        p.stereoOnly = c.stereoOnly;
        p.maxInputs = p.maxOutputs = c.maxChannels;
        p.setHostType (c.hostType);
        EXPECT_EQ (p.isBusesLayoutSupported (layout (c.ins, c.outs)), c.accepted)
            << c.rule << ": " << c.ins << " in, " << c.outs << " out";
    }
}

TEST (QXAudioProcessor, ArdoursVst3HostKeepsTheChannelCountsOfTheBusesAtLoad)
{
    // Ardour passes every channel its bus info announced, whatever arrangement it asked for; a
    // layout with other channel counts would make the framework's wrapper mute the block.
    struct Case
    {
        const char* name;
        juce::AudioProcessor::WrapperType wrapper;
        bool ardour;
        int ins, outs;
        bool accepted;
    };

    using W = juce::AudioProcessor;

    // Only the VST3 wrapper with the host flag set is held to the bus counts given at
    // construction, 16 and 16, and reducing only one side still fails. The VST2 wrapper or an
    // unflagged host falls back to the any-layout rule.
    const Case cases[] = {
        { "Ardour VST3, stereo track", W::wrapperType_VST3, true, 2, 2, false },
        { "Ardour VST3, mono track", W::wrapperType_VST3, true, 1, 1, false },
        { "Ardour VST3, inputs only reduced", W::wrapperType_VST3, true, 2, 16, false },
        { "Ardour VST3, as announced", W::wrapperType_VST3, true, 16, 16, true },
        { "Ardour VST2, stereo track", W::wrapperType_VST, true, 2, 2, true },
        { "other VST3 host, stereo track", W::wrapperType_VST3, false, 2, 2, true },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.wrapper);
        TestProductProcessor p (16, 16);
        // Reset right after construction so later processors are not built as VST3.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        p.anyLayout = true;
        p.maxInputs = p.maxOutputs = 16;
        p.setArdourHost (c.ardour);

        EXPECT_EQ (p.isBusesLayoutSupported (layout (c.ins, c.outs)), c.accepted) << c.name;
    }
}

TEST (QXAudioProcessor, ProcessWideObjectsAreSharedAndReleasedByTheLast)
{
    using Shared = QxLib::QXAudioProcessor::Shared;
    using RealFftCache = juce::SharedResourcePointer<QxLib::Recycler<IPP::FFT_R_32>>;
    using ComplexFftCache = juce::SharedResourcePointer<QxLib::Recycler<IPP::FFT_C_32fc>>;
    using HalfBandCache = juce::SharedResourcePointer<QxLib::Recycler<HalfBandFilterFrequencyDomainPerm>>;
    const juce::Identifier colour { "Test_Processor_Colour" };
    // Zero live instances on entry is a precondition for the reference counts checked below.
    ASSERT_EQ (Shared::numLiveInstances.load(), 0);
    // A count of 1 means the temporary on this line is the only holder.
    ASSERT_EQ (RealFftCache().getReferenceCount(), 1) << "no other holder of the FFT caches in this test";

    {
        auto first = std::make_unique<TestProductProcessor>();
        auto second = std::make_unique<TestProductProcessor>();
        // Both processors hold the same shared object, and it counts as one live instance.
        EXPECT_EQ (&first->getShared(), &second->getShared());
        EXPECT_EQ (Shared::numLiveInstances.load(), 1);

        juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
        // Three holders: the two processors and this local pointer; the FFT and filter caches
        // below count the same way.
        EXPECT_EQ (store.getReferenceCount(), 3);
        store->setColour (colour, juce::Colours::red);

        {
            RealFftCache realFfts;
            ComplexFftCache complexFfts;
            HalfBandCache halfBands;
            EXPECT_EQ (realFfts.getReferenceCount(), 3);
            EXPECT_EQ (complexFfts.getReferenceCount(), 3);
            EXPECT_EQ (halfBands.getReferenceCount(), 3);

            // Borrowed with argument 10 and handed back when the scope ends, which is why the
            // cache holds one entry for 10 afterwards.
            QxLib::RecycleStore<IPP::FFT_R_32> borrowed (10);
        }

        first.reset();
        EXPECT_EQ (Shared::numLiveInstances.load(), 1);
        EXPECT_TRUE (store->containsColour (colour)) << "the second processor still holds the store";
        EXPECT_EQ (RealFftCache()->getNumCached (10), 1) << "the second processor still holds the FFT cache";
    }

    // With the last processor gone, the shared object is destroyed.
    EXPECT_EQ (Shared::numLiveInstances.load(), 0);

    TestProductProcessor third;
    EXPECT_EQ (Shared::numLiveInstances.load(), 1);
    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    // Two holders: the new processor and this pointer. The store is new, so the colour set earlier
    // is gone.
    EXPECT_EQ (store.getReferenceCount(), 2);
    EXPECT_FALSE (store->containsColour (colour)) << "a new store after the last holder let go";

    RealFftCache realFfts;
    EXPECT_EQ (realFfts.getReferenceCount(), 2);
    EXPECT_EQ (realFfts->getNumCached(), 0) << "a new FFT cache after the last holder let go";
    EXPECT_EQ (ComplexFftCache().getReferenceCount(), 2);
    EXPECT_EQ (HalfBandCache().getReferenceCount(), 2);

    // The dispatch set-up ran once although three processors were made.
    EXPECT_EQ (QxLib::QXAudioProcessor::getProcessorDispatchInitialisationCount(), 1);
    EXPECT_TRUE (IPP::isInitialised());
    // initialiseOnce returns false because the processors already initialised the layer.
    EXPECT_FALSE (IPP::initialiseOnce()) << "the processors started the signal-processing layer already";
}

TEST (QXAudioProcessor, DeletionListenersHearOfTheProcessorsEnd)
{
    auto p = std::make_unique<TestProductProcessor>();
    QxLib::DeletionChecker checker (p.get());
    EXPECT_TRUE (checker.isValid());
    p.reset();
    // The checker becomes invalid once the processor is destroyed.
    EXPECT_FALSE (checker.isValid());
}

TEST (QXAudioProcessor, ServicesNotifyOnlyWhenTheyShould)
{
    TestProductProcessor p;
    ChangeCounter user (p.getUserMessageBroadcaster()), preset (p.getActivePresetBroadcaster()),
        layoutFlags (p.getLayoutFlagsBroadcaster());

    p.addMessageForUser ({});
    // An empty message is neither stored nor broadcast.
    EXPECT_FALSE (user.changed()) << "empty message";
    p.addMessageForUser ("hello");
    EXPECT_TRUE (user.changed());
    EXPECT_EQ (p.getMessagesForUser(), juce::StringArray ("hello"));

    EXPECT_EQ (p.getActivePreset(), "");
    p.setActivePreset ("Hall");
    EXPECT_TRUE (preset.changed());
    p.setActivePreset ("Hall");
    // Setting the same preset name again sends no change.
    EXPECT_FALSE (preset.changed()) << "same name";
    EXPECT_EQ (p.getActivePreset(), "Hall");

    EXPECT_FALSE (p.isTopBarVisible());
    p.setTopBarVisible (false);
    // Layout-flag setters broadcast on every call, not only when the value changes.
    EXPECT_TRUE (layoutFlags.changed()) << "sent even when the flag does not change";
    p.setRightBarVisible (true);
    EXPECT_TRUE (layoutFlags.changed());
    EXPECT_TRUE (p.isRightBarVisible());
    EXPECT_FALSE (p.isTopBarVisible());
}

TEST (QXAudioProcessor, ParameterChangesMarkTheActivePresetModified)
{
    TestProductProcessor p;
    auto* parameter = new juce::AudioParameterFloat (juce::ParameterID { "gain", 1 }, "Gain", 0.0f, 1.0f, 0.5f);
    p.addParameter (parameter);

    EXPECT_FALSE (p.isActivePresetModified());
    // The host notification alone marks the active preset modified; no preset was loaded first.
    parameter->setValueNotifyingHost (0.25f);
    EXPECT_TRUE (p.isActivePresetModified());
}
