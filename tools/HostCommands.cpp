#include "HostCommands.h"
#include "EditorSnapshot.h"
#include "HostedPlugin.h"
#include "PluginChunk.h"
#include "PluginMessages.h"
#include "RestoreHold.h"
#include "WavFiles.h"
#include "platform/CheckedFileWriter.h"

#include <algorithm>
#include <dlfcn.h>
#include <iostream>
#include <map>

namespace
{
constexpr int maxChannels = 16;

void say (const juce::String& line) { std::cout << line << std::endl; }
void complain (const juce::String& line) { std::cerr << "PelmoraHost: " << line << std::endl; }

//==============================================================================
// The options that take a number: the range a value must lie in, and the value when absent.
struct NumericOption
{
    const char* name;
    double minimum, maximum, fallback;
};

const NumericOption numericOptions[] = {
    { "rate", 8000.0, 384000.0, 48000.0 }, { "block", 1.0, 65536.0, 512.0 },
    { "channels", 1.0, (double) maxChannels, 0.0 }, { "seconds", 0.001, 600.0, 1.0 },
    { "bits", 16.0, 32.0, 32.0 }, { "tolerance", 0.0, 2.0, 0.0 }, { "wait", 0.0, 60000.0, 1500.0 },
    { "cycles", 1.0, 100.0, 2.0 }, { "count", 2.0, 16.0, 2.0 }, { "hold-restore", 1.0, 10000.0, 0.0 },
    { "hold-limit", 1.0, 600.0, 20.0 }, { "stagger", 0.0, 60000.0, 0.0 }, { "hold", 0.0, 60000.0, 2000.0 },
};

// The options that take no value.
const char* const flagOptions[] = { "messages", "restore" };

bool isFlagOption (const juce::String& name)
{
    return std::any_of (std::begin (flagOptions), std::end (flagOptions), [&] (const char* flag) { return name == flag; });
}

const NumericOption* findNumericOption (const juce::String& name)
{
    for (auto& option : numericOptions)
        if (name == option.name)
            return &option;

    return nullptr;
}

// Positional arguments and --options of one command. Options take exactly one value, flags none;
// only --param may be given more than once. Numeric options are checked against their ranges here.
class Arguments
{
public:
    bool parse (const juce::StringArray& args, const juce::StringArray& knownOptions, juce::String& error)
    {
        for (int i = 0; i < args.size(); ++i)
        {
            if (! args[i].startsWith ("--"))
            {
                positional.add (args[i]);
                continue;
            }

            const auto name = args[i].substring (2);

            if (! knownOptions.contains (name))
            {
                error = "unknown option " + args[i];
                return false;
            }

            if (isFlagOption (name))
            {
                if (options.count (name) != 0)
                {
                    error = "option " + args[i] + " given twice";
                    return false;
                }

                options[name].add ("1");
                continue;
            }

            if (i + 1 >= args.size())
            {
                error = "option " + args[i] + " needs a value";
                return false;
            }

            if (options.count (name) != 0 && name != "param")
            {
                error = "option " + args[i] + " given twice";
                return false;
            }

            const auto value = args[++i].trim();

            if (auto* numeric = findNumericOption (name))
            {
                if (value.isEmpty() || ! value.containsOnly ("0123456789.-+eE"))
                {
                    error = "--" + name + " needs a number, not \"" + value + "\"";
                    return false;
                }

                if (value.getDoubleValue() < numeric->minimum || value.getDoubleValue() > numeric->maximum)
                {
                    error = "--" + name + " must lie between " + juce::String (numeric->minimum) + " and "
                          + juce::String (numeric->maximum);
                    return false;
                }
            }

            options[name].add (value);
        }

        return true;
    }

    bool has (const juce::String& name) const { return options.count (name) != 0; }
    juce::String get (const juce::String& name) const { return has (name) ? options.at (name)[0] : juce::String(); }
    juce::StringArray getAll (const juce::String& name) const { return has (name) ? options.at (name) : juce::StringArray(); }

    /** A numeric option's value, or its fallback when it was not given. */
    double number (const juce::String& name) const
    {
        return has (name) ? get (name).getDoubleValue() : findNumericOption (name)->fallback;
    }

    /** A copy with a flag set that no command line can give. */
    Arguments withFlag (const juce::String& name) const
    {
        auto copy = *this;
        copy.options[name].add ("1");
        return copy;
    }

    juce::StringArray positional;

private:
    std::map<juce::String, juce::StringArray> options;
};

// The settings most commands share.
struct RunSettings
{
    double sampleRate;
    int blockSize;
    int channels;          // 0: the plug-in's own layout
    double seconds;
    juce::MemoryBlock project; // --project: the plug-in's own state chunk, restored before preparing

    explicit RunSettings (const Arguments& arguments)
        : sampleRate (arguments.number ("rate")),
          blockSize ((int) arguments.number ("block")),
          channels ((int) arguments.number ("channels")),
          seconds (arguments.number ("seconds"))
    {
    }
};

juce::String describeId (int id)
{
    juce::String code;

    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const auto c = (char) ((id >> shift) & 0xff);

        if (c < 0x20 || c > 0x7e)
            return juce::String::toHexString (id);

        code << c;
    }

    return code + " (0x" + juce::String::toHexString (id) + ")";
}

float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return std::numeric_limits<float>::infinity();

    float largest = 0.0f;

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

    return largest;
}

