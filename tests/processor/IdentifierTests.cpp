/*
 * Tests the identifier constants used as keys and names in stored state trees, presets, skins and
 * the settings file. Each constant must have its exact text, and texts must be unique except one
 * name shared by two groups. Equal texts must be one pooled identifier, and near-miss spellings
 * must not match. One test has eight threads reach a call-returned identifier at the same moment
 * and checks that they all get the same object. Another checks computed logarithm constants and
 * the exact bit pattern of one single-precision value.
 */
#include "processor/GuiIdentifiers.h"
#include "processor/Identifiers.h"
#include "processor/SkinColourIdentifiers.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>

using namespace QxLib;

TEST (IdentifierConstants, FunctionLocalIdentifierIsMadeOnceUnderConcurrentFirstUse)
{
    // The threads count down a shared atomic and spin until it reaches zero, so all of them make
    // their first call to ShowPhase at nearly the same moment.
    constexpr int numThreads = 8;
    std::atomic<int> waiting { numThreads };
    // Each thread writes only its own slot, and the joins below make those writes visible to the
    // checks.
    const juce::Identifier* seen[numThreads] = {};
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([&, t]
        {
            --waiting;
            while (waiting.load() > 0)
                std::this_thread::yield();
            // The address of the returned object is recorded, so equal addresses show that a
            // single object was built.
            seen[t] = &GuiIds::ShowPhase();
        });

    for (auto& thread : threads)
        thread.join();

    for (auto* s : seen)
        EXPECT_EQ (s, seen[0]);

    // The one shared object must also carry the expected text.
    EXPECT_EQ (seen[0]->toString(), "ShowPhase");
}

