#include "HostedPlugin.h"

#include <dlfcn.h>

HostedPlugin::HostedPlugin (const juce::File& pluginFile)
    : file (pluginFile)
{
    formats.addFormat (new juce::VST3PluginFormat());
    formats.addFormat (new juce::VSTPluginFormat());
}

bool HostedPlugin::scan()
{
    if (! file.exists())
    {
        error = "no such file: " + file.getFullPathName();
        return false;
    }

    for (auto* format : formats.getFormats())
    {
        if (! format->fileMightContainThisPluginType (file.getFullPathName()))
            continue;

        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, file.getFullPathName());

        if (! found.isEmpty())
        {
            description = *found.getFirst();
            return true;
        }
    }

    error = "no VST3 or VST2 plug-in found in " + file.getFullPathName();
    return false;
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::createInstance (double sampleRate, int blockSize)
{
    juce::String message;
    auto instance = formats.createPluginInstance (description, sampleRate, blockSize, message);

    if (instance == nullptr)
        error = "cannot create an instance of " + description.name + ": " + message;

    return instance;
}

juce::File HostedPlugin::getModuleBinary() const
{
    if (file.isDirectory())
        return file.getChildFile ("Contents/x86_64-linux").getChildFile (file.getFileNameWithoutExtension() + ".so");

    return file;
}

bool HostedPlugin::isModuleLoaded() const
{
    const auto binary = getModuleBinary().getFullPathName();
    juce::StringArray maps;
    maps.addLines (juce::File ("/proc/self/maps").loadFileAsString());

    for (auto& line : maps)
        if (line.endsWith (binary))
            return true;

    return false;
}

void* HostedPlugin::findLoadedExport (const juce::File& moduleBinary, const char* name)
{
    // The module is loaded already: this only finds it (and drops the reference taken here).
    auto* module = dlopen (moduleBinary.getFullPathName().toRawUTF8(), RTLD_LAZY | RTLD_NOLOAD);

    if (module == nullptr)
        return nullptr;

    auto* symbol = dlsym (module, name);
    dlclose (module);
    return symbol;
}

void HostedPlugin::releaseCachedModules()
{
    // The VST3 hosting keeps every module it opened in a cache that is only emptied at shutdown.
    juce::DeletedAtShutdown::deleteAll();
}

//==============================================================================
juce::Array<juce::AudioChannelSet> HostedPlugin::channelSetsFor (const juce::AudioProcessor::Bus* bus, int numChannels)
{
    juce::Array<juce::AudioChannelSet> sets;

    if (numChannels == 0)
    {
        sets.add (juce::AudioChannelSet::disabled());
        return sets;
    }

    if (bus != nullptr && bus->getCurrentLayout().size() == numChannels)
        sets.add (bus->getCurrentLayout());

    if (bus != nullptr && bus->getDefaultLayout().size() == numChannels)
        sets.addIfNotAlreadyThere (bus->getDefaultLayout());

    sets.addIfNotAlreadyThere (juce::AudioChannelSet::canonicalChannelSet (numChannels));
    sets.addIfNotAlreadyThere (juce::AudioChannelSet::discreteChannels (numChannels));

    for (auto& named : juce::AudioChannelSet::channelSetsWithNumberOfChannels (numChannels))
        sets.addIfNotAlreadyThere (named);

    return sets;
}

bool HostedPlugin::applyLayout (juce::AudioPluginInstance& instance, int numIns, int numOuts)
{
    auto layout = instance.getBusesLayout();

    if ((layout.inputBuses.isEmpty() && numIns != 0) || (layout.outputBuses.isEmpty() && numOuts != 0))
        return false;

    const auto inputSets = channelSetsFor (instance.getBus (true, 0), numIns);
    const auto outputSets = channelSetsFor (instance.getBus (false, 0), numOuts);

    // A host asks for a channel count in one of the layouts it knows; try them all, as the
    // plug-in may accept some channel sets of a size and not others.
    for (auto& in : inputSets)
    {
        for (auto& out : outputSets)
        {
            if (! layout.inputBuses.isEmpty())
                layout.inputBuses.getReference (0) = in;

            if (! layout.outputBuses.isEmpty())
                layout.outputBuses.getReference (0) = out;

            if (instance.checkBusesLayoutSupported (layout) && instance.setBusesLayout (layout)
                && instance.getMainBusNumInputChannels() == numIns && instance.getMainBusNumOutputChannels() == numOuts)
                return true;
        }
    }

    return false;
}

juce::AudioBuffer<float> HostedPlugin::process (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input, int blockSize)
{
    BlockHooks none;
    return process (instance, input, blockSize, none);
}

juce::AudioBuffer<float> HostedPlugin::process (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input, int blockSize,
                                                BlockHooks& hooks)
{
    const auto startTime = juce::Time::getMillisecondCounterHiRes();
    const auto numIns = instance.getTotalNumInputChannels();
    const auto numOuts = instance.getTotalNumOutputChannels();
    const auto numSamples = input.getNumSamples();
    const auto numWork = juce::jmax (numIns, numOuts, 1);

    juce::AudioBuffer<float> work (numWork, blockSize);
    juce::AudioBuffer<float> output (juce::jmax (numOuts, 1), numSamples);
    output.clear();
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, numSamples - start);
        juce::AudioBuffer<float> block (work.getArrayOfWritePointers(), numWork, n);
        block.clear();

        for (int ch = 0; ch < juce::jmin (numIns, input.getNumChannels()); ++ch)
            block.copyFrom (ch, 0, input, ch, start, n);

        midi.clear();

        if (hooks.beforeBlock)
            hooks.beforeBlock (start);

        if (hooks.realtimeRate > 0.0)
        {
            const auto due = startTime + 1000.0 * start / hooks.realtimeRate;
            const auto now = juce::Time::getMillisecondCounterHiRes();

            if (due > now)
                juce::Thread::sleep ((int) (due - now));
        }

        instance.processBlock (block, midi);

        for (int ch = 0; ch < numOuts; ++ch)
            output.copyFrom (ch, start, block, ch, 0, n);
    }

    return output;
}

bool HostedPlugin::setParameter (juce::AudioPluginInstance& instance, int index, float normalisedValue)
{
    auto* parameter = instance.getParameters()[index];

    if (parameter == nullptr)
        return false;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalisedValue));
    parameter->endChangeGesture();
    return true;
}

juce::MemoryBlock HostedPlugin::getState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}

void HostedPlugin::setState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    instance.setStateInformation (state.getData(), (int) state.getSize());
}
