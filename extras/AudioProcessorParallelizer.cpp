#include "extras/AudioProcessorParallelizer.h"

namespace QxLib
{
using APPSlot = AudioProcessorParallelizer::APPSlot;

namespace
{
/** Adds source channel r times cell (r, c) into destination channel c over n samples, for the
    cells that exist in the matrix's rows below the two channel limits. Gains of exactly 0 are
    skipped; the framework's addFrom copies into a buffer marked clear and adds otherwise. */
void addThroughMatrix (const ChannelMixerArray<float>& matrix, const juce::AudioBuffer<float>& source,
                       int sourceChannels, juce::AudioBuffer<float>& destination, int destinationChannels, int n)
{
    const int rows = juce::jmin (matrix.getNumRows(), sourceChannels);

    for (int r = 0; r < rows; ++r)
    {
        const int columns = juce::jmin (matrix.getRowLength (r), destinationChannels);

        for (int c = 0; c < columns; ++c)
        {
            const float gain = matrix.get (r, c);

            if (gain != 0.0f)
                destination.addFrom (c, 0, source, r, 0, n, gain);
        }
    }
}
} // namespace

APPSlot::APPSlot (std::unique_ptr<juce::AudioProcessor> processorToUse, int numIns, int numOuts)
    : numInputChannels (juce::jmax (0, numIns)),
      numOutputChannels (juce::jmax (0, numOuts)),
      processor (std::move (processorToUse)),
      workBuffer (juce::jmax (numInputChannels, numOutputChannels), 0)
{
}

// Members go in reverse order: work buffer, processor, output matrix, input matrix.
APPSlot::~APPSlot() = default;

void APPSlot::setChannelCounts (int newNumInputChannels, int newNumOutputChannels)
{
    numInputChannels = juce::jmax (0, newNumInputChannels);
    numOutputChannels = juce::jmax (0, newNumOutputChannels);

    const int channels = juce::jmax (numInputChannels, numOutputChannels);

    if (channels > workBuffer.getNumChannels())
        workBuffer.setSize (channels, workBuffer.getNumSamples());
}

void APPSlot::prepareWorkBuffer (int maximumBlockSize)
{
    if (maximumBlockSize > workBuffer.getNumSamples())
        workBuffer.setSize (workBuffer.getNumChannels(), maximumBlockSize);
}

void APPSlot::processInput (const juce::AudioBuffer<float>& block, juce::MidiBuffer& midi)
{
    const int n = block.getNumSamples();
    const int m = block.getNumChannels();

    if (workBuffer.getNumSamples() < n)
        workBuffer.setSize (workBuffer.getNumChannels(), n);

    workBuffer.clear();

    // The work buffer always has at least numInputChannels channels; the bound only guards it.
    addThroughMatrix (inputMatrix, block, m, workBuffer, juce::jmin (numInputChannels, workBuffer.getNumChannels()), n);

    if (processor == nullptr)
        return;

    // The processor sees exactly n samples of every work channel. Referring to the channels
    // allocates nothing below 32 channels, and marks the work buffer as no longer clear, since
    // the processor may write into it.
    juce::AudioBuffer<float> view (workBuffer.getArrayOfWritePointers(), workBuffer.getNumChannels(), n);
    processor->processBlock (view, midi);
}

void APPSlot::mixOutput (juce::AudioBuffer<float>& block) const
{
    const int n = juce::jmin (block.getNumSamples(), workBuffer.getNumSamples());
    addThroughMatrix (outputMatrix, workBuffer, juce::jmin (numOutputChannels, workBuffer.getNumChannels()), block,
                      block.getNumChannels(), n);
}

//==============================================================================
AudioProcessorParallelizer::AudioProcessorParallelizer() = default;

AudioProcessorParallelizer::AudioProcessorParallelizer (const BusesProperties& ioLayouts)
    : juce::AudioProcessor (ioLayouts)
{
}

AudioProcessorParallelizer::~AudioProcessorParallelizer()
{
    slots.clear(); // the last slot first
}

AudioProcessorParallelizer::APPSlot& AudioProcessorParallelizer::addSlot (std::unique_ptr<APPSlot> slot)
{
    jassert (slot != nullptr);
    return *slots.add (slot.release());
}

void AudioProcessorParallelizer::prepareSlots (int maximumBlockSize)
{
    for (auto* slot : slots)
        slot->prepareWorkBuffer (maximumBlockSize);
}

void AudioProcessorParallelizer::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (! enabled)
        return;

    for (auto* slot : slots)
        slot->processInput (buffer, midi);

    buffer.clear();

    for (auto* slot : slots)
        slot->mixOutput (buffer);
}
} // namespace QxLib
