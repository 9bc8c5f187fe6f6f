#include "audiopool/ConvPluginMainFunctionalityAndData.h"

#include "audiopool/AudioSampleBufferQx.h"
#include "audiopool/MemoryException.h"
#include "audiopool/PlayPlanAction.h"
#include "processor/NumberText.h"
#include "processor/XmlReferenceCost.h"

#include <cmath>
#include <new>
#include <unordered_set>

namespace QxLib
{
// Every text the project writes passes the stored-text gate again: a project at every restore
// limit, many times over for names and elements and twice for attributes, with the largest
// plug-in data it keeps.
static_assert (StoredXmlText::maxDistinctNames
               >= 8 * ConvPluginMainFunctionalityAndData::writtenAtRestoreLimits().distinctNames
                      + ConvPluginMainFunctionalityAndData::maxPluginData.distinctNames);
static_assert (StoredXmlText::maxElements
               >= 8 * ConvPluginMainFunctionalityAndData::writtenAtRestoreLimits().elements
                      + ConvPluginMainFunctionalityAndData::maxPluginData.elements);
static_assert (StoredXmlText::maxAttributes
               >= 2 * ConvPluginMainFunctionalityAndData::writtenAtRestoreLimits().attributes
                      + ConvPluginMainFunctionalityAndData::maxPluginData.attributes);

// ... and within the bound for what the references of one text cost the reader, with every value
// it keeps as it read it at the bound for one value, and the processor's paths far within the
// plug-in data's own bound.
static_assert (StoredXmlText::maxReferenceCost
               >= ConvPluginMainFunctionalityAndData::referenceCostAtRestoreLimits()
                      + ConvPluginMainFunctionalityAndData::maxPluginDataReferenceCost);
static_assert (8 * ConvPluginMainFunctionalityAndData::processorPluginDataValues * StoredXmlText::maxAttributeReferenceCost
               <= ConvPluginMainFunctionalityAndData::maxPluginDataReferenceCost);

namespace
{
const juce::Identifier audioPoolId ("audioPool");
const juce::Identifier convArrayId ("convArray");
const juce::Identifier impulseChannelMappingId ("impulseChannelMapping");
const juce::Identifier parametersId ("parameters");
const juce::Identifier colorRotaterId ("colorRotater");
const juce::Identifier pluginDataContainerId ("PluginDataContainer");

constexpr double referenceSampleRate = 44100.0;

/** Counts a tree as the framework's writer writes it (each tree an element, each property an
    attribute, binary data under the name "base64:" and the property's name), and what the
    references of its values written so cost the reader, up to the first figure past its bound. */
class WrittenTreeCounter
{
public:
    WrittenTreeCounter (const StoredXmlText::ParsedCounts& bounds, std::uint64_t maxReferenceCost)
        : limits (bounds), maxReferences (maxReferenceCost)
    {
    }

    /** False once a count passes its bound. */
    bool addElement (const juce::ValueTree& tree)
    {
        ++counts.elements;
        addName (tree.getType().toString());
        return isWithin();
    }

    bool addProperty (const juce::ValueTree& tree, int index)
    {
        const auto name = tree.getPropertyName (index);
        const auto& value = tree[name];
        ++counts.attributes;

        if (value.isBinaryData())
        {
            addName ("base64:" + name.toString()); // written in base64, which has no references
        }
        else
        {
            addName (name.toString());
            const auto text = value.toString();
            referenceCost += XmlReferenceCost::ofWrittenValue (text.toRawUTF8(), text.getNumBytesAsUTF8());
        }

        return isWithin();
    }

    /** The tree, its properties and everything inside it. */
    bool addWhole (const juce::ValueTree& tree)
    {
        if (! addElement (tree))
            return false;

        for (int i = 0; i < tree.getNumProperties(); ++i)
            if (! addProperty (tree, i))
                return false;

        for (const auto& child : tree)
            if (! addWhole (child))
                return false;

        return true;
    }

private:
    void addName (const juce::String& name)
    {
        if (names.insert (name).second)
            ++counts.distinctNames;
    }

    bool isWithin() const noexcept { return counts.isWithin (limits) && referenceCost <= maxReferences; }

