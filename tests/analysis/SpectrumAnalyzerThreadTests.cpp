#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "analysis/SpectrumAnalyzerThread.h"
#include "analysis/SpectrumReciever.h"
#include "support/AllocationCounter.h"
#include "support/MessageLoop.h"
#include "support/ThreadHold.h"
#include "support/TimeLimits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using QxLib::DisplayTransformer;
using QxLib::SpectrumAnalyzerAbstract;
using QxLib::SpectrumAnalyzerConfiguration;
using QxLib::SpectrumAnalyzerThread;
using QxLib::SpectrumReciever;

namespace
{
constexpr double fs = 48000.0;
using OutputPtr = std::unique_ptr<SpectrumAnalyzerAbstract::Output>;

struct TestReceiver : public SpectrumReciever
{
    explicit TestReceiver (int capacity = 8) : SpectrumReciever (capacity) {}

    void newOutputAvailable() override { ++notifications; }

    /** Pops everything and keeps the newest. */
    OutputPtr takeLatest()
    {
        OutputPtr last;
        while (auto* o = outputs.pop())
            last.reset (o);
        return last;
    }

    std::atomic<int> notifications { 0 };
};

DisplayTransformer display() { return { 1000, 300, (float) std::log (10.0), (float) std::log (24000.0) }; }

struct ThreadFixture
{
    explicit ThreadFixture (int fifoChannels = 2, int fifoLength = 65536, bool adaptive = false)
        : thread (configuration, fifoChannels, fifoLength, true, adaptive)
    {
        thread.setSampleRate (fs);
        thread.setDisplayTransformer (display());
    }

    /** Feeds a signal through the producer in blocks of 480 until the condition holds (false
        only past the hang bound). */
    bool feedUntil (const std::function<float (int channel, long long n)>& signal, int inputs,
                    const std::function<bool()>& condition)
    {
        std::vector<std::vector<float>> data ((size_t) inputs, std::vector<float> (480));
        std::vector<const float*> pointers;
        for (auto& d : data)
            pointers.push_back (d.data());

        const auto deadline = PelmoraTest::hangBoundFromNow();

        while (juce::Time::getMillisecondCounter() < deadline)
        {
            if (condition())
                return true;

            auto* fifo = thread.getInputFifo();

            if (fifo != nullptr && fifo->getFreeSpace() >= 480)
            {
                for (int ch = 0; ch < inputs; ++ch)
                    for (int i = 0; i < 480; ++i)
                        data[(size_t) ch][(size_t) i] = signal (ch, position + i);

                thread.pushBlock (pointers.data(), inputs, 480);
                position += 480;
            }
            else
            {
                juce::Thread::sleep (1);
            }
        }

        return condition();
    }

    SpectrumAnalyzerConfiguration configuration;
    SpectrumAnalyzerThread thread;
    long long position = 0;
};

std::function<float (int, long long)> sine (double hz, double amplitude)
{
    return [=] (int, long long n) { return (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * hz * (double) n / fs)); };
}

const QxLib::SpectrumPeakDetector::Peak* loudest (const SpectrumAnalyzerAbstract::Output& out)
{
    const QxLib::SpectrumPeakDetector::Peak* best = nullptr;
    for (const auto& list : out.peaks)
        for (const auto& p : list)
            if (p.isOccupied() && (best == nullptr || p.level > best->level))
                best = &p;
    return best;
}
} // namespace

TEST (SpectrumAnalyzerThread, HopFromMillisecondsOrDivisor)
{
    struct Case
    {
        bool inMs;
        double ms;
        int order;
        int divisor;
        int fifoLength;
        int expectedHop;
    };

    const Case cases[] = {
        { true, 40.0, 14, 3, 65536, 1920 },
        { true, 0.2, 14, 3, 65536, 16 },
        { false, 40.0, 14, 3, 65536, 5461 },
        { true, 125.0, 14, 3, 8192, 4095 },     // 6000 cut to half the FIFO
    };

    for (const auto& k : cases)
    {
        ThreadFixture f (2, k.fifoLength);
        f.configuration.setIsTimeBufferDefinedInMS (k.inMs);
        f.configuration.setTimeBufferInMS (k.ms);
        f.configuration.setFFTSizePowerOfTwo (k.order);
        f.configuration.setTimeBufferDivisor (k.divisor);
        f.thread.reconfigure();
        EXPECT_TRUE (f.thread.isThreadRunning());
        EXPECT_EQ (f.thread.getHop(), k.expectedHop) << k.ms << " " << k.fifoLength;
        EXPECT_EQ (f.thread.getSlice(), k.expectedHop);
    }
}

