// Kernels for the transition kernel processor tests: a kernel that multiplies by a constant and a
// self-building one whose build a test can hold. Each reports to a KernelLog that outlives it, so
// that a test can see what happened to a kernel after the processor has deleted it.
#pragma once

#include "equalizer/TransitionKernelProcessor.h"
#include "support/HeldGate.h"
#include "support/TimeLimits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace PelmoraTest
{
struct KernelLog
{
    std::atomic<int> blocks { 0 };
    std::atomic<int> retunes { 0 };
    std::atomic<bool> destroyed { false };
    std::atomic<std::thread::id> destroyedOn {};
    std::atomic<bool> built { false };
    std::atomic<int> builds { 0 };
    std::atomic<std::thread::id> builtOn {};
    std::atomic<bool> builtWithoutDenormals { false };

    /** Waits for the kernel's destruction (at most the hang bound). */
    bool waitUntilDestroyed() const
    {
        return waitUntil ([this] { return destroyed.load(); });
    }
};

/** Multiplies by its gain; a retune takes the gain from `retuneGain` when one is given. */
class GainKernel : public QxLib::TransitionKernelProcessor<GainKernel>::Kernel
{
public:
    GainKernel (float g, KernelLog& l, const std::atomic<float>* retuneSource = nullptr)
        : gain (g), log (l), retuneGain (retuneSource)
    {
    }

    ~GainKernel() override
    {
        log.destroyedOn = std::this_thread::get_id();
        log.destroyed = true;
    }

    void process (juce::AudioBuffer<float>& buffer) override
    {
        buffer.applyGain (gain);
        ++log.blocks;
    }

    void reset() override {}

    void setParameters() override
    {
        ++log.retunes;

        if (retuneGain != nullptr)
            gain = retuneGain->load();
    }

    bool isEquivalent (const GainKernel& other) const override
    {
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wfloat-equal")
        return gain == other.gain;
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }

    bool isEmpty() const override { return false; }

    float gain;

private:
    KernelLog& log;
    const std::atomic<float>* retuneGain;
};

/** Builds itself: its build waits at the gate, when it has one, and then sets the gain. */
class BuildingKernel : public QxLib::TransitionKernelProcessor<BuildingKernel>::KernelWithThreadInit
{
public:
    BuildingKernel (float g, KernelLog& l, HeldGate* buildGate = nullptr)
        : targetGain (g), log (l), gate (buildGate)
    {
    }

    ~BuildingKernel() override
    {
        stopThread (50000);
        log.destroyedOn = std::this_thread::get_id();
        log.destroyed = true;
    }

    void initialise() override
    {
        log.builtWithoutDenormals = juce::FloatVectorOperations::areDenormalsDisabled();

        if (gate != nullptr)
            gate->holdHere();

        gain = targetGain;
        log.builtOn = std::this_thread::get_id();
        log.built = true;
        ++log.builds;
    }

    void process (juce::AudioBuffer<float>& buffer) override
    {
        buffer.applyGain (gain);
        ++log.blocks;
    }

    void reset() override {}

    bool isEquivalent (const BuildingKernel& other) const override
    {
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wfloat-equal")
        return targetGain == other.targetGain;
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }

    bool isEmpty() const override { return false; }

private:
    const float targetGain;
    float gain = 0.0f;
    KernelLog& log;
    HeldGate* const gate;
};

/** A processor as an owner runs it: its lock held around every block. */
template <class K>
struct ProcessorFixture
{
    explicit ProcessorFixture (int pendingCapacity = 8)
        : processor (pendingCapacity)
    {
        processor.processLock = &lock;
        processor.inputBackup.ensureSize (2, 1024);
    }

    /** Processes a two-channel block of `value` (channel 1 holds -value) and returns it. */
    juce::AudioBuffer<float> run (int numSamples, float value = 1.0f)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        processInPlace (buffer, value);
        return buffer;
    }

    void processInPlace (juce::AudioBuffer<float>& buffer, float value)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            buffer.setSample (0, i, value);
            buffer.setSample (1, i, -value);
        }

        const juce::ScopedLock sl (lock);
        processor.process (buffer);
    }

    juce::CriticalSection lock;
    QxLib::TransitionKernelProcessor<K> processor;
};

/** Whether every sample of channel 0 is `expected` (channel 1 its negative). */
inline ::testing::AssertionResult blockIs (const juce::AudioBuffer<float>& buffer, float expected)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (0, i) - expected) > 1.0e-6f || std::abs (buffer.getSample (1, i) + expected) > 1.0e-6f)
            return ::testing::AssertionFailure() << "sample " << i << " is " << buffer.getSample (0, i) << ", not " << expected;

    return ::testing::AssertionSuccess();
}
} // namespace PelmoraTest
