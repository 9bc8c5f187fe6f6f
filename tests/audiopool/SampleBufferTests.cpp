#include "audiopool/AudioBufferBackup.h"
#include "audiopool/AudioSampleBufferQx.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using QxLib::AudioBufferBackup;
using QxLib::AudioSampleBufferQx;

TEST (AudioSampleBufferQx, KnowsItsSizeAndLength)
{
    AudioSampleBufferQx buffer (3, 44100, 44100.0);
    EXPECT_EQ (buffer.getNumChannels(), 3);
    EXPECT_EQ (buffer.getSizeInBytes(), (juce::int64) 3 * 44100 * 4);
    EXPECT_DOUBLE_EQ (buffer.getLengthInSeconds(), 1.0);
    EXPECT_EQ (buffer.getTag(), -1);
    EXPECT_TRUE (buffer.getName().isEmpty());

    buffer.setSampleRate (0.0);
    EXPECT_EQ (buffer.getLengthInSeconds(), 0.0);

    AudioSampleBufferQx empty (0, 0, 48000.0);
    EXPECT_EQ (empty.getSizeInBytes(), 0);
}

TEST (AudioBufferBackup, GrowsButNeverShrinks)
{
    AudioBufferBackup<float> backup;
    backup.ensureSize (4, 500);
    backup.ensureSize (2, 1000);
    EXPECT_EQ (backup.getNumChannels(), 4);
    EXPECT_EQ (backup.getNumSamples(), 1000);

    backup.ensureSize (1, 10);
    EXPECT_EQ (backup.getNumChannels(), 4);
    EXPECT_EQ (backup.getNumSamples(), 1000);
}

TEST (AudioBufferBackup, CopiesGiveAViewOfTheSourceShape)
{
    AudioBufferBackup<double> backup;
    const double left[] = { 1, 2, 3 };
    const double right[] = { 4, 5, 6 };
    const double* channels[] = { left, right };

    auto& view = backup.copyFrom (channels, 2, 3);
    ASSERT_EQ (view.getNumChannels(), 2);
    ASSERT_EQ (view.getNumSamples(), 3);
    EXPECT_FALSE (view.hasBeenCleared());
    EXPECT_EQ (view.getSample (1, 2), 6.0);

    juce::AudioBuffer<double> silent (1, 2);
    silent.clear();
    auto& zeros = backup.copyFromBuffer (silent);
    ASSERT_EQ (zeros.getNumChannels(), 1);
    ASSERT_EQ (zeros.getNumSamples(), 2);
    EXPECT_EQ (zeros.getSample (0, 0), 0.0); // held 1.0 before
    EXPECT_EQ (zeros.getSample (0, 1), 0.0);
}

TEST (AudioBufferBackup, CopiesWithinTheCapacityAllocateNothing)
{
    AudioBufferBackup<float> backup;
    juce::AudioBuffer<float> big (16, 2048), small (8, 512);
    big.clear();
    small.clear();
    small.setSample (7, 511, 0.25f);

    backup.copyFromBuffer (big);

    PelmoraTest::ScopedAllocationCounter counter;
    auto& view = backup.copyFromBuffer (small);
    backup.copyFrom (small.getArrayOfReadPointers(), 8, 100);
    backup.setView (16, 2048);
    EXPECT_EQ (counter.getCount(), 0u);
    EXPECT_EQ (view.getNumSamples(), 2048);
}
