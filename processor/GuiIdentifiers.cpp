/*
 * Defines the identifier and logarithm constants that GuiIdentifiers.h declares. The
 * namespace-scope identifiers are built during this file's static initialisation, each interning
 * its text in the framework's string pool. The ones behind functions are built on their first call
 * and kept until exit. The logarithms are computed at run time by std::log while the module loads.
 */
#include "processor/GuiIdentifiers.h"

#include <cmath>

namespace QxLib::GuiIds
{
// Made in this order at load and released in the reverse order at unload.
const juce::Identifier AudioFileTree ("AudioFileTree");
const juce::Identifier CurrentRoot ("CurrentRoot");
const juce::Identifier TabbedButtonBarInactiveColour ("TabbedButtonBarInactiveColour");
const juce::Identifier DrawToggleButtonCentredTick ("DrawToggleButtonCentredTick");
// Only the exact text counts when keys match, underscores included, so the C++ name and the text
// can differ without affecting stored data.
const juce::Identifier QLayout_Group ("__QLayout_Group__");
const juce::Identifier QLayout_Shrinkable ("__QLayout_Shrinkable__");
const juce::Identifier QLayout_BorderRight ("__QLayout_BorderRight__");
const juce::Identifier QLayout_BorderBottom ("__QLayout_BorderBottom__");
const juce::Identifier QLayout_BorderLeft ("__QLayout_BorderLeft__");
const juce::Identifier QLayout_BorderTop ("__QLayout_BorderTop__");
const juce::Identifier QLayout_Height ("__QLayout_Height__");
const juce::Identifier QLayout_Width ("__QLayout_Width__");
const juce::Identifier QLayout_Justification ("__QLayout_Justification__");
const juce::Identifier StretchableLayoutManagerState ("StretchableLayoutManagerState");
// Has the same text as Ids::Item; identifiers with equal text share one pooled string, so the two
// compare equal and either reads the other's key.
const juce::Identifier Item ("Item");
// Identifier texts are case-sensitive: this lower-case key is distinct from one spelled with a
// capital.
const juce::Identifier position ("position");
const juce::Identifier DbRangeIdFrom ("DbRangeIdFrom");
const juce::Identifier DbRangeIdTo ("DbRangeIdTo");
const juce::Identifier SinusWeightedId ("SinusWeightedId");

// A function-local static is built on the first call, with one-time initialisation guaranteed by
// the language even across threads, so unlike the constants above it may be read from another
// file's static initialiser.
const juce::Identifier& GuiHeight()
{
    static const juce::Identifier identifier ("GuiHeight");
    return identifier;
}

const juce::Identifier& GuiWidth()
{
    static const juce::Identifier identifier ("GuiWidth");
    return identifier;
}

const juce::Identifier& Logarithmic()
{
    static const juce::Identifier identifier ("Logarithmic");
    return identifier;
}

const juce::Identifier& ShowSingleChannel()
{
    static const juce::Identifier identifier ("ShowSingleChannel");
    return identifier;
}

const juce::Identifier& LogResolution()
{
    static const juce::Identifier identifier ("LogResolution");
    return identifier;
}

const juce::Identifier& LinearSpace()
{
    static const juce::Identifier identifier ("LinearSpace");
    return identifier;
}

const juce::Identifier& ZoomStartPosition()
{
    static const juce::Identifier identifier ("ZoomStartPosition");
    return identifier;
}

const juce::Identifier& ZoomEndPosition()
{
    static const juce::Identifier identifier ("ZoomEndPosition");
    return identifier;
}

const juce::Identifier& FontSize()
{
    static const juce::Identifier identifier ("FontSize");
    return identifier;
}

const juce::Identifier& ShowSlider()
{
    static const juce::Identifier identifier ("ShowSlider");
    return identifier;
}

const juce::Identifier& ShowPhase()
{
    static const juce::Identifier identifier ("ShowPhase");
    return identifier;
}
} // namespace QxLib::GuiIds

