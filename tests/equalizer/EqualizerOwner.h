// A test product that owns an equalizer: a few host parameters of its own, then sixteen per band.
// Its prepare, process and reset hooks drive the Core as a product's would; prepare, run and
// runWithLinearPhase drive it directly.
// Host changes are applied to the bands on the message thread: a change made there is applied at
// once, one made on another thread (automation during the audio callback) is handed over and
// applied asynchronously. After applying, the owner tells the Core's listeners, as a product must,
// since the Core sends no change message for host values.
#pragma once

#include "equalizer/BandParameterSlots.h"
#include "equalizer/EqualizerCore.h"

#include "../support/TestProductProcessor.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <vector>

namespace PelmoraTest
{
class EqualizerOwner : public TestProductProcessor,
                       private juce::AudioProcessorParameter::Listener,
                       private juce::AsyncUpdater
{
public:
    using Core = QxLib::Equalizer::Core;

    static constexpr int ownParameters = 3;
    static constexpr double defaultRate = 48000.0;
    static constexpr int defaultBlock = 256;

    explicit EqualizerOwner (int numBands) : EqualizerOwner (numBands, makeBuses (2, 2)) {}

    /** An owner whose input and output have the given layout (for a surround layout's channel
        names). */
    EqualizerOwner (int numBands, const juce::AudioChannelSet& layout)
        : EqualizerOwner (numBands, BusesProperties().withInput ("Input", layout, true).withOutput ("Output", layout, true))
    {
    }

private:
    EqualizerOwner (int numBands, const BusesProperties& buses) : TestProductProcessor (buses)
    {
        for (int i = 0; i < ownParameters; ++i)
            addParameter (new juce::AudioParameterFloat ("own" + juce::String (i), "Own", 0.0f, 1.0f, 0.0f));

        juce::Array<juce::AudioProcessorParameter*> bandParameters;

        for (int b = 0; b < numBands; ++b)
            for (int s = 0; s < 16; ++s)
            {
                auto* p = new juce::AudioParameterFloat (
                    "b" + juce::String (b) + "s" + juce::String (s), QxLib::Equalizer::getBandParameterName (s),
                    juce::NormalisableRange<float> (0.0f, 1.0f), defaultValue (s), juce::String(),
                    juce::AudioProcessorParameter::genericParameter,
                    [s] (float v, int) { return valueText (s, v); });
                addParameter (p);
                p->addListener (this);
                bandParameters.add (p);
            }

        // Atomics cannot be moved, so the flags are made at their final size.
        pending = std::vector<std::atomic<bool>> ((size_t) bandParameters.size());

        for (auto& flag : pending)
            flag.store (false);

        core = std::make_unique<Core> (this, numBands, ownParameters, bandParameters);

        for (int b = 0; b < numBands; ++b)
            for (int s = 0; s < 16; ++s)
                core->setBandParameter (b, s, defaultValue (s));
    }

public:
    ~EqualizerOwner() override
    {
        cancelPendingUpdate();

        for (auto* p : getParameters())
            p->removeListener (this);
    }

    static float defaultValue (int slot)
    {
        switch (slot)
        {
            case 1: return QxLib::Equalizer::frequencyToNormalised (1000.0);
            case 2: return QxLib::Equalizer::qToNormalised (1.0);
            case 3: return 0.5f;
            case 4: return QxLib::Equalizer::bandwidthToNormalised (1.0);
            case 6: return QxLib::Equalizer::slopeToNormalised (1.0);
            case 7: return QxLib::Equalizer::orderToNormalised (2.0);
            default: return 0.0f;
        }
    }

    /** The text a product would show for a slot's normalised value. */
    static juce::String valueText (int slot, float v)
    {
        using namespace QxLib::Equalizer;

        switch (slot)
        {
            case 1:
            {
                const double hz = frequencyFromNormalised (v);
                return hz >= 1000.0 ? juce::String (hz / 1000.0, 2) + "kHz" : juce::String (hz, 1) + "Hz";
            }
            case 2: return juce::String (qFromNormalised (v), 2);
            case 3: return gainToText (gainFromNormalised (v));
            case 4: return juce::String (bandwidthFromNormalised (v), 2) + "oct";
            case 6: return juce::String (slopeFromNormalised (v), 2);
            case 7: return juce::String (orderFromNormalised (v));
            case 15: return bypassedFromNormalised (v) ? "Off" : "On";
            default: return juce::String (v, 3);
        }
    }

    /** Prepares the Core (message thread) for numChannels channels. */
    void prepare (int numChannels = 2, double sampleRate = defaultRate, int samplesPerBlock = defaultBlock)
    {
        // As the host's prepareToPlay reaches the hook: without the callback lock, which the Core
        // takes itself where it must. Holding it here would order it before the band locks.
        core->prepareToPlay (sampleRate, samplesPerBlock, numChannels);
    }

    /** The minimal-phase bands only, as the Core's process does. */
    void run (juce::AudioBuffer<float>& buffer)
    {
        const juce::ScopedLock sl (getCallbackLock());
        core->process (buffer, buffer.getNumChannels());
    }

    /** The whole equalizer: the bands, then the linear-phase kernel when there is a FIR processor. */
    void runWithLinearPhase (juce::AudioBuffer<float>& buffer)
    {
        const juce::ScopedLock sl (getCallbackLock());
        core->process (buffer, buffer.getNumChannels());

        if (auto* fir = core->getFirProcessor())
            fir->process (buffer);
    }

    // The processor's hooks, as a product's: the Core prepared for the larger of the input and
    // output channel counts; the bands, then the linear-phase kernel, under the callback lock the
    // processor holds around the hook; the bands' kernels reset.
    void prepareHook (double sampleRate, int samplesPerBlock) override
    {
        TestProductProcessor::prepareHook (sampleRate, samplesPerBlock);
        core->prepareToPlay (sampleRate, samplesPerBlock, juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels()));
    }

    void processFloatHook (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        core->process (buffer, buffer.getNumChannels());

        if (auto* fir = core->getFirProcessor())
            fir->process (buffer);
    }

    void resetHook() override
    {
        TestProductProcessor::resetHook();
        core->resetBands();
    }

    juce::AudioProcessorParameter* bandParameter (int band, int slot)
    {
        return getParameters()[core->getParameterIndex (band, slot)];
    }

    std::unique_ptr<Core> core;

private:
    void parameterValueChanged (int index, float value) override
    {
        const int slot = core != nullptr ? core->getSlotOfParameter (index) : -1;

        if (slot < 0)
            return;

        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr
            && juce::MessageManager::getInstance()->isThisTheMessageThread())
        {
            core->setBandParameter ((index - core->getFirstParameterIndex()) / 16, slot, value);
            core->sendChangeMessage();
            return;
        }

        pending[(size_t) (index - core->getFirstParameterIndex())].store (true);
        triggerAsyncUpdate();
    }

    void handleAsyncUpdate() override
    {
        for (size_t i = 0; i < pending.size(); ++i)
            if (pending[i].exchange (false))
            {
                const int index = core->getFirstParameterIndex() + (int) i;
                core->setBandParameter ((int) i / 16, (int) i % 16, getParameters()[index]->getValue());
            }

        core->sendChangeMessage();
    }

    void parameterGestureChanged (int, bool) override {}

    std::vector<std::atomic<bool>> pending;
};
} // namespace PelmoraTest
