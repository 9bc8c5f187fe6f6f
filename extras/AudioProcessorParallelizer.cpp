#include "extras/AudioProcessorParallelizer.h"

namespace QxLib
{
using APPSlot = AudioProcessorParallelizer::APPSlot;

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
    const int slotChannels = juce::jmin (numInputChannels, workBuffer.getNumChannels());
    const int rows = juce::jmin (inputMatrix.getNumRows(), m);

    for (int i = 0; i < rows; ++i)
    {
        const int columns = juce::jmin (inputMatrix.getRowLength (i), slotChannels);

        for (int j = 0; j < columns; ++j)
        {
            const float gain = inputMatrix.get (i, j);

            if (gain != 0.0f)
                workBuffer.addFrom (j, 0, block, i, 0, n, gain);
        }
    }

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
    const int m = block.getNumChannels();
    const int rows = juce::jmin (outputMatrix.getNumRows(), numOutputChannels, workBuffer.getNumChannels());

    for (int i = 0; i < rows; ++i)
    {
        const int columns = juce::jmin (outputMatrix.getRowLength (i), m);

        for (int j = 0; j < columns; ++j)
        {
            const float gain = outputMatrix.get (i, j);

            if (gain != 0.0f)
                block.addFrom (j, 0, workBuffer, i, 0, n, gain);
        }
    }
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