TEST (SpectrumAnalyzerThread, StaysStoppedForWhatItCannotAnalyse)
{
    struct Case
    {
        const char* what;
        std::function<void (SpectrumAnalyzerConfiguration&)> set;
        int fifoChannels = 2;
    };

    const Case cases[] = {
        { "divisor 0", [] (auto& c) { c.setTimeBufferDivisor (0); } },
        { "no channels", [] (auto& c) { c.setNumInputChannels (0); } },
        { "more channels than the FIFO", [] (auto& c) { c.setNumInputChannels (3); } },
        { "17 channels", [] (auto& c) { c.setNumInputChannels (17); }, 32 },
        { "order 30", [] (auto& c) { c.setFFTSizePowerOfTwo (30); } },
        { "order 5", [] (auto& c) { c.setFFTSizePowerOfTwo (5); } },
        { "order 30 for a divisor hop", [] (auto& c) { c.setAnalzerMode (2); c.setIsTimeBufferDefinedInMS (false); c.setFFTSizePowerOfTwo (30); } },
        { "NaN ms", [] (auto& c) { c.setTimeBufferInMS (std::numeric_limits<double>::quiet_NaN()); } },
        { "49 bands per octave", [] (auto& c) { c.setAnalzerMode (2); c.setBandsPerOctave (49); } },
    };

    for (const auto& k : cases)
    {
        ThreadFixture f (k.fifoChannels);
        k.set (f.configuration);
        f.thread.reconfigure();
        EXPECT_FALSE (f.thread.isThreadRunning()) << k.what;
        EXPECT_EQ (f.thread.getEngine(), nullptr) << k.what;
    }

    // Without a sample rate nothing is built, not even the FIFO.
    SpectrumAnalyzerConfiguration c;
    SpectrumAnalyzerThread noRate (c, 2, 8192, false, false);
    noRate.reconfigure();
    EXPECT_FALSE (noRate.isThreadRunning());
    EXPECT_EQ (noRate.getInputFifo(), nullptr);
}

TEST (SpectrumAnalyzerThread, HostileSettingsThatStillAnalyse)
{
    // Filter steepness 80 builds bands without filters; ten million peaks are capped.
    TestReceiver receiver;
    ThreadFixture f (2, 16384);
    f.configuration.setAnalzerMode (2);
    f.configuration.setFilterSteepness (80);
    f.configuration.setNumberOfPeakFrequenciesToDetect (10000000);
    f.configuration.setNumInputChannels (1);
    f.thread.reconfigure();
    ASSERT_TRUE (f.thread.isThreadRunning());
    f.thread.addReceiver (&receiver);
    OutputPtr out;
    EXPECT_TRUE (f.feedUntil (sine (1000.0, 0.5), 1, [&] { out = receiver.takeLatest(); return out != nullptr; }));
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (out->numPeaks, SpectrumAnalyzerAbstract::maxPeaksPerChannel);
    f.thread.stopAnalysis();
    f.thread.removeReceiver (&receiver);
}

TEST (SpectrumAnalyzerThread, StatisticsText)
{
    {
        ThreadFixture f;
        f.thread.reconfigure();
        EXPECT_EQ (f.thread.getStatisticsText(), "lost Buffer: 0 Time Slice 100.0% CPU 90.0%");
    }

    ThreadFixture f (2, 16384);
    f.configuration.setFFTSizePowerOfTwo (12);
    f.configuration.setTimeBufferInMS (100.0);   // 4800 samples
    f.thread.reconfigure();
    EXPECT_EQ (f.thread.getHop(), 4800);
    EXPECT_TRUE (f.thread.getStatisticsText().endsWith (" no overlap"));
}

