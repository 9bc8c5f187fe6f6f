#include <gtest/gtest.h>

#include "support/AllocationCounter.h"
#include "support/TestProductProcessor.h"

using PelmoraTest::TestProductProcessor;

TEST (QXAudioProcessorCallback, Compiles)
{
    TestProductProcessor p;
    p.setRateAndBufferSizeDetails (44100.0, 512);
    p.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.hookSizes.size(), 1u);
}
