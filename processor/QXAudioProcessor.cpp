/*
 * Implements the base processor's host-facing rules and shared services. The constructor and
 * destructor order the watchdog thread, listeners, timers and job queue around the processor's
 * lifetime. The bus layout check combines host quirks with the product's channel limits and layout
 * hooks. Messages, permanent flags, the active preset and track properties are kept under their
 * own locks and announced through change broadcasters. The aux send is switched between an active
 * and a last-inactive send under the callback lock. A play head falls back to an internal beat
 * count while the host's position stands still.
 */
#include "processor/QXAudioProcessor.h"

#include "platform/IppSignal.h"
#include "processor/Identifiers.h"
#include "processor/PluginProperties.h"
#include "processor/SettingsFileCheck.h"

namespace QxLib
{
// Null by default; addErrorMessage reads it atomically, so a test host may set it from any thread.
std::atomic<void (*) (const char*)> QXAudioProcessor::graphicsMessageHook { nullptr };

namespace
{
// 0 until the first processor claims the initialisation; the counter lets tests check that it ran
// once however many processors were made.
std::atomic<int> processorDispatchFlag { 0 };
std::atomic<int> processorDispatchInitialisations { 0 };

// The vector libraries pick their code paths from the CPU's features: the framework detects them
// and the signal-processing layer is started, once for the process.
void initialiseProcessorDispatchOnce()
{
    int expected = 0;

    // Only the caller that finds 0 stores 1 and runs the body; every later constructor skips it.
    if (processorDispatchFlag.compare_exchange_strong (expected, 1))
    {
        juce::ignoreUnused (juce::SystemStats::hasSSE3(), juce::SystemStats::hasAVX());
        IPP::initialiseOnce();
        ++processorDispatchInitialisations;
    }
}
} // namespace

//==============================================================================
/** Marks the active preset as modified whenever a parameter changes. */
class QXAudioProcessor::InternalCallbacks : public juce::AudioProcessorListener
{
public:
    // Registers in the constructor and unregisters in the destructor, so the processor's
    // destructor resets this object before the listener list goes away.
    explicit InternalCallbacks (QXAudioProcessor& owner) : processor (owner) { processor.addListener (this); }
    ~InternalCallbacks() override { processor.removeListener (this); }

