#include "SpectrumAnalyzerThread.h"

#include "analysis/SpectrumAnalyzerAnalog.h"
#include "analysis/SpectrumAnalyzerFFT.h"
#include "analysis/SpectrumReciever.h"
#include "audiopool/SampleCounts.h"

#include <cmath>

namespace QxLib
{
namespace
{
constexpr int stopTimeoutMs = 10000;
constexpr int inputWaitMs = 10;
constexpr int inputStoppedMs = 2000;
constexpr int frozenWaitMs = 5000;
constexpr int focusMinimumColumns = 20;

static_assert (SpectrumAnalyzerConfiguration::maxFrozenChannels == SpectrumAnalyzerThread::maxChannels
                   && SpectrumAnalyzerConfiguration::maxFrozenBins == (1 << SpectrumAnalyzerThread::highestOrder) / 2,
               "a stored frozen buffer may be as large as an analyser's, and no larger");

IntArrayWithDefault cutTo (IntArrayWithDefault array, int numEntries)
{
    const int n = juce::jmax (0, numEntries);

    if (array.values.size() > n)
        array.values.removeRange (n, array.values.size() - n);

    return array;
}
} // namespace

void SpectrumAnalyzerThread::ConfigurationTimer::timerCallback()
{
    stopTimer();
    owner.handleConfigurationChange();
}

SpectrumAnalyzerThread::SpectrumAnalyzerThread (SpectrumAnalyzerConfiguration& configurationToUse, int fifoChannelsToUse,
                                                int fifoLengthToUse, bool notifyWhenInputStopsToUse, bool adaptiveSliceToUse)
    : juce::Thread ("SpectrumAnalyzerThread"),
      fifoChannels (juce::jmax (0, fifoChannelsToUse)),
      fifoLength (juce::jmax (2, fifoLengthToUse)),
      configuration (configurationToUse),
      notifyWhenInputStops (notifyWhenInputStopsToUse),
      adaptiveSlice (adaptiveSliceToUse)
{
    configuration.registerThread (this, configurationTimer);
}

SpectrumAnalyzerThread::~SpectrumAnalyzerThread()
{
    configurationTimer.stopTimer();
    configuration.unregisterThread (this);
    stopAnalysis();
    stopThread (stopTimeoutMs);
}

void SpectrumAnalyzerThread::setSampleRate (double newSampleRate)
{
    const juce::ScopedLock sl (lock);
    sampleRate = newSampleRate;
}

double SpectrumAnalyzerThread::getSampleRate() const
{
    const juce::ScopedLock sl (lock);
    return sampleRate;
}

//==============================================================================
bool SpectrumAnalyzerThread::canAnalyse (int numChannels) const
{
    const auto& c = configuration;
    const bool fft = c.getAnalzerMode() == 1;
    const bool inMs = c.getIsTimeBufferDefinedInMS();
    const int order = c.getFFTSizePowerOfTwo();
    const bool orderOk = order >= lowestOrder && order <= highestOrder;

    if (c.getTimeBufferDivisor() <= 0 || numChannels < 1 || numChannels > maxChannels)
        return false;

    if (inputFifo.load() == nullptr || inputFifo.load()->getNumChannels() < numChannels)
        return false;

    if ((fft || ! inMs) && ! orderOk)
        return false;

    if (! fft && c.getBandsPerOctave() > maxBandsPerOctave)
        return false;

    return ! inMs || std::isfinite (c.getTimeBufferInMS());
}

void SpectrumAnalyzerThread::reconfigure()
{
    const juce::ScopedLock sl (lock);
    stopAnalysis();

    if (! (sampleRate > 0.0))
        return;

    const juce::ScopedLock cl (configuration.getLock());
    const int numChannels = configuration.getNumInputChannels();
    inputChannels = cutTo (configuration.getWhichInputChannelsToUse(), numChannels);
    midSideFlags = cutTo (configuration.getIsMidOrSideProcessing(), numChannels);
    midSidePartners = cutTo (configuration.getCorrespondingMidOrSideChannelID(), numChannels);

    if (inputFifoStorage == nullptr)
    {
        inputFifoStorage = std::make_unique<AudioFifo<float>> (fifoChannels, fifoLength);
        inputFifo.store (inputFifoStorage.get());
    }

    if (! canAnalyse (numChannels))
    {
        publishChannelMap (0);
        return;
    }

    int newHop;

    if (configuration.getIsTimeBufferDefinedInMS())
        newHop = SampleCounts::toIntSaturated (configuration.getTimeBufferInMS() * sampleRate / 1000.0);
    else
        newHop = (1 << configuration.getFFTSizePowerOfTwo()) / configuration.getTimeBufferDivisor();

    analysedConfiguration.restoreState (configuration.getState());

    maxSlice = (inputFifoStorage->getTotalSize() - 1) / 2;
    hop = newHop <= 15 ? 16 : juce::jmin (newHop, maxSlice);
    slice = hop.load();

    engine.reset();

    if (configuration.getAnalzerMode() == 1)
        engine = std::make_unique<SpectrumAnalyzerFFT> (configuration, sampleRate, &displayTransformer);
    else
        engine = std::make_unique<SpectrumAnalyzerAnalog> (configuration, sampleRate, &displayTransformer);

    analysedChannels = numChannels;
    workBuffer = std::make_unique<juce::AudioBuffer<float>> (numChannels, juce::jmax (1, hop.load()));
    workBuffer->clear();
    workLength = workBuffer->getNumSamples();
    analysisBlockSize = engine->getAnalysisBlockSize();
    publishChannelMap (numChannels);

    cpuLoad = 0.9f;
    startThread();
}

void SpectrumAnalyzerThread::stopAnalysis()
{
    const juce::ScopedLock sl (lock);

    if (! isThreadRunning())
        return;

    stopThread (stopTimeoutMs);

    if (auto* fifo = inputFifo.load())
        fifo->discard (fifo->getNumReady());

    {
        const juce::ScopedLock rl (receiversLock);

        for (auto* r : receivers)
            r->outputs.clear();
    }

    workBuffer.reset();
    workLength = 0;
    analysisBlockSize = 0;
    notifyReceivers();
}

void SpectrumAnalyzerThread::handleConfigurationChange()
{
    const juce::ScopedLock sl (lock);
    bool rebuild = isThreadRunning();

    if (engine != nullptr && rebuild)
    {
        const juce::ScopedLock cl (configuration.getLock());

        if (configuration.getFrozen() && ! engine->isFrozen())
        {
            const juce::ScopedLock el (engine->getLock());

            if (engine->hasAnalysedData())
                configuration.freeze (engine->getMagnitudeBuffer(), engine->getHoldBuffer(), engine->getRMSBuffer());
        }

        rebuild = configuration.differsInAnalysisSetup (analysedConfiguration);

        if (! rebuild)
        {
            engine->applyConfiguration (configuration);
            wakeUp();
        }
    }

    // Outside the configuration's lock: stopping notifies the displays, whose render threads
    // read the configuration.
    if (rebuild)
        reconfigure();
}

//==============================================================================
void SpectrumAnalyzerThread::notifyReceivers()
{
    const juce::ScopedLock rl (receiversLock);

    for (auto* r : receivers)
        r->newOutputAvailable();
}

void SpectrumAnalyzerThread::wakeUp()
{
    wakePending.store (1);
    notify();
}

void SpectrumAnalyzerThread::setFocusRange (float a, float b)
{
    const juce::ScopedLock sl (lock);
    float start = juce::jmin (a, b);
    float end = juce::jmax (a, b);

    if ((end - start) * (float) displayTransformer.width < (float) focusMinimumColumns)
        start = end = -1.0f;

    focusStart = start;
    focusEnd = end;

    if (start != lastFocusStart || end != lastFocusEnd)
    {
        resetPending = true;
        wakeUp();
    }

    lastFocusStart = start;
    lastFocusEnd = end;
}

void SpectrumAnalyzerThread::setDisplayTransformer (const DisplayTransformer& transformer)
{
    const juce::ScopedLock sl (lock);
    displayTransformer = transformer;

    {
        const juce::ScopedLock tl (transformerLock);
        publishedTransformer = transformer;
    }

    if (engine != nullptr && engine->setDisplayTransformer (transformer))
        wakeUp();
}

DisplayTransformer SpectrumAnalyzerThread::getDisplayTransformer() const
{
    const juce::ScopedLock tl (transformerLock);
    return publishedTransformer;
}

juce::String SpectrumAnalyzerThread::getStatisticsText() const
{
    // Every value is published atomically: a render thread may call this while the thread lock
    // waits for that render thread (stopping notifies the displays under it).
    const int currentHop = hop.load();
    const double slicePercent = currentHop > 0 ? (double) juce::jmax (1, slice.load()) / (double) currentHop * 100.0 : 0.0;

    juce::String text = "lost Buffer: " + juce::String (lostBuffers.load())
                      + " Time Slice " + juce::String (slicePercent, 1) + "%"
                      + " CPU " + juce::String ((double) cpuLoad.load() * 100.0, 1) + "%";

    const int blockSize = analysisBlockSize.load();

    if (blockSize > 0 && blockSize < workLength.load())
        text << " no overlap";

    return text;
}

void SpectrumAnalyzerThread::addReceiver (SpectrumReciever* receiver)
{
    const juce::ScopedLock rl (receiversLock);
    receivers.add (receiver);
}

void SpectrumAnalyzerThread::removeReceiver (SpectrumReciever* receiver)
{
    const juce::ScopedLock rl (receiversLock);
    receivers.removeAllInstancesOf (receiver);
}

//==============================================================================
void SpectrumAnalyzerThread::publishChannelMap (int numChannels)
{
    const int n = juce::jlimit (0, maxChannels, numChannels);
    mapSequence.fetch_add (1, std::memory_order_acq_rel);   // odd: being written

    for (int ch = 0; ch < n; ++ch)
    {
        mapInput[(size_t) ch].store (inputChannels.get (ch), std::memory_order_relaxed);
        mapCode[(size_t) ch].store (midSideFlags.get (ch), std::memory_order_relaxed);
        mapPartner[(size_t) ch].store (midSidePartners.get (ch), std::memory_order_relaxed);
    }

    mapNumChannels.store (n, std::memory_order_relaxed);
    mapSequence.fetch_add (1, std::memory_order_release);   // even: complete
}

bool SpectrumAnalyzerThread::readChannelMap (ChannelMap& map) const noexcept
{
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const unsigned before = mapSequence.load (std::memory_order_acquire);

        if ((before & 1u) != 0)
            continue;

        map.numChannels = juce::jlimit (0, maxChannels, mapNumChannels.load (std::memory_order_relaxed));

        for (int ch = 0; ch < map.numChannels; ++ch)
        {
            map.input[(size_t) ch] = mapInput[(size_t) ch].load (std::memory_order_relaxed);
            map.code[(size_t) ch] = mapCode[(size_t) ch].load (std::memory_order_relaxed);
            map.partner[(size_t) ch] = mapPartner[(size_t) ch].load (std::memory_order_relaxed);
        }

        std::atomic_thread_fence (std::memory_order_acquire);

        if (mapSequence.load (std::memory_order_relaxed) == before)
            return true;
    }

