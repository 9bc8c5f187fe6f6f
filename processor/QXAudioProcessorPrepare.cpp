// The processor base's preparation: channel names, the channel limit of hosts that give a
// multi-channel plug-in only stereo, the oversampling stage, latency, the bypass delay and
// re-preparation.
#include "processor/QXAudioProcessor.h"

namespace QxLib
{
void QXAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    prepare (sampleRate, maximumExpectedSamplesPerBlock, getProcessingPrecision() == doublePrecision);
}

void QXAudioProcessor::prepare (double sampleRate, int samplesPerBlock, bool useDoublePrecision)
{
    // prepareLock is held throughout, so channel-name readers and isPrepared never see a
    // half-built state.
    const juce::ScopedLock sl (prepareLock);

    // The names are built first because the sends' setLayout below uses the input names.
    buildChannelNames (true, inputChannelNames);
    buildChannelNames (false, outputChannelNames);
    updateChannelLimit();

    // For example, 6 inputs and 6 outputs with a limit of 2 give 2 processed channels; a limit of
    // -1 leaves the minimum as is.
    numProcessedChannels = juce::jmin (getTotalNumInputChannels(), getTotalNumOutputChannels());

    if (channelLimit != -1)
        numProcessedChannels = juce::jmin (numProcessedChannels, channelLimit);

    if (useDoublePrecision)
        prepareStage (sampleRate, samplesPerBlock, doubleStage);
    else
        prepareStage (sampleRate, samplesPerBlock, floatStage);

    // Both sends get a capacity of at least 512 samples or three blocks: a block of 128 gives 512,
    // and a block of 256 gives 768.
    for (auto send : { activeSend, inactiveSend })
        if (send != nullptr)
            send->setLayout (getTotalNumInputChannels(), juce::jmax (512, 3 * samplesPerBlock), inputChannelNames);

    resetPlayHead();

    // The hooks run after the stage and latency are set; prepared is set last, and only then are
    // listeners notified.
    prepareHook (sampleRate, samplesPerBlock);
    resetHook();

    prepared = true;
    preparedBroadcaster.sendChangeMessage();
}

template <typename T>
void QXAudioProcessor::prepareStage (double sampleRate, int samplesPerBlock, OversamplingStage<T>& stage)
{
    auto& manager = stage.manager;
    // The backup is sized for the min(inputs, outputs) channels over eight blocks.
    manager.bufferBackup.ensureSize (juce::jmin (getTotalNumInputChannels(), getTotalNumOutputChannels()), 8 * samplesPerBlock);
    manager.invalidate();
    manager.reset();
    manager.configure (*this);

    const auto latencyBefore = getLatencySamples();
    // The reported latency is the subclass's base latency plus the oversampling manager's.
    const auto latency = getBaseLatencySamples (sampleRate) + manager.latency;

    if (latency != getLatencySamples())
        setLatencySamples (latency);

    // The user is told only if audio has already run, so the first preparation stays silent. For
    // example, 96 samples at 48000 Hz shows as 2.00 ms.
    if (latency != latencyBefore && audioHasRun.load())
        addMessageForUser ("Plugin latency has changed to " + juce::String ((double) latency / sampleRate * 1000.0, 2)
                           + juce::String::fromUTF8 ("ms \xe2\x89\x88 ") + juce::String (latency) + " samples");

    if (latency <= 0)
    {
        // With no latency there is no bypass delay, and the bypassed path passes audio straight
        // through.
        stage.bypassDelay.reset();
        return;
    }

    const auto numChannels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
    // The extra block plus 10 leaves room for the audio paths' free-space check. For example,
    // latency 100 with a block of 512 gives 622, leaving 522 free after the prefill, which is at
    // least 512.
    const auto size = latency + samplesPerBlock + 10;

    // A fifo of the same shape is kept, along with its contents, across re-preparation.
    if (stage.bypassDelay != nullptr && stage.bypassDelay->getNumChannels() == numChannels
        && stage.bypassDelay->getTotalSize() == size)
        return;

    auto delay = std::make_unique<AudioFifo<T>> (numChannels, size);
    // The silent prefill makes reads trail writes by exactly the latency.
    juce::AudioBuffer<T> silence (numChannels, latency);
    silence.clear();
    delay->write (juce::dsp::AudioBlock<const T> (silence));
    stage.bypassDelay = std::move (delay);
}