//==============================================================================
// render --switch with --hold-restore: once the switch has reached the plug-in (one block after
// it was set), waits for its restore to be held, then counts the blocks that complete while it
// still is, and lets it go after the number asked for.
struct SwitchHold
{
    bool switched = false;
    bool waited = false;
    bool held = false;
    int blocksWhileHeld = 0;

    void beforeBlockAfterTheSwitch (int blocksToHold)
    {
        if (! waited)
        {
            waited = true;
            held = RestoreHold::waitUntilHeld();
            return;
        }

        if (! held || blocksWhileHeld >= blocksToHold)
            return;

        // The block before this one returned while the restore was still held.
        if (RestoreHold::isHeld() && ++blocksWhileHeld == blocksToHold)
            RestoreHold::release();
    }
};

//==============================================================================
// A plug-in file with one instance, prepared for offline processing.
struct LoadedInstance
{
    std::unique_ptr<HostedPlugin> plugin;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

int load (const juce::String& path, const RunSettings& settings, LoadedInstance& loaded)
{
    loaded.plugin = std::make_unique<HostedPlugin> (juce::File::getCurrentWorkingDirectory().getChildFile (path));

    if (! loaded.plugin->scan())
    {
        complain (loaded.plugin->getError());
        return HostCommands::loadFailed;
    }

    loaded.instance = loaded.plugin->createInstance (settings.sampleRate, settings.blockSize);

    if (loaded.instance == nullptr)
    {
        complain (loaded.plugin->getError());
        return HostCommands::loadFailed;
    }

    return HostCommands::ok;
}

/** Sets the channel count (when asked) and prepares the instance. */
int prepare (juce::AudioPluginInstance& instance, const RunSettings& settings)
{
    if (settings.channels > 0 && ! HostedPlugin::applyLayout (instance, settings.channels, settings.channels))
    {
        complain (instance.getName() + " refuses " + juce::String (settings.channels) + " inputs and outputs");
        return HostCommands::checkFailed;
    }

    if (! settings.project.isEmpty())
        HostedPlugin::setState (instance, PluginChunk::wrap (instance, settings.project));

    instance.prepareToPlay (settings.sampleRate, settings.blockSize);
    return HostCommands::ok;
}

int applyParameters (juce::AudioPluginInstance& instance, const juce::StringArray& assignments)
{
    for (auto& assignment : assignments)
    {
        const auto index = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto value = assignment.fromFirstOccurrenceOf ("=", false, false).trim();

        if (! assignment.contains ("=") || ! index.containsOnly ("0123456789") || index.isEmpty() || value.isEmpty()
            || ! HostedPlugin::setParameter (instance, index.getIntValue(), value.getFloatValue()))
        {
            complain ("bad --param " + assignment + " (INDEX=VALUE, VALUE normalised to 0..1, "
                      + juce::String (instance.getParameters().size()) + " parameters)");
            return HostCommands::usageError;
        }
    }

    return HostCommands::ok;
}

void printParameters (juce::AudioPluginInstance& instance)
{
    const auto& parameters = instance.getParameters();
    say ("parameters: " + juce::String (parameters.size()));

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* p = parameters[i];
        say ("  " + juce::String (i) + " \"" + p->getName (100) + "\" = " + juce::String (p->getValue(), 6)
             + " (" + p->getCurrentValueAsText() + ")");
    }
}

void printBuses (juce::AudioPluginInstance& instance, bool isInput)
{
    const auto direction = juce::String (isInput ? "input" : "output");
    say (direction + " buses: " + juce::String (instance.getBusCount (isInput)));

    for (int i = 0; i < instance.getBusCount (isInput); ++i)
    {
        auto* bus = instance.getBus (isInput, i);
        const auto layout = bus->getCurrentLayout();
        say ("  " + direction + " bus " + juce::String (i) + " \"" + bus->getName() + "\": "
             + juce::String (layout.size()) + " channels (" + layout.getDescription() + ")"
             + (bus->isEnabled() ? "" : " disabled"));
    }
}

bool writeState (const juce::File& file, const juce::MemoryBlock& state)
{
    if (QxLib::CheckedFileWriter::replaceWithData (file, state.getData(), state.getSize()))
        return true;

    complain ("cannot write " + file.getFullPathName());
    return false;
}

//==============================================================================
int commandInfo (const Arguments& arguments, const RunSettings& settings)
{
    LoadedInstance loaded;

    if (auto rc = load (arguments.positional[0], settings, loaded))
        return rc;

    auto& instance = *loaded.instance;
    const auto& d = loaded.plugin->getDescription();

    say ("name: " + instance.getName());
    say ("manufacturer: " + d.manufacturerName);
    say ("format: " + d.pluginFormatName);
    say ("version: " + d.version);
    say ("category: " + d.category);
    say ("unique id: " + describeId (d.uniqueId));
    say ("file: " + loaded.plugin->getFile().getFullPathName());
    printBuses (instance, true);
    printBuses (instance, false);
    say ("channels: " + juce::String (instance.getTotalNumInputChannels()) + " in, "
         + juce::String (instance.getTotalNumOutputChannels()) + " out");
    say ("midi input: " + juce::String (instance.acceptsMidi() ? "yes" : "no"));
    say ("midi output: " + juce::String (instance.producesMidi() ? "yes" : "no"));
    say ("latency: " + juce::String (instance.getLatencySamples()) + " samples");
    say ("tail: " + juce::String (instance.getTailLengthSeconds()) + " s");
    say ("programs: " + juce::String (instance.getNumPrograms()));
    say ("editor: " + juce::String (instance.hasEditor() ? "yes" : "no"));
    printParameters (instance);
    return HostCommands::ok;
}

