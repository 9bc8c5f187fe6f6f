// A spectrum display on a real analysis thread: the configuration is set for plain measurements
// (one channel, FFT of 2^14 at 48 kHz, no tilt, no ballistics, fixed range -72 .. -12 dB), a sine
// can be fed through the thread's producer, and hand-made results can be pushed into the
// display's receiver FIFO while the thread idles waiting for input.
#pragma once

#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "analysis/SpectrumAnalyzerThread.h"
#include "analysis/SpectrumDisplayComponent.h"
#include "gui/SkinStoreInternal.h"
#include "support/MessageLoop.h"
#include "support/ThreadHold.h"
#include "support/TimeLimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace PelmoraTest
{
using Output = QxLib::SpectrumAnalyzerAbstract::Output;
using Peak = QxLib::SpectrumPeakDetector::Peak;

struct SpectrumDisplayFixture : ::testing::Test
{
    static constexpr double fs = 48000.0;
    static constexpr int width = 400, height = 200;

    SpectrumDisplayFixture()
    {
        auto& c = configuration;
        c.setFFTSizePowerOfTwo (14);
        c.setNumInputChannels (1);
        c.setShowPinkNoiseAsFlatFrequencyResponse (false);
        c.setFrequencyResponseCompensationPerOctave (0.0f);
        c.setAttackSpeed (0.0f);
        c.setReleaseSpeed (0.0f);
        c.setNumberOfPeakFrequenciesToDetect (0);
        c.setAutoAdjustMinMaxDbID (false);
        c.setDisplayMinDb (-72.0f);
        c.setDisplayMaxDb (-12.0f);
        thread.setSampleRate (fs);
    }

    ~SpectrumDisplayFixture() override
    {
        display.reset();
        thread.stopAnalysis();
    }

    /** A display of width x height that leaves the thread alone. */
    QxLib::SpectrumDisplayComponent& makeDisplay (int mode = 1, bool controlsThread = false)
    {
        display = std::make_unique<QxLib::SpectrumDisplayComponent> (thread, mode, controlsThread);
        display->setBounds (0, 0, width, height);
        return *display;
    }

    /** Feeds a sine of the amplitude through the producer for the given time (in signal
        seconds), then waits until the thread has taken all input and idles. */
    void feedSine (double hz, double amplitude, double seconds) { feedSines ({ hz }, amplitude, seconds); }

    /** The same with one input channel per frequency. */
    void feedSines (const std::vector<double>& hz, double amplitude, double seconds)
    {
        if (! thread.isThreadRunning())
            thread.reconfigure();

        ASSERT_TRUE (thread.isThreadRunning());
        std::vector<std::vector<float>> blocks (hz.size(), std::vector<float> (480));
        std::vector<const float*> channels;

        for (auto& b : blocks)
            channels.push_back (b.data());

        const auto end = (long long) (seconds * fs);
        const auto deadline = PelmoraTest::hangBoundFromNow();

        while (position < end && juce::Time::getMillisecondCounter() < deadline)
        {
            auto* fifo = thread.getInputFifo();

            if (fifo == nullptr || fifo->getFreeSpace() < 480)
            {
                juce::Thread::sleep (1);
                continue;
            }

            for (size_t ch = 0; ch < hz.size(); ++ch)
                for (int i = 0; i < 480; ++i)
                    blocks[ch][(size_t) i] = (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * hz[ch] * (double) (position + i) / fs));

            thread.pushBlock (channels.data(), (int) channels.size(), 480);
            position += 480;
        }

        ASSERT_GE (position, end) << "the thread took the input";
        ASSERT_TRUE (runMessageLoopUntil ([this] { return thread.getInputFifo()->getNumReady() < thread.getSlice()
                                                          && thread.isWaitingForInput(); }));
        ASSERT_TRUE (thread.isReceivingInput());
    }

    /** Takes the thread's newest result, which the display's own update may have taken already. */
    static void takeLatest (QxLib::SpectrumDisplayComponent& d)
    {
        d.fetchLatestOutput ({});
        ASSERT_NE (d.renderState.output, nullptr);
    }

    /** Pushes a result into the display's FIFO as the thread would. */
    void push (const Output& result) { ASSERT_TRUE (display->outputs.push (new Output (result))); }

    /** Pushes and fetches a result. */
    void show (const Output& result)
    {
        push (result);
        ASSERT_TRUE (display->fetchLatestOutput ({}));
    }

    /** A one-channel result of the display's size with the given level range and peaks. */
    static Output makeResult (float minDb, float maxDb, std::vector<Peak> peaks = {}, int channels = 1)
    {
        Output o;
        o.displayWidth = width;
        o.displayHeight = height;
        o.numChannels = channels;
        o.numPeaks = (int) peaks.size();
        o.displayMinDb = minDb;
        o.displayMaxDb = maxDb;
        o.maxLevelDb = -20.0f;
        o.fadingIn = false;
        o.curves.resize ((size_t) 1 << channels);
        o.peaks.assign ((size_t) channels, {});
        o.peaks[0] = std::move (peaks);
        return o;
    }

    juce::Image snapshot() { return display->createComponentSnapshot (display->getLocalBounds(), true, 1.0f); }

    /** The x of a frequency on the display's log axis (20 Hz .. 20 kHz over the width). */
    static int columnOf (double hz) { return (int) ((std::log ((float) hz) - std::log (20.0f)) / (std::log (20000.0f) - std::log (20.0f)) * width); }

    /** The y of a level in the range -72 .. -12 dB. */
    static int rowOf (float db) { return height - (int) ((db + 72.0f) / 60.0f * height); }

    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    QxLib::SpectrumAnalyzerConfiguration configuration;
    QxLib::SpectrumAnalyzerThread thread { configuration, 2, 65536, false, false };
    std::unique_ptr<QxLib::SpectrumDisplayComponent> display;
    long long position = 0;
};
} // namespace PelmoraTest
