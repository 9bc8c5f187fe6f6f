#include "processor/VelkorAudioProcessor.h"

#include "processor/PelmoraAppProperties.h"

VelkorAudioProcessor::VelkorAudioProcessor()
    : QxLib::QXAudioProcessor (BusesProperties()
                                   .withInput ("Input", juce::AudioChannelSet::discreteChannels (maxChannels), true)
                                   .withOutput ("Output", juce::AudioChannelSet::discreteChannels (maxChannels), true),
                               1.0)
{
    auto param = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "presetSwitch", 1 },
                                                              "Preset Switch",
                                                              juce::NormalisableRange<float> (0.0f, 1.0f),
                                                              0.0f);
    presetSwitch = param.get();
    addParameter (param.release());
}

VelkorAudioProcessor::~VelkorAudioProcessor() = default;

void VelkorAudioProcessor::processFloatHook (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (isSuspended())
    {
        buffer.clear();
        return;
    }

    for (auto ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
}

void VelkorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    destData.replaceAll (stateText.toRawUTF8(), stateText.getNumBytesAsUTF8());
}

void VelkorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data != nullptr && sizeInBytes > 0)
        stateText = juce::String::fromUTF8 (static_cast<const char*> (data), sizeInBytes);
    else
        stateText.clear();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelkorAudioProcessor();
}

QxLib::PluginProperties* VelkorAudioProcessor::getApplicationProperties()
{
    return &appProperties.get();
}