int commandRender (const Arguments& arguments, RunSettings settings)
{
    juce::AudioBuffer<float> input;
    juce::String error;
    const auto outputFile = juce::File::getCurrentWorkingDirectory().getChildFile (arguments.positional[1]);
    const auto bits = arguments.number ("bits");

    if (! (bits == 16.0 || bits == 24.0 || bits == 32.0))
    {
        complain ("--bits must be 16, 24 or 32");
        return HostCommands::usageError;
    }

    if (arguments.has ("input"))
    {
        if (! WavFiles::read (juce::File::getCurrentWorkingDirectory().getChildFile (arguments.get ("input")),
                              input, settings.sampleRate, error))
        {
            complain (error);
            return HostCommands::runFailed;
        }

        if (input.getNumChannels() > maxChannels)
        {
            complain ("the input has " + juce::String (input.getNumChannels()) + " channels; at most 16 are allowed");
            return HostCommands::usageError;
        }

        if (settings.channels == 0)
            settings.channels = input.getNumChannels();
    }

    LoadedInstance loaded;

    if (auto rc = load (arguments.positional[0], settings, loaded))
        return rc;

    auto& instance = *loaded.instance;

    if (arguments.has ("state"))
    {
        juce::MemoryBlock state;

        if (! juce::File::getCurrentWorkingDirectory().getChildFile (arguments.get ("state")).loadFileAsData (state))
        {
            complain ("cannot read state file " + arguments.get ("state"));
            return HostCommands::runFailed;
        }

        HostedPlugin::setState (instance, state);
    }

    if (auto rc = applyParameters (instance, arguments.getAll ("param")))
        return rc;

    if (auto rc = prepare (instance, settings))
        return rc;

    if (! arguments.has ("input"))
        input = WavFiles::makeTestSignal (instance.getTotalNumInputChannels(),
                                          juce::roundToInt (settings.seconds * settings.sampleRate), settings.sampleRate);

    // --switch VALUE: parameter 0 takes the value halfway through, set between two blocks so that
    // the plug-in receives it with the next block (inside its process call for VST3); the blocks
    // are then paced in real time, so that whatever the plug-in does in the background is heard.
    // --hold-restore N: the restore that the switch starts is held inside the plug-in until N
    // blocks have completed meanwhile (or --hold-limit seconds have passed).
    HostedPlugin::BlockHooks hooks;
    const auto blocksToHold = arguments.has ("hold-restore") ? (int) arguments.number ("hold-restore") : 0;
    SwitchHold hold;

    if (blocksToHold > 0 && ! arguments.has ("switch"))
    {
        complain ("--hold-restore needs --switch");
        return HostCommands::usageError;
    }

    if (blocksToHold > 0 && ! RestoreHold::install (loaded.plugin->getModuleBinary(), arguments.number ("hold-limit")))
    {
        complain (instance.getName() + " has no restore hook to hold");
        return HostCommands::runFailed;
    }

    if (arguments.has ("switch"))
    {
        const auto value = (float) arguments.get ("switch").getDoubleValue();
        const auto at = input.getNumSamples() / 2;
        hooks.realtimeRate = settings.sampleRate;
        hooks.beforeBlock = [&instance, &hold, value, at, blocksToHold] (int start)
        {
            if (! hold.switched && start >= at)
            {
                HostedPlugin::setParameter (instance, 0, value);
                hold.switched = true;
            }
            else if (hold.switched && blocksToHold > 0)
            {
                hold.beforeBlockAfterTheSwitch (blocksToHold);
            }
        };
    }

    const auto output = HostedPlugin::process (instance, input, settings.blockSize, hooks);

    if (blocksToHold > 0)
    {
        RestoreHold::uninstall();
        say ("restore held: " + juce::String (hold.held ? "yes" : "no") + ", blocks completed meanwhile: "
             + juce::String (hold.blocksWhileHeld));
    }

    instance.releaseResources();

    if (! WavFiles::isFinite (output))
    {
        complain (instance.getName() + " produced samples that are not finite");
        return HostCommands::runFailed;
    }

    if (! WavFiles::write (outputFile, output, settings.sampleRate, (int) bits, error))
    {
        complain (error);
        return HostCommands::runFailed;
    }

    say ("rendered " + juce::String (output.getNumSamples()) + " samples, " + juce::String (input.getNumChannels())
         + " in, " + juce::String (output.getNumChannels()) + " out, block " + juce::String (settings.blockSize)
         + ", " + juce::String (settings.sampleRate) + " Hz, peak " + juce::String (output.getMagnitude (0, output.getNumSamples()), 6));
    say ("wrote " + outputFile.getFullPathName());
    return HostCommands::ok;
}

int commandGenerate (const Arguments& arguments, RunSettings settings)
{
    if (settings.channels == 0)
        settings.channels = 2;

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (arguments.positional[0]);
    const auto numSamples = juce::roundToInt (settings.seconds * settings.sampleRate);
    const auto signal = arguments.has ("impulse-response")
                            ? WavFiles::makeImpulseResponse (settings.channels, numSamples, settings.sampleRate)
                            : WavFiles::makeTestSignal (settings.channels, numSamples, settings.sampleRate);
    juce::String error;

    if (! WavFiles::write (file, signal, settings.sampleRate, 32, error))
    {
        complain (error);
        return HostCommands::runFailed;
    }

    say ("wrote " + file.getFullPathName());
    return HostCommands::ok;
}