    const StoredXmlText::ParsedCounts limits;
    const std::uint64_t maxReferences;
    StoredXmlText::ParsedCounts counts;
    std::uint64_t referenceCost = 0;
    std::unordered_set<juce::String> names;
};

/** The stored plug-in data container whole when it is within the bounds; otherwise a container
    of the same type whose one child, of the stored first child's type, holds that child's
    properties in stored order up to the first that would take a figure past its bound. */
juce::ValueTree keptPluginData (const juce::ValueTree& stored, const StoredXmlText::ParsedCounts& bounds,
                                std::uint64_t maxReferenceCost)
{
    if (WrittenTreeCounter (bounds, maxReferenceCost).addWhole (stored))
        return stored;

    juce::ValueTree kept (stored.getType());

    if (stored.getNumChildren() == 0)
        return kept;

    const auto data = stored.getChild (0);
    juce::ValueTree keptData (data.getType());
    WrittenTreeCounter counter (bounds, maxReferenceCost);

    if (counter.addElement (kept) && counter.addElement (keptData))
        for (int i = 0; i < data.getNumProperties() && counter.addProperty (data, i); ++i)
        {
            const auto name = data.getPropertyName (i);
            keptData.setProperty (name, data[name], nullptr);
        }

    kept.appendChild (keptData, nullptr);
    return kept;
}
} // namespace

std::atomic<void (*)()> ConvPluginMainFunctionalityAndData::restoreHook { nullptr };

ConvPluginMainFunctionalityAndData::ConvPluginMainFunctionalityAndData (int maxChannels, AudioPoolSettings poolSettings)
    : audioPool (&memoryInfo, poolSettings),
      maxImpulseChannels (maxChannels),
      pluginDataContainer (pluginDataContainerId)
{
    container.setGenerator (this);
}

ConvPluginMainFunctionalityAndData::~ConvPluginMainFunctionalityAndData()
{
    container.stopBuilder();
    container.setGenerator (nullptr);
}

juce::Identifier ConvPluginMainFunctionalityAndData::getTypeName() const
{
    return "VelkorProject";
}

//==============================================================================
void ConvPluginMainFunctionalityAndData::storeState()
{
    const juce::ScopedLock sl (projectLock);

    storeChild (audioPoolId, audioPool);
    storeChild (convArrayId, routingParameter);
    storeChild (impulseChannelMappingId, triggerMapping);
    storeChild (parametersId, automationParameters);
    writeChildTree (pluginDataContainer);
    setProperty (colorRotaterId, colorRotater.load());
}

void ConvPluginMainFunctionalityAndData::restoreState()
{
    const juce::ScopedLock sl (projectLock);

    restoreChild (audioPoolId, audioPool);
    restoreChild (convArrayId, routingParameter);
    restoreChild (impulseChannelMappingId, triggerMapping);
    restoreChild (parametersId, automationParameters);
    readChildTree (pluginDataContainer);
    colorRotater = NumberText::toInt (getProperty (colorRotaterId, 0));

    if (auto* hook = restoreHook.load())
        hook();
}

void ConvPluginMainFunctionalityAndData::writeChildTree (juce::ValueTree& tree)
{
    // The tree itself, not a copy: it leaves the project tree it was last part of.
    auto parent = tree.getParent();
    if (parent.isValid())
        parent.removeChild (tree, nullptr);

    stateTree.appendChild (tree, nullptr);
}

void ConvPluginMainFunctionalityAndData::readChildTree (juce::ValueTree& tree)
{
    const auto stored = stateTree.getChildWithName (tree.getType());

    // The plug-in data is written back whole with the project, so only as much of it is kept as
    // lets the written text pass the stored-text gate again.
    if (stored.isValid())
        tree = keptPluginData (stored, maxPluginData, maxPluginDataReferenceCost);
    else
        tree.removeAllChildren (nullptr);
}

void ConvPluginMainFunctionalityAndData::writeState (juce::MemoryBlock& out, const juce::ValueTree& pluginData,
                                                     const juce::String& projectFolder)
{
    {
        const juce::ScopedLock sl (projectLock);
        pluginDataContainer.removeAllChildren (nullptr);
        pluginDataContainer.removeAllProperties (nullptr);
        pluginDataContainer.appendChild (pluginData.createCopy(), nullptr);
    }

    audioPool.updateRelativePaths (projectFolder);
    writeXml (out);
}

bool ConvPluginMainFunctionalityAndData::readState (const void* data, int size, juce::ValueTree& pluginData,
                                                    const juce::String& projectFolder)
{
    container.stopBuilder();

    juce::String previous;
    bool outOfMemory = false;
    bool restored = false;

    try
    {
        previous = toXmlString();
        restored = restoreFromXml (data, size);
        juce::Thread::sleep (restoreSettleMs.load());

        // Files beyond the pool's memory limit stay in the project, not loaded (and listed as
        // such): what is stored is never dropped.
        audioPool.reloadItems (projectFolder);
    }
    catch (const std::bad_alloc&)
    {
        outOfMemory = true;
    }
    catch (const MemoryException&)
    {
        outOfMemory = true;
    }

    if (outOfMemory)
    {
        // The engine running now was built from the previous project: put that project back
        // (its files reopened) and leave the engine alone.
        try
        {
            if (previous.isNotEmpty())
            {
                // A restore reverses the stored order of the pool items and the mapping entries:
                // the second restore gives the previous order back.
                restoreFromXml (previous);
                restoreFromXml (toXmlString());
                audioPool.reloadItems (projectFolder);
            }
        }
        catch (...)
        {
        }

        container.startBuilder();
        return false;
    }

    // Decided under the project lock, built after releasing it: a synchronous rebuild asked for
    // on another thread holds the build lock and then takes the project lock. The container
    // reports a build that runs out of memory itself and keeps its engine.
    bool rebuildNow;
    {
        const juce::ScopedLock sl (projectLock);
        rebuildNow = sampleRate.load() > 0.0 && numInputs > 0 && numOutputs > 0;
    }

    if (rebuildNow)
        container.rebuild();

    container.startBuilder();

    {
        const juce::ScopedLock sl (projectLock);

        try
        {
            if (pluginDataContainer.getNumChildren() > 0)
            {
                pluginData.copyPropertiesAndChildrenFrom (pluginDataContainer.getChild (0).createCopy(), nullptr);
            }
            else
            {
                pluginData.removeAllProperties (nullptr);
                pluginData.removeAllChildren (nullptr);
            }
        }
        catch (const std::bad_alloc&)
        {
            // The project is restored; the caller's plug-in data stays as it was.
        }
    }

    return restored;
}

//==============================================================================
void ConvPluginMainFunctionalityAndData::setPlaybackSettings (double newSampleRate, int newBlockSize, int newInputs, int newOutputs)
{
    const juce::ScopedLock sl (projectLock);
    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    numInputs = newInputs;
    numOutputs = newOutputs;
}

void ConvPluginMainFunctionalityAndData::prepare (double newSampleRate, int newBlockSize, int newInputs, int newOutputs)
{
    setPlaybackSettings (newSampleRate, newBlockSize, newInputs, newOutputs);
    container.prepareWorkBuffers (newBlockSize, juce::jmax (newInputs, newOutputs));
    rebuildIfChannelsKnown();
    blockProcessedSincePrepare = false;
    updateLinearGains();
}

void ConvPluginMainFunctionalityAndData::rebuildIfChannelsKnown()
{
    bool channelsKnown;
    {
        const juce::ScopedLock sl (projectLock);
        channelsKnown = numInputs > 0 && numOutputs > 0;
    }

    // The build lock is never waited for while the project lock is held.
    if (channelsKnown)
        container.rebuild();
}

std::pair<float, float> ConvPluginMainFunctionalityAndData::currentGains() const noexcept
{
    auto wet = automationParameters.getWetGain();
    const auto rate = sampleRate.load();

    if (rate > 0.0)
        wet *= (float) (referenceSampleRate / rate);

    return { wet, automationParameters.getDryGain() };
}

void ConvPluginMainFunctionalityAndData::updateLinearGains()
{
    const auto [wet, dry] = currentGains();
    lastWetGain = wet;
    lastDryGain = dry;
}

void ConvPluginMainFunctionalityAndData::requestRebuild (bool now)
{
    if (now)
    {
        rebuildIfChannelsKnown();
        return;
    }

    const juce::ScopedLock sl (projectLock);
    if (numInputs > 0 && numOutputs > 0 && ! container.isStopped())
        container.rebuildRequested = true;
}

void ConvPluginMainFunctionalityAndData::processBlock (juce::AudioBuffer<float>& buffer, int ins, int outs) noexcept
{
    const auto [wet, dry] = currentGains();

    // Until a block has been processed since the last prepare, the last gains belong to no
    // block the listener heard (a project loaded before the first block, a new rate): start flat.
    // An empty block plays nothing and leaves that as it is.
    const auto ramp = buffer.getNumSamples() > 0 ? blockProcessedSincePrepare.exchange (true)
                                                 : blockProcessedSincePrepare.load();

    container.processBlock (buffer, wet, dry, ramp ? lastWetGain.load() : wet, ramp ? lastDryGain.load() : dry, ins, outs);
    lastWetGain = wet;
    lastDryGain = dry;
}

//==============================================================================
void ConvPluginMainFunctionalityAndData::generate (ConvolutionBuildData& data)
{
    {
        const juce::ScopedLock sl (projectLock);
        data.parameter = routingParameter;
        data.blockSize = blockSize;
        data.numInputs = numInputs;
        data.numOutputs = numOutputs;
    }

    auto rate = sampleRate.load();
    if (rate < 0.0)
    {
        rate = referenceSampleRate;
        sampleRate = rate;
    }

    for (int k = 0; k < maxImpulseChannels; ++k)
    {
        const juce::ScopedLock sl (triggerMapping.getLock());
        const Trigger trigger (k, Trigger::ImpulseChannelTriggerType);
        auto* action = triggerMapping.findAction (trigger);

        if (action == nullptr)
            continue;

        auto& plan = action->getPlayPlan();
        const auto id = plan.getAudioPoolItemId();

        if (! audioPool.isItemReady (id))
            continue;

        // The stored gains become [file channel][k] = 1 and are saved with the project.
        plan.routeSourceChannelTo (k, audioPool.getNumChannels (id));
        audioPool.addPlayAction (trigger, plan, rate);
    }

    auto rendered = audioPool.renderPlayPlan (rate, data.memoryLimitBytes, data.truncated);

    if (rendered != nullptr)
    {
        auto thumbnail = std::make_shared<AudioThumbnailQx> (rendered->getBuffer(), kernelThumbnailBlockSize, &memoryInfo);
        std::atomic_store (&kernelThumbnail, std::move (thumbnail));
        data.kernel = std::make_unique<juce::AudioBuffer<float>> (rendered->getBuffer());
    }
}

std::shared_ptr<AudioThumbnailQx> ConvPluginMainFunctionalityAndData::getKernelThumbnail() const
{
    return std::atomic_load (&kernelThumbnail);
}

//==============================================================================
juce::Colour ConvPluginMainFunctionalityAndData::getChannelColour (int rotation)
{
    const juce::Colour base (baseChannelColour);
    auto hue = base.getHue() + (float) rotation * 0.125f;
    hue -= std::floor (hue);
    return juce::Colour (hue, base.getSaturation(), base.getBrightness(), (juce::uint8) 0xff);
}

int ConvPluginMainFunctionalityAndData::addFileToImpulseChannels (Trigger& startTrigger, const juce::String& path,
                                                                  const juce::String& projectFolder)
{
    int status = 0;

    if (path.isEmpty())
        return status;

    try
    {
        const auto id = audioPool.addFile (path, status);
        audioPool.reloadItems (projectFolder);

        if (id == -1)
            return status;

        const auto numChannels = audioPool.getNumChannels (id);
        const auto rotation = ++colorRotater;
        const auto colour = getChannelColour (rotation).getARGB();

        for (int i = 0; i < numChannels; ++i)
        {
            const PlayPlanAction plan (id, ScaleValue (0.0f, false), 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, ChannelMixerArray<float> (0.0f),
                                       0.0, 1.0, i, MetroNomeInfo(), 0.0, {}, MidiNote(), 0.0);
            triggerMapping.setAction (startTrigger, plan, colour);

            if (++startTrigger.codeNum >= maxImpulseChannels)
                break;
        }
    }
    catch (const std::bad_alloc&)
    {
        status = 4;
    }
    catch (const MemoryException&)
    {
        status = 4;
    }

    return status;
}

juce::Array<std::pair<int, juce::File>> ConvPluginMainFunctionalityAndData::addFilesToImpulseChannels (
    Trigger startTrigger, const juce::Array<juce::File>& files, const juce::String& projectFolder)
{
    juce::Array<std::pair<int, juce::File>> failures;

    for (auto& file : files)
    {
        const auto status = addFileToImpulseChannels (startTrigger, file.getFullPathName(), projectFolder);

        if (status != 2 && status != 5)
        {
            failures.add ({ status, file });
            continue;
        }

        if (startTrigger.codeNum >= maxImpulseChannels)
            break;
    }

    return failures;
}

void ConvPluginMainFunctionalityAndData::setRoutingMatrix (const ChannelMixerArray<int>& matrix)
{
    const juce::ScopedLock sl (projectLock);
    routingParameter.matrix = matrix;
}

void ConvPluginMainFunctionalityAndData::clearRouting()
{
    const juce::ScopedLock sl (projectLock);
    routingParameter.matrix.clear();
    routingParameter.looseConnectionsOutput.clear();
    routingParameter.looseConnectionsInput.clear();
    routingParameter.inputRerouting.clear();
    routingParameter.outputRerouting.clear();
}
} // namespace QxLib

extern "C" __attribute__ ((visibility ("default"))) void pelmoraSetRestoreHook (void (*hook)())
{
    QxLib::ConvPluginMainFunctionalityAndData::setRestoreHook (hook);
}
