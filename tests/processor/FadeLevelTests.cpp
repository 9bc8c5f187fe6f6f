/*
 * Tests a gain fade held as a plain record of samples remaining, ramp length, start gain and
 * target gain. setTarget turns seconds and a sample rate into a ramp length that starts from the
 * gain reached so far, and leaves the record alone when the target is unchanged. apply multiplies
 * a buffer by the ramped gain, then by the target for the rest of the block. Buffers of ones make
 * each output sample equal the gain applied to it. Further tests cover steady gains, one-sample
 * ramps, NaN targets and the absence of allocations.
 */
#include "processor/FadeLevel.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace QxLib;

namespace
{
template <typename T>
juce::AudioBuffer<T> ones (int channels, int samples)
{
    juce::AudioBuffer<T> b (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, (T) 1);

    return b;
}

// Checks all four public fields of the record in one call.
void expectRecord (const FadeLevel& f, int remaining, int length, float start, float target)
{
    EXPECT_EQ (f.samplesRemaining, remaining);
    EXPECT_EQ (f.rampLength, length);
    EXPECT_FLOAT_EQ (f.startGain, start);
    EXPECT_FLOAT_EQ (f.targetGain, target);
}
} // namespace

TEST (FadeLevel, RetargetingMidRampStartsFromTheGainReached)
{
    FadeLevel fade;
    // A default fade is steady at unity.
    expectRecord (fade, 0, 1, 1.0f, 1.0f);

    fade.setTarget (0.0f, 0.2f, 44100.0);
    // 0.2 s at 44100 Hz gives 8820 samples, and the ramp starts at the current gain of 1.
    expectRecord (fade, 8820, 8820, 1.0f, 0.0f);

    auto block = ones<float> (1, 4410);
    fade.apply (block);
    // Half the ramp has been used.
    EXPECT_EQ (fade.samplesRemaining, 4410);

    fade.setTarget (0.0f, 0.05f, 48000.0);
    expectRecord (fade, 4410, 8820, 1.0f, 0.0f); // the current target changes nothing, even mid-ramp

    fade.setTarget (1.0f, 0.2f, 44100.0);
    // After 4410 of 8820 samples from 1 to 0 the gain is 1 - 4410 / 8820 = 0.5. That becomes the
    // new start, and remaining and length restart at 8820.
    expectRecord (fade, 8820, 8820, 0.5f, 1.0f);

    FadeLevel nanTarget (0.0f);
    // NaN never compares equal, so the same-target check cannot skip it, and a new ramp of 0.1 ×
    // 100 = 10 samples is set.
    nanTarget.setTarget (std::numeric_limits<float>::quiet_NaN(), 0.1f, 100.0);
    EXPECT_EQ (nanTarget.samplesRemaining, 10) << "a NaN target always counts as new";
}

TEST (FadeLevel, RampThenTargetGainWithinOneBlock)
{
    FadeLevel fade;
    fade.setTarget (0.0f, 1.0f, 200.0); // 200-sample ramp
    auto first = ones<float> (2, 100);
    fade.apply (first);
    ASSERT_EQ (fade.samplesRemaining, 100);

    // A 512-sample block with 100 ramp samples left: the ramp, then the target on the rest.
    auto block = ones<float> (2, 512);
    fade.apply (block);

    for (int c = 0; c < 2; ++c)
    {
        // Ramp position p has gain 1 - p / 200. This block resumes at p = 100 (gain 0.5) and
        // reaches p = 199 at sample 99.
        EXPECT_FLOAT_EQ (block.getSample (c, 0), 0.5f);
        EXPECT_FLOAT_EQ (block.getSample (c, 99), 1.0f - 199.0f / 200.0f);
        // From sample 100 on, the target gain 0 is applied exactly.
        EXPECT_EQ (block.getSample (c, 100), 0.0f);
        EXPECT_EQ (block.getSample (c, 511), 0.0f);
    }

    // The finished ramp sets the start gain equal to the target and keeps the length at 200.
    expectRecord (fade, 0, 200, 0.0f, 0.0f);
}

TEST (FadeLevel, SteadyGainsAndOneSampleRamps)
{
    struct Case { const char* what; float gain; float expected; };
    const Case cases[] = { { "unity leaves the buffer", 1.0f, 1.0f },
                           { "zero clears", 0.0f, 0.0f },
                           { "other gains multiply", 0.25f, 0.25f } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The constructor sets a steady gain with no ramp. The check reads the last sample of
        // channel 1 of a double buffer.
        FadeLevel fade (c.gain);
        auto block = ones<double> (2, 8);
        fade.apply (block);
        EXPECT_EQ (block.getSample (1, 7), (double) c.expected);
    }

    // seconds x rate below 2: a ramp of one sample at the start gain, the target after it.
    FadeLevel fade;
    fade.setTarget (0.5f, 0.001f, 1000.0);
    // 0.001 s × 1000 Hz gives a 1-sample ramp.
    expectRecord (fade, 1, 1, 1.0f, 0.5f);
    auto block = ones<double> (1, 3);
    fade.apply (block);
    // A ramp of length 1 applies only the start gain, at p = 0, and the following samples already
    // get the target.
    EXPECT_EQ (block.getSample (0, 0), 1.0);
    EXPECT_EQ (block.getSample (0, 1), 0.5);
    EXPECT_EQ (block.getSample (0, 2), 0.5);
}

TEST (FadeLevel, ApplyAllocatesNothing)
{
    FadeLevel fade;
    auto block = ones<float> (16, 512);
    PelmoraTest::ScopedAllocationCounter counter;

    // setTarget runs inside the counted scope too. A 0.01 s ramp at 44100 Hz is 441 samples,
    // shorter than the 512-sample block, so the first apply ends the ramp partway through and the
    // second runs at a steady 0.
    fade.setTarget (0.0f, 0.01f, 44100.0);
    fade.apply (block);
    fade.apply (block);
    fade.setTarget (1.0f, 0.01f, 44100.0);
    fade.apply (block);

    EXPECT_EQ (counter.getCount(), 0u);
}
