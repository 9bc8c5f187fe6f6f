// The processor base's audio callback: denormal protection, play-head clock, bypass delay, the
// block split at the jobs' deadlines, suspension and the output fade level.
#include "processor/QXAudioProcessor.h"

#if JUCE_INTEL
 #include <xmmintrin.h>
#endif

namespace QxLib
{
namespace
{
// Sets flush-to-zero and denormals-are-zero for the scope and restores the caller's control word.
class ScopedFlushToZero
{
public:
#if JUCE_INTEL
    ScopedFlushToZero() noexcept : saved (_mm_getcsr()) { _mm_setcsr (saved | 0x8040u); }
    ~ScopedFlushToZero() noexcept { _mm_setcsr (saved); }

private:
    const unsigned int saved;
#else
private:
    juce::ScopedNoDenormals noDenormals;
#endif
};
} // namespace

// Clears the destination first so that events from an earlier sub-block never carry over. It then
// keeps only events in [start, start + length) and shifts them so the sub-block begins at 0. For
// example, with start 64 and length 32, an event at 80 lands at 16, while one at 96 belongs to the
// next sub-block and is dropped.
void QXAudioProcessor::extractMidiRange (const juce::MidiBuffer& source, juce::MidiBuffer& destination, int start, int length)
{
    destination.clear();

    for (const auto metadata : source)
        if (metadata.samplePosition >= start && metadata.samplePosition < start + length)
            destination.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition - start);
}

void QXAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processBlockOfPrecision (buffer, midi, floatStage);
}

void QXAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processBlockOfPrecision (buffer, midi, doubleStage);
}

void QXAudioProcessor::processDoubleHook (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    // The default double-precision hook outputs silence.
    buffer.clear();
}

template <typename T>
void QXAudioProcessor::processSubBlock (juce::AudioBuffer<T>& buffer, juce::MidiBuffer& midi, int start, int numSamples)
{
    // Refers to the caller's channel pointers offset by start, so the hook writes straight into
    // the host buffer with no copy.
    juce::AudioBuffer<T> subBlock (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, numSamples);

    auto* subMidi = &midi;

    // With no MIDI, the caller's empty buffer is passed as is. Otherwise events are rebased into
    // the member subBlockMidi, which each sub-block reuses.
    if (! midi.isEmpty())
    {
        extractMidiRange (midi, subBlockMidi, start, numSamples);
        subMidi = &subBlockMidi;
    }

    // A suspended processor outputs silence for the sub-block and skips both the hook and the
    // fade.
    if (isSuspended())
    {
        subBlock.clear();
        return;
    }

    callProcessHook (subBlock, *subMidi);
    // The fade comes after the hook, so the ramp scales the hook's output.
    fadeLevel.apply (subBlock);
}

template <typename T>
void QXAudioProcessor::processBlockOfPrecision (juce::AudioBuffer<T>& buffer, juce::MidiBuffer& midi, OversamplingStage<T>& stage)
{
    // Held for the whole callback, so every sub-block and hook runs with flushing set.
    const ScopedFlushToZero flushToZero;
    const auto n = buffer.getNumSamples();

    // The play head advances once per host block, before any splitting.
    if (internalClockEnabled)
        advancePlayHead (n);

    if (auto* delay = stage.bypassDelay.get())
    {
        // Each block is written and the same count discarded, so the fifo keeps holding the latest
        // latency's worth of input for the bypassed path. For example, with latency 100 the fifo
        // holds 100 samples; writing 256 gives 356, and discarding 256 leaves the last 100 input
        // samples.
        if (delay->getFreeSpace() >= n)
        {
            delay->write (juce::dsp::AudioBlock<const T> (buffer));
            delay->discard (juce::jmin (delay->getNumReady(), n));
        }
    }

    // Only single-precision blocks reach the send, and they are written before processing, so it
    // sees the unprocessed input.
    if constexpr (std::is_same_v<T, float>)
        if (auto* send = activeSend.get())
            send->write (buffer);

    // The watchdog thread reads and clears audioRanSinceCheck. audioHasRun gates the latency
    // message and the channel-limit update during preparation.
    audioHasRun.exchange (true);
    audioRanSinceCheck.exchange (true);

    auto remaining = n;
    auto position = 0;

    // currentJob persists across callbacks, so a wait that spans several blocks keeps counting
    // down in the next one.
    if (currentJob == nullptr)
        currentJob.reset (jobQueue.pop());

    while (currentJob != nullptr)
    {
        // The block is used up; the job stays current with its remaining wait, and nothing is left
        // for the trailing sub-block.
        if (remaining <= 0)
            return;

        // Processes audio up to the job's deadline. For example, with n = 512 and a wait of 300,
        // samples 0 to 299 are processed and then the job runs. If the queue is then empty, the
        // remaining 212 samples are processed below. A wait of 0 runs the job before any sample.
        while (currentJob->samplesToWait > 0 && remaining > 0)
        {
            const auto k = juce::jmin (remaining, currentJob->samplesToWait);
            processSubBlock (buffer, midi, position, k);
            position += k;
            remaining -= k;
            currentJob->samplesToWait -= k;
        }

        if (currentJob->samplesToWait <= 0)
        {
            // Retracted jobs are dropped without running, but the next job is still popped.
            if (! currentJob->retracted.load())
                currentJob->perform();

            currentJob.reset (jobQueue.pop());
        }
    }

    // Covers the tail after the last job, or the whole block when no job is queued.
    if (remaining > 0)
        processSubBlock (buffer, midi, position, remaining);
}

//==============================================================================
void QXAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBypassedOfPrecision (buffer, floatStage);
}

void QXAudioProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processBypassedOfPrecision (buffer, doubleStage);
}

template <typename T>
void QXAudioProcessor::processBypassedOfPrecision (juce::AudioBuffer<T>& buffer, OversamplingStage<T>& stage)
{
    const ScopedFlushToZero flushToZero;
    const auto n = buffer.getNumSamples();

    if (auto* delay = stage.bypassDelay.get())
    {
        // Writes the block, then reads the same count back, so the output trails the input by the
        // reported latency, matching the processed path's timing.
        if (delay->getFreeSpace() >= n)
        {
            delay->write (juce::dsp::AudioBlock<const T> (buffer));
            delay->read (buffer);
        }
    }

    const auto ins = getTotalNumInputChannels();
    const auto outs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    // Extra outputs get the last input channel added to them; for example, with 1 input and 2
    // outputs, channel 1 receives channel 0. The ins > 0 check avoids channel index -1.
    if (allowsMonoToStereo() && ins > 0)
    {
        for (int ch = ins; ch < outs; ++ch)
            buffer.addFrom (ch, 0, buffer, ins - 1, 0, n);
    }
    else
    {
        for (int ch = ins; ch < outs; ++ch)
            buffer.clear (ch, 0, n);
    }
}
} // namespace QxLib