    // Called for every parameter change, from whatever thread the change arrives on, hence the
    // atomic flag.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { processor.activePresetModified = true; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

private:
    QXAudioProcessor& processor;
};

//==============================================================================
QXAudioProcessor::QXAudioProcessor (const BusesProperties& buses, double defaultCutOff)
    : juce::AudioProcessor (buses),
      hostType ((int) juce::PluginHostType().type),
      ardourHost (detectArdourHost()),
      overSamplingConfiguration (defaultCutOff),
      creationTimeMs (juce::Time::currentTimeMillis())
{
    // Gives the first block a 4/4, 120 bpm position before any host position is read.
    resetPlayHead();
    // Reserves 4096 bytes of event room for the sub-block MIDI buffer up front.
    subBlockMidi.ensureSize (4096);

    // The watchdog thread refers to this processor, so it is started only after the members above
    // exist.
    queueControlThread = std::make_unique<QueueControlThread> (*this);
    queueControlThread->startThread();

    internalCallbacks = std::make_unique<InternalCallbacks> (*this);
    startStateTimers();

    initialiseProcessorDispatchOnce();
}

QXAudioProcessor::~QXAudioProcessor()
{
    // Running state loads touch the processor, so they must finish before anything is torn down.
    waitForBackgroundStateLoads();
    notifyDeletion();
    stopStateTimers();
    internalCallbacks.reset();

    // The watchdog thread may perform queued jobs, so it is stopped (waiting up to 3000 ms) before
    // the job queue and current job are released below.
    queueControlThread->stopThread (3000);

    {
        // Dropped under the callback lock so that an audio callback never reads a send while it is
        // being released.
        const juce::ScopedLock sl (getCallbackLock());
        activeSend = nullptr;
        inactiveSend = nullptr;
    }

    // Clearing the callback first keeps a pending tick from calling into a half-destroyed
    // processor.
    editorWatchdogTimer.callback = nullptr;
    editorWatchdogTimer.stopTimer();

    floatStage.bypassDelay.reset();
    doubleStage.bypassDelay.reset();
    currentJob.reset();
    jobQueue.clear();
    queueControlThread.reset();
}

int QXAudioProcessor::getProcessorDispatchInitialisationCount() noexcept
{
    return processorDispatchInitialisations.load();
}

//==============================================================================
bool QXAudioProcessor::isAbletonLiveHost (int type) noexcept
{
    using H = juce::PluginHostType;

    switch (type)
    {
        case H::AbletonLive6:
        case H::AbletonLive7:
        case H::AbletonLive8:
        case H::AbletonLive9:
        case H::AbletonLive10:
        case H::AbletonLive11:
        case H::AbletonLiveGeneric:
            return true;
        default:
            return false;
    }
}

bool QXAudioProcessor::detectArdourHost()
{
    // The framework looks at the program's name; Ardour's session tools have names of their own
    // ("luasession") but live in its library folder ("ardour7").
    const juce::File program (juce::PluginHostType::getHostPath());
    // For example, a program in ".../ardour7/luasession" has the parent folder "ardour7" and
    // counts as Ardour.
    return juce::PluginHostType().isArdour() || program.getParentDirectory().getFileName().startsWithIgnoreCase ("ardour");
}

bool QXAudioProcessor::hostPassesAnnouncedChannels() const
{
    // Ardour's VST3 host (7.3) asks for an arrangement of the track's connected channels only, yet
    // keeps passing every channel of the buses as they were at load. A block whose channel counts
    // differ from the accepted layout is muted by the framework's VST3 wrapper, so in that host the
    // buses keep the channel counts they were announced with.
    return ardourHost && wrapperType == wrapperType_VST3;
}

bool QXAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto ins = layouts.getMainInputChannels();
    const auto outs = layouts.getMainOutputChannels();

    // For example, with a stereo main input bus announced, a mono input layout is refused in this
    // host.
    if (hostPassesAnnouncedChannels())
    {
        const auto* input = getBus (true, 0);
        const auto* output = getBus (false, 0);

        if ((input != nullptr && ins != input->getDefaultLayout().size())
            || (output != nullptr && outs != output->getDefaultLayout().size()))
            return false;
    }

    // Products that accept any layout only check the channel limits; the layout-matching rules
    // below are skipped.
    if (acceptsAnyLayoutWithinLimits())
        return ins <= getMaxInputChannels() && outs <= getMaxOutputChannels();

    const auto sameSets = layouts.getMainInputChannelSet() == layouts.getMainOutputChannelSet();
    // Mono in with stereo out is the only mismatched pair allowed, and only when the product
    // permits it.
    const auto monoToStereo = allowsMonoToStereo() && ins == 1 && outs == 2;

    if (! (sameSets || monoToStereo))
        return false;

    // A layout without inputs is refused even when the sets match.
    if (ins == 0 || ins > getMaxInputChannels() || outs > getMaxOutputChannels())
        return false;

    // In Ableton Live hosts, a product limited to stereo caps both sides at 2 channels.
    if (stereoOnlyInHosts() && isAbletonLiveHost (hostType))
        return ins <= 2 && outs <= 2;

    return true;
}

void QXAudioProcessor::updateTrackProperties (const TrackProperties& properties)
{
    // The getters copy each field under this same lock, so a reader never sees a half-written
    // name.
    const juce::ScopedLock sl (trackLock);
    trackName = properties.name;
    trackColour = properties.colour;
}

juce::String QXAudioProcessor::getTrackName() const
{
    const juce::ScopedLock sl (trackLock);
    return trackName;
}

juce::Colour QXAudioProcessor::getTrackColour() const
{
    const juce::ScopedLock sl (trackLock);
    return trackColour;
}

