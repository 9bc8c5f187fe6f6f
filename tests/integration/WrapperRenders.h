// What the call-order tests of both plug-in formats render and compare: the demo project of
// tools/render-demo.sh (or its 16-channel form), a different signal on each input channel, and
// the largest difference between two renders.
#pragma once

#include <string>
#include <vector>

namespace WrapperRenders
{
using Channels = std::vector<std::vector<float>>;

/** Writes a synthetic room impulse response (48 kHz) with the test host into the running test's
    scratch folder and returns its path; empty when the host failed. */
std::string writeImpulse (int channels, double seconds);

/** Input i through impulse channel i (file channel i of impulseFile) to output i, for i below
    `channels`; dry -6 dB, wet -24 dB. With 2 channels this is the demo project. */
std::string convolutionProject (const std::string& impulseFile, int channels);

/** The demo project (convolutionProject with 2 channels) of a 1.5 s impulse response written for
    the running test; empty when the host failed to write the impulse response. */
std::string demoProject();

/** The channels padded with silent ones to 16. */
Channels sixteenChannels (Channels channels);

/** A project with no convolution: the inputs pass to the outputs at the dry level (dB, or
    "-oo" for off); the wet path is off. */
std::string dryProject (const std::string& dryLevel);

/** `channels` channels of `numSamples` samples, a different mix of tones and noise on each. */
Channels testSignal (int channels, int numSamples);

/** `length` samples of each channel from `start` on. */
Channels slice (const Channels& channels, int start, int length);

/** Each channel of a followed by the same channel of b. */
Channels join (const Channels& a, const Channels& b);

/** What the dry path gives for the input when its gain is `from` up to rampStart, ramps linearly
    from `from` to `to` over the rampLength samples from there, and is `to` after them. */
Channels dryPathWithRamp (const Channels& input, int rampStart, int rampLength, float from, float to);

/** The largest absolute difference of two renders; infinity when their shapes differ. */
double maxDifference (const Channels& a, const Channels& b);

/** True when the first `channels` outputs differ from the dry path (-6 dB) of the same inputs by
    more than 0.01: the convolution was heard. */
bool wetIsHeard (const Channels& output, const Channels& input, int channels);

/** The largest absolute sample. */
float peak (const Channels& channels);
}
