// The library's impulse bank model: a bank is a named list of impulse sets, a set a named list of
// impulses, and an impulse names and owns one audio buffer. The lists own their elements and are
// guarded by their own locks; each object can be watched through a juce::WeakReference, which
// turns null when it is deleted. The preset bank format holds a bank; this plug-in fills none.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace QxLib
{
class Impulse
{
public:
    /** One audio buffer with its name. */
    struct SampleBufferInfoBlock
    {
        juce::String name;
        std::unique_ptr<juce::AudioBuffer<float>> buffer;
    };

    Impulse() = default;
    ~Impulse();

    SampleBufferInfoBlock sampleBuffer;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (Impulse)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Impulse)
};

class ImpulseSet
{
public:
    ImpulseSet() = default;
    ~ImpulseSet();

    juce::String name;
    juce::OwnedArray<Impulse, juce::CriticalSection> impulses;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ImpulseSet)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImpulseSet)
};

class ImpulseBank
{
public:
    ImpulseBank() = default;
    ~ImpulseBank();

    juce::String name;
    juce::OwnedArray<ImpulseSet, juce::CriticalSection> sets;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ImpulseBank)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImpulseBank)
};
} // namespace QxLib