int commandCompare (const Arguments& arguments)
{
    juce::AudioBuffer<float> a, b;
    double rateA = 0, rateB = 0;
    const auto tolerance = arguments.number ("tolerance");
    juce::String error;

    if (! WavFiles::read (juce::File::getCurrentWorkingDirectory().getChildFile (arguments.positional[0]), a, rateA, error)
        || ! WavFiles::read (juce::File::getCurrentWorkingDirectory().getChildFile (arguments.positional[1]), b, rateB, error))
    {
        complain (error);
        return HostCommands::runFailed;
    }

    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples() || rateA != rateB)
    {
        say ("differ in shape: " + juce::String (a.getNumChannels()) + "x" + juce::String (a.getNumSamples()) + " at "
             + juce::String (rateA) + " Hz against " + juce::String (b.getNumChannels()) + "x"
             + juce::String (b.getNumSamples()) + " at " + juce::String (rateB) + " Hz");
        return HostCommands::checkFailed;
    }

    const auto difference = maxDifference (a, b);
    say ("max difference: " + juce::String (difference, 9));

    if (difference > tolerance)
    {
        say ("differ");
        return HostCommands::checkFailed;
    }

    say ("same");
    return HostCommands::ok;
}

int commandGetState (const Arguments& arguments, const RunSettings& settings)
{
    LoadedInstance loaded;

    if (auto rc = load (arguments.positional[0], settings, loaded))
        return rc;

    if (! settings.project.isEmpty())
        HostedPlugin::setState (*loaded.instance, PluginChunk::wrap (*loaded.instance, settings.project));

    if (auto rc = applyParameters (*loaded.instance, arguments.getAll ("param")))
        return rc;

    const auto state = HostedPlugin::getState (*loaded.instance);

    if (! writeState (juce::File::getCurrentWorkingDirectory().getChildFile (arguments.positional[1]), state))
        return HostCommands::runFailed;

    say ("state: " + juce::String ((int) state.getSize()) + " bytes");
    printParameters (*loaded.instance);
    return HostCommands::ok;
}

int commandSetState (const Arguments& arguments, const RunSettings& settings)
{
    juce::MemoryBlock state;

    if (! juce::File::getCurrentWorkingDirectory().getChildFile (arguments.positional[1]).loadFileAsData (state))
    {
        complain ("cannot read state file " + arguments.positional[1]);
        return HostCommands::runFailed;
    }

    LoadedInstance loaded;

    if (auto rc = load (arguments.positional[0], settings, loaded))
        return rc;

    HostedPlugin::setState (*loaded.instance, state);
    const auto readBack = HostedPlugin::getState (*loaded.instance);

    if (arguments.has ("save")
        && ! writeState (juce::File::getCurrentWorkingDirectory().getChildFile (arguments.get ("save")), readBack))
        return HostCommands::runFailed;

    printParameters (*loaded.instance);

    // The plug-in was given the state as it is; only the comparison needs to take it apart.
    const auto chunkSet = PluginChunk::unwrap (state);
    const auto chunkReadBack = PluginChunk::unwrap (readBack);

    if (! chunkSet || ! chunkReadBack)
    {
        complain ((chunkSet ? juce::String ("the state read back") : "state file " + arguments.positional[1])
                  + " is unreadable: a header length points past its end");
        return HostCommands::runFailed;
    }

    const auto sizes = "(" + juce::String ((int) state.getSize()) + " bytes set, " + juce::String ((int) readBack.getSize())
                       + " bytes read back)";

    if (readBack == state)
    {
        say ("state round trip: identical (" + juce::String ((int) state.getSize()) + " bytes)");
        return HostCommands::ok;
    }

    // A plug-in may write what it restored in another order (Pelmora reverses its trigger list on
    // every restore); a host sees the same project, so the content is what counts.
    if (PluginChunk::sameXmlContent (*chunkSet, *chunkReadBack))
    {
        say ("state round trip: same content, elements in another order " + sizes);
        return HostCommands::ok;
    }

    say ("state round trip: differs " + sizes);
    return HostCommands::checkFailed;
}

int commandLayout (const Arguments& arguments, const RunSettings& settings)
{
    LoadedInstance loaded;

    if (auto rc = load (arguments.positional[0], settings, loaded))
        return rc;

    auto& instance = *loaded.instance;
    auto allAccepted = true;

    for (int i = 1; i < arguments.positional.size(); ++i)
    {
        const auto& request = arguments.positional[i];
        const auto ins = request.upToFirstOccurrenceOf ("/", false, false);
        const auto outs = request.fromFirstOccurrenceOf ("/", false, false);

        if (! request.contains ("/") || ins.isEmpty() || outs.isEmpty() || ! ins.containsOnly ("0123456789")
            || ! outs.containsOnly ("0123456789"))
        {
            complain ("bad layout \"" + request + "\" (IN/OUT, for example 16/16)");
            return HostCommands::usageError;
        }

        const auto previous = instance.getBusesLayout();
        const auto accepted = HostedPlugin::applyLayout (instance, ins.getIntValue(), outs.getIntValue());
        const auto describe = [&] (bool isInput)
        {
            auto* bus = instance.getBus (isInput, 0);
            return bus != nullptr ? bus->getCurrentLayout().getDescription() : juce::String ("none");
        };

        say (request + " " + (accepted ? "accepted (" + describe (true) + " / " + describe (false) + ")" : "refused"));
        instance.setBusesLayout (previous);
        allAccepted = allAccepted && accepted;
    }

    return allAccepted ? HostCommands::ok : HostCommands::checkFailed;
}

