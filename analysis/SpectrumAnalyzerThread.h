// Runs one spectrum analyser engine on a thread of its own. The audio thread writes its input
// through pushBlock into a sample FIFO; the thread takes it in time slices, lets the engine turn
// each slice into a result and hands every result to its receivers (the spectrum displays). It
// rebuilds the engine when the configuration changes in structure, passes other changes on,
// adapts the slice length to the load and keeps simple statistics.
#pragma once

#include "analysis/DisplayTransformer.h"
#include "analysis/IntArrayWithDefault.h"
#include "analysis/SpectrumAnalyzerAbstract.h"
#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "processor/AudioFifo.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <memory>

namespace QxLib
{
class SpectrumReciever;

class SpectrumAnalyzerThread : public juce::Thread
{
public:
    /** Channel codes of "IsMidOrSideProcessing": a channel is its input as it is (1 and every
        code but 2 and 3), the mid (a + b) / 2 (2) or the side (a - b) / 2 (3) of its input a and
        the partner channel b named by "CorrespondingMidOrSideChannelID". */
    enum MidSideCode
    {
        plainChannel = 1,
        midChannel = 2,
        sideChannel = 3
    };

    /** Limits of what reconfigure builds; other settings leave the thread stopped. */
    static constexpr int lowestOrder = 6;
    static constexpr int highestOrder = 16;
    static constexpr int maxChannels = 16;
    static constexpr int maxBandsPerOctave = 48;

    /** Registers the thread in the configuration; the FIFO of fifoChannels x fifoLength is made
        by the first reconfigure. The thread stays stopped until reconfigure runs with a sample
        rate above 0. */
    SpectrumAnalyzerThread (SpectrumAnalyzerConfiguration& configuration, int fifoChannels, int fifoLength,
                            bool notifyWhenInputStops, bool adaptiveSlice);
    ~SpectrumAnalyzerThread() override;

    void setSampleRate (double newSampleRate);
    double getSampleRate() const;

    /** Stops the analysis, then builds a new engine from the configuration and starts again when
        the configuration can be analysed. */
    void reconfigure();

    /** Stops the thread, drops the waiting input and every receiver's queued results. */
    void stopAnalysis();

    /** Re-reads the configuration: freezes the spectrum when asked to, passes settings that need no
        new engine to the engine, and reconfigures for the others. Message thread. */
    void handleConfigurationChange();

    void notifyReceivers();
    void wakeUp();

    /** Fractions of the display width; a range under 20 columns means no focus. */
    void setFocusRange (float a, float b);
    /** The focus range as fractions of the width, -1 for none; read without the thread's lock. */
    float getFocusStart() const noexcept { return focusStart.load(); }
    float getFocusEnd() const noexcept { return focusEnd.load(); }

    void setDisplayTransformer (const DisplayTransformer& transformer);
    /** A copy of the geometry, under a lock of its own that is never held while taking another:
        render threads read it while the thread lock may wait for them. */
    DisplayTransformer getDisplayTransformer() const;

    float getCpuLoad() const noexcept { return cpuLoad.load(); }
    SpectrumAnalyzerConfiguration* getConfiguration() const noexcept { return &configuration; }
    bool isReceivingInput() const noexcept { return receivedInput.load(); }
    /** True while the thread waits for a slice of input, every earlier slice analysed and handed
        over; false from the moment a slice is there to be read. */
    bool isWaitingForInput() const noexcept { return waitingForInput.load(); }

    /** "lost Buffer: n Time Slice x% CPU y%", with " no overlap" when slices exceed the FFT.
        Takes no lock (render threads call it). */
    juce::String getStatisticsText() const;

    void addReceiver (SpectrumReciever* receiver);
    /** Removes every occurrence of the receiver. */
    void removeReceiver (SpectrumReciever* receiver);

    /** Audio thread: forms the analysed channels from the input block ("WhichInputChannelsToUse",
        mid or side with the partner) and queues them, or counts a lost buffer when the FIFO has
        no room. Inputs or partners out of range give silence. No lock, no allocation. */
    void pushBlock (const float* const* inputChannels, int numInputChannels, int numSamples) noexcept;

    int getLostBuffers() const noexcept { return lostBuffers.load(); }
    int getHop() const noexcept { return hop.load(); }
    int getMaxSlice() const noexcept { return maxSlice; }
    int getSlice() const noexcept { return slice.load(); }
    /** The running engine, for inspection under its own lock; null before a successful reconfigure. */
    SpectrumAnalyzerAbstract* getEngine() const noexcept { return engine.get(); }
    AudioFifo<float>* getInputFifo() const noexcept { return inputFifo.load(); }

    void run() override;

private:
    struct ConfigurationTimer : public juce::Timer
    {
        explicit ConfigurationTimer (SpectrumAnalyzerThread& o) : owner (o) {}
        void timerCallback() override;
        SpectrumAnalyzerThread& owner;
    };

    /** The channel maps of the producer, read by the audio thread as one consistent snapshot. */
    struct ChannelMap
    {
        int numChannels = 0;
        std::array<int, maxChannels> input {}, code {}, partner {};
    };

    bool canAnalyse (int numChannels) const;
    void publishChannelMap (int numChannels);
    bool readChannelMap (ChannelMap& map) const noexcept;
    void handOver (SpectrumAnalyzerAbstract::Output* result);

    ConfigurationTimer configurationTimer { *this };
    juce::CriticalSection lock;
    int fifoChannels = 0, fifoLength = 0;
    std::unique_ptr<AudioFifo<float>> inputFifoStorage;
    std::atomic<AudioFifo<float>*> inputFifo { nullptr };
    std::unique_ptr<SpectrumAnalyzerAbstract> engine;
    std::unique_ptr<juce::AudioBuffer<float>> workBuffer;
    std::atomic<int> workLength { 0 };
    DisplayTransformer displayTransformer;
    juce::CriticalSection transformerLock;
    DisplayTransformer publishedTransformer;   // displayTransformer's copy for readers, under transformerLock
    SpectrumAnalyzerConfiguration& configuration;
    SpectrumAnalyzerConfiguration analysedConfiguration;
    std::atomic<int> lostBuffers { 0 };
    std::atomic<float> cpuLoad { 0.0f };
    std::atomic<int> hop { 0 };
    std::atomic<int> analysisBlockSize { 0 };   // the engine's, 0 without an engine or a work buffer
    int maxSlice = 0;
    std::atomic<int> slice { 0 };
    double sampleRate = 0.0;
    int analysedChannels = 0;
    IntArrayWithDefault inputChannels, midSideFlags, midSidePartners;
    std::atomic<float> focusStart { -1.0f }, focusEnd { -1.0f };
    float lastFocusStart = -1.0f, lastFocusEnd = -1.0f;
    std::atomic<bool> resetPending { false };
    const bool notifyWhenInputStops;
    const bool adaptiveSlice;
    std::atomic<bool> receivedInput { false };
    std::atomic<bool> waitingForInput { false };
    juce::CriticalSection receiversLock;
    juce::Array<SpectrumReciever*> receivers;
    std::atomic<int> wakePending { 0 };

    // Producer side: a sequence-locked channel map and the scratch the audio thread forms its
    // channels in, in pieces of scratchLength samples.
    static constexpr int scratchLength = 512;
    std::atomic<unsigned> mapSequence { 0 };
    std::atomic<int> mapNumChannels { 0 };
    std::array<std::atomic<int>, maxChannels> mapInput {}, mapCode {}, mapPartner {};
    std::array<std::array<float, scratchLength>, maxChannels> producerScratch {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyzerThread)
};
} // namespace QxLib
