// A base for processors that run several inner processors side by side on the same block. Each
// inner processor sits in a slot with two gain matrices: the input matrix says how much of each
// block channel feeds each slot channel, the output matrix how much of each slot channel goes to
// each block channel. Per block every slot takes its own mix of the untouched input and processes
// it; then the block is replaced by the sum of all slot outputs.
//
// The deriving class supplies everything else a juce::AudioProcessor needs, prepares and resets
// the inner processors itself, and changes slots and matrices only while no block is processed
// (for example with processing suspended). It calls prepareSlots with the host's block size in
// prepareToPlay, so that the audio thread allocates only when a longer block arrives.
//
// Typical use:
//     auto slot = std::make_unique<APPSlot> (std::move (reverb), 2, 2);
//     slot->inputMatrix.set (0, 0, 1.0f);   // block channel 0 -> slot channel 0
//     slot->outputMatrix.set (0, 1, 0.5f);  // slot channel 0 -> block channel 1 at half gain
//     addSlot (std::move (slot));
#pragma once

#include "audiopool/ChannelMixerArray.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace QxLib
{
class AudioProcessorParallelizer : public juce::AudioProcessor
{
public:
    /** One inner processor with its matrices and its signal for the current block. */
    class APPSlot
    {
    public:
        /** A slot with empty matrices (default gain 0) and a work buffer of
            max (numInputChannels, numOutputChannels) channels and no samples yet. */
        APPSlot (std::unique_ptr<juce::AudioProcessor> processor, int numInputChannels, int numOutputChannels);
        virtual ~APPSlot();

        /** Changes the channel counts; the work buffer gains channels when needed, never loses any. */
        void setChannelCounts (int newNumInputChannels, int newNumOutputChannels);

        /** Makes room for blocks of up to maximumBlockSize samples (grows only). */
        void prepareWorkBuffer (int maximumBlockSize);

        /** Mixes the block into the work buffer through the input matrix and runs the processor
            over the block's length. Allocates only when the block is longer than every earlier one. */
        void processInput (const juce::AudioBuffer<float>& block, juce::MidiBuffer& midi);

        /** Adds the work buffer into the block through the output matrix. */
        void mixOutput (juce::AudioBuffer<float>& block) const;

        int getNumInputChannels() const noexcept { return numInputChannels; }
        int getNumOutputChannels() const noexcept { return numOutputChannels; }
        juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }
        const juce::AudioBuffer<float>& getWorkBuffer() const noexcept { return workBuffer; }

    private:
        int numInputChannels;
        int numOutputChannels;

    public:
        /** Row: block channel, column: slot channel, cell: linear gain. */
        ChannelMixerArray<float> inputMatrix { 0.0f };
        /** Row: slot channel, column: block channel, cell: linear gain. */
        ChannelMixerArray<float> outputMatrix { 0.0f };

    private:
        std::unique_ptr<juce::AudioProcessor> processor;
        juce::AudioBuffer<float> workBuffer;

        JUCE_DECLARE_NON_COPYABLE (APPSlot)
    };

    AudioProcessorParallelizer();
    explicit AudioProcessorParallelizer (const BusesProperties& ioLayouts);
    ~AudioProcessorParallelizer() override;

    using juce::AudioProcessor::processBlock;

    /** Disabled: the block is left as it came. Enabled: every slot processes its mix of the block,
        then the block becomes the sum of the slots' outputs (silence without slots). */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    /** Appends a slot (processed after the ones already there) and returns it. */
    APPSlot& addSlot (std::unique_ptr<APPSlot> slot);

    /** Sizes every slot's work buffer for blocks of up to maximumBlockSize samples. */
    void prepareSlots (int maximumBlockSize);

    int getNumSlots() const noexcept { return slots.size(); }
    APPSlot* getSlot (int index) const noexcept { return slots[index]; }

    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    bool isEnabled() const noexcept { return enabled; }

protected:
    bool enabled = true;
    juce::OwnedArray<APPSlot> slots;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorParallelizer)
};
} // namespace QxLib