int commandSnapshot (const Arguments& arguments, const RunSettings& settings)
{
    const auto wait = arguments.number ("wait");

    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        complain ("no X display (DISPLAY is not set); run under xvfb-run to take editor snapshots");
        return HostCommands::skipped;
    }

    LoadedInstance loaded;

    if (auto rc = load (arguments.positional[0], settings, loaded))
        return rc;

    const auto untilMessage = arguments.get ("until-message");

    if ((arguments.has ("messages") || untilMessage.isNotEmpty())
        && ! PluginMessages::install (loaded.plugin->getModuleBinary()))
    {
        complain (loaded.instance->getName() + " has no graphics message hook");
        return HostCommands::runFailed;
    }

    loaded.instance->prepareToPlay (settings.sampleRate, settings.blockSize);
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (arguments.positional[1]);
    std::function<bool()> shownUntil;

    if (untilMessage.isNotEmpty())
        shownUntil = [untilMessage] { return PluginMessages::seen (untilMessage); };

    const auto result = EditorSnapshot::capture (*loaded.instance, file, juce::roundToInt (wait), shownUntil);
    loaded.instance->releaseResources();
    PluginMessages::uninstall();

    if (untilMessage.isNotEmpty() && ! PluginMessages::seen (untilMessage))
        say ("no plug-in message \"" + untilMessage + "\" while the editor was shown");

    if (! result.saved)
    {
        complain (result.error);
        return HostCommands::runFailed;
    }

    say ("editor: " + juce::String (result.area.getWidth()) + "x" + juce::String (result.area.getHeight()) + " at "
         + juce::String (result.area.getX()) + "," + juce::String (result.area.getY()));
    say ("colours: " + juce::String (result.distinctColours));
    say ("settled: " + juce::String (result.settled ? "yes" : "no"));
    say ("wrote " + file.getFullPathName());
    return HostCommands::ok;
}

int commandReload (const Arguments& arguments, const RunSettings& settings)
{
    const auto cycles = arguments.number ("cycles");

    for (int cycle = 1; cycle <= (int) cycles; ++cycle)
    {
        {
            LoadedInstance loaded;

            if (auto rc = load (arguments.positional[0], settings, loaded))
                return rc;

            if (! loaded.plugin->isModuleLoaded())
            {
                complain ("the module binary " + loaded.plugin->getModuleBinary().getFullPathName()
                          + " is not mapped while an instance exists");
                return HostCommands::checkFailed;
            }

            if (auto rc = prepare (*loaded.instance, settings))
                return rc;

            const auto input = WavFiles::makeTestSignal (loaded.instance->getTotalNumInputChannels(),
                                                         juce::roundToInt (settings.sampleRate / 10), settings.sampleRate);
            const auto output = HostedPlugin::process (*loaded.instance, input, settings.blockSize);
            loaded.instance->releaseResources();

            if (! WavFiles::isFinite (output))
            {
                complain ("cycle " + juce::String (cycle) + ": samples that are not finite");
                return HostCommands::runFailed;
            }

            loaded.instance.reset();
            HostedPlugin::releaseCachedModules();

            // A module with STB_GNU_UNIQUE symbols (as g++ emits for some library statics) stays
            // resident after dlclose; the next load then finds its statics as they were left.
            say ("cycle " + juce::String (cycle) + ": loaded, processed, unloaded"
                 + (loaded.plugin->isModuleLoaded() ? " (the module stays mapped)" : " (the module was unmapped)"));
        }
    }

    return HostCommands::ok;
}

int commandInstances (const Arguments& arguments, const RunSettings& settings)
{
    const auto count = arguments.number ("count");

    HostedPlugin plugin (juce::File::getCurrentWorkingDirectory().getChildFile (arguments.positional[0]));

    if (! plugin.scan())
    {
        complain (plugin.getError());
        return HostCommands::loadFailed;
    }

    auto makePrepared = [&] () -> std::unique_ptr<juce::AudioPluginInstance>
    {
        auto instance = plugin.createInstance (settings.sampleRate, settings.blockSize);

        if (instance != nullptr && prepare (*instance, settings) != HostCommands::ok)
            return {};

        return instance;
    };

    // Every instance gets a signal of its own: the test signal with its channels rotated.
    const auto numSamples = juce::roundToInt (settings.seconds * settings.sampleRate);
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    std::vector<juce::AudioBuffer<float>> inputs, outputs;

    for (int i = 0; i < (int) count; ++i)
    {
        instances.push_back (makePrepared());

        if (instances.back() == nullptr)
        {
            complain (plugin.getError().isNotEmpty() ? plugin.getError() : "cannot prepare instance " + juce::String (i + 1));
            return HostCommands::loadFailed;
        }

        const auto numIns = instances.back()->getTotalNumInputChannels();
        const auto signal = WavFiles::makeTestSignal (numIns + (int) count, numSamples, settings.sampleRate);
        juce::AudioBuffer<float> input (numIns, numSamples);

        for (int ch = 0; ch < numIns; ++ch)
            input.copyFrom (ch, 0, signal, ch + i, 0, numSamples);

        inputs.push_back (input);
        outputs.emplace_back (instances.back()->getTotalNumOutputChannels(), numSamples);
    }

    // All instances live and process block by block, interleaved, as in a host's graph.
    for (int start = 0; start < numSamples; start += settings.blockSize)
    {
        const auto n = juce::jmin (settings.blockSize, numSamples - start);

        for (size_t i = 0; i < instances.size(); ++i)
        {
            juce::AudioBuffer<float> slice (inputs[i].getNumChannels(), n);

            for (int ch = 0; ch < slice.getNumChannels(); ++ch)
                slice.copyFrom (ch, 0, inputs[i], ch, start, n);

            const auto result = HostedPlugin::process (*instances[i], slice, n);

            for (int ch = 0; ch < outputs[i].getNumChannels(); ++ch)
                outputs[i].copyFrom (ch, start, result, ch, 0, n);
        }
    }

    auto rc = (int) HostCommands::ok;

    for (size_t i = 0; i < instances.size(); ++i)
    {
        instances[i]->releaseResources();
        auto lone = makePrepared();

        if (lone == nullptr)
        {
            complain (plugin.getError());
            return HostCommands::loadFailed;
        }

        const auto reference = HostedPlugin::process (*lone, inputs[i], settings.blockSize);
        const auto fromInput = maxDifference (outputs[i], inputs[i]);
        const auto fromLone = maxDifference (outputs[i], reference);
        const auto finite = WavFiles::isFinite (outputs[i]);

        say ("instance " + juce::String ((int) i + 1) + ": max difference from its input "
             + juce::String (fromInput, 9) + ", from a lone instance " + juce::String (fromLone, 9)
             + (finite ? "" : ", samples not finite"));

        if (! finite || fromLone > 0.0f)
            rc = HostCommands::checkFailed;
    }

    say (rc == HostCommands::ok ? "instances independent" : "instances interfere");
    return rc;
}

