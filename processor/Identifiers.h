// Process-wide identifier constants of the processor core, the audio pool and the plug-in: the keys
// of persisted trees and of the application properties file. Code that reads or writes such a key
// uses the constant; comparing two identifiers is a pointer comparison.
// A constant is named by its text; where the text is not a usable C++ name (leading or doubled
// underscores) the outer underscores are dropped and doubled ones folded: "__QLayout_Group__" is
// QLayout_Group, "FlatDesign__Text" is FlatDesign_Text. The texts are stored formats: never change one.
// The constants are made when the module loads; do not read them from other files' static
// initialisers.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib::Ids
{
extern const juce::Identifier id;
extern const juce::Identifier displayName;
extern const juce::Identifier AudioFileArrangement;
extern const juce::Identifier Item;
extern const juce::Identifier TrackNumber;
extern const juce::Identifier SampleData;
extern const juce::Identifier NumSamples;
extern const juce::Identifier NumChannels;
extern const juce::Identifier Parameters;
extern const juce::Identifier FactoryPresetHash;
extern const juce::Identifier OpenGLEnabled;
extern const juce::Identifier openGLErrorIndicatorFlag;
extern const juce::Identifier activePreset;
extern const juce::Identifier topBarVisible;
extern const juce::Identifier bottomBarVisible;
extern const juce::Identifier leftBarVisible;
extern const juce::Identifier rightBarVisible;
extern const juce::Identifier PluginLocation;
extern const juce::Identifier QXAudioProcessorData;
extern const juce::Identifier activeAudioChannels;
extern const juce::Identifier activePresetModified;
extern const juce::Identifier AuxSendState;
extern const juce::Identifier AuxSendIsActive;
extern const juce::Identifier FIRConfiguration;
extern const juce::Identifier Order;
extern const juce::Identifier CalcPrecision;
extern const juce::Identifier WindowType;
extern const juce::Identifier Impulse;
extern const juce::Identifier ImpulseSet;
extern const juce::Identifier ImpulseBank;
extern const juce::Identifier SampleBufferInfoBlock;
extern const juce::Identifier ShowFullWaveForm;

// Made on first use, once per process, also when first called from several threads at once.
const juce::Identifier& PresetIndependentState();
const juce::Identifier& PelmoraUserImpulsesDirectory();
const juce::Identifier& parametersAreIDs();
const juce::Identifier& StateIsFresh();
} // namespace QxLib::Ids