void QXAudioProcessor::releaseResources()
{
    const juce::ScopedLock sl (prepareLock);
    prepared = false;
    releaseHook();
}

void QXAudioProcessor::reset()
{
    // Holds the callback lock so the reset cannot overlap an audio callback, and only the stage of
    // the active precision is reset.
    const juce::ScopedLock sl (getCallbackLock());

    if (getProcessingPrecision() == doublePrecision)
        doubleStage.manager.reset();
    else
        floatStage.manager.reset();

    resetHook();
}

void QXAudioProcessor::setNonRealtime (bool shouldBeNonRealtime) noexcept
{
    // An unchanged mode does nothing; otherwise the oversampling setup or latency may differ, so
    // re-preparation is checked without a fade.
    if (shouldBeNonRealtime == AudioProcessor::isNonRealtime())
        return;

    AudioProcessor::setNonRealtime (shouldBeNonRealtime);
    reprepareIfNeeded (false);
}

bool QXAudioProcessor::isPrepared() const
{
    const juce::ScopedLock sl (prepareLock);
    return prepared;
}

bool QXAudioProcessor::reprepareIfNeeded (bool withFade)
{
    bool needed;

    {
        // The decision is made under prepareLock, which is released before reprepare, since
        // reprepare takes the suspend first and prepareLock second.
        const juce::ScopedLock sl (prepareLock);

        auto channels = juce::jmin (getTotalNumInputChannels(), getTotalNumOutputChannels());

        if (channelLimit != -1)
            channels = juce::jmin (channels, channelLimit);

        // Re-preparation is needed if oversampling changes, the processed channel count differs,
        // the reported latency no longer matches, or the subclass forces it.
        needed = oversamplingNeedsReconfiguration()
                 || channels != numProcessedChannels
                 || getBaseLatencySamples (getSampleRate()) + getOversamplingLatency() != getLatencySamples()
                 || forceReprepare();
    }

    if (needed)
        reprepare (withFade);

    return needed;
}

void QXAudioProcessor::reprepare (bool withFade)
{
    // A quick exit; prepared is checked again below under the lock, since it may have changed in
    // between.
    if (! isPrepared())
        return;

    // Suspending, with an optional fade, comes first, so output is silent while the stage is
    // rebuilt.
    const ScopedSuspend suspend (*this, withFade);
    const juce::ScopedLock sl (prepareLock);

    if (! prepared)
        return;

    prepared = false;
    releaseHook();
    prepare (getSampleRate(), getBlockSize(), getProcessingPrecision() == doublePrecision);
}

int QXAudioProcessor::getOversamplingLatency() const noexcept
{
    return getProcessingPrecision() == doublePrecision ? doubleStage.manager.latency : floatStage.manager.latency;
}

bool QXAudioProcessor::oversamplingNeedsReconfiguration()
{
    return getProcessingPrecision() == doublePrecision ? doubleStage.manager.needsReconfiguration (*this)
                                                       : floatStage.manager.needsReconfiguration (*this);
}

//==============================================================================
void QXAudioProcessor::buildChannelNames (bool isInput, juce::StringArray& names) const
{
    names.clearQuick();
    const auto total = isInput ? getTotalNumInputChannels() : getTotalNumOutputChannels();

    for (int i = 0; i < total; ++i)
    {
        int busIndex = -1;
        // Channels of the main bus (index 0) get the plain type abbreviation, other buses get the
        // "SC:" prefix, and an unknown bus falls back to the 1-based number.
        const auto offset = getOffsetInBusBufferForAbsoluteChannelIndex (isInput, i, busIndex);
        const auto* bus = busIndex >= 0 ? getBus (isInput, busIndex) : nullptr;

        if (bus == nullptr || offset < 0)
        {
            names.add (juce::String (i + 1));
            continue;
        }

        const auto type = bus->getCurrentLayout().getTypeOfChannel (offset);
        names.add ((busIndex > 0 ? "SC:" : "") + juce::AudioChannelSet::getAbbreviatedChannelTypeName (type));
    }
}