//==============================================================================
// editors: the editors of several instances open at once, in cycles, as a host shows the plug-ins
// of several tracks.

/** The order in which the editors close: "in-order", "reverse" or "interleaved" (every other one
    first: 1, 3, ..., then 2, 4, ...). Empty when the name is none of these. */
std::vector<int> closingOrder (const juce::String& name, int count)
{
    std::vector<int> order;

    if (name == "in-order" || name == "reverse" || name == "interleaved")
    {
        for (int i = 0; i < count; ++i)
            order.push_back (i);

        if (name == "reverse")
            std::reverse (order.begin(), order.end());
        else if (name == "interleaved")
            std::stable_partition (order.begin(), order.end(), [] (int i) { return i % 2 == 0; });
    }

    return order;
}

/** Where the next window of this size goes: beside the last, or at the start of a new row below
    where the screen's width is used up. */
struct WindowRow
{
    juce::Rectangle<int> screen;
    juce::Point<int> next;
    int rowHeight = 0;

    juce::Point<int> place (juce::Rectangle<int> window)
    {
        if (next.x > screen.getX() && next.x + window.getWidth() > screen.getRight())
        {
            next = { screen.getX(), next.y + rowHeight };
            rowHeight = 0;
        }

        const auto topLeft = next;
        next.x += window.getWidth();
        rowHeight = juce::jmax (rowHeight, window.getHeight());
        return topLeft;
    }
};

/** The driver stand-in of the integration tests, when it is preloaded: whether a context still
    alive has drawn into a window larger than 1 x 1 inside a top-level window. */
using DrewInto = int (*) (unsigned long topLevelWindow);

/** How long the editors command waits at most for a preloaded driver stand-in to see every
    editor's context draw. */
constexpr int maxDrawWaitMs = 30000;

