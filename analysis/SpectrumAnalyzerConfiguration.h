// Settings shared by a spectrum analysis thread, its engine, the display and the setup panel,
// kept as one value tree under a re-entrant lock, plus the frozen spectrum and the settings it
// was computed with. Every change is broadcast asynchronously and restarts the configuration
// timer of each registered analysis thread.
#pragma once

#include "analysis/IntArrayWithDefault.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace QxLib
{
class SpectrumAnalyzerThread;

class SpectrumAnalyzerConfiguration : public juce::ChangeBroadcaster,
                                      public juce::ValueTree::Listener
{
public:
    /** The 16 default display-channel colours, built once per process. */
    class InitialChannelColours
    {
    public:
        InitialChannelColours();
        virtual ~InitialChannelColours() = default;

        static const InitialChannelColours& getInstance();

        juce::Array<juce::Colour> colours;
    };

    SpectrumAnalyzerConfiguration();
    ~SpectrumAnalyzerConfiguration() override;

    // Registered analysis threads. A thread registers itself together with its configuration
    // timer, which notifyChange starts at 1 ms; unregistering removes every entry of the thread.
    void registerThread (SpectrumAnalyzerThread* thread, juce::Timer& configurationTimer);
    void unregisterThread (SpectrumAnalyzerThread* thread);

    int getNumInputChannels() const;                 void setNumInputChannels (int);
    IntArrayWithDefault getWhichInputChannelsToUse() const;          void setWhichInputChannelsToUse (const juce::Array<int>&);
    IntArrayWithDefault getIsMidOrSideProcessing() const;            void setIsMidOrSideProcessing (const juce::Array<int>&);
    IntArrayWithDefault getCorrespondingMidOrSideChannelID() const;  void setCorrespondingMidOrSideChannelID (const juce::Array<int>&);
    int getChannelCombinerMode() const;              void setChannelCombinerMode (int);
    bool getFrozen() const;                          void setFrozen (bool);
    float getAttackSpeed() const;                    void setAttackSpeed (float);
    float getReleaseSpeed() const;                   void setReleaseSpeed (float);
    bool getHoldOn() const;                          void setHoldOn (bool);
    float getHoldSpeed() const;                      void setHoldSpeed (float);
    float getHoldTime() const;                       void setHoldTime (float);
    bool getRMSOn() const;                           void setRMSOn (bool);
    float getRMSIntegration() const;                 void setRMSIntegration (float);
    bool getRMSSinusWeighted() const;                void setRMSSinusWeighted (bool);
    int getAnalzerMode() const;                      void setAnalzerMode (int);
    int getFFTWindow() const;                        void setFFTWindow (int);
    int getBandsPerOctave() const;                   void setBandsPerOctave (int);
    int getBandWidth() const;                        void setBandWidth (int);
    int getFilterSteepness() const;                  void setFilterSteepness (int);
    int getDefaultFFTSizePowerOfTwo() const;         void setDefaultFFTSizePowerOfTwo (int);
    int getFFTSizePowerOfTwo() const;                void setFFTSizePowerOfTwo (int);
    int getTimeBufferDivisor() const;                void setTimeBufferDivisor (int);
    double getDefaultTimeBufferInMS() const;         void setDefaultTimeBufferInMS (int);
    double getTimeBufferInMS() const;                void setTimeBufferInMS (double);
    bool getIsTimeBufferDefinedInMS() const;         void setIsTimeBufferDefinedInMS (bool);
    bool getShowPinkNoiseAsFlatFrequencyResponse() const;   void setShowPinkNoiseAsFlatFrequencyResponse (bool);
    float getFrequencyResponseCompensationPerOctave() const; void setFrequencyResponseCompensationPerOctave (float);
    float getMinimunPitchDistancesInHalftonesOfDetectedFrequencies() const;
    void setMinimunPitchDistancesInHalftonesOfDetectedFrequencies (float);
    int getNumberOfPeakFrequenciesToDetect() const;  void setNumberOfPeakFrequenciesToDetect (int);
    float getSmoothing() const;                      void setSmoothing (float);
    float getSmoothingAvg() const;                   void setSmoothingAvg (float);
    float getFrequencyPeakHold() const;              void setFrequencyPeakHold (float);
    float getDisplayMinDb() const;                   void setDisplayMinDb (float);
    float getDisplayMaxDb() const;                   void setDisplayMaxDb (float);
    bool getAutoAdjustMinMaxDbID() const;            void setAutoAdjustMinMaxDbID (bool);
    float getDefaultBrightness() const;              void setDefaultBrightness (float);
    float getBrightness() const;                     void setBrightness (float);
    bool getShowContour() const;                     void setShowContour (bool);
    bool getMixColours() const;                      void setMixColours (bool);
    int getThreeDEffectID() const;                   void setThreeDEffectID (int);
    float getShineTrough() const;                    void setShineTrough (float);
    bool getShowStatisticalData() const;             void setShowStatisticalData (bool);

    /** The colours stored in "ChannelColourArray" (empty when it is missing). */
    juce::Array<juce::Colour> getChannelColourArray() const;
    void setChannelColourArray (const juce::Array<juce::Colour>& colours);
    /** Opaque black for an index outside the colour list. */
    juce::Colour getChannelColour (int index) const;
    void setChannelColour (int index, juce::Colour colour);

    /** "DisplayMaxDb" minus "DisplayMinDb", not below 0. */
    float getDisplayRangeDb() const;

    /** A deep copy of the settings, without frozen data. */
    juce::ValueTree getState() const;

    /** getState() plus a "FrozenState" child holding the frozen settings and buffers, when there
        are frozen data; restoreState reads it back. Store it through ValueTree::writeToStream:
        the framework's XML form cannot hold the array properties. */
    juce::ValueTree getStateWithFrozenState() const;

    /** Restores the settings and, when the tree holds it, the frozen state. Frozen buffers larger
        than an analyser can show (maxFrozenChannels, maxFrozenBins) are refused, and so is a
        frozen state whose settings hold frozen data of their own (freeze never stores such):
        either leaves no frozen state. */
    void restoreState (const juce::ValueTree& tree);

    /** Most channels and bins of a frozen buffer: an analyser's channels and the bins of its
        largest transform. */
    static constexpr int maxFrozenChannels = 16;
    static constexpr int maxFrozenBins = 1 << 15;

    /** Keeps copies of an engine's buffers together with the settings now in force. */
    void freeze (const juce::AudioBuffer<float>& magnitude,
                 const juce::AudioBuffer<float>& hold,
                 const juce::AudioBuffer<float>& rms);
    bool hasFrozenState() const;
    /** Frozen data exist and were computed with the analyser structure now configured. */
    bool isFrozenStateUsable() const;

    /** Whether a setting that decides the structure of an analyser differs from other's. */
    bool differsInAnalysisSetup (const SpectrumAnalyzerConfiguration& other) const;

    /** Sends the asynchronous change message and starts every registered thread's timer. */
    void notifyChange();

    /** Lightens a colour brighter than the reference until its perceived brightness exceeds the
        reference's by minimumDifference (at most 100 steps); other colours come back unchanged. */
    static juce::Colour ensureContrast (juce::Colour colour, juce::Colour reference, float minimumDifference);

    const juce::AudioBuffer<float>* getFrozenMagnitudeBuffer() const noexcept { return frozenMagnitude.get(); }
    const juce::AudioBuffer<float>* getFrozenHoldBuffer() const noexcept { return frozenHold.get(); }
    const juce::AudioBuffer<float>* getFrozenRMSBuffer() const noexcept { return frozenRms.get(); }
    const SpectrumAnalyzerConfiguration* getFrozenConfiguration() const noexcept { return frozenConfiguration.get(); }

    const juce::CriticalSection& getLock() const noexcept { return lock; }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

private:
    struct RegisteredThread
    {
        SpectrumAnalyzerThread* thread;
        juce::Timer* configurationTimer;
    };

    juce::Array<RegisteredThread> registeredThreads;

public:
    float minimumSelectableDb = -120.0f;
    float maximumSelectableDb = 60.0f;

private:
    juce::var read (const juce::Identifier& key, const juce::var& defaultValue) const;
    void write (const juce::Identifier& key, const juce::var& value);
    IntArrayWithDefault readArray (const juce::Identifier& key, const IntArrayWithDefault& defaultValue) const;
    void writeArray (const juce::Identifier& key, const juce::Array<int>& values);

    juce::CriticalSection lock;
    juce::ValueTree state;
    juce::ValueTree resistantState;
    juce::ValueTree initialState;
    juce::Array<juce::Colour> channelColours;
    std::unique_ptr<juce::AudioBuffer<float>> frozenMagnitude, frozenHold, frozenRms;
    std::unique_ptr<SpectrumAnalyzerConfiguration> frozenConfiguration;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyzerConfiguration)
};
} // namespace QxLib
