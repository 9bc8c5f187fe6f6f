// Identifier constants of the skin colours and of their colour groups. The skin colour store
// registers each colour under its group, widgets look colours up by them, and stored skins name each
// colour by its text, so every text is kept exactly as it was first written (misspellings and the
// doubled underscores of the first flat design colours included).
// A constant is named by its text; where the text is not a usable C++ name (leading or doubled
// underscores) the outer underscores are dropped and doubled ones folded: "__QLayout_Group__" is
// QLayout_Group, "FlatDesign__Text" is FlatDesign_Text. The texts are stored formats: never change one.
// The constants are made when the module loads; do not read them from other files' static
// initialisers.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib::SkinColourIds
{
// Each constant is only declared here, so every file that includes this header shares one object
// per name. Identifiers compare as whole, case-sensitive names, so a look-up matches only the
// exact text the constant was made from.
extern const juce::Identifier VU_Background_Colour;
extern const juce::Identifier Top_Background_Colour;
extern const juce::Identifier Tabs_Left_Background_Colour;
extern const juce::Identifier Tabs_Right_Background_Colour;
extern const juce::Identifier Button_Colour;
// Group constants and colour constants share the one juce::Identifier type, so nothing in the type
// stops a colour from being passed where a group is expected, or the other way round.
extern const juce::Identifier PelmoraSkinColourGroup;
extern const juce::Identifier ToolTipColourGroup;
// The underscores in this text make it a different key from the group constant above. The two are
// never interchangeable.
extern const juce::Identifier Tool_Tip_Colour;
extern const juce::Identifier HostColourGroup;
extern const juce::Identifier Plugin_Host_Audio_Wire_Colour;
// "Midi" is mixed case in the stored text. Since comparison is case-sensitive, writing "MIDI" in a
// skin would name a different, unknown colour.
extern const juce::Identifier Plugin_Host_Midi_Wire_Colour;
extern const juce::Identifier SpectrumDisplayColourGroup;
extern const juce::Identifier Spectrum_Display_Background_Top;
extern const juce::Identifier Spectrum_Display_Background_Bottom;
extern const juce::Identifier Spectrum_Display_Outer_Background_Top;
extern const juce::Identifier Spectrum_Display_Outer_Background_Bottom;
// This is a third key beside the Outer _Top and _Bottom pair. Identifiers are compared whole, so
// none of the three matches another by prefix.
extern const juce::Identifier Spectrum_Display_Outer_Background;
// The lowercase "and" is part of the stored text and must stay as written.
extern const juce::Identifier Spectrum_Display_Lines_and_Text;
extern const juce::Identifier Spectrum_Display_Spectrum;
extern const juce::Identifier Spectrum_Display_Outline_Top;
extern const juce::Identifier Spectrum_Display_Outline_Bottom;
extern const juce::Identifier Spectrum_Display_Setup_Combo_Box_Background;
extern const juce::Identifier Spectrum_Display_Setup_Combo_Box_Button;
extern const juce::Identifier Spectrum_Display_Setup_Combo_Box_Text;
extern const juce::Identifier Spectrum_Display_Setup_Button;
extern const juce::Identifier Spectrum_Display_Setup_Button_Active;
extern const juce::Identifier Spectrum_Display_Setup_Button_Text;
extern const juce::Identifier DiagramColourGroup;
extern const juce::Identifier Diagram_Background;
extern const juce::Identifier Diagram_Coordinates;
extern const juce::Identifier Diagram_Lines;
extern const juce::Identifier Diagram_NegativeLines;
// "Treshold" is the stored spelling. Correcting it would stop the matching entry in every existing
// skin from being found.
extern const juce::Identifier Diagram_Treshold;
extern const juce::Identifier Diagram_Outline;
extern const juce::Identifier Diagram_Labels;
extern const juce::Identifier Diagram_Marker;
// This group's name lacks the "Colour" of the other groups, but it is used as a group key all the
// same, and its text is fixed.
extern const juce::Identifier ScrollingWaveform_DisplayGroup;
extern const juce::Identifier Scrolling_Waveform_Background;
// Waveform and Waveform1 to Waveform4 are five separate keys. The unnumbered one is not an alias
// of any numbered one.
extern const juce::Identifier Scrolling_Waveform_Waveform;
extern const juce::Identifier Scrolling_Waveform_Waveform1;
extern const juce::Identifier Scrolling_Waveform_Waveform2;
extern const juce::Identifier Scrolling_Waveform_Waveform3;
extern const juce::Identifier Scrolling_Waveform_Waveform4;
extern const juce::Identifier Scrolling_Waveform_Outline;
extern const juce::Identifier Scrolling_Waveform_Labels;
extern const juce::Identifier Plugin_Selector_Tabulator_Background;
extern const juce::Identifier FlatDesignColourGroup;
// When writing a skin by hand, use the constant's text, not its C++ name. For the early flat
// design keys the two differ by the folded underscores.
extern const juce::Identifier FlatDesign_Text;
extern const juce::Identifier FlatDesign_Default_Background;
extern const juce::Identifier FlatDesign_Default_Button;
extern const juce::Identifier FlatDesign_Default_Button_Text;
extern const juce::Identifier FlatDesign_Default_Button_Active;
extern const juce::Identifier FlatDesign_Top_Gradient_1;
extern const juce::Identifier FlatDesign_Top_Gradient_2;
extern const juce::Identifier FlatDesign_Top_Bottom_Line;
extern const juce::Identifier FlatDesign_Surface_Top_Line;
extern const juce::Identifier FlatDesign_Surface_Gradient_1;
extern const juce::Identifier FlatDesign_Surface_Gradient_2;
extern const juce::Identifier FlatDesign_Surface_Gradient_3;
// The lowercase "line" here differs from "Line" in FlatDesign_Top_Bottom_Line. Case is part of
// each key, so neither spelling can be normalised.
extern const juce::Identifier FlatDesign_Surface_Bottom_line;
// Bottom_TopLine and Top_Bottom_Line are separate keys despite their similar words.
extern const juce::Identifier FlatDesign_Bottom_TopLine;
extern const juce::Identifier FlatDesign_Bottom_Gradient_1;
extern const juce::Identifier FlatDesign_Bottom_Gradient_2;
extern const juce::Identifier FlatDesign_Surface_Text;
// Buttons come in triples of a base key, a _Text key and an _Active key, as do the Default, Top,
// Bottom, Floating_Panel and Foldable_Panel_Selection groups. A widget that reads one key of a
// triple does not thereby get the others.
extern const juce::Identifier FlatDesign_Surface_Button_1;
extern const juce::Identifier FlatDesign_Surface_Button_1_Text;
extern const juce::Identifier FlatDesign_Surface_Button_1_Active;
extern const juce::Identifier FlatDesign_Surface_Button_2;
extern const juce::Identifier FlatDesign_Surface_Button_2_Text;
extern const juce::Identifier FlatDesign_Surface_Button_2_Active;
extern const juce::Identifier FlatDesign_Surface_Button_3;
extern const juce::Identifier FlatDesign_Surface_Button_3_Text;
extern const juce::Identifier FlatDesign_Surface_Button_3_Active;
extern const juce::Identifier FlatDesign_Top_Button;
extern const juce::Identifier FlatDesign_Top_Button_Text;
extern const juce::Identifier FlatDesign_Top_Button_Active;
extern const juce::Identifier FlatDesign_Bottom_Button;
extern const juce::Identifier FlatDesign_Bottom_Button_Text;
extern const juce::Identifier FlatDesign_Bottom_Button_Active;
extern const juce::Identifier FlatDesign_Foldable_Panel_Gradient_1;
extern const juce::Identifier FlatDesign_Foldable_Panel_Gradient_2;
extern const juce::Identifier FlatDesign_Foldable_Panel_Text;
extern const juce::Identifier FlatDesign_Foldable_Panel_Selection;
extern const juce::Identifier FlatDesign_Foldable_Panel_Selection_Text;
extern const juce::Identifier FlatDesign_Foldable_Panel_Selection_Active;
extern const juce::Identifier FlatDesign_Slider;
extern const juce::Identifier FlatDesign_Slider_Indicator;
extern const juce::Identifier FlatDesign_Slider_Marker;
// The numbered gradient keys are independent entries. Their numbers are part of the text and imply
// no order that any code shown here relies on.
extern const juce::Identifier FlatDesign_Fader_Gradient_1;
extern const juce::Identifier FlatDesign_Fader_Gradient_2;
extern const juce::Identifier FlatDesign_Fader_Gradient_3;
extern const juce::Identifier FlatDesign_Fader_Outline;
extern const juce::Identifier FlatDesign_Fader_Spike;
extern const juce::Identifier FlatDesign_Fader_Marker;
extern const juce::Identifier FlatDesign_Fader_Ripple;
extern const juce::Identifier FlatDesign_Fader_Knob;
extern const juce::Identifier FlatDesign_Combo_Box_Background;
extern const juce::Identifier FlatDesign_Combo_Box_Button;
extern const juce::Identifier FlatDesign_Combo_Box_Text;
extern const juce::Identifier FlatDesign_Combo_Box_Outline;
extern const juce::Identifier FlatDesign_Floating_Panel_Text;
extern const juce::Identifier FlatDesign_Floating_Panel_Slider;
extern const juce::Identifier FlatDesign_Floating_Panel_Button;
extern const juce::Identifier FlatDesign_Floating_Panel_Button_Text;
extern const juce::Identifier FlatDesign_Floating_Panel_Button_Active;
extern const juce::Identifier FlatDesign_File_Tree_Text;
extern const juce::Identifier FlatDesign_File_Tree_Lines;
extern const juce::Identifier FlatDesign_Level_Meter_Outline;
extern const juce::Identifier FlatDesign_Level_Meter_Green;
extern const juce::Identifier FlatDesign_Level_Meter_Yellow;
extern const juce::Identifier FlatDesign_Level_Meter_Red;
extern const juce::Identifier FlatDesign_Level_Meter_Background;
// Parameter keys run from 1 to 3. Adding a fourth means a new constant with its own text, and a
// skin stored before then does not name it.
extern const juce::Identifier FlatDesign_Parameter_1;
extern const juce::Identifier FlatDesign_Parameter_2;
extern const juce::Identifier FlatDesign_Parameter_3;
} // namespace QxLib::SkinColourIds
