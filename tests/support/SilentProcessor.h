// A plain framework processor that does nothing: no audio, no editor, one program, no state. Tests
// derive from it when they need a real AudioProcessor (parameters, editors) and nothing else;
// SilentProcessorOf answers the same on top of a processor base class under test.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace PelmoraTest
{
/** Every pure operation of the framework's processor except processBlock, doing nothing. */
template <typename Base>
struct SilentProcessorOf : Base
{
    using Base::Base;

    const juce::String getName() const override { return "Silent"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

struct SilentProcessor : SilentProcessorOf<juce::AudioProcessor>
{
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
};
} // namespace PelmoraTest