    return false;
}

void SpectrumAnalyzerThread::pushBlock (const float* const* input, int numInputChannels, int numSamples) noexcept
{
    auto* fifo = inputFifo.load (std::memory_order_acquire);

    if (fifo == nullptr || numSamples <= 0)
        return;

    ChannelMap map;

    if (! readChannelMap (map))
    {
        ++lostBuffers;
        return;
    }

    const int n = juce::jmin (map.numChannels, fifo->getNumChannels());

    if (n <= 0)
        return;

    if (fifo->getFreeSpace() < numSamples)
    {
        ++lostBuffers;
        return;
    }

    auto source = [&] (int index) -> const float*
    {
        return input != nullptr && index >= 0 && index < numInputChannels ? input[index] : nullptr;
    };

    std::array<const float*, maxChannels> pointers {};

    for (int offset = 0; offset < numSamples; offset += scratchLength)
    {
        const int length = juce::jmin (scratchLength, numSamples - offset);

        for (int ch = 0; ch < n; ++ch)
        {
            float* out = producerScratch[(size_t) ch].data();
            const float* a = source (map.input[(size_t) ch]);
            const int code = map.code[(size_t) ch];
            const bool midOrSide = code == midChannel || code == sideChannel;
            const float* b = midOrSide ? source (map.partner[(size_t) ch]) : nullptr;

            if (a == nullptr || (midOrSide && b == nullptr))
            {
                juce::FloatVectorOperations::clear (out, length);
            }
            else if (! midOrSide)
            {
                juce::FloatVectorOperations::copy (out, a + offset, length);
            }
            else
            {
                const float sign = code == midChannel ? 1.0f : -1.0f;

                for (int i = 0; i < length; ++i)
                    out[i] = (a[offset + i] + sign * b[offset + i]) * 0.5f;
            }

            pointers[(size_t) ch] = out;
        }

        fifo->write (juce::dsp::AudioBlock<const float> (pointers.data(), (size_t) n, (size_t) length));
    }
}