int commandEditors (const Arguments& arguments, const RunSettings& settings)
{
    const auto count = (int) arguments.number ("count");
    const auto cycles = (int) arguments.number ("cycles");
    const auto stagger = juce::roundToInt (arguments.number ("stagger"));
    const auto hold = juce::roundToInt (arguments.number ("hold"));
    const auto order = closingOrder (arguments.has ("close") ? arguments.get ("close") : juce::String ("in-order"), count);

    if (order.empty())
    {
        complain ("--close must be in-order, reverse or interleaved");
        return HostCommands::usageError;
    }

    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        complain ("no X display (DISPLAY is not set); run under xvfb-run to open editors");
        return HostCommands::skipped;
    }

    HostedPlugin plugin (juce::File::getCurrentWorkingDirectory().getChildFile (arguments.positional[0]));

    if (! plugin.scan())
    {
        complain (plugin.getError());
        return HostCommands::loadFailed;
    }

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

    for (int i = 0; i < count; ++i)
    {
        instances.push_back (plugin.createInstance (settings.sampleRate, settings.blockSize));

        if (instances.back() == nullptr)
        {
            complain (plugin.getError());
            return HostCommands::loadFailed;
        }

        instances.back()->prepareToPlay (settings.sampleRate, settings.blockSize);
    }

    if (arguments.has ("messages") && ! PluginMessages::install (plugin.getModuleBinary()))
    {
        complain (instances.front()->getName() + " has no graphics message hook");
        return HostCommands::runFailed;
    }

    // --restore: each instance gets its own state back while its editor is open, as when a host
    // reloads a project.
    std::vector<juce::MemoryBlock> states;

    if (arguments.has ("restore"))
        for (auto& instance : instances)
            states.push_back (HostedPlugin::getState (*instance));

    const auto drewInto = reinterpret_cast<DrewInto> (dlsym (RTLD_DEFAULT, "pelmoraDriverStandInDrewInto"));
    auto rc = (int) HostCommands::ok;

    for (int cycle = 1; cycle <= cycles && rc == HostCommands::ok; ++cycle)
    {
        const auto prefix = "cycle " + juce::String (cycle);
        say (prefix + ": opening " + juce::String (count) + " editors");

        std::vector<std::unique_ptr<EditorSnapshot::Shown>> shown;
        WindowRow row { juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea, {}, 0 };
        row.next = row.screen.getTopLeft();

        for (int i = 0; i < count; ++i)
        {
            if (i > 0)
                EditorSnapshot::pump (stagger);

            shown.push_back (std::make_unique<EditorSnapshot::Shown> (*instances[(size_t) i]));

            if (shown.back()->getError().isNotEmpty())
            {
                complain (shown.back()->getError());
                return HostCommands::runFailed;
            }

            shown.back()->showAt (row.place (shown.back()->getBounds()));
        }

        if (states.empty())
        {
            EditorSnapshot::pump (hold);
        }
        else
        {
            EditorSnapshot::pump (hold / 2);

            for (size_t i = 0; i < instances.size(); ++i)
                HostedPlugin::setState (*instances[i], states[i]);

            EditorSnapshot::pump (hold - hold / 2);
        }

        // With the tests' driver stand-in preloaded, each editor's context is given time to draw.
        if (drewInto != nullptr)
        {
            const auto allDrew = [&]
            {
                return std::all_of (shown.begin(), shown.end(), [&] (const auto& s) { return drewInto (s->getNativeWindow()) != 0; });
            };
            const auto giveUp = juce::Time::getMillisecondCounter() + (juce::uint32) maxDrawWaitMs;

            while (! allDrew() && juce::Time::getMillisecondCounter() < giveUp)
                EditorSnapshot::pump (100);
        }

        for (size_t i = 0; i < shown.size(); ++i)
        {
            const auto area = shown[i]->getScreenArea();
            const auto grab = EditorSnapshot::grabWhenSettled (area);

            if (grab.error.isNotEmpty())
            {
                complain (prefix + " editor " + juce::String ((int) i + 1) + ": " + grab.error);
                rc = HostCommands::runFailed;
                break;
            }

            say (prefix + " editor " + juce::String ((int) i + 1) + ": window 0x"
                 + juce::String::toHexString ((juce::int64) shown[i]->getNativeWindow()) + ", "
                 + juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) + " at "
                 + juce::String (area.getX()) + "," + juce::String (area.getY()) + ", colours: "
                 + juce::String (grab.distinctColours) + ", settled: " + (grab.settled ? "yes" : "no"));
        }

        for (auto i : order)
        {
            shown[(size_t) i].reset();
            EditorSnapshot::pump (50);
        }

        EditorSnapshot::pump (300);
        say (prefix + ": closed");
    }

    PluginMessages::uninstall();

    for (auto& instance : instances)
        instance->releaseResources();

    return rc;
}

struct Command
{
    const char* name;
    int numPositional;
    int numPathPositional; // the leading positional arguments that name files
    const char* options;
};

const Command commands[] = {
    { "info",      1, 1, "rate block" },
    { "render",    2, 2, "input seconds channels block rate bits state project param switch hold-restore hold-limit" },
    { "impulse",   1, 1, "channels seconds rate" },
    { "generate",  1, 1, "channels seconds rate" },
    { "compare",   2, 2, "tolerance" },
    { "get-state", 2, 2, "param rate block project" },
    { "set-state", 2, 2, "save rate block" },
    { "layout",   -2, 1, "rate block" },
    { "snapshot",  2, 2, "wait rate block messages until-message" },
    { "reload",    1, 1, "cycles channels block rate project" },
    { "instances", 1, 1, "count channels block rate seconds project" },
    { "editors",   1, 1, "count cycles stagger hold close restore messages rate block" },
};

const char* const pathOptions[] = { "input", "state", "project", "save" };

/** A relative path among the command's file arguments, when the working folder is unknown (its
    path is not UTF-8, or it is gone): the framework would resolve it against "/". Empty
    otherwise. */
juce::String findUnresolvablePath (const Arguments& arguments, const Command& command)
{
    if (juce::File::getCurrentWorkingDirectory() != juce::File())
        return {};

    juce::StringArray paths;

    for (int i = 0; i < juce::jmin (command.numPathPositional, arguments.positional.size()); ++i)
        paths.add (arguments.positional[i]);

    for (auto* option : pathOptions)
        if (arguments.has (option))
            paths.add (arguments.get (option));

    for (const auto& path : paths)
        if (! juce::File::isAbsolutePath (path))
            return path;

    return {};
}
}