bool QXAudioProcessor::hostHandlesManyChannels() const
{
    using H = juce::PluginHostType;
    const auto type = hostType;

    // The Steinberg test relies on the order of the host-type enumeration.
    const auto steinberg = (type >= H::SteinbergCubase4 && type <= H::SteinbergWavelabGeneric) || type == H::SteinbergTestHost;
    const auto hostPath = H::getHostPath();

    // True means the host copes with the full layout. That includes a bus able to take 3 or more
    // channels while fewer are currently active.
    return type == H::AppleLogic || steinberg
           || hostPath.contains ("Garage") || hostPath.contains ("MainStage")
           || wrapperType == wrapperType_VST3 || wrapperType == wrapperType_AAX
           || (getMaxInputChannels() >= 3 && getTotalNumInputChannels() < getMaxInputChannels())
           || (getMaxOutputChannels() >= 3 && getTotalNumOutputChannels() < getMaxOutputChannels());
}

void QXAudioProcessor::updateChannelLimit()
{
    // For example, 1 input and 2 outputs give 1, and 8 and 8 give 2.
    const auto a = juce::jmin (getTotalNumInputChannels(), getTotalNumOutputChannels(), 2);

    // A limit of 1 set by the host check before any audio ran is replaced when the layout now
    // offers a different count, such as a host that prepares mono first and stereo later.
    if (channelLimitFromHostCheck && channelLimit == 1 && ! audioHasRun.load() && a != 1)
    {
        channelLimit = a;
        return;
    }

    // The host check sets a limit only while there is none yet.
    if (channelLimit == -1 && ! hostHandlesManyChannels())
    {
        channelLimit = a;
        channelLimitFromHostCheck = true;
    }
}

juce::String QXAudioProcessor::getChannelDisplayName (const juce::String& typeName, int index, bool shortForm)
{
    const auto n = juce::String (index + 1);
    auto type = typeName;
    juce::String prefix;

    // For example, "SC:l" at index 0 in long form becomes "Sidechain Left".
    if (type.startsWith ("SC:"))
    {
        prefix = shortForm ? "SC:" : "Sidechain ";
        type = type.fromFirstOccurrenceOf ("SC:", false, false);
    }

    auto name = [&]() -> juce::String
    {
        // An empty type falls back to position: the first two channels are Left and Right, and
        // later ones are numbered.
        if (type == "l" || (type.isEmpty() && index == 0))
            return shortForm ? "L" : "Left";

        if (type == "r" || (type.isEmpty() && index == 1))
            return shortForm ? "R" : "Right";

        if (type == "m")
            return shortForm ? "M" : "Mono";

        if (type == "c")
            return shortForm ? "C" : "Center";

        if (type.isEmpty())
            return shortForm ? n : "Channel " + n;

        // Unknown types are kept, with the 1-based number appended in long form.
        return shortForm ? type : type + " (" + n + ")";
    }();

    return prefix + name;
}

juce::String QXAudioProcessor::getNameFromList (const juce::StringArray& list, int index, bool shortForm)
{
    // An index out of range gives an empty string.
    return juce::isPositiveAndBelow (index, list.size()) ? getChannelDisplayName (list[index], index, shortForm) : juce::String();
}

juce::String QXAudioProcessor::getInputChannelName (int index, bool shortForm)
{
    // The lock is needed because prepare rebuilds these lists.
    const juce::ScopedLock sl (prepareLock);
    return getNameFromList (inputChannelNames, index, shortForm);
}

juce::String QXAudioProcessor::getOutputChannelName (int index, bool shortForm)
{
    const juce::ScopedLock sl (prepareLock);
    return getNameFromList (outputChannelNames, index, shortForm);
}
} // namespace QxLib