//==============================================================================
void SpectrumAnalyzerThread::handOver (SpectrumAnalyzerAbstract::Output* result)
{
    bool taken = false;

    {
        const juce::ScopedLock rl (receiversLock);

        for (int i = receivers.size(); --i >= 0;)
        {
            auto* r = receivers.getUnchecked (i);

            if (r->outputs.getFreeSpace() < 2)
                continue;

            if (i == 0)
                taken = r->outputs.push (result);
            else
                r->outputs.push (new SpectrumAnalyzerAbstract::Output (*result));
        }

        notifyReceivers();
    }

    if (! taken)
        delete result;
}

void SpectrumAnalyzerThread::run()
{
    const juce::ScopedNoDenormals noDenormals;
    lostBuffers = 0;
    auto* fifo = inputFifo.load();
    auto& work = *workBuffer;
    const int numChannels = analysedChannels;
    waitingForInput = false;

    while (! threadShouldExit())
    {
        const auto t0 = juce::Time::getHighResolutionTicks();
        bool frozen;

        {
            const juce::ScopedLock el (engine->getLock());
            frozen = engine->isFrozen();
        }

        if (! frozen)
        {
            if (work.getNumSamples() == 0)
            {
                slice = hop.load();
                work.setSize (numChannels, juce::jmax (1, hop.load()), false, false, true);
                workLength = work.getNumSamples();
                fifo->discard (fifo->getNumReady());
                engine->resetFadeIn();

                const juce::ScopedLock el (engine->getLock());
                engine->reset();
            }

            int waited = 0;
            bool frozenWhileWaiting = false;

            while (! threadShouldExit())
            {
                // A freeze while the input has stopped must still reach the frozen branch, which
                // serves the wake-ups; otherwise the frozen spectrum would wait for new input.
                {
                    const juce::ScopedLock el (engine->getLock());
                    frozenWhileWaiting = engine->isFrozen();
                }

                if (frozenWhileWaiting)
                {
                    waitingForInput = false;
                    break;
                }

                const int available = fifo->getNumReady();
                const int length = work.getNumSamples();

                if (adaptiveSlice)
                {
                    int newLength = length;

                    if (available - 2 * length > 0)
                        newLength = juce::jmin ((int) (length * 1.1), maxSlice);
                    else if (length > hop.load() && cpuLoad.load() < 0.5f)
                        newLength = juce::jmax (hop.load(), (int) (length * 0.9));

                    if (newLength != length)
                    {
                        work.setSize (numChannels, newLength, true, false, true);
                        workLength = newLength;
                    }
                }

                slice = work.getNumSamples();

                if (available >= slice.load())
                {
                    waitingForInput = false;
                    receivedInput = true;
                    fifo->read (work);
                    break;
                }

                waitingForInput = true;
                wait (inputWaitMs);
                waited += inputWaitMs;

                if (waited > inputStoppedMs && notifyWhenInputStops && receivedInput.load())
                {
                    receivedInput = false;
                    notifyReceivers();
                }
            }

            if (frozenWhileWaiting)
                continue;
        }
        else if (work.getNumSamples() > 0)
        {
            work.setSize (numChannels, 0, false, false, true);
            workLength = 0;
        }

        const auto t1 = juce::Time::getHighResolutionTicks();

        if (! threadShouldExit())
        {
            auto* result = engine->analyse (work, focusStart.load(), focusEnd.load(), resetPending.exchange (false));

            if (result != nullptr)
                handOver (result);
        }

        const auto t2 = juce::Time::getHighResolutionTicks();

        if (t2 - t1 > 0)
        {
            if (! frozen)
            {
                const float share = (float) (t2 - t1) / (float) juce::jmax ((juce::int64) 1, t2 - t0);
                cpuLoad = cpuLoad.load() + 0.01f * (share - cpuLoad.load());
                continue;
            }

            cpuLoad = 0.9f;
        }

        if (frozen)
        {
            int expected = 1;

            if (! wakePending.compare_exchange_strong (expected, 0))
                wait (frozenWaitMs);
        }
    }

    waitingForInput = false;
}
} // namespace QxLib
