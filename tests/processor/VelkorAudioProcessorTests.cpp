#include <gtest/gtest.h>

#include "processor/VelkorAudioProcessor.h"
#include "support/AllocationCounter.h"

TEST (VelkorAudioProcessor, IdentityMatchesThePlugIn)
{
    VelkorAudioProcessor p;
    EXPECT_EQ (p.getName(), "Pelmora");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getNumPrograms(), 1);
    ASSERT_EQ (p.getParameters().size(), 1);
    EXPECT_EQ (p.getParameters()[0]->getName (100), "Preset Switch");
    EXPECT_EQ (p.getTotalNumInputChannels(), 16);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 16);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
}

TEST (VelkorAudioProcessor, AcceptsAnyLayoutWithinSixteenChannels)
{
    VelkorAudioProcessor p;
    struct Case { int ins, outs; bool accepted; };
    const Case cases[] = { { 16, 16, true }, { 1, 1, true }, { 2, 4, true }, { 16, 1, true },
                           { 17, 16, false }, { 16, 17, false } };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::discreteChannels (c.ins));
        layout.outputBuses.add (juce::AudioChannelSet::discreteChannels (c.outs));
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted) << c.ins << " in, " << c.outs << " out";
    }
}

TEST (VelkorAudioProcessor, PassesAudioUnchangedWithoutAllocating)
{
    VelkorAudioProcessor p;
    p.setPlayConfigDetails (16, 16, 48000.0, 512);
    p.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (16, 512);
    for (int ch = 0; ch < 16; ++ch)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (ch, i, std::sin (0.01f * (float) (i + 37 * ch)));

    juce::AudioBuffer<float> expected (buffer);
    juce::MidiBuffer midi;

    PelmoraTest::ScopedAllocationCounter allocations;
    p.processBlock (buffer, midi);
    EXPECT_EQ (allocations.getCount(), 0u);

    for (int ch = 0; ch < 16; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i));
}