TEST (SpectrumAnalyzerThread, ConfigurationChangesRebuildOnlyForStructure)
{
    ThreadFixture f;
    f.thread.reconfigure();
    auto* engine = f.thread.getEngine();
    ASSERT_NE (engine, nullptr);

    f.configuration.setDisplayMinDb (-90.0f);
    f.thread.handleConfigurationChange();
    EXPECT_EQ (f.thread.getEngine(), engine);
    EXPECT_TRUE (f.thread.isThreadRunning());

    f.configuration.setFFTSizePowerOfTwo (12);
    f.thread.handleConfigurationChange();
    EXPECT_NE (f.thread.getEngine(), nullptr);
    EXPECT_EQ (f.thread.getEngine()->getAnalysisBlockSize(), 4096);
    EXPECT_TRUE (f.thread.isThreadRunning());

    // The configuration's own notification reaches the thread through its timer.
    f.configuration.setFFTSizePowerOfTwo (13);
    EXPECT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return f.thread.getEngine() != nullptr
                                                              && f.thread.getEngine()->getAnalysisBlockSize() == 8192; }));
}

TEST (SpectrumAnalyzerThread, FreezingSnapshotsTheEngineOnce)
{
    TestReceiver receiver;
    ThreadFixture f;
    f.configuration.setNumInputChannels (1);
    f.configuration.setFFTSizePowerOfTwo (12);
    f.thread.reconfigure();
    f.thread.addReceiver (&receiver);

    ASSERT_TRUE (f.feedUntil (sine (1000.0, 0.5), 1, [&] { return receiver.takeLatest() != nullptr; }));
    EXPECT_FALSE (f.configuration.hasFrozenState());

    // The input has stopped and the thread has taken all of it: it waits for more when the freeze comes.
    ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return f.thread.getInputFifo()->getNumReady() < f.thread.getSlice()
                                                                && f.thread.isWaitingForInput(); }));
    receiver.takeLatest();

    f.configuration.setFrozen (true);
    f.thread.handleConfigurationChange();
    ASSERT_TRUE (f.configuration.hasFrozenState());
    const auto* frozen = f.configuration.getFrozenMagnitudeBuffer();
    EXPECT_EQ (frozen->getNumSamples(), 2048);
    EXPECT_TRUE (f.thread.getEngine()->isFrozen());

    f.configuration.setDisplayMaxDb (0.0f);
    f.thread.handleConfigurationChange();
    EXPECT_EQ (f.configuration.getFrozenMagnitudeBuffer(), frozen);   // not taken again

    // Frozen results keep coming on wake-ups.
    receiver.takeLatest();
    f.thread.wakeUp();
    EXPECT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return receiver.outputs.getNumReady() > 0; }));

    f.thread.stopAnalysis();
    f.thread.removeReceiver (&receiver);
}

TEST (SpectrumAnalyzerThread, ReceiversGetTheResultOrACopyWhenTheyHaveRoom)
{
    TestReceiver first, second, full (2);
    ThreadFixture f;
    f.configuration.setNumInputChannels (1);
    f.configuration.setFFTSizePowerOfTwo (10);
    f.configuration.setTimeBufferInMS (5.0);
    f.thread.reconfigure();
    f.thread.addReceiver (&first);
    f.thread.addReceiver (&second);
    f.thread.addReceiver (&full);

    ASSERT_TRUE (f.feedUntil (sine (1000.0, 0.5), 1, [&] { return first.outputs.getNumReady() >= 5 && second.outputs.getNumReady() >= 5; }));

    // The receiver whose FIFO holds one result took one and is skipped since.
    EXPECT_EQ (full.outputs.getNumReady(), 1);
    EXPECT_GT (first.notifications.load(), 0);

    OutputPtr a (first.outputs.pop()), b (second.outputs.pop());
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    EXPECT_NE (a.get(), b.get());
    EXPECT_EQ (a->curves, b->curves);

    // Stopping drops every queued result.
    f.thread.stopAnalysis();
    EXPECT_EQ (first.outputs.getNumReady(), 0);
    EXPECT_EQ (second.outputs.getNumReady(), 0);
    EXPECT_EQ (full.outputs.getNumReady(), 0);
    f.thread.removeReceiver (&first);
    f.thread.removeReceiver (&second);
    f.thread.removeReceiver (&full);
}