//==============================================================================
juce::String HostCommands::usage()
{
    return "usage: PelmoraHost COMMAND ARGUMENTS [OPTIONS]\n"
           "\n"
           "  info PLUGIN                 name, manufacturer, format, version, buses, parameters, latency\n"
           "  render PLUGIN OUT.wav       process audio through the plug-in into a WAV file\n"
           "      --input IN.wav          audio to process (default: a test signal, different on each channel)\n"
           "      --seconds S             length of the test signal (default 1)\n"
           "      --channels N            inputs and outputs, at most 16 (default: the input file's or the plug-in's)\n"
           "      --block N               block size in samples (default 512)\n"
           "      --rate HZ               sample rate of the test signal (default 48000)\n"
           "      --bits 16|24|32         output sample format (default 32, float)\n"
           "      --state FILE            restore this state first\n"
           "      --project FILE          restore this plug-in chunk (a preset file) before preparing; also for\n"
           "                              get-state, reload and instances\n"
           "      --param INDEX=VALUE     set a parameter (normalised 0..1) first; may be repeated\n"
           "      --switch VALUE          set parameter 0 halfway through, with the blocks paced in real time\n"
           "      --hold-restore N        with --switch, for Pelmora: hold the restore the switch starts inside the\n"
           "                              plug-in until N blocks have completed meanwhile, and say how many did\n"
           "      --hold-limit S          let a held restore go on after S seconds however many blocks completed\n"
           "                              (default 20)\n"
           "  generate OUT.wav            write the test signal (--channels, default 2; --seconds; --rate)\n"
           "  impulse OUT.wav             write a synthetic room impulse response: a direct click, then noise decaying\n"
           "                              by 60 dB over --seconds (--channels, default 2; --rate)\n"
           "  compare A.wav B.wav         exit 0 when both hold the same audio (--tolerance T, default 0)\n"
           "  get-state PLUGIN FILE       write the state of a new instance (after any --param INDEX=VALUE)\n"
           "  set-state PLUGIN FILE       restore FILE into a new instance and read it back; exit 0 when it holds the\n"
           "                              same (elements in any order)\n"
           "      --save FILE             also write the state read back\n"
           "  layout PLUGIN IN/OUT...     say for each channel layout (e.g. 16/16) whether the plug-in accepts it\n"
           "  snapshot PLUGIN OUT.png     open the editor on the X display and save a picture of it once it has settled\n"
           "                              (shows the same twice in a row, 100 ms apart; at least --wait MS, default 1500)\n"
           "      --messages              for Pelmora: print each graphics message (\"plug-in message: TEXT\"); also\n"
           "                              for editors\n"
           "      --until-message TEXT    also keep the editor shown until a graphics message holding TEXT came (at\n"
           "                              most 20 s more)\n"
           "  reload PLUGIN               load, run and unload the plug-in's module --cycles N times (default 2)\n"
           "  instances PLUGIN            run --count N instances (default 2) side by side on different signals and\n"
           "                              check that each gives what a lone instance gives\n"
           "  editors PLUGIN              open the editors of --count N instances (default 2) at once, side by side,\n"
           "                              --cycles C times (default 2): each cycle opens them --stagger MS apart\n"
           "                              (default 0), shows them --hold MS (default 2000), prints each one's window\n"
           "                              and the colours a grab of it holds once settled, then closes them\n"
           "      --close ORDER           in-order (default), reverse, or interleaved (1, 3, ..., then 2, 4, ...)\n"
           "      --restore               restore each instance's own state halfway through the hold\n"
           "                              With the tests' driver stand-in preloaded, each cycle also waits (at most\n"
           "                              30 s) until it has seen a context draw in every editor's window.\n"
           "\n"
           "PLUGIN is a VST3 bundle (.vst3) or a VST2 shared object (.so). Every command that loads a plug-in\n"
           "also takes --rate HZ and --block N. Arguments must be UTF-8; a relative path is taken from the\n"
           "working folder, and refused when that folder's path is not UTF-8.\n"
           "Exit codes: 0 done, 1 usage error, 2 plug-in not loadable, 3 file or processing error,\n"
           "4 check failed (audio or state differs, layout refused, instances interfere), 77 no X display.\n";
}

int HostCommands::run (const juce::StringArray& args)
{
    if (args.isEmpty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help")
    {
        std::cout << usage();
        return args.isEmpty() ? usageError : ok;
    }

    const auto* command = std::find_if (std::begin (commands), std::end (commands),
                                        [&] (const Command& c) { return args[0] == c.name; });

    if (command == std::end (commands))
    {
        complain ("unknown command \"" + args[0] + "\"\n" + usage());
        return usageError;
    }

    Arguments arguments;
    juce::String error;
    juce::StringArray rest (args);
    rest.remove (0);

    if (! arguments.parse (rest, juce::StringArray::fromTokens (command->options, false), error))
    {
        complain (error);
        return usageError;
    }

    if (const auto path = findUnresolvablePath (arguments, *command); path.isNotEmpty())
    {
        complain ("the working folder is unknown (its path is not UTF-8, or it is gone), so the relative path \""
                  + path + "\" can't be found; give it as an absolute path");
        return usageError;
    }

    RunSettings settings (arguments);

    if (arguments.has ("project")
        && ! juce::File::getCurrentWorkingDirectory().getChildFile (arguments.get ("project")).loadFileAsData (settings.project))
    {
        complain ("cannot read project file " + arguments.get ("project"));
        return runFailed;
    }

    const auto count = arguments.positional.size();
    const auto wanted = command->numPositional;

    if ((wanted >= 0 && count != wanted) || (wanted < 0 && count < -wanted))
    {
        complain (juce::String (command->name) + ": wrong number of arguments\n" + usage());
        return usageError;
    }

    const juce::String name (command->name);

    if (name == "info")       return commandInfo (arguments, settings);
    if (name == "render")     return commandRender (arguments, settings);
    if (name == "generate")   return commandGenerate (arguments, settings);
    if (name == "impulse")    return commandGenerate (arguments.withFlag ("impulse-response"), settings);
    if (name == "compare")    return commandCompare (arguments);
    if (name == "get-state")  return commandGetState (arguments, settings);
    if (name == "set-state")  return commandSetState (arguments, settings);
    if (name == "layout")     return commandLayout (arguments, settings);
    if (name == "snapshot")   return commandSnapshot (arguments, settings);
    if (name == "reload")     return commandReload (arguments, settings);
    if (name == "editors")    return commandEditors (arguments, settings);
    return commandInstances (arguments, settings);
}
