// The whole editable state of one plug-in instance and the source of every convolution engine it
// runs: the routing parameter, the audio pool, the impulse-channel mapping, the dry/wet levels,
// the engine container and a copy of the processor's plug-in data tree. It is saved as the
// "VelkorProject" tree (the host chunk and the preset files). The plug-in processor owns one and
// forwards its prepare, audio and state hooks; the editor edits it and requests rebuilds; the
// container's thread "CCalc" asks it to render every impulse channel into one kernel (generate).
// Its change broadcaster tells listeners on the message thread that an editor replaced a whole
// part of the project at once (a routing preset).
#pragma once

#include "audiopool/AudioPool.h"
#include "audiopool/AudioPoolMemoryInfo.h"
#include "audiopool/AudioThumbnailQx.h"
#include "audiopool/ConvPluginAutomationParameters.h"
#include "audiopool/TriggerActionMapping.h"
#include "audiopool/ZConvParameter.h"
#include "engine/ConvBufferGenerator.h"
#include "engine/ZConvContainer.h"
#include "processor/StoredXmlText.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <utility>

namespace QxLib
{
class ConvPluginMainFunctionalityAndData : public RestoreableObject,
                                           public ConvBufferGenerator,
                                           public juce::ChangeBroadcaster
{
public:
    /** The colour of the first impulse channels' files; each further file turns the hue by 1/8. */
    static constexpr juce::uint32 baseChannelColour = 0xff87cefa;
    static constexpr int kernelThumbnailBlockSize = 64;

    /** Starts the container's thread "CCalc"; nothing is built until a rebuild is asked for with
        known channel counts. */
    explicit ConvPluginMainFunctionalityAndData (int maxImpulseChannels, AudioPoolSettings poolSettings = {});
    ~ConvPluginMainFunctionalityAndData() override;

    juce::Identifier getTypeName() const override;

    //==============================================================================
    /** What the project writes at every restore limit: the audio pool's maxRestoredItems items,
        the mapping's maxRestoredEntries entries, maxRestoredRows rows in each mixer array (the
        six routing matrices, each entry's gains and metronome mix) and the plug-in data the
        processor stores (its ten preset-switch paths). The stored-text gate's count bounds hold
        it many times over, with the largest plug-in data kept beside it, so that every text the
        project writes reads again. */
    static constexpr StoredXmlText::ParsedCounts writtenAtRestoreLimits()
    {
        constexpr std::uint64_t items = AudioPool::maxRestoredItems;
        constexpr std::uint64_t entries = TriggerActionMapping::maxRestoredEntries;
        constexpr std::uint64_t rows = ChannelMixerArray<int>::maxRestoredRows;
        constexpr std::uint64_t mixerArrays = 6 + 2 * entries;

        // A pool item is one element of six attributes. An entry is seven elements (the entry,
        // its play plan, gains, metronome, metronome mix, MIDI note and trigger) with 34
        // attributes beside the rows of its two mixer arrays. A mixer array has an attribute for
        // its size and one for each row, named by the row's index. The rest is 15 elements with
        // 14 attributes, and 74 names are the writers' own.
        return { 15 + items + 7 * entries, 14 + 6 * items + 34 * entries + mixerArrays * (rows + 1), 74 + rows };
    }

    /** The values the processor keeps in the plug-in data whatever a restore brought: its ten
        preset-switch paths. */
    static constexpr std::uint64_t processorPluginDataValues = 10;

    /** What the references in the attribute values of a project at every restore limit may cost
        the reader once written: each value the project keeps as it restored it and writes back
        at the stored-text gate's bound for one value (both paths of each pool item, each mapping
        entry's description, the processor's preset-switch paths), beside the plug-in data a
        restore kept. The project's numbers, ids, levels, colours and matrix cells cost nothing. */
    static constexpr std::uint64_t referenceCostAtRestoreLimits()
    {
        constexpr std::uint64_t items = AudioPool::maxRestoredItems;
        constexpr std::uint64_t entries = TriggerActionMapping::maxRestoredEntries;

        return (StoredXmlText::pathValuesPerItem * items + entries + processorPluginDataValues)
             * StoredXmlText::maxAttributeReferenceCost;
    }

    /** The most that the plug-in data of a restored project (with the container it is stored in)
        may hold to be kept whole: far more than the processor stores, little beside the
        stored-text gate's bounds. Larger plug-in data keeps only its own properties, in stored
        order, as far as these bounds allow. */
    static constexpr StoredXmlText::ParsedCounts maxPluginData { 1024, 16384, 512 };

    /** The most that the references in the values of the plug-in data may cost the reader, as the
        framework writes them (2^34, 128 values at the gate's bound for one), for it to be kept
        whole; larger plug-in data is cut as for maxPluginData. The processor's ten paths cost
        less than a twelfth of it. */
    static constexpr std::uint64_t maxPluginDataReferenceCost = std::uint64_t (1) << 34;

    //==============================================================================
    /** The project as XML text (host chunk and preset files), with pluginData as its plug-in
        data and the pool's relative paths taken from projectFolder. */
    void writeState (juce::MemoryBlock& out, const juce::ValueTree& pluginData, const juce::String& projectFolder);

    /** Restores from chunk or preset text with the builder stopped, reloads the pool files,
        rebuilds at once when the host settings are known and restarts the builder; pluginData
        receives the restored plug-in data. Text that is not a project, or that the gate in front
        of the parser refuses (bad UTF-8, too deep), leaves the project as it was (files are still
        reloaded and the engine rebuilt) and returns false. A project whose files do not fit in
        the pool's memory limit together is restored whole: the files that come after the limit
        is reached stay in the pool not loaded (audioPoolOverMemoryLimit), their impulse channels
        silent. When memory runs out during the restore, the previous project is put back and
        keeps running; returns false then. */
    bool readState (const void* data, int size, juce::ValueTree& pluginData, const juce::String& projectFolder);

    //==============================================================================
    /** Stores the host settings and builds the engine at once on the calling thread. The first
        block after it plays flat at the levels of that block, whatever was loaded in between. */
    void prepare (double sampleRate, int blockSize, int numInputs, int numOutputs);
    void setPlaybackSettings (double sampleRate, int blockSize, int numInputs, int numOutputs);
    bool isSampleRateKnown() const noexcept { return sampleRate.load() > 0.0; }

    /** Sets the last gains to those a block would use now (the wet gain with the sample-rate
        factor). */
    void updateLinearGains();

    /** Audio thread, no lock, no allocation: the levels' gains (the wet gain scaled by
        44100 / sample rate) through the container's engine and dry path. Each block ramps from
        the gains of the block before to its own, over its length; the first block after a
        prepare starts at its own gains. A restore or a level change between blocks ramps too. */
    void processBlock (juce::AudioBuffer<float>& buffer, int numInputs, int numOutputs) noexcept;

    /** After every edit. With now the engine is rebuilt on the calling thread; otherwise the
        container's thread is asked to, unless a restore has stopped it. Only with known channel
        counts. */
    void requestRebuild (bool now);

    /** The pause a restore makes after replacing the project, before it reloads the files
        (100 ms). Harnesses that restore states back to back (the fuzz targets) shorten it. */
    void setRestoreSettleTime (int milliseconds) noexcept { restoreSettleMs = juce::jmax (0, milliseconds); }

    /** A hook for tests, null in use: when set, every restore of a project's tree calls it on the
        restoring thread with the project lock held (and, in a plug-in's restore, its own lock), so
        that a test can hold a restore there while it watches the audio thread. Process-wide; the
        test host sets it in a built plug-in through the exported pelmoraSetRestoreHook. */
    static void setRestoreHook (void (*hook)()) noexcept { restoreHook = hook; }

    //==============================================================================
    // ConvBufferGenerator
    void generate (ConvolutionBuildData& data) override;
    void generationFinished() override {}

    //==============================================================================
    /** Pools the file and maps its channels to the impulse channels from startTrigger on (one
        colour per file). Returns the pool status: 0 empty path, 2 added, 3 not found or a folder,
        4 unreadable (also when memory runs out), 5 already in the pool, 6 beyond the pool's
        memory limit. */
    int addFileToImpulseChannels (Trigger& startTrigger, const juce::String& path, const juce::String& projectFolder);

    /** Adds the files in order from startTrigger on; returns (status, file) of every file that
        was not added. */
    juce::Array<std::pair<int, juce::File>> addFilesToImpulseChannels (Trigger startTrigger, const juce::Array<juce::File>& files,
                                                                       const juce::String& projectFolder);

    /** The colour of the impulse channels of the n-th file added (n counted from 1). */
    static juce::Colour getChannelColour (int rotation);

    void setRoutingMatrix (const ChannelMixerArray<int>& matrix);
    void clearRouting();

    //==============================================================================
    /** Read and written only under getProjectLock(). */
    ZConvParameter& getRoutingParameter() noexcept { return routingParameter; }
    AudioPool& getAudioPool() noexcept { return audioPool; }
    TriggerActionMapping& getTriggerMapping() noexcept { return triggerMapping; }
    ConvPluginAutomationParameters& getAutomationParameters() noexcept { return automationParameters; }
    ZConvContainer& getContainer() noexcept { return container; }
    AudioPoolMemoryInfo& getMemoryInfo() noexcept { return memoryInfo; }

    /** The overview of the last rendered kernel (null before the first), shared with the caller. */
    std::shared_ptr<AudioThumbnailQx> getKernelThumbnail() const;

    int getMaxImpulseChannels() const noexcept { return maxImpulseChannels; }
    int getColorRotater() const noexcept { return colorRotater.load(); }
    double getSampleRate() const noexcept { return sampleRate.load(); }
    float getLastWetGain() const noexcept { return lastWetGain.load(); }
    float getLastDryGain() const noexcept { return lastDryGain.load(); }

    const juce::CriticalSection& getProjectLock() const noexcept { return projectLock; }

protected:
    void storeState() override;
    void restoreState() override;

private:
    void writeChildTree (juce::ValueTree& tree);
    void readChildTree (juce::ValueTree& tree);
    void rebuildIfChannelsKnown();
    std::pair<float, float> currentGains() const noexcept;

    std::atomic<float> lastDryGain { 0.0f };
    std::atomic<float> lastWetGain { 0.0f };
    std::atomic<bool> blockProcessedSincePrepare { false };  // the last gains belong to a block
    ZConvParameter routingParameter;
    AudioPoolMemoryInfo memoryInfo;
    AudioPool audioPool;
    TriggerActionMapping triggerMapping { &audioPool };
    std::shared_ptr<AudioThumbnailQx> kernelThumbnail;
    ConvPluginAutomationParameters automationParameters;
    std::atomic<int> colorRotater { 0 };
    const int maxImpulseChannels;
    std::atomic<double> sampleRate { -1.0 };
    int numInputs = 0;
    int numOutputs = 0;
    int blockSize = 1024;
    ZConvContainer container;
    juce::ValueTree pluginDataContainer;
    juce::CriticalSection projectLock;
    std::atomic<int> restoreSettleMs { 100 };
    static std::atomic<void (*)()> restoreHook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConvPluginMainFunctionalityAndData)
};
} // namespace QxLib

/** ConvPluginMainFunctionalityAndData::setRestoreHook under a name the plug-ins export, so that the
    test host can hold a restore inside a built plug-in. */
extern "C" __attribute__ ((visibility ("default"))) void pelmoraSetRestoreHook (void (*hook)());
