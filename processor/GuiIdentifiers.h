// Identifier constants of the GUI toolkit, the editor, the spectrum analyser and the equalizer
// (component properties, settings keys, stored analyser configurations), and the numeric constants
// of the equalizer's and the spectrum display's frequency mappings.
// A constant is named by its text; where the text is not a usable C++ name (leading or doubled
// underscores) the outer underscores are dropped and doubled ones folded: "__QLayout_Group__" is
// QLayout_Group, "FlatDesign__Text" is FlatDesign_Text. The texts are stored formats: never change one.
// The constants are made when the module loads; do not read them from other files' static
// initialisers.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib::GuiIds
{
extern const juce::Identifier AudioFileTree;
extern const juce::Identifier CurrentRoot;
extern const juce::Identifier TabbedButtonBarInactiveColour;
extern const juce::Identifier DrawToggleButtonCentredTick;
extern const juce::Identifier QLayout_Group;
extern const juce::Identifier QLayout_Shrinkable;
extern const juce::Identifier QLayout_BorderRight;
extern const juce::Identifier QLayout_BorderBottom;
extern const juce::Identifier QLayout_BorderLeft;
extern const juce::Identifier QLayout_BorderTop;
extern const juce::Identifier QLayout_Height;
extern const juce::Identifier QLayout_Width;
extern const juce::Identifier QLayout_Justification;
extern const juce::Identifier StretchableLayoutManagerState;
extern const juce::Identifier Item;
extern const juce::Identifier position;
extern const juce::Identifier DbRangeIdFrom;
extern const juce::Identifier DbRangeIdTo;
extern const juce::Identifier SinusWeightedId;

// Made on first use, once per process (each kept for the one component that reads it).
const juce::Identifier& GuiHeight();
const juce::Identifier& GuiWidth();
const juce::Identifier& Logarithmic();
const juce::Identifier& ShowSingleChannel();
const juce::Identifier& LogResolution();
const juce::Identifier& LinearSpace();
const juce::Identifier& ZoomStartPosition();
const juce::Identifier& ZoomEndPosition();
const juce::Identifier& FontSize();
const juce::Identifier& ShowSlider();
const juce::Identifier& ShowPhase();
} // namespace QxLib::GuiIds

namespace QxLib::SpectrumAnalyzerIds
{
extern const juce::Identifier SpectrumAnalyzerConfiguration;
extern const juce::Identifier NumInputChannels;
extern const juce::Identifier WhichInputChannelsToUse;
extern const juce::Identifier IsMidOrSideProcessing;
extern const juce::Identifier CorrespondingMidOrSideChannelID;
extern const juce::Identifier AttackSpeed;
extern const juce::Identifier ReleaseSpeed;
extern const juce::Identifier HoldOn;
extern const juce::Identifier HoldSpeed;
extern const juce::Identifier HoldTime;
extern const juce::Identifier RMSOn;
extern const juce::Identifier RMSIntegration;
extern const juce::Identifier RMSSinusWeighted;
extern const juce::Identifier AnalzerMode;
extern const juce::Identifier FFTWindow;
extern const juce::Identifier BandsPerOctave;
extern const juce::Identifier BandWidth;
extern const juce::Identifier FilterSteepness;
extern const juce::Identifier DefaultFFTSizePowerOfTwo;
extern const juce::Identifier FFTSizePowerOfTwo;
extern const juce::Identifier TimeBufferDivisor;
extern const juce::Identifier ShowPinkNoiseAsFlatFrequencyResponse;
extern const juce::Identifier FrequencyResponseCompensationPerOctave;
extern const juce::Identifier DefaultTimeBufferInMS;
extern const juce::Identifier TimeBufferInMS;
extern const juce::Identifier IsTimeBufferDefinedInMS;
extern const juce::Identifier MinimunPitchDistancesInHalftonesOfDetectedFrequencies;
extern const juce::Identifier NumberOfPeakFrequenciesToDetect;
extern const juce::Identifier Smoothing;
extern const juce::Identifier SmoothingAvg;
extern const juce::Identifier FrequencyPeakHold;
extern const juce::Identifier DisplayMinDb;
extern const juce::Identifier DisplayMaxDb;
extern const juce::Identifier AutoAdjustMinMaxDbID;
extern const juce::Identifier DefaultBrightness;
extern const juce::Identifier Brightness;
extern const juce::Identifier ShowContour;
extern const juce::Identifier MixColours;
extern const juce::Identifier ThreeDEffectID;
extern const juce::Identifier ShineTrough;
extern const juce::Identifier ShowStatisticalData;
extern const juce::Identifier ChannelColourArray;
extern const juce::Identifier FrozenMagnitudeBuffer;
extern const juce::Identifier FrozenHoldBuffer;
extern const juce::Identifier FrozenRMSBuffer;
extern const juce::Identifier FrozenState;
extern const juce::Identifier ChannelCombinerMode;
extern const juce::Identifier Frozen;
extern const juce::Identifier FrozenTemp;
extern const juce::Identifier ActivePresetName;
extern const juce::Identifier ActivePresetModified;
extern const juce::Identifier SpectrumAnalyzerConfigurationResistant;
} // namespace QxLib::SpectrumAnalyzerIds

namespace QxLib::GuiConstants
{
/** Natural logarithms computed at load: the equalizer maps a normalised frequency x to
    exp (ln10 + x (ln48000 - ln10)) Hz, its curve display uses ln20 and ln22050. */
extern const double ln10;
extern const double ln48000;
extern const double ln20;
extern const double ln22050;

/** 3 / ln 2 in single precision: times ln f it gives a slope of 3 dB per octave. */
extern const float threeOverLn2;
} // namespace QxLib::GuiConstants