TEST (SpectrumAnalyzerThread, FocusRangeNarrowerThanTwentyColumnsIsNoFocus)
{
    TestReceiver receiver;
    ThreadFixture f;
    f.thread.reconfigure();
    f.configuration.setNumberOfPeakFrequenciesToDetect (0);
    f.thread.handleConfigurationChange();
    f.thread.addReceiver (&receiver);

    f.thread.setFocusRange (0.5f, 0.51f);    // 10 of 1000 columns
    OutputPtr out;
    ASSERT_TRUE (f.feedUntil (sine (1000.0, 0.5), 2, [&] { out = receiver.takeLatest(); return out != nullptr; }));
    EXPECT_EQ (out->numPeaks, 0);

    // A wide focus asks for two peaks although the setting says none.
    f.thread.setFocusRange (0.8f, 0.2f);
    EXPECT_TRUE (f.feedUntil (sine (1000.0, 0.5), 2, [&]
    {
        if (auto latest = receiver.takeLatest())
            out = std::move (latest);
        return out != nullptr && out->numPeaks == 2 && out->peaks[0].size() == 2u;
    }));

    f.thread.stopAnalysis();
    f.thread.removeReceiver (&receiver);
}

TEST (SpectrumAnalyzerThread, ProducerFormsMidAndSideWithoutAllocating)
{
    ThreadFixture f (4, 8192);
    f.configuration.setNumInputChannels (4);
    f.configuration.setWhichInputChannelsToUse ({ 0, 1, 0, 7 });
    f.configuration.setIsMidOrSideProcessing ({ 2, 3, 2, 1 });
    f.configuration.setCorrespondingMidOrSideChannelID ({ 1, 0, 9 });
    f.thread.reconfigure();
    f.thread.stopAnalysis();   // the map stays; nobody reads the FIFO now

    std::vector<float> left (256), right (256);
    for (int i = 0; i < 256; ++i)
        left[(size_t) i] = right[(size_t) i] = std::sin ((float) i * 0.1f);

    const float* inputs[] = { left.data(), right.data() };
    {
        PelmoraTest::ScopedAllocationCounter counter;
        f.thread.pushBlock (inputs, 2, 256);
        EXPECT_EQ (counter.getCount(), 0u);
    }

    auto* fifo = f.thread.getInputFifo();
    ASSERT_EQ (fifo->getNumReady(), 256);
    juce::AudioBuffer<float> read (4, 256);
    fifo->read (read);

    for (int i = 0; i < 256; i += 17)
    {
        EXPECT_FLOAT_EQ (read.getSample (0, i), left[(size_t) i]);   // mid of equal channels
        EXPECT_EQ (read.getSample (1, i), 0.0f);                      // their side
        EXPECT_EQ (read.getSample (2, i), 0.0f);                      // partner 9 is out of range
        EXPECT_EQ (read.getSample (3, i), 0.0f);                      // input 7 is out of range
    }

    // A block that does not fit is counted and not written.
    while (fifo->getFreeSpace() >= 256)
        f.thread.pushBlock (inputs, 2, 256);

    const int ready = fifo->getNumReady();
    EXPECT_EQ (f.thread.getLostBuffers(), 0);
    f.thread.pushBlock (inputs, 2, 256);
    EXPECT_EQ (f.thread.getLostBuffers(), 1);
    EXPECT_EQ (fifo->getNumReady(), ready);

    // Longer blocks than the producer's scratch go through in pieces.
    fifo->discard (fifo->getNumReady());
    std::vector<float> ramp (2000);
    for (int i = 0; i < 2000; ++i)
        ramp[(size_t) i] = (float) i;
    const float* rampInputs[] = { ramp.data(), ramp.data() };
    f.thread.pushBlock (rampInputs, 2, 2000);
    juce::AudioBuffer<float> rampRead (4, 2000);
    fifo->read (rampRead);
    EXPECT_EQ (rampRead.getSample (0, 1999), 1999.0f);
    EXPECT_EQ (rampRead.getSample (0, 700), 700.0f);
}

