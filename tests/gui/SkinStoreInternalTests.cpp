/*
 * Tests the skin store's table of registered colours and how changes to it spread: the default
 * table and its order, registering, setting and clearing colours, use counts, bindings to the
 * default look and feel, SkinColourReference objects, the debounced repaint pass, and the helpers
 * that colour standard framework widgets. Each entry holds an id, a group, a default, a current
 * colour, an initialised flag and a use count; getColour gives the current colour only while the
 * entry is initialised and the default otherwise. References see a change only after the store's
 * reference broadcaster dispatches its pending messages. Repaint passes come from a timer and are
 * counted by getNumRepaintPasses.
 */
#include <gtest/gtest.h>

#include "gui/SkinColourReference.h"
#include "support/MessageLoop.h"
#include "support/SkinStoreFixture.h"

using QxLib::SkinColourReference;

namespace
{
// One row of the expected default table: the id and group as text, and the default as ARGB.
struct ExpectedColour
{
    const char* id;
    const char* group;
    juce::uint32 argb;
};

// In registration order, so row i must match getEntry (i).
const ExpectedColour expectedDefaults[] = {
    { "Tool_Tip_Colour", "ToolTipColourGroup", 0xff008000u },
    { "Plugin_Host_Audio_Wire_Colour", "HostColourGroup", 0xffffa500u },
    { "Plugin_Host_Midi_Wire_Colour", "HostColourGroup", 0xff87cefau },
    { "FlatDesign__Text", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign__Default_Background", "FlatDesignColourGroup", 0xffffffffu },
    { "FlatDesign__Default_Button", "FlatDesignColourGroup", 0xffd4d4d4u },
    { "FlatDesign__Default_Button_Text", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign__Default_Button_Active", "FlatDesignColourGroup", 0xffffffffu },
    { "FlatDesign__Top_Gradient_1", "FlatDesignColourGroup", 0xff2c7ebau },
    { "FlatDesign__Top_Gradient_2", "FlatDesignColourGroup", 0xff8095e5u },
    { "FlatDesign__Top_Bottom_Line", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign__Surface_Top_Line", "FlatDesignColourGroup", 0xffffffffu },
    { "FlatDesign__Surface_Gradient_1", "FlatDesignColourGroup", 0xffdededeu },
    { "FlatDesign__Surface_Gradient_2", "FlatDesignColourGroup", 0xfff6f6f6u },
    { "FlatDesign__Surface_Gradient_3", "FlatDesignColourGroup", 0xffebebebu },
    { "FlatDesign__Surface_Bottom_line", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign__Bottom_TopLine", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign__Bottom_Gradient_1", "FlatDesignColourGroup", 0xff2c7ebau },
    { "FlatDesign__Bottom_Gradient_2", "FlatDesignColourGroup", 0xff2c7ebau },
    { "FlatDesign__Surface_Text", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign__Surface_Button_1", "FlatDesignColourGroup", 0xffd4d4d4u },
    { "FlatDesign__Surface_Button_1_Text", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign__Surface_Button_1_Active", "FlatDesignColourGroup", 0xffffffffu },
    { "FlatDesign__Surface_Button_2", "FlatDesignColourGroup", 0xffbfbfbfu },
    { "FlatDesign__Surface_Button_2_Text", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign__Surface_Button_2_Active", "FlatDesignColourGroup", 0xffffffffu },
    { "FlatDesign__Surface_Button_3", "FlatDesignColourGroup", 0xffd9d9d9u },
    { "FlatDesign__Surface_Button_3_Text", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign__Surface_Button_3_Active", "FlatDesignColourGroup", 0xffffffffu },
    { "FlatDesign__Bottom_Button", "FlatDesignColourGroup", 0xfff2f2f2u },
    { "FlatDesign__Bottom_Button_Text", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign__Bottom_Button_Active", "FlatDesignColourGroup", 0xffffffffu },
    { "FlatDesign__Top_Button", "FlatDesignColourGroup", 0xfff2f2f2u },
    { "FlatDesign__Top_Button_Text", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign__Top_Button_Active", "FlatDesignColourGroup", 0xffa6a6a6u },
    { "FlatDesign__Foldable_Panel_Gradient_1", "FlatDesignColourGroup", 0xffdededeu },
    { "FlatDesign__Foldable_Panel_Gradient_2", "FlatDesignColourGroup", 0xfff6f6f6u },
    { "FlatDesign__Foldable_Panel_Text", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign__Foldable_Panel_Selection", "FlatDesignColourGroup", 0xff0000ffu },
    { "FlatDesign__Foldable_Panel_Selection_Text", "FlatDesignColourGroup", 0xffffffffu },
    { "FlatDesign__Foldable_Panel_Selection_Active", "FlatDesignColourGroup", 0xffff0000u },
    { "FlatDesign__Slider", "FlatDesignColourGroup", 0xffffffffu },
    { "FlatDesign__Slider_Indicator", "FlatDesignColourGroup", 0x80000000u },
    { "FlatDesign__Slider_Marker", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign__Fader_Gradient_1", "FlatDesignColourGroup", 0xffb9b9b9u },
    { "FlatDesign__Fader_Gradient_2", "FlatDesignColourGroup", 0xffffffffu },
    { "FlatDesign__Fader_Gradient_3", "FlatDesignColourGroup", 0xff848484u },
    { "FlatDesign__Fader_Outline", "FlatDesignColourGroup", 0x80808080u },
    { "FlatDesign__Fader_Spike", "FlatDesignColourGroup", 0x80000000u },
    { "FlatDesign__Fader_Marker", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign__Fader_Ripple", "FlatDesignColourGroup", 0xff808080u },
    { "FlatDesign__Fader_Knob", "FlatDesignColourGroup", 0xffd3d3d3u },
    { "FlatDesign_Combo_Box_Background", "FlatDesignColourGroup", 0xffd3d3d3u },
    { "FlatDesign_Combo_Box_Button", "FlatDesignColourGroup", 0xffadd8e6u },
    { "FlatDesign_Combo_Box_Outline", "FlatDesignColourGroup", 0xff0000ffu },
    { "FlatDesign_Combo_Box_Text", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign_Floating_Panel_Text", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign_Floating_Panel_Slider", "FlatDesignColourGroup", 0xff808080u },
    { "FlatDesign_Floating_Panel_Button", "FlatDesignColourGroup", 0xffffffffu },
    { "FlatDesign_Floating_Panel_Button_Text", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign_Floating_Panel_Button_Active", "FlatDesignColourGroup", 0xffadd8e6u },
    { "FlatDesign_File_Tree_Text", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign_File_Tree_Lines", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign_Level_Meter_Outline", "FlatDesignColourGroup", 0x00000000u },
    { "FlatDesign_Level_Meter_Green", "FlatDesignColourGroup", 0xff32cd32u },
    { "FlatDesign_Level_Meter_Yellow", "FlatDesignColourGroup", 0xffffff00u },
    { "FlatDesign_Level_Meter_Red", "FlatDesignColourGroup", 0xffff0000u },
    { "FlatDesign_Level_Meter_Background", "FlatDesignColourGroup", 0xff000000u },
    { "FlatDesign_Parameter_1", "FlatDesignColourGroup", 0xffff0000u },
    { "FlatDesign_Parameter_2", "FlatDesignColourGroup", 0xffffff00u },
    { "FlatDesign_Parameter_3", "FlatDesignColourGroup", 0xff008000u },
    { "Spectrum_Display_Background_Top", "SpectrumDisplayColourGroup", 0xffffffffu },
    { "Spectrum_Display_Background_Bottom", "SpectrumDisplayColourGroup", 0xffffffffu },
    { "Spectrum_Display_Outer_Background_Top", "SpectrumDisplayColourGroup", 0xffffffffu },
    { "Spectrum_Display_Outer_Background_Bottom", "SpectrumDisplayColourGroup", 0xffffffffu },
    { "Spectrum_Display_Outer_Background", "SpectrumDisplayColourGroup", 0xffffffffu },
    { "Spectrum_Display_Lines_and_Text", "SpectrumDisplayColourGroup", 0xff000000u },
    { "Spectrum_Display_Spectrum", "SpectrumDisplayColourGroup", 0xff808080u },
    { "Spectrum_Display_Outline_Top", "SpectrumDisplayColourGroup", 0xff000000u },
    { "Spectrum_Display_Outline_Bottom", "SpectrumDisplayColourGroup", 0xff000000u },
    { "Spectrum_Display_Setup_Combo_Box_Background", "SpectrumDisplayColourGroup", 0xffd3d3d3u },
    { "Spectrum_Display_Setup_Combo_Box_Button", "SpectrumDisplayColourGroup", 0xff808080u },
    { "Spectrum_Display_Setup_Combo_Box_Text", "SpectrumDisplayColourGroup", 0xff000000u },
    { "Spectrum_Display_Setup_Button", "SpectrumDisplayColourGroup", 0xffd3d3d3u },
    { "Spectrum_Display_Setup_Button_Active", "SpectrumDisplayColourGroup", 0xff808080u },
    { "Spectrum_Display_Setup_Button_Text", "SpectrumDisplayColourGroup", 0xffffffffu },
    { "Diagram_Background", "DiagramColourGroup", 0xffffffffu },
    { "Diagram_Lines", "DiagramColourGroup", 0xff000000u },
    { "Diagram_Coordinates", "DiagramColourGroup", 0xff000000u },
    { "Diagram_NegativeLines", "DiagramColourGroup", 0xffff0000u },
    { "Diagram_Treshold", "DiagramColourGroup", 0xffff0000u },
    { "Diagram_Outline", "DiagramColourGroup", 0xff000000u },
    { "Diagram_Labels", "DiagramColourGroup", 0xff000000u },
    { "Diagram_Marker", "DiagramColourGroup", 0xffff0000u },
    { "Scrolling_Waveform_Background", "ScrollingWaveform_DisplayGroup", 0xffffffffu },
    { "Scrolling_Waveform_Waveform", "ScrollingWaveform_DisplayGroup", 0xff32cd32u },
    { "Scrolling_Waveform_Waveform1", "ScrollingWaveform_DisplayGroup", 0xffadd8e6u },
    { "Scrolling_Waveform_Waveform2", "ScrollingWaveform_DisplayGroup", 0xffff0000u },
    { "Scrolling_Waveform_Waveform3", "ScrollingWaveform_DisplayGroup", 0xff32cd32u },
    { "Scrolling_Waveform_Waveform4", "ScrollingWaveform_DisplayGroup", 0xffffa500u },
    { "Scrolling_Waveform_Outline", "ScrollingWaveform_DisplayGroup", 0xff000000u },
    { "Scrolling_Waveform_Labels", "ScrollingWaveform_DisplayGroup", 0xff000000u },};
} // namespace

TEST_F (SkinStoreFixture, FreshStoreHoldsTheDefaultTableInOrder)
{
    // The loop reads one row per store entry, so the table must keep exactly the store's 102 rows.
    ASSERT_EQ (std::size (expectedDefaults), 102u);

    for (int i = 0; i < store->getNumEntries(); ++i)
    {
        const auto& expected = expectedDefaults[i];
        const auto* entry = store->getEntry (i);
        ASSERT_NE (entry, nullptr);
        EXPECT_EQ (entry->id.toString(), expected.id) << "entry " << i;
        EXPECT_EQ (entry->group.toString(), expected.group) << expected.id;
        EXPECT_EQ (entry->defaultColour.getARGB(), expected.argb) << expected.id;
        EXPECT_FALSE (entry->initialised) << expected.id;
        EXPECT_EQ (entry->useCount, 0) << expected.id;
    }

    // Indices outside 0 to 101 give a null entry.
    EXPECT_EQ (store->getEntry (102), nullptr);
    EXPECT_EQ (store->getEntry (-1), nullptr);
}

// Registering again with the same default and group changes nothing and sends no notification; a
// new default or a new group notifies.
TEST_F (SkinStoreFixture, RegisteringNotifiesOnlyWhenDefaultOrGroupChanges)
{
    const auto& id = Ids::Diagram_Marker;
    store->registerColour (id, Ids::DiagramColourGroup, juce::Colour (0xffff0000));
    EXPECT_FALSE (notified());

    store->registerColour (id, Ids::DiagramColourGroup, juce::Colour (0xff00ff00));
    EXPECT_TRUE (notified());
    EXPECT_EQ (store->getColour (id, {}, false), juce::Colour (0xff00ff00)); // default state follows

    store->registerColour (id, Ids::HostColourGroup, juce::Colour (0xff00ff00));
    EXPECT_TRUE (notified());
    EXPECT_EQ (store->findEntry (id)->group, Ids::HostColourGroup);

    store->setColour (id, juce::Colour (0xff123456));
    store->registerColour (id, Ids::DiagramColourGroup, juce::Colour (0xff0000ff));
    // A colour set explicitly is kept, even when the default is later changed.
    EXPECT_EQ (store->getColour (id, {}, false), juce::Colour (0xff123456)); // a set colour stays
}

// A colour equal to the default still counts as a change while the entry is not initialised,
// because setting it makes the entry current; setting the same current colour a second time sends
// nothing.
TEST_F (SkinStoreFixture, SettingTheCurrentColourAgainDoesNothing)
{
    const auto& id = Ids::Tool_Tip_Colour;
    store->setColour (id, juce::Colour (0xff008000)); // equal to the default, but not yet current
    EXPECT_TRUE (notified());
    EXPECT_TRUE (store->findEntry (id)->initialised);

    store->setColour (id, juce::Colour (0xff008000));
    EXPECT_FALSE (notified());

    // Clearing sends no notification, but it makes the next set of the same colour a change again.
    store->clearInitialised (id);
    EXPECT_FALSE (notified());
    store->setColour (id, juce::Colour (0xff008000));
    EXPECT_TRUE (notified());
}

TEST_F (SkinStoreFixture, ReadingCountsUsesAndLeavesUnknownIdsAlone)
{
    // An unknown id returns the caller's fallback and adds no entry, even when a use is counted.
    EXPECT_EQ (store->getColour (unregistered, juce::Colour (0xff445566), true), juce::Colour (0xff445566));
    EXPECT_FALSE (store->containsColour (unregistered));
    EXPECT_EQ (store->getNumEntries(), 102);

    const auto& id = Ids::FlatDesign_Text;
    store->getColour (id, {}, true);
    store->getColour (id, {}, true);
    store->getColour (id, {}, false);
    // Only the reads with `true` count a use: 2 of the 3 calls.
    EXPECT_EQ (store->findEntry (id)->useCount, 2);
}

TEST_F (SkinStoreFixture, ClearedColourFallsBackToItsDefault)
{
    const auto& id = Ids::Diagram_Treshold;
    store->setColour (id, juce::Colour (0xff0000aa));
    store->clearInitialised (id);
    EXPECT_EQ (store->getColour (id, {}, false), juce::Colour (0xffff0000));
    // Clearing only drops the flag; the stored current colour stays until it is set again.
    EXPECT_EQ (store->findEntry (id)->currentColour, juce::Colour (0xff0000aa));
}

TEST_F (SkinStoreFixture, SettingAnUnknownIdCreatesAnUngroupedEntry)
{
    store->setColour (unregistered, juce::Colour (0xff010203));
    // setColour on an unknown id appends a new entry at the end of the table, here at index 102,
    // with group "none".
    ASSERT_EQ (store->getNumEntries(), 103);
    EXPECT_EQ (store->getEntry (102)->id, unregistered);
    EXPECT_EQ (store->getEntry (102)->group.toString(), "none");
    EXPECT_EQ (store->getColour (unregistered, {}, false), juce::Colour (0xff010203));
}

TEST_F (SkinStoreFixture, BindingsDriveTheDefaultLookAndFeelAndCountUses)
{
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    const auto& id = Ids::FlatDesign_Default_Button;

    // The binding sets the default look and feel's colour for this framework id to the skin colour
    // and keeps it updated on each change.
    store->addColourBinding (juce::TextButton::buttonColourId, id);
    EXPECT_TRUE (notified());
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonColourId), juce::Colour (0xffd4d4d4));
    const int uses = store->findEntry (id)->useCount; // one for the binding, one for its notification
    EXPECT_EQ (uses, 2);

    store->setColour (id, juce::Colour (0xff203040));
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff203040));
    EXPECT_EQ (store->findEntry (id)->useCount, uses + 1); // every notification counts one use

    // Binding the same framework id again replaces the colour it follows.
    QxLib::SkinDb::addColourBinding (juce::TextButton::buttonColourId, Ids::FlatDesign_Parameter_1);
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonColourId), juce::Colour (0xffff0000));
    store->setColour (id, juce::Colour (0xff000001));
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonColourId), juce::Colour (0xffff0000));
}

TEST_F (SkinStoreFixture, ReferencesFollowTheStoreAfterItsChangeMessage)
{
    // Creating a reference reads the colour once and counts one use; an unknown id gives the
    // fallback passed in, or 0xffd3d3d3 when none is given.
    SkinColourReference reference (Ids::Diagram_Background);
    SkinColourReference unknown (unregistered, juce::Colour (0xff0a0b0c));
    SkinColourReference defaultFallback (unregistered);
    EXPECT_EQ (reference.getColour(), juce::Colour (0xffffffff));
    EXPECT_EQ (unknown.getColour(), juce::Colour (0xff0a0b0c));
    EXPECT_EQ (defaultFallback.getColour(), juce::Colour (0xffd3d3d3));
    EXPECT_EQ (store->findEntry (Ids::Diagram_Background)->useCount, 1);

    SkinColourReference copy (reference); // counts no use
    EXPECT_EQ (store->findEntry (Ids::Diagram_Background)->useCount, 1);

    store->setColour (Ids::Diagram_Background, juce::Colour (0xff112233));
    // setColour changes the store at once, but references keep their old value until the
    // broadcaster's message is dispatched.
    EXPECT_EQ (reference.getColour(), juce::Colour (0xffffffff)); // asynchronous: not yet

    store->getReferenceBroadcaster().dispatchPendingMessages();
    EXPECT_EQ (reference.getColour(), juce::Colour (0xff112233));
    EXPECT_EQ (copy.getColour(), juce::Colour (0xff112233));
    EXPECT_EQ (unknown.getColour(), juce::Colour (0xff0a0b0c));

    {
        // This reference is destroyed at once; the next dispatch must not reach it.
        SkinColourReference shortLived (Ids::Diagram_Lines);
    }

    store->setColour (Ids::Diagram_Background, juce::Colour (0xff445566));
    store->getReferenceBroadcaster().dispatchPendingMessages(); // the destroyed one is not called
    EXPECT_EQ (copy.getColour(), juce::Colour (0xff445566));
}

TEST_F (SkinStoreFixture, ReferenceKeepsTheStoreAlive)
{
    store->setColour (Ids::Diagram_Labels, juce::Colour (0xff000080));
    // The reference sees the colour set through the fixture's store, so both use the one shared
    // store.
    auto reference = std::make_unique<SkinColourReference> (Ids::Diagram_Labels);
    EXPECT_EQ (reference->getColour(), juce::Colour (0xff000080));
}

TEST_F (SkinStoreFixture, RepaintIsDebouncedUntilHalfASecondAfterTheLastChange)
{
    // No message is delivered between the two changes, so the delay of the first cannot run out
    // before the second comes, however long the pause takes. A short pause has the second change
    // restart a running countdown; a pause past the delay leaves the first one's callback due when
    // the second change comes (and the framework then counts the new delay from before the
    // change). Either way the pass comes half a second after the second change. Times are read
    // before each change and after the pass is seen: a busy machine can only lengthen them.
    struct Case
    {
        const char* what;
        int pauseMs;
    };

    // The first pause is shorter than the 500 ms delay and the second is longer.
    const Case cases[] = { { "second change 100 ms after the first", 100 }, { "second change after the first delay", 700 } };

    // The framework starts its timer thread from the message loop: a countdown started before
    // that would only begin with the first message delivered.
    ASSERT_TRUE (PelmoraTest::runMessageLoopPastTimersOf (500));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Passes are counted across the whole run, so each case compares against the count at its
        // start.
        const int before = store->getNumRepaintPasses();
        const auto firstChange = juce::Time::getMillisecondCounter();
        store->setColour (Ids::Diagram_Lines, juce::Colour (0xff000001));
        juce::Thread::sleep (c.pauseMs);

        const auto secondChange = juce::Time::getMillisecondCounter();
        store->setColour (Ids::Diagram_Lines, juce::Colour (0xff000002));
        // The framework may count this mark, too, from before the change, by as much as the pause
        // ran past the delay.
        const PelmoraTest::TimerMark beforeASecondPeriod (400 + juce::jmax (500, c.pauseMs));

        // Stops at the first repaint pass, or at the deadline if no pass has come by then.
        ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return store->getNumRepaintPasses() > before || beforeASecondPeriod.hasCalledBack(); }));
        const auto repaintedAt = juce::Time::getMillisecondCounter();
        ASSERT_EQ (store->getNumRepaintPasses(), before + 1) << "the pass comes one period after the last change, not a second period later";
        EXPECT_GE (repaintedAt - secondChange, 500u) << "the pass came before the last change was half a second old";
        EXPECT_GE (repaintedAt - firstChange, (juce::uint32) c.pauseMs + 500u);

        // One pass for both changes, and none follows it.
        ASSERT_TRUE (PelmoraTest::runMessageLoopPastTimersOf (600));
        EXPECT_EQ (store->getNumRepaintPasses(), before + 1);
    }
}

TEST_F (SkinStoreFixture, StandardWidgetsTakeSkinColoursOrTheirFallbacks)
{
    // Setting the text colour explicitly lets the assertions tell it apart from other colours.
    store->setColour (Ids::FlatDesign_Combo_Box_Text, juce::Colour (0xff00aa00));

    juce::TextButton button;
    // An unregistered id falls back: the on colour becomes 0xffa6a6a6 and the off text takes the
    // same colour as the on text, while the toggle text colour is never set.
    store->skinTextButton (button, Ids::FlatDesign_Default_Button, unregistered, Ids::FlatDesign_Combo_Box_Text, unregistered);
    EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId), juce::Colour (0xffd4d4d4));
    EXPECT_EQ (button.findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xffa6a6a6));
    EXPECT_EQ (button.findColour (juce::TextButton::textColourOnId), juce::Colour (0xff00aa00));
    EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId), juce::Colour (0xff00aa00));
    EXPECT_EQ (button.findColour (juce::ToggleButton::textColourId), juce::Colours::black);

    juce::Component parent, nested;
    juce::ComboBox direct, inner;
    juce::Label label;
    juce::ToggleButton toggle;
    parent.addAndMakeVisible (direct);
    parent.addAndMakeVisible (label);
    parent.addAndMakeVisible (toggle);
    parent.addAndMakeVisible (nested);
    nested.addAndMakeVisible (inner);

    // Only combo boxes that are direct children of `parent` are coloured; the unregistered
    // background falls back to white, and the arrow takes the text colour.
    store->skinAllComboBoxes (parent, unregistered, Ids::FlatDesign_Combo_Box_Button, Ids::FlatDesign_Combo_Box_Text,
                              Ids::FlatDesign_Combo_Box_Outline);
    EXPECT_EQ (direct.findColour (juce::ComboBox::backgroundColourId), juce::Colours::white);
    EXPECT_EQ (direct.findColour (juce::ComboBox::buttonColourId), juce::Colour (0xffadd8e6));
    EXPECT_EQ (direct.findColour (juce::ComboBox::arrowColourId), juce::Colour (0xff00aa00));
    EXPECT_EQ (direct.findColour (juce::ComboBox::textColourId), juce::Colour (0xff00aa00));
    EXPECT_EQ (direct.findColour (juce::ComboBox::outlineColourId), juce::Colour (0xff0000ff));
    EXPECT_FALSE (inner.isColourSpecified (juce::ComboBox::buttonColourId)); // not recursive

    // Labels and toggle buttons among the direct children take the given text colour, and the
    // colour's use count rises.
    store->skinLabelsAndToggleButtons (parent, Ids::FlatDesign_Combo_Box_Text);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xff00aa00));
    EXPECT_EQ (toggle.findColour (juce::ToggleButton::textColourId), juce::Colour (0xff00aa00));
    EXPECT_GT (store->findEntry (Ids::FlatDesign_Combo_Box_Text)->useCount, 0);
}
