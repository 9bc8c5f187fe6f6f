// The equalizer engine of the library: it owns the bands, maps its owner's host parameters onto
// them (sixteen slots per band) and filters audio band after band, each band on the channels its
// channel mode selects, mid/side pairs converted only while consecutive mid or side bands need
// them. Owners are product processors derived from QXAudioProcessor: they register the host
// parameters, apply host changes through setBandParameter on the message thread, and call
// prepareToPlay, process (holding their callback lock) and resetBands from their hooks.
#pragma once

#include "audiopool/AudioBufferBackup.h"
#include "engine/FIRConfiguration.h"
#include "equalizer/BackgroundCreationQueue.h"
#include "equalizer/TransitionKernelProcessor.h"
#include "processor/QXAudioProcessor.h"
#include "processor/Settings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace QxLib
{
class SpectrumAnalyzerConfiguration;
class SpectrumDisplayComponent;
}

namespace QxLib::Equalizer
{
class FIRKernel;

class Core : public juce::ChangeBroadcaster,
             public TransitionKernelProcessorCallback<FIRKernel>
{
public:
    /** One band of the equalizer (EqualizerCoreFilter.h). */
    class Filter;

    /** The equalizer's display settings: "ShowPhase" and "ShowSlider" (GuiIds). */
    class EqSettings : public Settings
    {
    public:
        EqSettings() : Settings ("EqSettings") {}
    };

    /** Sets a band's host parameter from a plain slot value, notifying the host, once the audio
        has run samplesToWait samples further. It names its Core, whose destructor retracts it,
        so a job still queued when the Core goes does nothing. */
    class SetParameterAsOriginalValueNotifyingHostJob : public QXAudioProcessor::Job
    {
    public:
        void perform() override;
        const void* getNamedObject() const noexcept override { return core; }

        QXAudioProcessor* processor = nullptr;
        juce::int32 parameterIndex = 0;
        float value = 0.0f;
        Core* core = nullptr;
    };

    /** Creates numBands bands whose slot 0 of band 0 is the host parameter firstParameterIndex.
        bandParameters are the owner's host parameters of the bands, sixteen per band in slot
        order (may be empty when the owner applies no host values). Every band's kernel processor
        runs under the owner's callback lock. */
    Core (QXAudioProcessor* owner = nullptr, int numBands = 0, int firstParameterIndex = 0,
          juce::Array<juce::AudioProcessorParameter*> bandParameters = {});
    ~Core() override;

    //==============================================================================================
    // Host parameters: band b, slot s, host index i.

    int getFirstParameterIndex() const noexcept { return firstParameterIndex; }
    int getParameterIndex (int band, int slot) const noexcept { return firstParameterIndex + 16 * band + slot; }
    /** The slot, or -1 below the first index or past the last band. */
    int getSlotOfParameter (int index) const noexcept;
    /** The slot name; the band is not checked; the empty text below the first index. */
    juce::String getParameterName (int index) const;
    /** The slot's plain value of that band, 0 for no band parameter. */
    float getParameterValue (int index) const;
    /** The slot's plain-to-normalised conversion, 0 for no band parameter. */
    float convertToNormalised (int index, float plainValue) const noexcept;
    /** Message thread. Applies a normalised host value to the band. */
    void setBandParameter (int band, int slot, float normalised);
    /** The band's current normalised slot value, 0 for invalid bands and slots without value. */
    float getBandParameter (int band, int slot) const;
    float isQParameter (int index) const noexcept;
    float isOrderParameter (int index) const noexcept;
    /** Whether the band's current type offers the slot. */
    bool bandHasParameter (int band, int slot) const;

    //==============================================================================================
    int getBandFilterFamily (int band) const;
    int getBandFilterKind (int band) const;
    int getBandMaximumOrder (int band) const;
    bool isBandBypassed (int band) const;
    int getBandFilterType (int band) const;
    juce::String getBandFilterTypeName (int band) const;
    int getBandChannelMode (int band) const;
    int getBandPhaseMode (int band) const;
    int getBandLinkMode (int band) const;

    /** Stores a new phase mode and updates the band, so that the change is heard at once: the
        band's IIR output and the linear-phase kernel cross-fade. */
    void setBandPhaseMode (int band, int mode);

    /** The processor's long input channel name for modes 3 to 10, else the mode's name. */
    juce::String getChannelModeDisplayName (int mode) const;

    /** Every host parameter of the band back to its default, listeners notified. */
    void resetBandToDefaults (int band);

    Filter* getBand (int index) const noexcept;
    int getNumBands() const noexcept { return bands.size(); }
    int getNumChannels() const noexcept { return numChannels; }
    QXAudioProcessor* getProcessor() const noexcept { return processor; }

    //==============================================================================================
    /** Message thread, before processing: sizes everything the audio path needs for up to
        numChannels channels and blocks of blockSize samples and prepares the bands. */
    void prepareToPlay (double sampleRate, int blockSize, int numChannels);

    /** Audio thread, owner's callback lock held: filters the first numChannelsToProcess channels
        in place. Tells the linear-phase kernel processor whether the owner renders offline, in
        which case linear-phase kernels are waited for rather than heard when they are built. */
    void process (juce::AudioBuffer<float>& buffer, int numChannelsToProcess);

    /** Resets the kernels of every band. */
    void resetBands();

    //==============================================================================================
    // Linear phase: every band in phase mode 1 (among the first 50) is part of one FIR kernel,
    // which the FIR processor runs. The owner runs it after process.

    FIRConfiguration& getActiveFirConfiguration() noexcept { return activeFirConfiguration; }
    /** Written by the owner; applied by the next prepareToPlay. */
    FIRConfiguration& getRequestedFirConfiguration() noexcept { return requestedFirConfiguration; }
    /** Half the kernel length of the active configuration. */
    int getLinearPhaseLatency() const;
    int getFirKernelDelaySamples() const noexcept { return (int) (sampleRate * firKernelDelaySeconds); }
    /** Message thread: pushes a kernel of the current linear-phase bands at once and arms one
        more for the end of the cross-fade; requests during the countdown do nothing. */
    void requestLinearPhaseRebuild();
    /** A kernel of the current linear-phase bands, from the queue, the pool or new memory. */
    FIRKernel* createKernel() override;
    void kernelAboutToProcess (FIRKernel*) override {}
    /** The linear-phase kernel processor; null when the owner has none. */
    TransitionKernelProcessor<FIRKernel>* getFirProcessor() noexcept { return firProcessor.get(); }

    /** Bands 0 to the returned value - 1 are visited by process. */
    int getLastActiveBand() const noexcept { return lastActiveBand; }

    /** Channel-pair conversions made by process since construction, to mid/side and back to
        left/right; the output alone does not show them. Read while process does not run. */
    struct PairConversions
    {
        juce::int64 toMidSide = 0, toLeftRight = 0;
    };

    PairConversions getPairConversions() const noexcept { return pairConversions; }

    /** When set, bands build no IIR kernels. Read by the bands on the message thread. */
    std::atomic<bool> iirKernelsSuppressed { false };

    /** 1 asks the audio thread to rescan the active bands. */
    std::atomic<juce::int32> bandsChanged { 1 };

    /** The last prepared sample rate. */
    double displaySampleRate = 48000.0;

    EqSettings settings;

    /** Source of the display's channel colours; may be null. */
    SpectrumAnalyzerConfiguration* spectrumConfiguration = nullptr;

    //==============================================================================================
    // Display (message thread): response curves, knob positions and colours, knob drags and wheel
    // nudges. Positions run from 0 to 1 across the display (frequencyToDisplayPosition), heights
    // from 0 at the top to 1 at the bottom; decibelRange is half the displayed gain range.

    /** Resizes curves to 19 paths and fills them for a width x height display: 0 every channel,
        1 mid, 2 side, 3 + k channel k, each drawn only when some band has that mode (0 always);
        the phase sum, and the area of the highlighted band's own response. */
    void computeCurves (int width, int height, juce::Array<juce::Path>& curves, juce::Path& phaseCurve,
                        int highlightedBand, juce::Path& highlightArea, double decibelRange) const;

    /** False for a band that does not exist or has no prototype design; else the knob's place
        (x from the frequency, y = 0.5 - gain / (2 range)) and the band's state. */
    bool getKnobPosition (int band, double& x, double& y, bool& bypassed, bool& hasGain, double decibelRange) const;

    /** Moves the band to a knob at (x, y) through its host parameters: the gain unless
        changeGain is false, the frequency unless changeFrequency is false. With snapToPeak and a
        spectrum display the frequency jumps to the nearest detected peak, in five steps 5 ms
        apart. */
    void setBandFromKnob (int band, double x, double y, double decibelRange, bool changeGain, bool changeFrequency,
                          bool snapToPeak, SpectrumDisplayComponent* spectrumDisplay);

    /** Moves the band's Q up by amount (its bandwidth or slope down when it has no Q); reversed
        turns the direction. */
    void nudgeBand (int band, float amount, bool reversed);

    /** The spectrum configuration's colour of the channel, else the initial channel colours,
        opaque black beyond them. */
    juce::Colour getChannelColour (int channelIndex) const;

    /** Pure red rotated in hue by 0.18 per band. */
    static juce::Colour getBandColour (int band);

    /** The display position of the last knob drag. */
    double knobDragPosition = 0.0;

private:
    /** The rebuild request, with the kernel's prepare delay (0: built on the calling thread). */
    void pushLinearPhaseKernel (int prepareDelay);
    bool isValidBand (int band) const noexcept { return band >= 0 && band < numBands && band < bands.size(); }
    void updateLastActiveBand() noexcept;
    void processBand (Filter& band, juce::AudioBuffer<float>& buffer, int n);
    void convertPairsBack (juce::AudioBuffer<float>& buffer, int n) noexcept;
    /** Fills the kernel with the current linear-phase bands and the active configuration. */
    FIRKernel* describeLinearPhaseBands (FIRKernel* kernel);

    juce::int32 numBands = 0;
    double firKernelDelaySeconds = 0.1;
    /** As long as a band's cross-fade, so that a band switching phase mode fades out of one path
        while it fades into the other. */
    double firCrossFadeSeconds = 0.12;
    BackgroundCreationQueue<FIRKernel, juce::CriticalSection> firKernelQueue;
    std::unique_ptr<TransitionKernelProcessor<FIRKernel>> firProcessor;
    juce::Array<bool> midSideState;
    juce::OwnedArray<Filter> bands;
    juce::Array<juce::AudioProcessorParameter*> bandParameters;
    FIRConfiguration requestedFirConfiguration;
    FIRConfiguration activeFirConfiguration;
    AudioBufferBackup<float> bandBackup;
    AudioBufferBackup<float> secondBackup;
    juce::int32 lastActiveBand = 0;
    PairConversions pairConversions;
    juce::int32 numChannels = 0;
    double sampleRate = 0.0;
    juce::int32 blockSize = 0;
    QXAudioProcessor* processor = nullptr;
    juce::int32 firstParameterIndex = 0;

    /** Guards the FIR processor's settings when there is no owner whose callback lock does. */
    juce::CriticalSection firSettingsLock;

    JUCE_DECLARE_NON_COPYABLE (Core)
};

/** Position 0 to 1 of a frequency on the equalizer display's logarithmic axis: 0 at or below
    20 Hz, 1 at or above 22050 Hz. */
double frequencyToDisplayPosition (double hz) noexcept;

/** The frequency of a display position, 20 to 22050 Hz. */
double displayPositionToFrequency (double position) noexcept;
} // namespace QxLib::Equalizer
