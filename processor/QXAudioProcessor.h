// The library's base of every product processor (the plug-in's VelkorAudioProcessor derives from
// it). It takes the host's calls and does what every product shares: the bus layout rule, a
// sample-accurate job queue with an output fade level and nested suspension, the watchdog thread
// "QueueControlThread" that performs jobs when the host stops calling, preparation with channel
// names, channel limit and latency, a latency-compensated bypass delay, and an audio callback that
// splits each host block at the jobs' deadlines and calls the product's process hook per piece.
// It owns the oversampling settings and one oversampling manager per sample precision, whose
// latency it adds to the product's, and keeps the process-wide FFT caches alive.
// The product implements the hooks; the editor base, the toolkit and the preset list use the
// services (messages, permanent flags, active preset, channel names).
#pragma once

#include "audiopool/AuxManager.h"
#include "filterdesign/InheritablePool.h"
#include "filterdesign/OverSamplingConfiguration.h"
#include "filterdesign/OversamplingManager.h"
#include "filterdesign/Recycler.h"
#include "gui/DeletionBroadcaster.h"
#include "gui/NestedTimerAutoStop.h"
#include "gui/SkinStoreInternal.h"
#include "processor/AudioFifo.h"
#include "processor/ChannelNamesCallback.h"
#include "processor/CircularFIFO.h"
#include "processor/FadeLevel.h"
#include "processor/FileAccessCallback.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace QxLib
{
class Settings;
class PluginProperties;

class QXAudioProcessor : public juce::AudioProcessor,
                         public DeletionBroadcaster,
                         public ChannelNamesCallback,
                         public FileAccessCallback
{
    // The first members, so that the process-wide FFT caches outlive everything else here: the
    // first processor creates them, the last one deletes them.
    juce::SharedResourcePointer<Recycler<IPP::FFT_R_32>> realFftRecycler;
    juce::SharedResourcePointer<Recycler<IPP::FFT_C_32fc>> complexFftRecycler;
    juce::SharedResourcePointer<Recycler<HalfBandFilterFrequencyDomainPerm>> halfBandRecycler;

public:
    //==============================================================================
    /** A change that must take effect at an exact sample position: the audio callback performs it
        once samplesToWait samples have been processed since it reached the front of the queue.
        A job that uses an object the processor does not own (a member of the product) names it
        in getNamedObject; that object's destructor calls retractJobsNaming, and the job is then
        deleted in its turn without being performed. */
    class Job
    {
    public:
        virtual ~Job() = default;
        virtual void perform() = 0;

        /** The object besides this processor that perform uses, or null. */
        virtual const void* getNamedObject() const noexcept { return nullptr; }

        int samplesToWait = 0;

    private:
        friend class QXAudioProcessor;
        std::atomic<bool> retracted { false };
    };

    /** Sets a new target of the processor's output fade level. Instances come from a pool of 5,
        so the audio thread gives performed jobs back instead of freeing them. */
    class FadeLevelJob : public Job,
                         public InheritablePool<FadeLevelJob, 5, BasicPool>
    {
    public:
        FadeLevelJob (QXAudioProcessor& processorToFade, float target, float seconds) noexcept
            : processor (processorToFade), targetGain (target), rampSeconds (seconds)
        {
        }

        void perform() override;

        QXAudioProcessor& processor;
        float targetGain;
        float rampSeconds;
    };

    /** Performs the queued jobs when the host has not called the audio callback for about 1.1 s. */
    class QueueControlThread : public juce::Thread
    {
    public:
        explicit QueueControlThread (QXAudioProcessor& owner);
        void run() override;

    private:
        QXAudioProcessor& processor;
        int idleChecks = 0;
    };

    /** Mutes the audio callback while it exists; levels nest. Only the outermost level fades
        (0.2 s out before muting, 0.2 s in after unmuting) and only on the message thread. */
    class ScopedSuspend
    {
    public:
        ScopedSuspend (QXAudioProcessor& processorToSuspend, bool fade);
        ~ScopedSuspend();

    private:
        QXAudioProcessor& processor;
        const bool withFade;

        JUCE_DECLARE_NON_COPYABLE (ScopedSuspend)
    };

    /** One record per process, shared by every processor: the first creates it, the last
        deletes it. */
    struct Shared
    {
        Shared() { ++numLiveInstances; }
        ~Shared() { --numLiveInstances; }

        /** Editors of all processors of the process that are open now. */
        std::atomic<int> openEditors { 0 };

        static inline std::atomic<int> numLiveInstances { 0 };
    };

    /** What the processor keeps per sample precision: the latency-compensated bypass delay (null
        without latency) and the oversampling manager on the processor's configuration. Only the
        stage of the host's processing precision is used. */
    template <typename T>
    struct OversamplingStage
    {
        explicit OversamplingStage (OverSamplingConfiguration& configuration) : manager (configuration) {}

        std::unique_ptr<AudioFifo<T>> bypassDelay;
        OversamplingManager<T> manager;

        JUCE_DECLARE_NON_COPYABLE (OversamplingStage)
    };

    //==============================================================================
    /** The product builds the buses; defaultOversamplingCutOff is the oversampling filters'
        cut-off relative to Nyquist. */
    QXAudioProcessor (const BusesProperties& buses, double defaultOversamplingCutOff);
    ~QXAudioProcessor() override;

    //==============================================================================
    // Framework overrides.
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void updateTrackProperties (const TrackProperties& properties) override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void reset() override;
    void setNonRealtime (bool shouldBeNonRealtime) noexcept override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

    //==============================================================================
    // Jobs, fades and suspension.

    /** Queues a job (the queue takes ownership). When the queue is full, the jobs queued so far
        are performed first, on the calling thread under the callback lock. Any thread. */
    void addJob (Job* job);

    /** Performs and deletes every queued job now, under the callback lock. The job the audio
        thread already holds waits for its sample position. */
    void performPendingJobs();

    /** Every job queued so far, and the one the audio thread holds, that names object
        (Job::getNamedObject) will not be performed. Takes the callback lock, under which the
        audio callback and performPendingJobs perform jobs, so no job uses the object once this
        returns. The named object's destructor calls it. Not on the audio thread. */
    void retractJobsNaming (const void* object);

    /** Queues a fade of the output to targetGain over rampSeconds, starting delaySeconds after
        the audio reaches the job. */
    void queueFade (float delaySeconds, float rampSeconds, float targetGain);

    /** Message thread only (elsewhere nothing happens): fades the output to 0 and waits until
        the fade should be done. */
    void fadeOutAndWait (float rampSeconds);

    /** Message thread only: fades the output back to 1 and waits until it should be done. */
    void fadeInAndWait (float rampSeconds);

    /** How long those waits last, in milliseconds: the ramp plus `blocks` blocks at the rate
        (2 fading out, 1 fading in), the blocks at most 50 ms (also when not prepared, rate 0). */
    static int getFadeWaitMilliseconds (float blocks, int blockSize, double sampleRate, float rampSeconds) noexcept;

    /** Empties the destination, then copies the source's events at positions start to
        start + length - 1, moved to start at 0, in the source's order. */
    static void extractMidiRange (const juce::MidiBuffer& source, juce::MidiBuffer& destination, int start, int length);

    //==============================================================================
    // Preparation, channel names and latency.

    void prepare (double sampleRate, int samplesPerBlock, bool useDoublePrecision);

    /** Releases and prepares again with the current rate and block size, with the callback
        suspended meanwhile (fading when withFade and on the message thread). */
    void reprepare (bool withFade);

    /** Re-prepares when the channel count, the latency or the oversampling settings would change
        (or the product forces it); returns whether it did. */
    bool reprepareIfNeeded (bool withFade);

    /** The display name of a channel whose framework type name is typeName ("SC:" marks a
        side-chain channel): "Left", "Sidechain Right", "Channel 6", "Ls (5)", short "L", "6". */
    static juce::String getChannelDisplayName (const juce::String& typeName, int index, bool shortForm);

    using juce::AudioProcessor::getInputChannelName;
    using juce::AudioProcessor::getOutputChannelName;
    juce::String getInputChannelName (int index, bool shortForm) override;
    juce::String getOutputChannelName (int index, bool shortForm) override;

    int getChannelLimit() const noexcept { return channelLimit; }
    bool isChannelLimitFromHostCheck() const noexcept { return channelLimitFromHostCheck; }
    bool isPrepared() const;

    juce::ChangeBroadcaster& getPreparedBroadcaster() noexcept { return preparedBroadcaster; }

    /** The bypass delays of the two precisions (null without latency), for a product that reads
        the delayed input itself. */
    AudioFifo<float>* getFloatBypassDelay() const noexcept { return floatStage.bypassDelay.get(); }
    AudioFifo<double>* getDoubleBypassDelay() const noexcept { return doubleStage.bypassDelay.get(); }

    //==============================================================================
    // Services.

    /** Appends a text for the user (an empty one is ignored) and tells the user-message
        broadcaster. */
    void addMessageForUser (const juce::String& text);
    juce::StringArray getMessagesForUser() const;
    juce::ChangeBroadcaster& getUserMessageBroadcaster() noexcept { return userMessageBroadcaster; }

    /** Appends a graphics problem reported by the editor base ("GL Error: ...") to the graphics
        messages and tells the graphics-message broadcaster. Any thread. */
    void addErrorMessage (const juce::String& text);
    juce::StringArray getGraphicsMessages() const;

    /** A hook for tests, null in use: when set, addErrorMessage calls it with the message's UTF-8
        after adding it, on the calling thread and outside the message lock. Process-wide; the test
        host sets it in a built plug-in through the exported pelmoraSetGraphicsMessageHook, since
        the editor shows no graphics message itself. */
    static void setGraphicsMessageHook (void (*hook) (const char* utf8Text)) noexcept { graphicsMessageHook = hook; }
    juce::ChangeBroadcaster& getGraphicsMessageBroadcaster() noexcept { return graphicsMessageBroadcaster; }
    juce::ChangeBroadcaster& getOpenGLSettingBroadcaster() noexcept { return openGLSettingBroadcaster; }

    bool getPermanentFlag (const juce::Identifier& key) const;
    void setPermanentFlag (const juce::Identifier& key, bool value);
    bool isTopBarVisible() const;
    bool isRightBarVisible() const;
    void setTopBarVisible (bool value);
    void setRightBarVisible (bool value);
    juce::ChangeBroadcaster& getLayoutFlagsBroadcaster() noexcept { return layoutFlagsBroadcaster; }

    juce::String getActivePreset() const;
    void setActivePreset (const juce::String& name);
    juce::ChangeBroadcaster& getActivePresetBroadcaster() noexcept { return activePresetBroadcaster; }

    /** Whether a parameter changed since the active preset was set. */
    bool isActivePresetModified() const noexcept { return activePresetModified.load(); }
    void setActivePresetModified (bool modified) noexcept { activePresetModified = modified; }

    juce::String getTrackName() const;
    juce::Colour getTrackColour() const;

    /** Editors of this processor that are open now; the editor base counts up and down. */
    std::atomic<int>& getOpenEditorCount() noexcept { return openEditorCount; }
    Shared& getShared() const noexcept { return *shared; }

    /** The application setting "OpenGLEnabled" (default: openGLEnabledByDefault); false without
        application properties. */
    bool isOpenGLEnabled();

    /** Writes "OpenGLEnabled", saves the settings file at once and tells the OpenGL-setting
        broadcaster; when the value is already stored nothing happens. Returns false without
        application properties. Message thread. */
    bool setOpenGLEnabled (bool enabled);

    /** Records that an OpenGL start finished: "openGLErrorIndicatorFlag" becomes true (saved with
        the settings file's normal delay). The editor base clears the flag before each start, so a
        host that dies while the driver starts leaves it cleared and the next editor turns OpenGL
        off. */
    void markOpenGLStartedCleanly();

    /** The one-shot timer the editor base uses to call markOpenGLStartedCleanly after a start. */
    NestedTimerAutoStop& getEditorWatchdogTimer() noexcept { return editorWatchdogTimer; }
    bool hasOpenGLDisabledNotice() const noexcept { return openGLDisabledNotice; }
    void setOpenGLDisabledNotice (bool notice) noexcept { openGLDisabledNotice = notice; }

    /** The oversampling filters' cut-off relative to Nyquist given by the product. */
    double getDefaultOversamplingCutOff() const noexcept { return overSamplingConfiguration.defaultCutOffNyquist; }

    /** The oversampling settings; after changing them, call reprepareIfNeeded. */
    OverSamplingConfiguration& getOverSamplingConfiguration() noexcept { return overSamplingConfiguration; }

    /** The oversampling managers of the two precisions; `factor` is the factor last applied
        (1..256, -1 before the first preparation of that precision), `latency` what it adds. */
    const OversamplingManager<float>& getFloatOversamplingManager() const noexcept { return floatStage.manager; }
    const OversamplingManager<double>& getDoubleOversamplingManager() const noexcept { return doubleStage.manager; }

    int getHostType() const noexcept { return hostType; }
    bool hasAudioRun() const noexcept { return audioHasRun.load(); }
    juce::int64 getCreationTimeMs() const noexcept { return creationTimeMs; }

    /** Makes this processor's input an aux send of the given name: an inactive send becomes
        active under the new name, an active one stays as it is, otherwise a new send is made. */
    void setAuxSendName (const juce::String& name);

    /** The send the audio callback feeds (null while none is active). */
    AuxSend<float>* getActiveAuxSend() const noexcept { return activeSend.get(); }

    /** The send that was active last (null when none was switched off); a new name makes it the
        active send again. Read under the callback lock. */
    AuxSend<float>::Ptr getLastAuxSend() const;

    /** Switches the active send off: under the callback lock it becomes the last send and no
        send is active; then the aux registry sends its change message. Nothing without an active
        send. Message thread. */
    void deactivateAuxSend();

    /** The process-wide registry this processor's sends live in (its change message follows
        every change of the active send). */
    AuxManagerIntern<float>& getAuxRegistry() const noexcept { return auxManager.get(); }

    /** How often this process initialised the processor dispatch (once, whatever the number of
        processors made). */
    static int getProcessorDispatchInitialisationCount() noexcept;

    //==============================================================================
    // State framing, preset folder and parameter gestures (QXAudioProcessorState.cpp).

    /** Clears the fresh-state flag when it runs out (4000 ms after construction or after a
        restored fresh state). */
    class FreshStateTimer : public juce::Timer
    {
    public:
        explicit FreshStateTimer (QXAudioProcessor& owner) : processor (owner) {}
        void timerCallback() override;

    private:
        QXAudioProcessor& processor;
    };

    /** Turns single touches of host parameters into begin/end gestures, one entry per 100 ms tick. */
    class ScopedParameterChangeTimer : public juce::Timer
    {
    public:
        explicit ScopedParameterChangeTimer (QXAudioProcessor& owner) : processor (owner) {}
        void timerCallback() override;

    private:
        QXAudioProcessor& processor;
    };

    /** A preset the product ships; name without extension (may hold sub-folders), bytes owned by
        the product for the life of the process. */
    struct FactoryPreset
    {
        juce::String name;
        const void* data = nullptr;
        size_t size = 0;
    };

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The generic "Data" tree in the framework's binary form, or what the product's
        writeStateHook writes when it does not use the generic format. */
    void writeState (juce::MemoryBlock& destination);

    /** fromHost only for the host's set-state; userPresetLoad for preset files the user picks
        and for the initial state. Returns false when the state was refused (not a state, or
        readStateHook refused it). */
    bool restoreState (const void* data, int size, bool fromHost, bool userPresetLoad);

    /** Reads a regular file of at most maxStateFileBytes whole and restores it with processing
        suspended; anything else (empty path, missing, folder, device, too large) does nothing.
        Returns whether it restored: false also when the file was read but its state refused. */
    bool loadStateFromFile (const juce::File& file, bool userPresetLoad);

    static constexpr juce::int64 maxStateFileBytes = 64 * 1024 * 1024;

    /** State loads that run on threads of their own (the preset tree's loader) register here: a
        load begins on the message thread before its thread starts and ends once it no longer
        touches the processor. The product's destructor, and this base's, wait for running loads
        before tearing anything down, so a load started from an editor may outlive the editor
        but never the processor. */
    void beginBackgroundStateLoad();
    void endBackgroundStateLoad();
    void waitForBackgroundStateLoads();
    int getNumBackgroundStateLoads() const;

    void storeComparisonState();
    void swapComparisonState();
    bool getComparisonFlag() const noexcept { return comparisonFlag; }
    void captureInitialState();
    void restoreInitialState();
    juce::MemoryBlock getInitialState() const;

    /** For products that change host parameters themselves: begins the parameter's gesture and
        ends it about ten timer ticks after the last touch. */
    void touchParameter (int index);

    /** "v<version> R VST3 64i  plugin J v7.0.5" and the like. */
    juce::String getVersionString();

    /** Whether a state written now would count as fresh. */
    bool isStateFresh() const noexcept { return stateIsFresh.load(); }

    /** Records the preset extension, creates the folder and installs the factory presets into
        its sub-folder "Factory Presets" (replacing them when their digest changed). */
    void setupPresetFolder (const juce::File& folder, const juce::String& extension);
    juce::File getPresetFolder() const;
    juce::String getPresetFileExtension() const;
    static juce::String getFactoryPresetFolderName() { return "Factory Presets"; }

    //==============================================================================
    // Operations a product overrides.
    virtual bool stateIncludesOversampling() { return true; }
    virtual void writeStateExtension (juce::ValueTree& state) { juce::ignoreUnused (state); }
    virtual void readStateExtension (const juce::ValueTree& state, bool userPresetLoad) { juce::ignoreUnused (state, userPresetLoad); }
    virtual bool acceptsParameterOnRestore (juce::AudioProcessorParameter* parameter, bool userPresetLoad)
    {
        juce::ignoreUnused (parameter, userPresetLoad);
        return true;
    }
    virtual int getMaxInputChannels() const { return 8; }
    virtual int getMaxOutputChannels() const { return 8; }
    virtual bool stereoOnlyInHosts() const = 0;
    virtual bool allowsMonoToStereo() const = 0;
    virtual bool acceptsAnyLayoutWithinLimits() const { return false; }
    virtual PluginProperties* getApplicationProperties() = 0;
    virtual bool savesEditorSize() = 0;
    virtual Settings* getPresetIndependentSettings() = 0;
    virtual bool usesGenericState() { return true; }
    virtual bool fadesOnPresetLoad() { return true; }
    virtual void writeStateHook (juce::MemoryBlock& destination) { juce::ignoreUnused (destination); }
    /** Returns false when the product refused the state and kept its own. */
    virtual bool readStateHook (const void* data, int size) { juce::ignoreUnused (data, size); return true; }
    virtual void processDoubleHook (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi);
    virtual void processFloatHook (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;
    virtual void prepareHook (double sampleRate, int samplesPerBlock) = 0;
    virtual void releaseHook() = 0;
    virtual void resetHook() = 0;
    virtual int getNumProcessedChannels() { return numProcessedChannels; }
    virtual juce::Identifier getProductIdentifier() = 0;
    virtual juce::String getVersion() = 0;
    virtual juce::String getAdditionalAboutText() = 0;
    virtual juce::String getExtraTopBarText() { return {}; }
    virtual juce::Array<FactoryPreset> getFactoryPresets() { return {}; }
    virtual int getBaseLatencySamples (double sampleRate)
    {
        juce::ignoreUnused (sampleRate);
        return 0;
    }
    virtual bool forceReprepare() { return false; }
    virtual bool openGLEnabledByDefault() { return false; }

protected:
    /** The output gain ramp that fade jobs drive; applied after the process hook. */
    FadeLevel fadeLevel;

    /** The framework's host type, detected at construction. */
    int hostType;

    /** Whether the host is Ardour (or a program from its installation, such as its session and
        export tools), detected at construction; see hostPassesAnnouncedChannels. */
    bool ardourHost;

    int channelLimit = -1;
    bool channelLimitFromHostCheck = false;
    int numProcessedChannels = 0;

    /** Set by every audio callback; the watchdog thread clears the second one. */
    std::atomic<bool> audioHasRun { false };
    std::atomic<bool> audioRanSinceCheck { false };

    /** The play-head position of the last block; with the internal clock on, it keeps counting
        while the host's position stands still. */
    const juce::AudioPlayHead::PositionInfo& getPlayHeadInfo() const noexcept { return playHeadInfo; }
    bool internalClockEnabled = false;

    int getSuspendCount() const;
    int getNumQueuedJobs() const noexcept { return jobQueue.getNumReady(); }

private:
    class InternalCallbacks;
    friend class ScopedSuspend;

    template <typename T>
    void processBlockOfPrecision (juce::AudioBuffer<T>& buffer, juce::MidiBuffer& midi, OversamplingStage<T>& stage);
    template <typename T>
    void processSubBlock (juce::AudioBuffer<T>& buffer, juce::MidiBuffer& midi, int start, int numSamples);
    template <typename T>
    void processBypassedOfPrecision (juce::AudioBuffer<T>& buffer, OversamplingStage<T>& stage);
    template <typename T>
    void prepareStage (double sampleRate, int samplesPerBlock, OversamplingStage<T>& stage);

    void callProcessHook (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) { processFloatHook (buffer, midi); }
    void callProcessHook (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) { processDoubleHook (buffer, midi); }

    void advancePlayHead (int numSamples);
    void resetPlayHead();
    void buildChannelNames (bool isInput, juce::StringArray& names) const;
    void updateChannelLimit();
    bool hostHandlesManyChannels() const;
    bool hostPassesAnnouncedChannels() const;
    static bool detectArdourHost();
    int getOversamplingLatency() const noexcept;
    bool oversamplingNeedsReconfiguration();
    static bool isAbletonLiveHost (int type) noexcept;
    static juce::String getNameFromList (const juce::StringArray& list, int index, bool shortForm);

    std::unique_ptr<InternalCallbacks> internalCallbacks;
    juce::ChangeBroadcaster preparedBroadcaster;

    juce::CriticalSection trackLock;
    juce::String trackName;
    juce::Colour trackColour;

    int suspendCount = 0;
    juce::CriticalSection suspendLock;

    juce::AudioPlayHead::PositionInfo playHeadInfo;
    double lastHostPpq = -1.0;
    double internalPpq = 0.0;

    juce::SharedResourcePointer<Shared> shared;

    juce::ChangeBroadcaster openGLSettingBroadcaster;
    juce::CriticalSection messageLock;
    juce::StringArray graphicsMessages;
    juce::StringArray userMessages;
    juce::ChangeBroadcaster graphicsMessageBroadcaster;
    juce::ChangeBroadcaster userMessageBroadcaster;
    static std::atomic<void (*) (const char*)> graphicsMessageHook;

    std::unique_ptr<QueueControlThread> queueControlThread;

    juce::StringArray inputChannelNames, outputChannelNames;

    CircularFIFOOwned<Job*, juce::CriticalSection, juce::DummyCriticalSection> jobQueue { 100 };
    std::unique_ptr<Job> currentJob;
    juce::MidiBuffer subBlockMidi;
    std::atomic<int> openEditorCount { 0 };

    juce::CriticalSection prepareLock;
    bool prepared = false;

    OverSamplingConfiguration overSamplingConfiguration;
    OversamplingStage<float> floatStage { overSamplingConfiguration };
    OversamplingStage<double> doubleStage { overSamplingConfiguration };

    juce::ChangeBroadcaster activePresetBroadcaster;
    juce::ChangeBroadcaster layoutFlagsBroadcaster;
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> skinStore;
    std::atomic<bool> activePresetModified { false };
    juce::CriticalSection permanentDataLock;
    juce::ValueTree permanentData { "PermanentData" };
    bool openGLDisabledNotice = false;
    NestedTimerAutoStop editorWatchdogTimer;
    AuxManager<float> auxManager;
    AuxSend<float>::Ptr activeSend, inactiveSend;
    const juce::int64 creationTimeMs;

    // State framing, preset folder and parameter gestures.
    void startStateTimers();
    void stopStateTimers();
    void restoreAuxSend (const juce::ValueTree& auxState);
    juce::ValueTree createAuxState() const;
    void restoreParameters (const juce::ValueTree& parameters, bool userPresetLoad);

    mutable juce::CriticalSection presetFolderLock;
    juce::File presetFolder;
    juce::String presetFileExtension;
    juce::CriticalSection touchedParametersLock;
    juce::Array<int> touchedParameters;
    juce::MemoryBlock comparisonState;
    bool comparisonFlag = true;
    mutable juce::CriticalSection initialStateLock;
    juce::MemoryBlock initialState;
    std::unique_ptr<ScopedParameterChangeTimer> parameterChangeTimer;
    std::atomic<bool> stateIsFresh { true };
    std::unique_ptr<FreshStateTimer> freshStateTimer;
    bool permanentDataRestored = false;
    mutable std::mutex backgroundLoadMutex;
    std::condition_variable backgroundLoadsEnded;
    int numBackgroundLoads = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QXAudioProcessor)
};
} // namespace QxLib

/** QXAudioProcessor::setGraphicsMessageHook under a name the plug-ins export, so that the test host
    can print a built plug-in's graphics messages. */
extern "C" __attribute__ ((visibility ("default"))) void pelmoraSetGraphicsMessageHook (void (*hook) (const char* utf8Text));
