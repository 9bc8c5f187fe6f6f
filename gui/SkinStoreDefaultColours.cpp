// The colours that the skin colour store registers when it is created: the tool-tip, host,
// flat-design, spectrum-display, diagram and scrolling-waveform groups with their defaults.
// The order is the order of the store's entries, of stored skins and of the skin editor's list.
#include "gui/SkinStoreInternal.h"

#include "processor/SkinColourIdentifiers.h"

namespace QxLib::SkinDb
{
namespace
{
using namespace QxLib::SkinColourIds;

// One row of the default table: the colour's identifier, its group and its packed default. The
// identifiers are held by address, so each row is only pointers and a number and the whole array
// can be filled at compile time without copying any juce::Identifier. The identifier objects are
// read only when registerGroup dereferences them.
struct DefaultColour
{
    // Points at an identifier object from SkinColourIds, which must still exist whenever the store
    // registers colours.
    const juce::Identifier* id;
    // Compared by value in registerGroup, so a row joins a group by the identifier it points to,
    // not by the address.
    const juce::Identifier* group;
    // Packed as 0xAARRGGBB, the form juce::Colour's uint32 constructor reads, with alpha in the
    // top byte; it becomes the entry's default, never its current colour.
    juce::uint32 argb;
};

// The rows of one group stand together, and the groups appear in the same order as the
// registerGroup calls in registerDefaultColours. The store's entries are created by registerColour
// in call order and appended at the end, so they come out in exactly the order of this table.
// Inserting a row therefore shifts every later colour in stored skins and in the skin editor's
// list. An identifier listed twice would keep the position of its first row but take the default
// and group of the last row registered.
const DefaultColour defaultColours[] = {
    // ToolTipColourGroup
    { &Tool_Tip_Colour, &ToolTipColourGroup, 0xff008000 },
    // HostColourGroup
    { &Plugin_Host_Audio_Wire_Colour, &HostColourGroup, 0xffffa500 },
    { &Plugin_Host_Midi_Wire_Colour, &HostColourGroup, 0xff87cefa },
    // FlatDesignColourGroup
    { &FlatDesign_Text, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_Default_Background, &FlatDesignColourGroup, 0xffffffff },
    { &FlatDesign_Default_Button, &FlatDesignColourGroup, 0xffd4d4d4 },
    { &FlatDesign_Default_Button_Text, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_Default_Button_Active, &FlatDesignColourGroup, 0xffffffff },
    { &FlatDesign_Top_Gradient_1, &FlatDesignColourGroup, 0xff2c7eba },
    { &FlatDesign_Top_Gradient_2, &FlatDesignColourGroup, 0xff8095e5 },
    { &FlatDesign_Top_Bottom_Line, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_Surface_Top_Line, &FlatDesignColourGroup, 0xffffffff },
    { &FlatDesign_Surface_Gradient_1, &FlatDesignColourGroup, 0xffdedede },
    { &FlatDesign_Surface_Gradient_2, &FlatDesignColourGroup, 0xfff6f6f6 },
    { &FlatDesign_Surface_Gradient_3, &FlatDesignColourGroup, 0xffebebeb },
    { &FlatDesign_Surface_Bottom_line, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_Bottom_TopLine, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_Bottom_Gradient_1, &FlatDesignColourGroup, 0xff2c7eba },
    { &FlatDesign_Bottom_Gradient_2, &FlatDesignColourGroup, 0xff2c7eba },
    { &FlatDesign_Surface_Text, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_Surface_Button_1, &FlatDesignColourGroup, 0xffd4d4d4 },
    { &FlatDesign_Surface_Button_1_Text, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_Surface_Button_1_Active, &FlatDesignColourGroup, 0xffffffff },
    { &FlatDesign_Surface_Button_2, &FlatDesignColourGroup, 0xffbfbfbf },
    { &FlatDesign_Surface_Button_2_Text, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_Surface_Button_2_Active, &FlatDesignColourGroup, 0xffffffff },
    { &FlatDesign_Surface_Button_3, &FlatDesignColourGroup, 0xffd9d9d9 },
    { &FlatDesign_Surface_Button_3_Text, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_Surface_Button_3_Active, &FlatDesignColourGroup, 0xffffffff },
    { &FlatDesign_Bottom_Button, &FlatDesignColourGroup, 0xfff2f2f2 },
    { &FlatDesign_Bottom_Button_Text, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_Bottom_Button_Active, &FlatDesignColourGroup, 0xffffffff },
    { &FlatDesign_Top_Button, &FlatDesignColourGroup, 0xfff2f2f2 },
    { &FlatDesign_Top_Button_Text, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_Top_Button_Active, &FlatDesignColourGroup, 0xffa6a6a6 },
    { &FlatDesign_Foldable_Panel_Gradient_1, &FlatDesignColourGroup, 0xffdedede },
    { &FlatDesign_Foldable_Panel_Gradient_2, &FlatDesignColourGroup, 0xfff6f6f6 },
    { &FlatDesign_Foldable_Panel_Text, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_Foldable_Panel_Selection, &FlatDesignColourGroup, 0xff0000ff },
    { &FlatDesign_Foldable_Panel_Selection_Text, &FlatDesignColourGroup, 0xffffffff },
    { &FlatDesign_Foldable_Panel_Selection_Active, &FlatDesignColourGroup, 0xffff0000 },
    { &FlatDesign_Slider, &FlatDesignColourGroup, 0xffffffff },
    { &FlatDesign_Slider_Indicator, &FlatDesignColourGroup, 0x80000000 },
    { &FlatDesign_Slider_Marker, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_Fader_Gradient_1, &FlatDesignColourGroup, 0xffb9b9b9 },
    { &FlatDesign_Fader_Gradient_2, &FlatDesignColourGroup, 0xffffffff },
    { &FlatDesign_Fader_Gradient_3, &FlatDesignColourGroup, 0xff848484 },
    { &FlatDesign_Fader_Outline, &FlatDesignColourGroup, 0x80808080 },
    { &FlatDesign_Fader_Spike, &FlatDesignColourGroup, 0x80000000 },
    { &FlatDesign_Fader_Marker, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_Fader_Ripple, &FlatDesignColourGroup, 0xff808080 },
    { &FlatDesign_Fader_Knob, &FlatDesignColourGroup, 0xffd3d3d3 },
    { &FlatDesign_Combo_Box_Background, &FlatDesignColourGroup, 0xffd3d3d3 },
    { &FlatDesign_Combo_Box_Button, &FlatDesignColourGroup, 0xffadd8e6 },
    { &FlatDesign_Combo_Box_Outline, &FlatDesignColourGroup, 0xff0000ff },
    { &FlatDesign_Combo_Box_Text, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_Floating_Panel_Text, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_Floating_Panel_Slider, &FlatDesignColourGroup, 0xff808080 },
    { &FlatDesign_Floating_Panel_Button, &FlatDesignColourGroup, 0xffffffff },
    { &FlatDesign_Floating_Panel_Button_Text, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_Floating_Panel_Button_Active, &FlatDesignColourGroup, 0xffadd8e6 },
    { &FlatDesign_File_Tree_Text, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_File_Tree_Lines, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_Level_Meter_Outline, &FlatDesignColourGroup, 0x00000000 },
    { &FlatDesign_Level_Meter_Green, &FlatDesignColourGroup, 0xff32cd32 },
    { &FlatDesign_Level_Meter_Yellow, &FlatDesignColourGroup, 0xffffff00 },
    { &FlatDesign_Level_Meter_Red, &FlatDesignColourGroup, 0xffff0000 },
    { &FlatDesign_Level_Meter_Background, &FlatDesignColourGroup, 0xff000000 },
    { &FlatDesign_Parameter_1, &FlatDesignColourGroup, 0xffff0000 },
    { &FlatDesign_Parameter_2, &FlatDesignColourGroup, 0xffffff00 },
    { &FlatDesign_Parameter_3, &FlatDesignColourGroup, 0xff008000 },
    // SpectrumDisplayColourGroup
    { &Spectrum_Display_Background_Top, &SpectrumDisplayColourGroup, 0xffffffff },
    { &Spectrum_Display_Background_Bottom, &SpectrumDisplayColourGroup, 0xffffffff },
    { &Spectrum_Display_Outer_Background_Top, &SpectrumDisplayColourGroup, 0xffffffff },
    { &Spectrum_Display_Outer_Background_Bottom, &SpectrumDisplayColourGroup, 0xffffffff },
    { &Spectrum_Display_Outer_Background, &SpectrumDisplayColourGroup, 0xffffffff },
    { &Spectrum_Display_Lines_and_Text, &SpectrumDisplayColourGroup, 0xff000000 },
    { &Spectrum_Display_Spectrum, &SpectrumDisplayColourGroup, 0xff808080 },
    { &Spectrum_Display_Outline_Top, &SpectrumDisplayColourGroup, 0xff000000 },
    { &Spectrum_Display_Outline_Bottom, &SpectrumDisplayColourGroup, 0xff000000 },
    { &Spectrum_Display_Setup_Combo_Box_Background, &SpectrumDisplayColourGroup, 0xffd3d3d3 },
    { &Spectrum_Display_Setup_Combo_Box_Button, &SpectrumDisplayColourGroup, 0xff808080 },
    { &Spectrum_Display_Setup_Combo_Box_Text, &SpectrumDisplayColourGroup, 0xff000000 },
    { &Spectrum_Display_Setup_Button, &SpectrumDisplayColourGroup, 0xffd3d3d3 },
    { &Spectrum_Display_Setup_Button_Active, &SpectrumDisplayColourGroup, 0xff808080 },
    { &Spectrum_Display_Setup_Button_Text, &SpectrumDisplayColourGroup, 0xffffffff },
    // DiagramColourGroup
    { &Diagram_Background, &DiagramColourGroup, 0xffffffff },
    { &Diagram_Lines, &DiagramColourGroup, 0xff000000 },
    { &Diagram_Coordinates, &DiagramColourGroup, 0xff000000 },
    { &Diagram_NegativeLines, &DiagramColourGroup, 0xffff0000 },
    { &Diagram_Treshold, &DiagramColourGroup, 0xffff0000 },
    { &Diagram_Outline, &DiagramColourGroup, 0xff000000 },
    { &Diagram_Labels, &DiagramColourGroup, 0xff000000 },
    { &Diagram_Marker, &DiagramColourGroup, 0xffff0000 },
    // ScrollingWaveform_DisplayGroup
    { &Scrolling_Waveform_Background, &ScrollingWaveform_DisplayGroup, 0xffffffff },
    { &Scrolling_Waveform_Waveform, &ScrollingWaveform_DisplayGroup, 0xff32cd32 },
    { &Scrolling_Waveform_Waveform1, &ScrollingWaveform_DisplayGroup, 0xffadd8e6 },
    { &Scrolling_Waveform_Waveform2, &ScrollingWaveform_DisplayGroup, 0xffff0000 },
    { &Scrolling_Waveform_Waveform3, &ScrollingWaveform_DisplayGroup, 0xff32cd32 },
    { &Scrolling_Waveform_Waveform4, &ScrollingWaveform_DisplayGroup, 0xffffa500 },
    { &Scrolling_Waveform_Outline, &ScrollingWaveform_DisplayGroup, 0xff000000 },
    { &Scrolling_Waveform_Labels, &ScrollingWaveform_DisplayGroup, 0xff000000 },};
} // namespace

// Scans the whole table for each group, so registering all groups costs the table length times the
// number of groups. Each row whose group matches goes through registerColour: a new identifier is
// appended, and a known one only has its default and group updated when they differ, while its
// current colour is never touched. A second call for the same group therefore changes nothing and
// sends nothing, and a group without rows registers nothing.
void SkinStoreInternal::registerGroup (const juce::Identifier& group)
{
    // A fresh entry starts in group "none", so its first registration always differs and notifies.
    // The constructor thus notifies once per colour, each call restarting the repaint timer, while
    // the change broadcasters coalesce the posted messages.
    for (const auto& c : defaultColours)
        if (*c.group == group)
            registerColour (*c.id, group, juce::Colour (c.argb));
}

// Runs from the constructor before any colour binding exists, so the per-colour notifications
// re-apply nothing to the look-and-feel. Its call order sets the order of the groups among the
// store's entries.
void SkinStoreInternal::registerDefaultColours()
{
    registerGroup (ToolTipColourGroup);
    registerGroup (HostColourGroup);
    // The four group registrars are public, so one group can be registered again later; that
    // restores any default and group that differ and keeps every current colour.
    registerFlatDesignColours();
    registerSpectrumColours();
    registerDiagramColours();
    registerScrollingWaveformColours();
}

void SkinStoreInternal::registerFlatDesignColours() { registerGroup (FlatDesignColourGroup); }
void SkinStoreInternal::registerSpectrumColours() { registerGroup (SpectrumDisplayColourGroup); }
void SkinStoreInternal::registerDiagramColours() { registerGroup (DiagramColourGroup); }
void SkinStoreInternal::registerScrollingWaveformColours() { registerGroup (ScrollingWaveform_DisplayGroup); }
} // namespace QxLib::SkinDb