// The texts are stored formats (state trees, presets, skins, the settings file): each one exactly.
TEST (IdentifierConstants, TextsAreExact)
{
    // Holds the constant's address. For constants reached through a call it is the address of the
    // object the call returns.
    struct Row { const juce::Identifier* constant; const char* text; };

    // The rows are grouped by namespace: Ids, SkinColourIds, GuiIds and SpectrumAnalyzerIds. A
    // text is not always the constant's name. The FlatDesign colours from Text through Fader_Knob
    // have two underscores after FlatDesign in their text, while Combo_Box onward have one. The
    // QLayout texts are wrapped in double underscores, so a text cannot be derived from its
    // identifier's name. Spellings in the texts are pinned exactly as shown, because stored data
    // is matched against them character by character.
    const Row rows[] = {
        { &Ids::id, "id" },
        { &Ids::displayName, "displayName" },
        { &Ids::AudioFileArrangement, "AudioFileArrangement" },
        { &Ids::Item, "Item" },
        { &Ids::TrackNumber, "TrackNumber" },
        { &Ids::SampleData, "SampleData" },
        { &Ids::NumSamples, "NumSamples" },
        { &Ids::NumChannels, "NumChannels" },
        { &Ids::Parameters, "Parameters" },
        { &Ids::FactoryPresetHash, "FactoryPresetHash" },
        { &Ids::OpenGLEnabled, "OpenGLEnabled" },
        { &Ids::openGLErrorIndicatorFlag, "openGLErrorIndicatorFlag" },
        { &Ids::activePreset, "activePreset" },
        { &Ids::topBarVisible, "topBarVisible" },
        { &Ids::bottomBarVisible, "bottomBarVisible" },
        { &Ids::leftBarVisible, "leftBarVisible" },
        { &Ids::rightBarVisible, "rightBarVisible" },
        { &Ids::PluginLocation, "PluginLocation" },
        { &Ids::QXAudioProcessorData, "QXAudioProcessorData" },
        { &Ids::activeAudioChannels, "activeAudioChannels" },
        { &Ids::activePresetModified, "activePresetModified" },
        { &Ids::AuxSendState, "AuxSendState" },
        { &Ids::AuxSendIsActive, "AuxSendIsActive" },
        { &Ids::FIRConfiguration, "FIRConfiguration" },
        { &Ids::Order, "Order" },
        { &Ids::CalcPrecision, "CalcPrecision" },
        { &Ids::WindowType, "WindowType" },
        { &Ids::Impulse, "Impulse" },
        { &Ids::ImpulseSet, "ImpulseSet" },
        { &Ids::ImpulseBank, "ImpulseBank" },
        { &Ids::SampleBufferInfoBlock, "SampleBufferInfoBlock" },
        { &Ids::ShowFullWaveForm, "ShowFullWaveForm" },
        { &Ids::PresetIndependentState(), "PresetIndependentState" },
        { &Ids::PelmoraUserImpulsesDirectory(), "PelmoraUserImpulsesDirectory" },
        { &Ids::parametersAreIDs(), "parametersAreIDs" },
        { &Ids::StateIsFresh(), "StateIsFresh" },
        { &SkinColourIds::VU_Background_Colour, "VU_Background_Colour" },
        { &SkinColourIds::Top_Background_Colour, "Top_Background_Colour" },
        { &SkinColourIds::Tabs_Left_Background_Colour, "Tabs_Left_Background_Colour" },
        { &SkinColourIds::Tabs_Right_Background_Colour, "Tabs_Right_Background_Colour" },
        { &SkinColourIds::Button_Colour, "Button_Colour" },
        { &SkinColourIds::PelmoraSkinColourGroup, "PelmoraSkinColourGroup" },
        { &SkinColourIds::ToolTipColourGroup, "ToolTipColourGroup" },
        { &SkinColourIds::Tool_Tip_Colour, "Tool_Tip_Colour" },
        { &SkinColourIds::HostColourGroup, "HostColourGroup" },
        { &SkinColourIds::Plugin_Host_Audio_Wire_Colour, "Plugin_Host_Audio_Wire_Colour" },
        { &SkinColourIds::Plugin_Host_Midi_Wire_Colour, "Plugin_Host_Midi_Wire_Colour" },
        { &SkinColourIds::SpectrumDisplayColourGroup, "SpectrumDisplayColourGroup" },
        { &SkinColourIds::Spectrum_Display_Background_Top, "Spectrum_Display_Background_Top" },
        { &SkinColourIds::Spectrum_Display_Background_Bottom, "Spectrum_Display_Background_Bottom" },
        { &SkinColourIds::Spectrum_Display_Outer_Background_Top, "Spectrum_Display_Outer_Background_Top" },
        { &SkinColourIds::Spectrum_Display_Outer_Background_Bottom, "Spectrum_Display_Outer_Background_Bottom" },
        { &SkinColourIds::Spectrum_Display_Outer_Background, "Spectrum_Display_Outer_Background" },
        { &SkinColourIds::Spectrum_Display_Lines_and_Text, "Spectrum_Display_Lines_and_Text" },
        { &SkinColourIds::Spectrum_Display_Spectrum, "Spectrum_Display_Spectrum" },
        { &SkinColourIds::Spectrum_Display_Outline_Top, "Spectrum_Display_Outline_Top" },
        { &SkinColourIds::Spectrum_Display_Outline_Bottom, "Spectrum_Display_Outline_Bottom" },
        { &SkinColourIds::Spectrum_Display_Setup_Combo_Box_Background, "Spectrum_Display_Setup_Combo_Box_Background" },
        { &SkinColourIds::Spectrum_Display_Setup_Combo_Box_Button, "Spectrum_Display_Setup_Combo_Box_Button" },
        { &SkinColourIds::Spectrum_Display_Setup_Combo_Box_Text, "Spectrum_Display_Setup_Combo_Box_Text" },
        { &SkinColourIds::Spectrum_Display_Setup_Button, "Spectrum_Display_Setup_Button" },
        { &SkinColourIds::Spectrum_Display_Setup_Button_Active, "Spectrum_Display_Setup_Button_Active" },
        { &SkinColourIds::Spectrum_Display_Setup_Button_Text, "Spectrum_Display_Setup_Button_Text" },
        { &SkinColourIds::DiagramColourGroup, "DiagramColourGroup" },
        { &SkinColourIds::Diagram_Background, "Diagram_Background" },
        { &SkinColourIds::Diagram_Coordinates, "Diagram_Coordinates" },
        { &SkinColourIds::Diagram_Lines, "Diagram_Lines" },
        { &SkinColourIds::Diagram_NegativeLines, "Diagram_NegativeLines" },
        { &SkinColourIds::Diagram_Treshold, "Diagram_Treshold" },
        { &SkinColourIds::Diagram_Outline, "Diagram_Outline" },
        { &SkinColourIds::Diagram_Labels, "Diagram_Labels" },
        { &SkinColourIds::Diagram_Marker, "Diagram_Marker" },
        { &SkinColourIds::ScrollingWaveform_DisplayGroup, "ScrollingWaveform_DisplayGroup" },
        { &SkinColourIds::Scrolling_Waveform_Background, "Scrolling_Waveform_Background" },
        { &SkinColourIds::Scrolling_Waveform_Waveform, "Scrolling_Waveform_Waveform" },
        { &SkinColourIds::Scrolling_Waveform_Waveform1, "Scrolling_Waveform_Waveform1" },
        { &SkinColourIds::Scrolling_Waveform_Waveform2, "Scrolling_Waveform_Waveform2" },
        { &SkinColourIds::Scrolling_Waveform_Waveform3, "Scrolling_Waveform_Waveform3" },
        { &SkinColourIds::Scrolling_Waveform_Waveform4, "Scrolling_Waveform_Waveform4" },
        { &SkinColourIds::Scrolling_Waveform_Outline, "Scrolling_Waveform_Outline" },
        { &SkinColourIds::Scrolling_Waveform_Labels, "Scrolling_Waveform_Labels" },
        { &SkinColourIds::Plugin_Selector_Tabulator_Background, "Plugin_Selector_Tabulator_Background" },
        { &SkinColourIds::FlatDesignColourGroup, "FlatDesignColourGroup" },
        { &SkinColourIds::FlatDesign_Text, "FlatDesign__Text" },
        { &SkinColourIds::FlatDesign_Default_Background, "FlatDesign__Default_Background" },
        { &SkinColourIds::FlatDesign_Default_Button, "FlatDesign__Default_Button" },
        { &SkinColourIds::FlatDesign_Default_Button_Text, "FlatDesign__Default_Button_Text" },
        { &SkinColourIds::FlatDesign_Default_Button_Active, "FlatDesign__Default_Button_Active" },
        { &SkinColourIds::FlatDesign_Top_Gradient_1, "FlatDesign__Top_Gradient_1" },
        { &SkinColourIds::FlatDesign_Top_Gradient_2, "FlatDesign__Top_Gradient_2" },
        { &SkinColourIds::FlatDesign_Top_Bottom_Line, "FlatDesign__Top_Bottom_Line" },
        { &SkinColourIds::FlatDesign_Surface_Top_Line, "FlatDesign__Surface_Top_Line" },
        { &SkinColourIds::FlatDesign_Surface_Gradient_1, "FlatDesign__Surface_Gradient_1" },
        { &SkinColourIds::FlatDesign_Surface_Gradient_2, "FlatDesign__Surface_Gradient_2" },
        { &SkinColourIds::FlatDesign_Surface_Gradient_3, "FlatDesign__Surface_Gradient_3" },
        { &SkinColourIds::FlatDesign_Surface_Bottom_line, "FlatDesign__Surface_Bottom_line" },
        { &SkinColourIds::FlatDesign_Bottom_TopLine, "FlatDesign__Bottom_TopLine" },
        { &SkinColourIds::FlatDesign_Bottom_Gradient_1, "FlatDesign__Bottom_Gradient_1" },
        { &SkinColourIds::FlatDesign_Bottom_Gradient_2, "FlatDesign__Bottom_Gradient_2" },
        { &SkinColourIds::FlatDesign_Surface_Text, "FlatDesign__Surface_Text" },
        { &SkinColourIds::FlatDesign_Surface_Button_1, "FlatDesign__Surface_Button_1" },
        { &SkinColourIds::FlatDesign_Surface_Button_1_Text, "FlatDesign__Surface_Button_1_Text" },
        { &SkinColourIds::FlatDesign_Surface_Button_1_Active, "FlatDesign__Surface_Button_1_Active" },
        { &SkinColourIds::FlatDesign_Surface_Button_2, "FlatDesign__Surface_Button_2" },
        { &SkinColourIds::FlatDesign_Surface_Button_2_Text, "FlatDesign__Surface_Button_2_Text" },
        { &SkinColourIds::FlatDesign_Surface_Button_2_Active, "FlatDesign__Surface_Button_2_Active" },
        { &SkinColourIds::FlatDesign_Surface_Button_3, "FlatDesign__Surface_Button_3" },
        { &SkinColourIds::FlatDesign_Surface_Button_3_Text, "FlatDesign__Surface_Button_3_Text" },
        { &SkinColourIds::FlatDesign_Surface_Button_3_Active, "FlatDesign__Surface_Button_3_Active" },
        { &SkinColourIds::FlatDesign_Top_Button, "FlatDesign__Top_Button" },
        { &SkinColourIds::FlatDesign_Top_Button_Text, "FlatDesign__Top_Button_Text" },
        { &SkinColourIds::FlatDesign_Top_Button_Active, "FlatDesign__Top_Button_Active" },
        { &SkinColourIds::FlatDesign_Bottom_Button, "FlatDesign__Bottom_Button" },
        { &SkinColourIds::FlatDesign_Bottom_Button_Text, "FlatDesign__Bottom_Button_Text" },
        { &SkinColourIds::FlatDesign_Bottom_Button_Active, "FlatDesign__Bottom_Button_Active" },
        { &SkinColourIds::FlatDesign_Foldable_Panel_Gradient_1, "FlatDesign__Foldable_Panel_Gradient_1" },
        { &SkinColourIds::FlatDesign_Foldable_Panel_Gradient_2, "FlatDesign__Foldable_Panel_Gradient_2" },
        { &SkinColourIds::FlatDesign_Foldable_Panel_Text, "FlatDesign__Foldable_Panel_Text" },
        { &SkinColourIds::FlatDesign_Foldable_Panel_Selection, "FlatDesign__Foldable_Panel_Selection" },
        { &SkinColourIds::FlatDesign_Foldable_Panel_Selection_Text, "FlatDesign__Foldable_Panel_Selection_Text" },
        { &SkinColourIds::FlatDesign_Foldable_Panel_Selection_Active, "FlatDesign__Foldable_Panel_Selection_Active" },
        { &SkinColourIds::FlatDesign_Slider, "FlatDesign__Slider" },
        { &SkinColourIds::FlatDesign_Slider_Indicator, "FlatDesign__Slider_Indicator" },
        { &SkinColourIds::FlatDesign_Slider_Marker, "FlatDesign__Slider_Marker" },
        { &SkinColourIds::FlatDesign_Fader_Gradient_1, "FlatDesign__Fader_Gradient_1" },
        { &SkinColourIds::FlatDesign_Fader_Gradient_2, "FlatDesign__Fader_Gradient_2" },
        { &SkinColourIds::FlatDesign_Fader_Gradient_3, "FlatDesign__Fader_Gradient_3" },
        { &SkinColourIds::FlatDesign_Fader_Outline, "FlatDesign__Fader_Outline" },
        { &SkinColourIds::FlatDesign_Fader_Spike, "FlatDesign__Fader_Spike" },
        { &SkinColourIds::FlatDesign_Fader_Marker, "FlatDesign__Fader_Marker" },
        { &SkinColourIds::FlatDesign_Fader_Ripple, "FlatDesign__Fader_Ripple" },
        { &SkinColourIds::FlatDesign_Fader_Knob, "FlatDesign__Fader_Knob" },
        { &SkinColourIds::FlatDesign_Combo_Box_Background, "FlatDesign_Combo_Box_Background" },
        { &SkinColourIds::FlatDesign_Combo_Box_Button, "FlatDesign_Combo_Box_Button" },
        { &SkinColourIds::FlatDesign_Combo_Box_Text, "FlatDesign_Combo_Box_Text" },
        { &SkinColourIds::FlatDesign_Combo_Box_Outline, "FlatDesign_Combo_Box_Outline" },
        { &SkinColourIds::FlatDesign_Floating_Panel_Text, "FlatDesign_Floating_Panel_Text" },
        { &SkinColourIds::FlatDesign_Floating_Panel_Slider, "FlatDesign_Floating_Panel_Slider" },
        { &SkinColourIds::FlatDesign_Floating_Panel_Button, "FlatDesign_Floating_Panel_Button" },
        { &SkinColourIds::FlatDesign_Floating_Panel_Button_Text, "FlatDesign_Floating_Panel_Button_Text" },
        { &SkinColourIds::FlatDesign_Floating_Panel_Button_Active, "FlatDesign_Floating_Panel_Button_Active" },
        { &SkinColourIds::FlatDesign_File_Tree_Text, "FlatDesign_File_Tree_Text" },
        { &SkinColourIds::FlatDesign_File_Tree_Lines, "FlatDesign_File_Tree_Lines" },
        { &SkinColourIds::FlatDesign_Level_Meter_Outline, "FlatDesign_Level_Meter_Outline" },
        { &SkinColourIds::FlatDesign_Level_Meter_Green, "FlatDesign_Level_Meter_Green" },
        { &SkinColourIds::FlatDesign_Level_Meter_Yellow, "FlatDesign_Level_Meter_Yellow" },
        { &SkinColourIds::FlatDesign_Level_Meter_Red, "FlatDesign_Level_Meter_Red" },
        { &SkinColourIds::FlatDesign_Level_Meter_Background, "FlatDesign_Level_Meter_Background" },
        { &SkinColourIds::FlatDesign_Parameter_1, "FlatDesign_Parameter_1" },
        { &SkinColourIds::FlatDesign_Parameter_2, "FlatDesign_Parameter_2" },
        { &SkinColourIds::FlatDesign_Parameter_3, "FlatDesign_Parameter_3" },
        { &GuiIds::AudioFileTree, "AudioFileTree" },
        { &GuiIds::CurrentRoot, "CurrentRoot" },
        { &GuiIds::TabbedButtonBarInactiveColour, "TabbedButtonBarInactiveColour" },
        { &GuiIds::DrawToggleButtonCentredTick, "DrawToggleButtonCentredTick" },
        { &GuiIds::QLayout_Group, "__QLayout_Group__" },
        { &GuiIds::QLayout_Shrinkable, "__QLayout_Shrinkable__" },
        { &GuiIds::QLayout_BorderRight, "__QLayout_BorderRight__" },
        { &GuiIds::QLayout_BorderBottom, "__QLayout_BorderBottom__" },
        { &GuiIds::QLayout_BorderLeft, "__QLayout_BorderLeft__" },
        { &GuiIds::QLayout_BorderTop, "__QLayout_BorderTop__" },
        { &GuiIds::QLayout_Height, "__QLayout_Height__" },
        { &GuiIds::QLayout_Width, "__QLayout_Width__" },
        { &GuiIds::QLayout_Justification, "__QLayout_Justification__" },
        { &GuiIds::StretchableLayoutManagerState, "StretchableLayoutManagerState" },
        { &GuiIds::Item, "Item" },
        { &GuiIds::position, "position" },
        { &GuiIds::DbRangeIdFrom, "DbRangeIdFrom" },
        { &GuiIds::DbRangeIdTo, "DbRangeIdTo" },
        { &GuiIds::SinusWeightedId, "SinusWeightedId" },
        { &GuiIds::GuiHeight(), "GuiHeight" },
        { &GuiIds::GuiWidth(), "GuiWidth" },
        { &GuiIds::Logarithmic(), "Logarithmic" },
        { &GuiIds::ShowSingleChannel(), "ShowSingleChannel" },
        { &GuiIds::LogResolution(), "LogResolution" },
        { &GuiIds::LinearSpace(), "LinearSpace" },
        { &GuiIds::ZoomStartPosition(), "ZoomStartPosition" },
        { &GuiIds::ZoomEndPosition(), "ZoomEndPosition" },
        { &GuiIds::FontSize(), "FontSize" },
        { &GuiIds::ShowSlider(), "ShowSlider" },
        { &GuiIds::ShowPhase(), "ShowPhase" },
        { &SpectrumAnalyzerIds::SpectrumAnalyzerConfiguration, "SpectrumAnalyzerConfiguration" },
        { &SpectrumAnalyzerIds::NumInputChannels, "NumInputChannels" },
        { &SpectrumAnalyzerIds::WhichInputChannelsToUse, "WhichInputChannelsToUse" },
        { &SpectrumAnalyzerIds::IsMidOrSideProcessing, "IsMidOrSideProcessing" },
        { &SpectrumAnalyzerIds::CorrespondingMidOrSideChannelID, "CorrespondingMidOrSideChannelID" },
        { &SpectrumAnalyzerIds::AttackSpeed, "AttackSpeed" },
        { &SpectrumAnalyzerIds::ReleaseSpeed, "ReleaseSpeed" },
        { &SpectrumAnalyzerIds::HoldOn, "HoldOn" },
        { &SpectrumAnalyzerIds::HoldSpeed, "HoldSpeed" },
        { &SpectrumAnalyzerIds::HoldTime, "HoldTime" },
        { &SpectrumAnalyzerIds::RMSOn, "RMSOn" },
        { &SpectrumAnalyzerIds::RMSIntegration, "RMSIntegration" },
        { &SpectrumAnalyzerIds::RMSSinusWeighted, "RMSSinusWeighted" },
        { &SpectrumAnalyzerIds::AnalzerMode, "AnalzerMode" },
        { &SpectrumAnalyzerIds::FFTWindow, "FFTWindow" },
        { &SpectrumAnalyzerIds::BandsPerOctave, "BandsPerOctave" },
        { &SpectrumAnalyzerIds::BandWidth, "BandWidth" },
        { &SpectrumAnalyzerIds::FilterSteepness, "FilterSteepness" },
        { &SpectrumAnalyzerIds::DefaultFFTSizePowerOfTwo, "DefaultFFTSizePowerOfTwo" },
        { &SpectrumAnalyzerIds::FFTSizePowerOfTwo, "FFTSizePowerOfTwo" },
        { &SpectrumAnalyzerIds::TimeBufferDivisor, "TimeBufferDivisor" },
        { &SpectrumAnalyzerIds::ShowPinkNoiseAsFlatFrequencyResponse, "ShowPinkNoiseAsFlatFrequencyResponse" },
        { &SpectrumAnalyzerIds::FrequencyResponseCompensationPerOctave, "FrequencyResponseCompensationPerOctave" },
        { &SpectrumAnalyzerIds::DefaultTimeBufferInMS, "DefaultTimeBufferInMS" },
        { &SpectrumAnalyzerIds::TimeBufferInMS, "TimeBufferInMS" },
        { &SpectrumAnalyzerIds::IsTimeBufferDefinedInMS, "IsTimeBufferDefinedInMS" },
        { &SpectrumAnalyzerIds::MinimunPitchDistancesInHalftonesOfDetectedFrequencies, "MinimunPitchDistancesInHalftonesOfDetectedFrequencies" },
        { &SpectrumAnalyzerIds::NumberOfPeakFrequenciesToDetect, "NumberOfPeakFrequenciesToDetect" },
        { &SpectrumAnalyzerIds::Smoothing, "Smoothing" },
        { &SpectrumAnalyzerIds::SmoothingAvg, "SmoothingAvg" },
        { &SpectrumAnalyzerIds::FrequencyPeakHold, "FrequencyPeakHold" },
        { &SpectrumAnalyzerIds::DisplayMinDb, "DisplayMinDb" },
        { &SpectrumAnalyzerIds::DisplayMaxDb, "DisplayMaxDb" },
        { &SpectrumAnalyzerIds::AutoAdjustMinMaxDbID, "AutoAdjustMinMaxDbID" },
        { &SpectrumAnalyzerIds::DefaultBrightness, "DefaultBrightness" },
        { &SpectrumAnalyzerIds::Brightness, "Brightness" },
        { &SpectrumAnalyzerIds::ShowContour, "ShowContour" },
        { &SpectrumAnalyzerIds::MixColours, "MixColours" },
        { &SpectrumAnalyzerIds::ThreeDEffectID, "ThreeDEffectID" },
        { &SpectrumAnalyzerIds::ShineTrough, "ShineTrough" },
        { &SpectrumAnalyzerIds::ShowStatisticalData, "ShowStatisticalData" },
        { &SpectrumAnalyzerIds::ChannelColourArray, "ChannelColourArray" },
        { &SpectrumAnalyzerIds::FrozenMagnitudeBuffer, "FrozenMagnitudeBuffer" },
        { &SpectrumAnalyzerIds::FrozenHoldBuffer, "FrozenHoldBuffer" },
        { &SpectrumAnalyzerIds::FrozenRMSBuffer, "FrozenRMSBuffer" },
        { &SpectrumAnalyzerIds::FrozenState, "FrozenState" },
        { &SpectrumAnalyzerIds::ChannelCombinerMode, "ChannelCombinerMode" },
        { &SpectrumAnalyzerIds::Frozen, "Frozen" },
        { &SpectrumAnalyzerIds::FrozenTemp, "FrozenTemp" },
        { &SpectrumAnalyzerIds::ActivePresetName, "ActivePresetName" },
        { &SpectrumAnalyzerIds::ActivePresetModified, "ActivePresetModified" },
        { &SpectrumAnalyzerIds::SpectrumAnalyzerConfigurationResistant, "SpectrumAnalyzerConfigurationResistant" },
    };

    // Collects the texts without repeats, so the count below shows how many distinct texts the
    // table has.
    std::set<juce::String> texts;

    for (auto& row : rows)
    {
        // A constant must print its exact text and compare equal to an Identifier built from that
        // text, which is how a key read from stored data finds the constant.
        EXPECT_EQ (row.constant->toString(), juce::String (row.text));
        EXPECT_TRUE (*row.constant == juce::Identifier (row.text)) << row.text;
        // A new row whose text is already listed adds nothing to the set, so any duplicate other
        // than Item makes the count below come out short.
        texts.insert (row.text);
    }

    // Every text is listed once, except "Item", which two groups share.
    EXPECT_EQ (texts.size(), std::size (rows) - 1);
}