//==============================================================================
void QXAudioProcessor::addMessageForUser (const juce::String& text)
{
    // Empty texts are dropped without notifying; the broadcast happens after the lock is released.
    if (text.isEmpty())
        return;

    {
        const juce::ScopedLock sl (messageLock);
        userMessages.add (text);
    }

    userMessageBroadcaster.sendChangeMessage();
}

juce::StringArray QXAudioProcessor::getMessagesForUser() const
{
    const juce::ScopedLock sl (messageLock);
    return userMessages;
}

void QXAudioProcessor::addErrorMessage (const juce::String& text)
{
    {
        const juce::ScopedLock sl (messageLock);
        graphicsMessages.add (text);
    }

    graphicsMessageBroadcaster.sendChangeMessage();

    // The hook is called outside the message lock, on the calling thread.
    if (auto* hook = graphicsMessageHook.load())
        hook (text.toRawUTF8());
}

juce::StringArray QXAudioProcessor::getGraphicsMessages() const
{
    const juce::ScopedLock sl (messageLock);
    return graphicsMessages;
}

bool QXAudioProcessor::isOpenGLEnabled()
{
    auto* properties = getApplicationProperties();

    if (properties == nullptr)
        return false;

    return properties->getPropertiesFile().getBoolValue (Ids::OpenGLEnabled, openGLEnabledByDefault());
}

bool QXAudioProcessor::setOpenGLEnabled (bool enabled)
{
    auto* properties = getApplicationProperties();

    if (properties == nullptr)
        return false;

    // An unchanged value returns true without writing, saving or broadcasting.
    if (isOpenGLEnabled() == enabled)
        return true;

    auto& file = properties->getPropertiesFile();

    // A refused value leaves the file untouched and is reported as failure.
    if (! SettingsFileCheck::setValueWithinLimits (file, Ids::OpenGLEnabled.toString(), enabled))
        return false;

    // Saves at once instead of waiting for the settings file's delayed save.
    file.saveIfNeeded();
    openGLSettingBroadcaster.sendChangeMessage();
    return true;
}

void QXAudioProcessor::markOpenGLStartedCleanly()
{
    if (auto* properties = getApplicationProperties())
        SettingsFileCheck::setValueWithinLimits (properties->getPropertiesFile(), Ids::openGLErrorIndicatorFlag.toString(), true);
}

bool QXAudioProcessor::getPermanentFlag (const juce::Identifier& key) const
{
    const juce::ScopedLock sl (permanentDataLock);
    // A flag never set reads as false.
    return (bool) permanentData.getProperty (key, false);
}

void QXAudioProcessor::setPermanentFlag (const juce::Identifier& key, bool value)
{
    const juce::ScopedLock sl (permanentDataLock);
    permanentData.setProperty (key, value, nullptr);
}

bool QXAudioProcessor::isTopBarVisible() const { return getPermanentFlag (Ids::topBarVisible); }
bool QXAudioProcessor::isRightBarVisible() const { return getPermanentFlag (Ids::rightBarVisible); }

void QXAudioProcessor::setTopBarVisible (bool value)
{
    setPermanentFlag (Ids::topBarVisible, value);
    layoutFlagsBroadcaster.sendChangeMessage();
}

void QXAudioProcessor::setRightBarVisible (bool value)
{
    setPermanentFlag (Ids::rightBarVisible, value);
    layoutFlagsBroadcaster.sendChangeMessage();
}

juce::String QXAudioProcessor::getActivePreset() const
{
    const juce::ScopedLock sl (permanentDataLock);
    return permanentData.getProperty (Ids::activePreset, juce::String()).toString();
}

void QXAudioProcessor::setActivePreset (const juce::String& name)
{
    const juce::ScopedLock sl (permanentDataLock);

    // Setting the same name again sends no change message.
    if (permanentData.getProperty (Ids::activePreset, juce::String()).toString() == name)
        return;

    permanentData.setProperty (Ids::activePreset, name, nullptr);
    activePresetBroadcaster.sendChangeMessage();
}