TEST (SpectrumAnalyzerThread, EndToEndPeaksAtTheSineFrequency)
{
    struct Case
    {
        int mode;
        double hz;
        double expectedHz;
    };

    // FFT of 2^14: 2050.78 Hz lies on bin 700; filter bank: 880 Hz is the centre of band 18.
    for (const auto& k : { Case { 1, 700 * fs / 16384.0, 700 * fs / 16384.0 }, Case { 2, 880.0, 880.0 } })
    {
        TestReceiver receiver;
        ThreadFixture f;
        f.configuration.setAnalzerMode (k.mode);
        f.configuration.setNumInputChannels (1);
        f.configuration.setWhichInputChannelsToUse ({ 1 });
        f.configuration.setNumberOfPeakFrequenciesToDetect (1);
        f.thread.reconfigure();
        f.thread.addReceiver (&receiver);

        auto onRight = [s = sine (k.hz, 0.5)] (int ch, long long n) { return ch == 1 ? s (ch, n) : 0.0f; };
        OutputPtr out;
        const bool found = f.feedUntil (onRight, 2, [&]
        {
            if (auto latest = receiver.takeLatest())
                out = std::move (latest);

            const auto* p = out != nullptr && ! out->fadingIn ? loudest (*out) : nullptr;
            return p != nullptr && std::abs (std::exp ((double) p->logFrequency) - k.expectedHz) < 1.0;
        });

        EXPECT_TRUE (found) << k.mode;
        EXPECT_TRUE (f.thread.isReceivingInput());
        f.thread.stopAnalysis();
        f.thread.removeReceiver (&receiver);
    }
}

TEST (SpectrumAnalyzerThread, StartStopAndDestroyWhileFed)
{
    for (bool adaptive : { false, true })
    {
        auto f = std::make_unique<ThreadFixture> (2, 16384, adaptive);
        TestReceiver receiver;
        f->thread.addReceiver (&receiver);
        std::atomic<bool> feeding { true };

        std::thread producer ([&]
        {
            std::vector<float> data (256, 0.25f);
            const float* inputs[] = { data.data(), data.data() };

            while (feeding.load())
            {
                f->thread.pushBlock (inputs, 2, 256);
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        });

        for (int round = 0; round < 5; ++round)
        {
            f->thread.reconfigure();
            EXPECT_TRUE (f->thread.isThreadRunning());
            juce::Thread::sleep (20);
            f->thread.setFocusRange (0.1f, 0.9f);
            f->thread.setDisplayTransformer ({ 800 + round, 300, (float) std::log (20.0), (float) std::log (20000.0) });
            (void) f->thread.getStatisticsText();
            receiver.takeLatest();
            f->thread.stopAnalysis();
            EXPECT_FALSE (f->thread.isThreadRunning());
        }

        f->thread.reconfigure();
        juce::Thread::sleep (20);
        f->thread.removeReceiver (&receiver);
        feeding = false;
        producer.join();
        f.reset();   // destroyed while running
    }
}

TEST (SpectrumAnalyzerThread, GeometryAndStatisticsStayReadableWhileReceiversAreNotified)
{
    // A display's notification may hand over to its render thread and wait for it; that thread
    // reads the geometry and the statistics, so stopping must not hold them while it notifies.
    struct RenderingReceiver : public SpectrumReciever
    {
        explicit RenderingReceiver (SpectrumAnalyzerThread& t) : thread (t) {}

        void newOutputAvailable() override
        {
            if (! armed.exchange (false))
                return;

            render = std::thread ([this]
            {
                transformer = thread.getDisplayTransformer();
                statistics = thread.getStatisticsText();
                finished.signal();
            });

            renderedInTime = finished.wait (PelmoraTest::blockedAfterSeconds * 1000);
        }

        SpectrumAnalyzerThread& thread;
        std::atomic<bool> armed { false }, renderedInTime { false };
        juce::WaitableEvent finished { true };
        std::thread render;
        DisplayTransformer transformer;
        juce::String statistics;
    };

    const std::function<void (SpectrumAnalyzerThread&)> stops[] = {
        [] (SpectrumAnalyzerThread& t) { t.stopAnalysis(); },
        [] (SpectrumAnalyzerThread& t) { t.reconfigure(); },   // restarts after stopping
    };

    for (const auto& stop : stops)
    {
        ThreadFixture f;
        RenderingReceiver receiver (f.thread);
        f.thread.addReceiver (&receiver);
        f.thread.reconfigure();
        ASSERT_TRUE (f.thread.isThreadRunning());

        receiver.armed = true;   // no input flows, so this notification is the stop's
        stop (f.thread);
        ASSERT_TRUE (receiver.render.joinable()) << "the stop notified its receivers";
        receiver.render.join();
        EXPECT_TRUE (receiver.renderedInTime.load()) << "the reader had to wait for the stop to finish";
        EXPECT_EQ (receiver.transformer.width, display().width);
        EXPECT_TRUE (receiver.statistics.startsWith ("lost Buffer: 0 Time Slice ")) << receiver.statistics;

        f.thread.stopAnalysis();
        f.thread.removeReceiver (&receiver);
    }
}