namespace QxLib::SpectrumAnalyzerIds
{
// Namespace-scope objects in one file initialise in declaration order, so these analyser keys are
// built after the GUI constants above and may read them.
const juce::Identifier SpectrumAnalyzerConfiguration ("SpectrumAnalyzerConfiguration");
const juce::Identifier NumInputChannels ("NumInputChannels");
const juce::Identifier WhichInputChannelsToUse ("WhichInputChannelsToUse");
const juce::Identifier IsMidOrSideProcessing ("IsMidOrSideProcessing");
const juce::Identifier CorrespondingMidOrSideChannelID ("CorrespondingMidOrSideChannelID");
const juce::Identifier AttackSpeed ("AttackSpeed");
const juce::Identifier ReleaseSpeed ("ReleaseSpeed");
const juce::Identifier HoldOn ("HoldOn");
const juce::Identifier HoldSpeed ("HoldSpeed");
const juce::Identifier HoldTime ("HoldTime");
const juce::Identifier RMSOn ("RMSOn");
const juce::Identifier RMSIntegration ("RMSIntegration");
const juce::Identifier RMSSinusWeighted ("RMSSinusWeighted");
const juce::Identifier AnalzerMode ("AnalzerMode");
const juce::Identifier FFTWindow ("FFTWindow");
const juce::Identifier BandsPerOctave ("BandsPerOctave");
const juce::Identifier BandWidth ("BandWidth");
const juce::Identifier FilterSteepness ("FilterSteepness");
const juce::Identifier DefaultFFTSizePowerOfTwo ("DefaultFFTSizePowerOfTwo");
const juce::Identifier FFTSizePowerOfTwo ("FFTSizePowerOfTwo");
const juce::Identifier TimeBufferDivisor ("TimeBufferDivisor");
const juce::Identifier ShowPinkNoiseAsFlatFrequencyResponse ("ShowPinkNoiseAsFlatFrequencyResponse");
const juce::Identifier FrequencyResponseCompensationPerOctave ("FrequencyResponseCompensationPerOctave");
const juce::Identifier DefaultTimeBufferInMS ("DefaultTimeBufferInMS");
const juce::Identifier TimeBufferInMS ("TimeBufferInMS");
const juce::Identifier IsTimeBufferDefinedInMS ("IsTimeBufferDefinedInMS");
// Comparing identifiers compares pooled pointers, so this long text costs only its one interning
// at load.
const juce::Identifier MinimunPitchDistancesInHalftonesOfDetectedFrequencies ("MinimunPitchDistancesInHalftonesOfDetectedFrequencies");
const juce::Identifier NumberOfPeakFrequenciesToDetect ("NumberOfPeakFrequenciesToDetect");
const juce::Identifier Smoothing ("Smoothing");
const juce::Identifier SmoothingAvg ("SmoothingAvg");
const juce::Identifier FrequencyPeakHold ("FrequencyPeakHold");
const juce::Identifier DisplayMinDb ("DisplayMinDb");
const juce::Identifier DisplayMaxDb ("DisplayMaxDb");
const juce::Identifier AutoAdjustMinMaxDbID ("AutoAdjustMinMaxDbID");
const juce::Identifier DefaultBrightness ("DefaultBrightness");
const juce::Identifier Brightness ("Brightness");
const juce::Identifier ShowContour ("ShowContour");
const juce::Identifier MixColours ("MixColours");
const juce::Identifier ThreeDEffectID ("ThreeDEffectID");
const juce::Identifier ShineTrough ("ShineTrough");
const juce::Identifier ShowStatisticalData ("ShowStatisticalData");
const juce::Identifier ChannelColourArray ("ChannelColourArray");
const juce::Identifier FrozenMagnitudeBuffer ("FrozenMagnitudeBuffer");
const juce::Identifier FrozenHoldBuffer ("FrozenHoldBuffer");
const juce::Identifier FrozenRMSBuffer ("FrozenRMSBuffer");
const juce::Identifier FrozenState ("FrozenState");
const juce::Identifier ChannelCombinerMode ("ChannelCombinerMode");
const juce::Identifier Frozen ("Frozen");
const juce::Identifier FrozenTemp ("FrozenTemp");
const juce::Identifier ActivePresetName ("ActivePresetName");
const juce::Identifier ActivePresetModified ("ActivePresetModified");
const juce::Identifier SpectrumAnalyzerConfigurationResistant ("SpectrumAnalyzerConfigurationResistant");
} // namespace QxLib::SpectrumAnalyzerIds

namespace QxLib::GuiConstants
{
// ln10 is about 2.302585 and ln48000 about 10.778956; in the header's mapping x = 0 gives 10 Hz, x
// = 1 gives 48000 Hz and x = 0.5 gives √(10 × 48000) ≈ 692.8 Hz.
const double ln10 = std::log (10.0);
const double ln48000 = std::log (48000.0);
// Evaluated at load like the others: about 2.995732 for ln20 and 10.001068 for ln22050.
const double ln20 = std::log (20.0);
const double ln22050 = std::log (22050.0);
// Uses the float overload, giving about 4.328085; raising f by an octave adds ln 2 to ln f and so
// adds 3 to the product, e.g. 1 kHz and 2 kHz differ by 3.
const float threeOverLn2 = 3.0f / std::log (2.0f);
} // namespace QxLib::GuiConstants
