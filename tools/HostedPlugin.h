// One plug-in loaded by the test host through the framework's VST3 or VST2 hosting: finds the
// plug-in in a file, creates instances, sets bus layouts, renders audio offline and moves state.
// Used by the commands of PelmoraHost; knows nothing about the command line.
#pragma once

#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>

class HostedPlugin
{
public:
    explicit HostedPlugin (const juce::File& pluginFile);

    /** Reads the plug-in's description from its file; false (and getError() says why) when the file
        holds no plug-in this host can load. */
    bool scan();

    /** Creates a new instance, or nullptr (see getError()). */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize);

    const juce::PluginDescription& getDescription() const noexcept { return description; }
    const juce::String& getError() const noexcept { return error; }
    const juce::File& getFile() const noexcept { return file; }

    /** The shared object that holds the plug-in's code (the .so inside a VST3 bundle). */
    juce::File getModuleBinary() const;

    /** True when the module binary is mapped into this process. */
    bool isModuleLoaded() const;

    /** A symbol that a module binary mapped into this process exports (a test hook), or nullptr
        when the module is not loaded or exports no such symbol. */
    static void* findLoadedExport (const juce::File& moduleBinary, const char* name);

    /** Lets the framework close the VST3 modules it keeps open (it unloads VST2 modules with their
        last instance by itself). Only valid while no instance and no editor exists. */
    static void releaseCachedModules();

    //==============================================================================
    /** The channel sets with `numChannels` channels a host may offer on `bus`: its current and
        default layouts first, then the canonical, discrete and named sets of that size. */
    static juce::Array<juce::AudioChannelSet> channelSetsFor (const juce::AudioProcessor::Bus* bus, int numChannels);

    /** Gives the main buses `numIns` inputs and `numOuts` outputs in the first pair of channel sets
        the instance accepts; false when it accepts none. */
    static bool applyLayout (juce::AudioPluginInstance&, int numIns, int numOuts);

    /** Runs `input` through the instance in blocks of `blockSize` samples and returns the output
        (as many channels as the instance has outputs). The instance must be prepared. */
    static juce::AudioBuffer<float> process (juce::AudioPluginInstance&, const juce::AudioBuffer<float>& input, int blockSize);

    /** What process does around each block. */
    struct BlockHooks
    {
        /** Called on the processing thread before the block that starts at the sample position. */
        std::function<void (int start)> beforeBlock;
        /** Paces the blocks in real time at this sample rate (0: as fast as possible). */
        double realtimeRate = 0.0;
    };

    static juce::AudioBuffer<float> process (juce::AudioPluginInstance&, const juce::AudioBuffer<float>& input, int blockSize,
                                             BlockHooks& hooks);

    /** Sets parameter `index` to a normalised value, as a host's automation would. */
    static bool setParameter (juce::AudioPluginInstance&, int index, float normalisedValue);

    static juce::MemoryBlock getState (juce::AudioPluginInstance&);
    static void setState (juce::AudioPluginInstance&, const juce::MemoryBlock&);

private:
    juce::File file;
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (HostedPlugin)
};
