// Buffer functions of the library: the join of rendered blocks into one kernel buffer under a
// memory limit (used by the offline renderer), channel-wise helpers for the analysers, equalizer
// and FIR front-end, and the storing of a buffer as a binary property of a value tree.
#pragma once

#include "audiopool/AudioSampleBufferQx.h"

#include <juce_data_structures/juce_data_structures.h>
#include <limits>
#include <memory>

namespace QxLib
{
/** Joins the blocks one after the other into one buffer with the largest channel count among
    them. Channels that a block lacks, and blocks marked clear, give zeros over that block's span.
    Returns null for no blocks or when there are neither samples nor channels. When the joined
    samples would take byteLimit bytes or more, shows the MemoryWarningBox (waiting for it when
    not on the message thread) and returns null. */
std::unique_ptr<AudioSampleBufferQx> joinAudioBuffers (const juce::Array<const juce::AudioBuffer<float>*>& blocks,
                                                       double sampleRate,
                                                       juce::int64 byteLimit);

std::unique_ptr<AudioSampleBufferQx> joinAudioBuffers (const juce::OwnedArray<juce::AudioBuffer<float>>& blocks,
                                                       double sampleRate,
                                                       juce::int64 byteLimit);

/** Shifts every channel circularly right by n mod length samples (a negative n shifts left). */
void rotateAudioBuffer (juce::AudioBuffer<float>& buffer, int n);

/** Target channel 0 = the mean of all source channels. */
void averageChannelsInto (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& target);

/** Target channel 0 = the smallest sample of all source channels at each position. */
void minimumAcrossChannels (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& target);

/** Target channel 0 = the largest sample of all source channels at each position, never below 0. */
void maximumAcrossChannels (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& target);

/** True when the plain sum of one of the first numChannels channels is NaN. */
bool bufferContainsNaN (const juce::AudioBuffer<float>& buffer, int numChannels);

/** Single-precision dot product of a and b over n values (four lanes at a time with SSE3). */
float dotProduct (const float* a, const float* b, int n) noexcept;

/** Single-precision sum of n values (four lanes at a time with SSE3). */
float sumOfArray (const float* data, int n) noexcept;

/** Whether the processor has SSE3; a true answer is remembered, a false one asked again. */
bool hasSse3() noexcept;

/** XORs every whole 32-bit word of the block with a running key word: the key's low 32 bits
    start it, its high 32 bits are added after each word. A key of 0 changes nothing; applying
    the same key twice restores the block. Obfuscation only, not protection. */
void scrambleBlock (juce::MemoryBlock& block, juce::uint64 key) noexcept;

/** A tree of the given type holding "NumChannels", "NumSamples" and the samples, channel after
    channel, as the binary property "SampleData" (scrambled when key is not 0). */
juce::ValueTree storeAudioBufferToTree (const juce::AudioBuffer<float>& buffer,
                                        const juce::Identifier& treeType,
                                        juce::uint64 key);

/** Most channels a stored buffer may claim (the system's buffers have at most 200). */
constexpr int maxStoredBufferChannels = 1024;

/** The buffer stored by storeAudioBufferToTree, or null when the tree is invalid, has no
    "SampleData" block, the block's size does not match the stored shape, or the shape claims
    more than maxChannels channels or maxSamples samples (a shape of no samples may otherwise
    claim any channel count). */
std::unique_ptr<juce::AudioBuffer<float>> readAudioBufferFromTree (juce::ValueTree tree, juce::uint64 key,
                                                                   int maxChannels = maxStoredBufferChannels,
                                                                   int maxSamples = std::numeric_limits<int>::max());
} // namespace QxLib
