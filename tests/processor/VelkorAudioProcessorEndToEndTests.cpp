#include <gtest/gtest.h>

#include "../audiopool/AudioFileFixtures.h"
#include "processor/VelkorAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/HeldGate.h"
#include "support/TimeLimits.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
constexpr int blockSize = 512;
constexpr double rate = 44100.0;

/** An instance with a 2-in/2-out layout, prepared at 44.1 kHz in blocks of 512. */
void prepare (VelkorAudioProcessor& p)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::discreteChannels (2));
    layout.outputBuses.add (juce::AudioChannelSet::discreteChannels (2));
    ASSERT_TRUE (p.setBusesLayout (layout));
    p.prepareToPlay (rate, blockSize);
}

/** One audio callback, under the callback lock as the framework's wrappers hold it: fades and
    jobs are set from other threads under that lock. */
void callback (VelkorAudioProcessor& p, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedLock sl (p.getCallbackLock());
    p.processBlock (buffer, midi);
}

/** Runs silence first (gain ramps and fades settle), then a fixed noise signal; returns output 0. */
std::vector<float> render (VelkorAudioProcessor& p, int numSilentBlocks = 1)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (int b = 0; b < numSilentBlocks; ++b)
    {
        buffer.clear();
        callback (p, buffer, midi);
    }

    std::vector<float> out;
    juce::Random random (11);

    for (int b = 0; b < 16; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            buffer.setSample (0, i, random.nextFloat() - 0.5f);
            buffer.setSample (1, i, 0.0f);
        }

        callback (p, buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }

    return out;
}

float peakOf (const std::vector<float>& v)
{
    float peak = 0.0f;
    for (auto x : v)
        peak = std::max (peak, std::abs (x));
    return peak;
}

struct EndToEndTest : ::testing::Test
{
    EndToEndTest()
    {
        juce::AudioBuffer<float> kernel (1, 3000);
        for (int i = 0; i < 3000; ++i)
            kernel.setSample (0, i, (float) (std::exp (-i / 300.0) * std::cos (0.03 * i) * 0.5));
        EXPECT_TRUE (PelmoraTest::writeAudioFile (kernelFile, kernel, rate, PelmoraTest::FixtureFormat::wavFloat));
    }

    /** Impulse channel 0 from the kernel file, input 0 -> impulse 0 -> output 0. */
    void loadKernel (VelkorAudioProcessor& p)
    {
        auto& project = p.getProject();
        auto trigger = QxLib::Trigger (0, QxLib::Trigger::ImpulseChannelTriggerType);
        ASSERT_EQ (project.addFileToImpulseChannels (trigger, kernelFile.getFullPathName(), {}), 2);
        QxLib::ChannelMixerArray<int> matrix (-1);
        matrix.set (0, 0, 0);
        project.setRoutingMatrix (matrix);
        project.requestRebuild (true);
    }

    PelmoraTest::TemporaryFolder folder;
    juce::File kernelFile { folder.getFile ("ir.wav") };
};

/** While it exists, every project restore passes its gate (inside the project's lock), which
    starts open. */
struct ScopedRestoreHold
{
    ScopedRestoreHold()
    {
        current = &gate;
        QxLib::ConvPluginMainFunctionalityAndData::setRestoreHook ([] { current.load()->holdHere(); });
    }

    ~ScopedRestoreHold() { QxLib::ConvPluginMainFunctionalityAndData::setRestoreHook (nullptr); }

    PelmoraTest::HeldGate gate { true };
    static inline std::atomic<PelmoraTest::HeldGate*> current { nullptr };
};
} // namespace

TEST_F (EndToEndTest, StateOfOneInstanceRestoredIntoAnotherSoundsTheSame)
{
    VelkorAudioProcessor a;
    prepare (a);
    loadKernel (a);
    const auto expected = render (a);
    ASSERT_GT (peakOf (expected), 0.05f);

    juce::MemoryBlock chunk;
    a.getStateInformation (chunk);

    VelkorAudioProcessor b;
    prepare (b);
    EXPECT_LT (peakOf (render (b)), 1.0e-6f); // nothing loaded yet: dry off, no wet path
    b.setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_EQ (render (b), expected);

    juce::MemoryBlock again;
    b.getStateInformation (again);
    EXPECT_EQ (again.toString(), chunk.toString());
}