TEST (IdentifierConstants, SameTextIsSameIdentifierAndComparisonIsExact)
{
    // Ids::Item and GuiIds::Item are separate constants with the same text. They compare equal and
    // share one character buffer in JUCE's string pool.
    EXPECT_TRUE (Ids::Item == GuiIds::Item);
    EXPECT_EQ (Ids::Item.getCharPointer().getAddress(), GuiIds::Item.getCharPointer().getAddress()) << "one pooled text";

    juce::ValueTree tree ("T");
    // A property written under one constant is found under the other, so the two are
    // interchangeable as tree keys.
    tree.setProperty (Ids::Item, 5, nullptr);
    EXPECT_EQ ((int) tree[GuiIds::Item], 5);

    // A stored colour name that differs in case or in the number of underscores names no colour.
    for (auto* text : { "FlatDesign_Text", "flatdesign__text", "FlatDesign___Text", "Diagram_Threshold", "FlatDesign__Surface_Bottom_Line" })
    {
        // Each stored text differs from one of the constants only in letter case, underscore count
        // or spelling, and none of them may compare equal to any of the three.
        const juce::Identifier stored (text);
        EXPECT_FALSE (stored == SkinColourIds::FlatDesign_Text) << text;
        EXPECT_FALSE (stored == SkinColourIds::Diagram_Treshold) << text;
        EXPECT_FALSE (stored == SkinColourIds::FlatDesign_Surface_Bottom_line) << text;
    }

    // These two texts differ only in the case of their first letter, so they are distinct keys.
    EXPECT_FALSE (Ids::activePresetModified == SpectrumAnalyzerIds::ActivePresetModified);
}

TEST (GuiConstants, LogarithmsAreComputedAtLoad)
{
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so these lines check the values and
    // not their exact bits.
    EXPECT_DOUBLE_EQ (GuiConstants::ln10, 2.302585092994046);
    EXPECT_DOUBLE_EQ (GuiConstants::ln48000, 10.778956289890028);
    EXPECT_DOUBLE_EQ (GuiConstants::ln20, 2.995732273553991);
    EXPECT_DOUBLE_EQ (GuiConstants::ln22050, 10.001067880874992);

    // memcpy copies the four raw bytes of the constant into an integer, reading its bit pattern
    // without a pointer cast. Comparing the bits pins the exact rounding, which a tolerance check
    // would not.
    std::uint32_t bits = 0;
    std::memcpy (&bits, &GuiConstants::threeOverLn2, sizeof (bits));
    EXPECT_EQ (bits, 0x408a7facu) << "3 / ln 2 computed in single precision";
}
