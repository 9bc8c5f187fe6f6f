/*
 * Defines the processor-side keys that Identifiers.h declares. The namespace-scope ones intern
 * their texts during this file's static initialisation in declaration order. The four
 * function-backed ones are built on first call, which lets code running during load read them
 * without depending on the order in which files initialise.
 */
#include "processor/Identifiers.h"

namespace QxLib::Ids
{
// Made in this order at load and released in the reverse order at unload.
const juce::Identifier id ("id");
const juce::Identifier displayName ("displayName");
const juce::Identifier AudioFileArrangement ("AudioFileArrangement");
// Same text as GuiIds::Item, so both share one pooled string and compare equal.
const juce::Identifier Item ("Item");
const juce::Identifier TrackNumber ("TrackNumber");
const juce::Identifier SampleData ("SampleData");
const juce::Identifier NumSamples ("NumSamples");
const juce::Identifier NumChannels ("NumChannels");
const juce::Identifier Parameters ("Parameters");
const juce::Identifier FactoryPresetHash ("FactoryPresetHash");
const juce::Identifier OpenGLEnabled ("OpenGLEnabled");
const juce::Identifier openGLErrorIndicatorFlag ("openGLErrorIndicatorFlag");
const juce::Identifier activePreset ("activePreset");
const juce::Identifier topBarVisible ("topBarVisible");
const juce::Identifier bottomBarVisible ("bottomBarVisible");
const juce::Identifier leftBarVisible ("leftBarVisible");
const juce::Identifier rightBarVisible ("rightBarVisible");
const juce::Identifier PluginLocation ("PluginLocation");
const juce::Identifier QXAudioProcessorData ("QXAudioProcessorData");
const juce::Identifier activeAudioChannels ("activeAudioChannels");
// Differs from SpectrumAnalyzerIds::ActivePresetModified only in case, and identifier texts are
// case-sensitive, so the two are separate keys.
const juce::Identifier activePresetModified ("activePresetModified");
const juce::Identifier AuxSendState ("AuxSendState");
const juce::Identifier AuxSendIsActive ("AuxSendIsActive");
const juce::Identifier FIRConfiguration ("FIRConfiguration");
const juce::Identifier Order ("Order");
const juce::Identifier CalcPrecision ("CalcPrecision");
const juce::Identifier WindowType ("WindowType");
const juce::Identifier Impulse ("Impulse");
const juce::Identifier ImpulseSet ("ImpulseSet");
const juce::Identifier ImpulseBank ("ImpulseBank");
const juce::Identifier SampleBufferInfoBlock ("SampleBufferInfoBlock");
const juce::Identifier ShowFullWaveForm ("ShowFullWaveForm");

// Returns a reference to the one object, so callers may keep the reference; it stays valid until
// static objects are destroyed at exit.
const juce::Identifier& PresetIndependentState()
{
    static const juce::Identifier identifier ("PresetIndependentState");
    return identifier;
}

const juce::Identifier& PelmoraUserImpulsesDirectory()
{
    static const juce::Identifier identifier ("PelmoraUserImpulsesDirectory");
    return identifier;
}

const juce::Identifier& parametersAreIDs()
{
    static const juce::Identifier identifier ("parametersAreIDs");
    return identifier;
}

const juce::Identifier& StateIsFresh()
{
    static const juce::Identifier identifier ("StateIsFresh");
    return identifier;
}
} // namespace QxLib::Ids