TEST_F (EndToEndTest, PresetSwitchFromTheAudioThreadLoadsAsynchronouslyWithoutBlockingTheCallback)
{
    juce::MemoryBlock chunk;
    std::vector<float> expected;
    {
        VelkorAudioProcessor a;
        prepare (a);
        loadKernel (a);
        expected = render (a);
        a.getStateInformation (chunk);
    }

    const auto presetFile = folder.getFile ("Hall.PelmoraPreset");
    ASSERT_TRUE (presetFile.replaceWithData (chunk.getData(), chunk.getSize()));

    // Made before the instance, so that the instance's loader has stopped before it goes.
    ScopedRestoreHold hold;

    VelkorAudioProcessor p;
    prepare (p);
    p.setPresetSwitchPath (0, presetFile.getFullPathName());

    // The preset's restore is held inside the project's lock (and the plug-in's). The host's audio
    // thread sets the parameter inside its callback (as the VST3 wrapper does) and has to go on
    // calling back meanwhile: a callback that waited for the load would stand still until the
    // gate gave up.
    const auto restoresBefore = hold.gate.getArrivals();
    hold.gate.close();
    std::atomic<bool> stop { false };
    std::atomic<size_t> allocations { 0 };
    std::atomic<int> callbacks { 0 }, callbacksWhileHeld { 0 };

    std::thread audio ([&]
    {
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, blockSize);

        while (! stop)
        {
            buffer.clear();
            {
                PelmoraTest::ScopedAllocationCounter counter;

                // Held around the callback, as the framework's wrappers hold it.
                const juce::ScopedLock sl (p.getCallbackLock());

                if (callbacks == 5)
                    p.getPresetSwitchParameter()->setValue (0.1f);

                p.processBlock (buffer, midi);
                allocations += counter.getCount();
            }
            ++callbacks;

            if (hold.gate.isHolding())
                ++callbacksWhileHeld;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    const bool held = hold.gate.waitUntilHeld();
    EXPECT_TRUE (held) << "the preset's restore never began";
    EXPECT_TRUE (held && PelmoraTest::waitUntil ([&] { return callbacksWhileHeld.load() >= 20; }))
        << "a callback waited for the preset load";
    EXPECT_FALSE (hold.gate.hasGivenUp());
    hold.gate.open();

    // Forty callbacks more once the load has finished, as the fade back in needs.
    EXPECT_TRUE (PelmoraTest::waitUntil ([&] { return p.getPresetLoadCount() > 0; }));
    const auto afterLoad = callbacks.load();
    EXPECT_TRUE (PelmoraTest::waitUntil ([&] { return callbacks.load() >= afterLoad + 40; }));
    stop = true;
    audio.join();

    ASSERT_EQ (p.getPresetLoadCount(), 1);
    EXPECT_EQ (hold.gate.getArrivals() - restoresBefore, 1) << "one restore for one preset";
    EXPECT_EQ (p.getPresetSlot(), 1);
    EXPECT_EQ (p.getPresetSwitchParameter()->getText (0.1f, 100), "1: Hall");
    EXPECT_EQ (allocations.load(), 0u);

    // The loaded project is heard once the fade back in has passed.
    EXPECT_EQ (render (p, 12), expected);

    // The preset did not take over the switch paths: they were already set.
    EXPECT_EQ (p.getPresetSwitchPath (0), presetFile.getFullPathName());
}

TEST_F (EndToEndTest, PrepareRestoreAndPrepareInBurstsNeverAllocateOrFreeOnTheAudioThread)
{
    VelkorAudioProcessor p;
    prepare (p);
    loadKernel (p);
    const auto expected = render (p);
    ASSERT_GT (peakOf (expected), 0.05f);

    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    p.getProject().setRestoreSettleTime (0);

    std::atomic<bool> stop { false };
    std::atomic<size_t> allocations { 0 }, frees { 0 };
    std::atomic<int> callbacks { 0 };

    std::thread audio ([&]
    {
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, blockSize);

        while (! stop)
        {
            buffer.clear();
            {
                PelmoraTest::ScopedAllocationCounter counter;
                callback (p, buffer, midi);
                allocations += counter.getAllocationCount();
                frees += counter.getFreeCount();
            }
            ++callbacks;
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    // Hosts prepare with the audio stopped (the callback lock stands in for that here) and restore
    // while it runs; each step hands the audio thread a new engine and dry matrix.
    auto prepareAgain = [&]
    {
        const juce::ScopedLock sl (p.getCallbackLock());
        p.prepareToPlay (rate, blockSize);
    };

    for (int burst = 0; burst < 6; ++burst)
    {
        prepareAgain();
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        prepareAgain();
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());

        const auto seen = callbacks.load();

        if (! PelmoraTest::waitUntil ([&] { return callbacks.load() >= seen + 3; }))
        {
            ADD_FAILURE() << "the audio thread stopped calling back in burst " << burst;
            break;
        }
    }

    stop = true;
    audio.join();

    EXPECT_EQ (allocations.load(), 0u);
    EXPECT_EQ (frees.load(), 0u);
    EXPECT_EQ (render (p, 60), expected) << "the restored project is heard after the bursts";
}