void QXAudioProcessor::setAuxSendName (const juce::String& name)
{
    // Both sends are snapshotted under the callback lock, and the renaming and receiver updates
    // then run outside it so the audio callback is not blocked.
    AuxSend<float>::Ptr active, inactive;

    {
        const juce::ScopedLock sl (getCallbackLock());
        active = activeSend;
        inactive = inactiveSend;
    }

    if (inactive != nullptr)
    {
        inactive->setDisplayName (name);
        auxManager->updateReceiverNames();

        {
            const juce::ScopedLock sl (getCallbackLock());
            // The renamed last send becomes active again, and no last send remains.
            activeSend = inactive;
            inactiveSend = nullptr;
        }

        auxManager->sendChangeMessage();
        return;
    }

    // An active send keeps its current name; the new name is not applied.
    if (active != nullptr)
        return;

    juce::StringArray names;

    {
        const juce::ScopedLock sl (prepareLock);
        names = inputChannelNames;
    }

    // Uses the current input channel count, or the maximum while no input is set up; the buffer
    // holds at least 512 samples or three blocks, e.g. block 256 gives 768 and block 128 gives
    // 512.
    const auto numChannels = getTotalNumInputChannels() > 0 ? getTotalNumInputChannels() : getMaxInputChannels();
    auto send = auxManager->createSend (name, numChannels, juce::jmax (512, 3 * getBlockSize()), names);

    {
        const juce::ScopedLock sl (getCallbackLock());
        activeSend = send;
        inactiveSend = nullptr;
    }

    auxManager->sendChangeMessage();
}

AuxSend<float>::Ptr QXAudioProcessor::getLastAuxSend() const
{
    const juce::ScopedLock sl (getCallbackLock());
    return inactiveSend;
}

void QXAudioProcessor::deactivateAuxSend()
{
    {
        const juce::ScopedLock sl (getCallbackLock());

        if (activeSend == nullptr)
            return;

        inactiveSend = activeSend;
        activeSend = nullptr;
    }

    auxManager->sendChangeMessage();
}

//==============================================================================
void QXAudioProcessor::resetPlayHead()
{
    playHeadInfo = {};
    playHeadInfo.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
    playHeadInfo.setBpm (120.0);
    // -1 can never equal a host position of 0, so the first block never advances the internal
    // clock.
    lastHostPpq = -1.0;
    internalPpq = 0.0;
}

void QXAudioProcessor::advancePlayHead (int numSamples)
{
    if (auto* head = getPlayHead())
        if (auto position = head->getPosition())
            playHeadInfo = *position;

    // A missing or non-positive tempo becomes 120 so that samplesPerBeat below stays positive and
    // finite.
    if (playHeadInfo.getBpm().orFallback (0.0) <= 0.0)
        playHeadInfo.setBpm (120.0);

    const auto hostPpq = playHeadInfo.getPpqPosition().orFallback (0.0);

    // An unchanged host position (stopped transport or no play head) advances the internal count
    // instead: at 48000 Hz and 120 bpm a beat is 24000 samples, so a 512-sample block adds about
    // 0.0213 beats.
    if (hostPpq == lastHostPpq)
    {
        const auto samplesPerBeat = getSampleRate() * 60.0 / *playHeadInfo.getBpm();
        // The count wraps at the largest int so the position stays bounded.
        internalPpq = std::fmod ((double) numSamples / samplesPerBeat + internalPpq, 2147483647.0);
        playHeadInfo.setPpqPosition (internalPpq);
    }

    lastHostPpq = hostPpq;
}
} // namespace QxLib

// Exported with C linkage and default visibility so that the test host can look it up by name in a
// built plug-in.
extern "C" __attribute__ ((visibility ("default"))) void pelmoraSetGraphicsMessageHook (void (*hook) (const char* utf8Text))
{
    QxLib::QXAudioProcessor::setGraphicsMessageHook (hook);
}
