/*
 * Tests how the skin store turns a group set's colours into "Skin" value trees and reads them
 * back, how each set's preset list names, orders, selects and flags presets, how the fixed
 * adjustments and colour functions rewrite every colour of a set, and how getState and setState
 * carry the current skin and presets through XML text. A skin holds a "Colours" child whose "c"
 * children carry id, colour, colourInitialized and group. Presets are held per SkinGroupSet
 * through getPresetStore. The SkinState tests open their own shared store pointer and first check
 * that it holds exactly the 102 registered entries.
 */
#include <gtest/gtest.h>

#include "gui/SkinStoreInternal.h"
#include "support/SkinStoreFixture.h"

using QxLib::SkinGroupSet;

namespace
{
// The groups keep the order they are given in.
SkinGroupSet makeSet (const char* identifier, std::initializer_list<juce::Identifier> groups)
{
    SkinGroupSet set;
    set.identifier = juce::Identifier (identifier);
    set.groups.addArray (groups);
    return set;
}

// Three colours: the tool tip group and the host group. (Made on use: the identifier constants
// are not ready during static initialisation.)
const SkinGroupSet& smallSet()
{
    // The local static is built on the first call, after the identifier constants exist, and every
    // later call returns that same object.
    static const SkinGroupSet set = makeSet ("SmallSet", { Ids::ToolTipColourGroup, Ids::HostColourGroup });
    return set;
}

// CR/LF pairs, LF and tabs become spaces and stray CRs are dropped; each replace of double spaces
// halves a run, rounding up, so four passes bring a run of up to 16 spaces down to one (for
// example 5 to 3 to 2 to 1).
juce::String collapseWhitespace (const juce::String& text)
{
    return text.replace ("\r\n", " ").replace ("\n", " ").replaceCharacters ("\t", " ")
               .removeCharacters ("\r").trim().replace ("  ", " ").replace ("  ", " ").replace ("  ", " ")
               .replace ("  ", " ");
}

// Names in index order, which is the list order the ordering tests check.
juce::StringArray presetNames (QxLib::SkinPresetStore& presets)
{
    juce::StringArray names;
    for (int i = 0; i < presets.getNumPresets(); ++i)
        names.add (presets.getPresetName (i));
    return names;
}
} // namespace

// createSkin writes one "c" per colour of the set's groups in store order: tool tip first, then
// audio wire and MIDI wire.
TEST_F (SkinStoreFixture, SkinHoldsTheSetsColoursInStoreOrder)
{
    store->setColour (Ids::Plugin_Host_Midi_Wire_Colour, juce::Colour (0x80000000));
    // Its group is "none", which the set does not include, so it stays out of the skin.
    store->setColour (juce::Identifier ("Ungrouped_Colour"), juce::Colour (0xff000001)); // group "none"

    const auto skin = store->createSkin (smallSet());
    EXPECT_EQ (skin.getType().toString(), "Skin");
    EXPECT_EQ (skin.getNumProperties(), 0);
    const auto colours = skin.getChildWithName ("Colours");
    // Three children: the two host wires and the tool tip colour, with the ungrouped colour left
    // out.
    ASSERT_EQ (colours.getNumChildren(), 3);

    struct Row { const char* id; const char* colour; bool initialised; const char* group; };
    // Only the MIDI wire was set explicitly, so it alone is marked initialised and carries its set
    // value; the others carry their defaults.
    const Row rows[] = { { "Tool_Tip_Colour", "ff008000", false, "ToolTipColourGroup" },
                         { "Plugin_Host_Audio_Wire_Colour", "ffffa500", false, "HostColourGroup" },
                         { "Plugin_Host_Midi_Wire_Colour", "80000000", true, "HostColourGroup" } };

    for (int i = 0; i < 3; ++i)
    {
        const auto c = colours.getChild (i);
        EXPECT_EQ (c.getType().toString(), "c");
        // The attributes come in a fixed order, which the XML text in the state test depends on.
        ASSERT_EQ (c.getNumProperties(), 4);
        EXPECT_EQ (c.getPropertyName (0).toString(), "id");
        EXPECT_EQ (c.getPropertyName (1).toString(), "colour");
        EXPECT_EQ (c.getPropertyName (2).toString(), "colourInitialized");
        EXPECT_EQ (c.getPropertyName (3).toString(), "group");
        EXPECT_EQ (c["id"].toString(), rows[i].id);
        EXPECT_EQ (c["colour"].toString(), rows[i].colour);
        EXPECT_EQ ((bool) c["colourInitialized"], rows[i].initialised);
        EXPECT_EQ (c["group"].toString(), rows[i].group);
    }

    // A transparent default is written as "0".
    const auto flat = store->createSkin (makeSet ("Flat", { Ids::FlatDesignColourGroup })).getChild (0);
    // The flat design group holds 68 colours; the level meter outline sits at place 60 among them
    // and has the default 0x00000000.
    ASSERT_EQ (flat.getNumChildren(), 68);
    EXPECT_EQ (flat.getChild (60)["id"].toString(), "FlatDesign_Level_Meter_Outline");
    EXPECT_EQ (flat.getChild (60)["colour"].toString(), "0");
}

// applySkin reads every child of "Colours" whatever its type. A child whose id is registered is
// set to its parsed colour, or cleared back to its default when colourInitialized is "0". A child
// with no id, or with an id that is not registered, is ignored.
TEST_F (SkinStoreFixture, ApplyingASkinSetsOrClearsRegisteredColoursOnly)
{
    // Setting the colour first makes the return to the default (black) visible.
    store->setColour (Ids::Diagram_Lines, juce::Colour (0xff111111));

    auto skin = juce::ValueTree::fromXml (
        "<Skin><Colours>"
        "<c id=\"Diagram_Background\" colour=\"ff0000aa\" colourInitialized=\"1\"/>"
        "<c id=\"Diagram_Lines\" colour=\"ff222222\" colourInitialized=\"0\"/>"
        "<c id=\"Diagram_Outline\" colour=\"zz\"/>"
        "<other id=\"Diagram_Labels\" colour=\"ff00ff00\"/>"
        "<c colour=\"ff00ff00\"/>"
        "<c id=\"Not_Registered\" colour=\"ff00ff00\"/>"
        "</Colours></Skin>");

    store->applySkin (skin);
    EXPECT_TRUE (notified());
    EXPECT_EQ (store->getColour (Ids::Diagram_Background, {}, false), juce::Colour (0xff0000aa));
    EXPECT_EQ (store->getColour (Ids::Diagram_Lines, {}, false), juce::Colour (0xff000000)); // back to its default
    // No colourInitialized attribute at all still counts as set, so the parsed transparent colour
    // is stored rather than the black default.
    EXPECT_EQ (store->getColour (Ids::Diagram_Outline, {}, false), juce::Colour (0x00000000)); // no hex digits
    EXPECT_EQ (store->getColour (Ids::Diagram_Labels, {}, false), juce::Colour (0xff00ff00)); // any child type counts
    EXPECT_FALSE (store->containsColour (juce::Identifier ("Not_Registered")));

    store->applySkin (juce::ValueTree ("Skin")); // nothing to apply, still one notification
    EXPECT_TRUE (notified());
}

// Only an exact match with an existing name adds a number, counting up from 2 until the name is
// free; an empty request is stored under "new preset".
TEST_F (SkinStoreFixture, PresetNamesGetANumberWhenTaken)
{
    struct Case { std::initializer_list<const char*> existing; const char* requested; const char* stored; };
    const Case cases[] = { { {}, "Blue", "Blue" },
                           { { "Blue" }, "Blue", "Blue 2" },
                           { { "Blue", "Blue 2" }, "Blue", "Blue 3" },
                           { { "Blue 2" }, "Blue", "Blue" },
                           { {}, "", "new preset" },
                           { { "new preset" }, "", "new preset 2" } };

    int setNumber = 0;

    for (const auto& c : cases)
    {
        // Each case uses a new set identifier, so it starts from its own empty preset list; the
        // temporary string lives until makeSet has copied it into an Identifier.
        const auto set = makeSet (("NamingSet" + juce::String (++setNumber)).toRawUTF8(), { Ids::DiagramColourGroup });
        auto& presets = store->getPresetStore (set);

        for (auto* name : c.existing)
            presets.addPreset (store->createSkin (set), name);

        // The flag is raised first, so the check below shows that adding from the current colours
        // clears it and selects the new name.
        presets.setWasChanged (true);
        store->addPresetFromCurrent (c.requested, set);

        EXPECT_EQ (presets.getPresetName (presets.getNumPresets() - 1), c.stored) << "requested '" << c.requested << "'";
        EXPECT_EQ (presets.getLastPresetSelected(), c.stored);
        EXPECT_FALSE (presets.wasChanged());
    }

    EXPECT_FALSE (notified()); // adding presets changes no colour
}

// Trace: A, B, C, then A is replaced at the end (B, C, A); B moves up from the front and wraps to
// the end (C, A, B); B is already last, so moving it down does nothing; moving A up gives A, C, B;
// an unknown name changes nothing.
TEST_F (SkinStoreFixture, PresetListKeepsTheUsersOrder)
{
    auto& presets = store->getPresetStore (smallSet());
    const auto skin = store->createSkin (smallSet());

    for (auto* name : { "A", "B", "C" })
        presets.addPreset (skin, name);

    presets.addPreset (skin, "A"); // replaces A and puts it at the end
    EXPECT_EQ (presetNames (presets), juce::StringArray ("B", "C", "A"));

    presets.movePresetUp ("B"); // the first one moved up goes to the end
    EXPECT_EQ (presetNames (presets), juce::StringArray ("C", "A", "B"));

    presets.movePresetDown ("B"); // the last one moved down stays
    EXPECT_EQ (presetNames (presets), juce::StringArray ("C", "A", "B"));

    presets.movePresetUp ("A");
    presets.movePresetDown ("missing");
    EXPECT_EQ (presetNames (presets), juce::StringArray ("A", "C", "B"));

    presets.removePreset ("C");
    EXPECT_FALSE (presets.containsPreset ("C"));
    EXPECT_FALSE (presets.getPreset ("C").isValid());
    // An index past the end gives an empty name rather than failing.
    EXPECT_EQ (presets.getPresetName (7), "");
    EXPECT_FALSE (presets.isFactoryPreset ("A"));
}

// resetToDefaults restores the tool tip default, clears the last selection and the changed flag,
// and notifies; any adjustment raises the changed flag; selecting a preset restores its colours,
// records its name and clears the flag.
TEST_F (SkinStoreFixture, SelectingAndResettingMoveTheFlags)
{
    auto& presets = store->getPresetStore (smallSet());
    store->setColour (Ids::Tool_Tip_Colour, juce::Colour (0xff0000ff));
    store->addPresetFromCurrent ("Blue tips", smallSet());

    store->resetToDefaults (smallSet());
    EXPECT_TRUE (notified());
    EXPECT_EQ (store->getColour (Ids::Tool_Tip_Colour, {}, false), juce::Colour (0xff008000));
    EXPECT_EQ (presets.getLastPresetSelected(), "");
    EXPECT_FALSE (presets.wasChanged());

    store->adjustColours (SkinStoreInternal::darker, smallSet());
    EXPECT_TRUE (presets.wasChanged());

    store->selectPreset (smallSet(), "Blue tips");
    EXPECT_EQ (store->getColour (Ids::Tool_Tip_Colour, {}, false), juce::Colour (0xff0000ff));
    EXPECT_EQ (presets.getLastPresetSelected(), "Blue tips");
    EXPECT_FALSE (presets.wasChanged());

    store->selectPreset (smallSet(), "missing"); // nothing happens
    EXPECT_EQ (presets.getLastPresetSelected(), "Blue tips");
}

// Each adjustment code rewrites the RGB channels of every colour in the set and keeps alpha;
// invert takes 255 - x per channel, for example 0x10 to 0xef, and code 6 leaves the colour as it
// was.
TEST_F (SkinStoreFixture, FixedAdjustmentsChangeEveryColourOfTheSet)
{
    const auto& id = Ids::Tool_Tip_Colour;
    // Diagram_Marker is outside the small set, so it must come through every adjustment unchanged.
    const auto outside = store->getColour (Ids::Diagram_Marker, {}, false);

    struct Case { int adjustment; juce::uint32 before, after; };
    const Case cases[] = {
        { SkinStoreInternal::darker, 0xffff8000, 0xffd46a00 },   // 255 -> 212, 128 -> 106
        { SkinStoreInternal::darker, 0x80ffffff, 0x80d4d4d4 },   // alpha kept
        { SkinStoreInternal::brighter, 0xff000080, 0xff2a2a95 }, // 0 -> 42, 128 -> 149
        { SkinStoreInternal::invert, 0x80102030, 0x80efdfcf },
        { SkinStoreInternal::invert, 0x00000000, 0x00ffffff },
        { 6, 0xff123456, 0xff123456 },                           // unknown adjustment
    };

    for (const auto& c : cases)
    {
        store->setColour (id, juce::Colour (c.before));
        store->adjustColours (c.adjustment, smallSet());
        EXPECT_EQ (store->getColour (id, {}, false).getARGB(), c.after) << "adjustment " << c.adjustment;
        EXPECT_TRUE (store->getPresetStore (smallSet()).wasChanged());
    }

    EXPECT_EQ (store->getColour (Ids::Diagram_Marker, {}, false), outside);

    // Pressing "Darker" twice multiplies twice; adjusting a default colour makes it current.
    store->resetToDefaults (smallSet());
    store->adjustColours (SkinStoreInternal::darker, smallSet());
    store->adjustColours (SkinStoreInternal::darker, smallSet());
    EXPECT_EQ (store->getColour (Ids::Plugin_Host_Audio_Wire_Colour, {}, false).getARGB(), 0xffb07200u); // a5 -> 89 -> 72, ff -> d4 -> b0
    // The default was adjusted and stored as a set colour.
    EXPECT_TRUE (store->findEntry (Ids::Plugin_Host_Audio_Wire_Colour)->initialised);
}

// Hue is on a 0 to 1 scale, so 30 degrees is 1/12 and one degree is 1/360.
TEST_F (SkinStoreFixture, HueRotationsTurnTheColourWheel)
{
    const auto& id = Ids::Tool_Tip_Colour;
    store->setColour (id, juce::Colour (0x80ff0000));
    store->adjustColours (SkinStoreInternal::rotatePlus30Degrees, smallSet());
    auto rotated = store->getColour (id, {}, false);
    EXPECT_NEAR (rotated.getHue(), 1.0f / 12.0f, 0.005f);
    EXPECT_EQ (rotated.getAlpha(), 0x80);

    // Together with the first step, this makes 12 steps of 30 degrees, a full turn back to red;
    // rounding in the conversions leaves at most 4 in green or blue.
    for (int i = 0; i < 11; ++i)
        store->adjustColours (SkinStoreInternal::rotatePlus30Degrees, smallSet());

    rotated = store->getColour (id, {}, false);
    EXPECT_EQ (rotated.getRed(), 255);
    EXPECT_LE (juce::jmax (rotated.getGreen(), rotated.getBlue()), 4);

    store->setColour (id, juce::Colour (0xff0000ff)); // hue 2/3
    store->adjustColours (SkinStoreInternal::rotateMinus1Degree, smallSet());
    EXPECT_NEAR (store->getColour (id, {}, false).getHue(), 2.0f / 3.0f - 1.0f / 360.0f, 0.002f);

    // Turning back one degree from a wrapped 359 gives exact red again.
    store->setColour (id, juce::Colour (0xffff0000)); // hue 0 minus one degree wraps to 359
    store->adjustColours (SkinStoreInternal::rotateMinus1Degree, smallSet());
    EXPECT_NEAR (store->getColour (id, {}, false).getHue(), 359.0f / 360.0f, 0.002f);
    store->adjustColours (SkinStoreInternal::rotatePlus1Degree, smallSet());
    EXPECT_EQ (store->getColour (id, {}, false), juce::Colour (0xffff0000));
}

TEST_F (SkinStoreFixture, ColourFunctionMapsEveryColourOfTheSet)
{
    // The function is applied to every colour of the set, including those still at their default:
    // the MIDI wire default 0xff87cefa becomes 0x4087cefa.
    store->applyColourFunction ([] (juce::Colour c) { return c.withAlpha ((juce::uint8) 0x40); }, smallSet());
    EXPECT_EQ (store->getColour (Ids::Plugin_Host_Midi_Wire_Colour, {}, false).getARGB(), 0x4087cefau);
    EXPECT_EQ (store->getColour (Ids::Diagram_Marker, {}, false).getARGB(), 0xffff0000u);
    EXPECT_TRUE (store->getPresetStore (smallSet()).wasChanged());
    EXPECT_TRUE (notified());
}

//==============================================================================
namespace
{
juce::String stateAsXmlText (const SkinGroupSet& set)
{
    // getState gives a value tree, which is turned into an XmlElement and written with the
    // framework's default text form.
    return QxLib::SkinDb::getState (set).createXml()->toString(); // the framework's default text form
}
} // namespace

// The first block builds a state through one store pointer and keeps only its text; the second
// opens a new pointer, parses that text and expects the very same text back.
TEST (SkinState, CurrentStateSurvivesXmlTextIntoAFreshStore)
{
    juce::String text;

    {
        juce::SharedResourcePointer<SkinStoreInternal> store;
        ASSERT_EQ (store->getNumEntries(), 102);
        store->setColour (Ids::Tool_Tip_Colour, juce::Colour (0x00000000));
        // "Zero tip" holds the tool tip set to transparent, with the wires at their defaults.
        store->addPresetFromCurrent ("Zero tip", smallSet());
        store->setColour (Ids::Plugin_Host_Audio_Wire_Colour, juce::Colour (0xff0a0b0c));
        store->addPresetFromCurrent ("Dark wire", smallSet());
        // "Dark wire" holds the transparent tool tip plus the dark audio wire; moving it up puts
        // it before "Zero tip".
        store->getPresetStore (smallSet()).movePresetUp ("Dark wire");
        // The current tool tip returns to its default after this, while the presets keep their set
        // colours.
        store->resetToDefaults (smallSet());
        store->setColour (Ids::Plugin_Host_Midi_Wire_Colour, juce::Colour (0xff00ff00));
        store->getPresetStore (smallSet()).setWasChanged (true);
        text = stateAsXmlText (smallSet());
    }

    // Lines end in CR/LF only; no bare LF is left once the pairs are removed.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto flat = collapseWhitespace (text);
    // The current skin comes first and holds the tool tip at its default, marked not initialised.
    EXPECT_TRUE (flat.contains ("<CurrentState> <Skin> <Colours> <c id=\"Tool_Tip_Colour\" colour=\"ff008000\" "
                                "colourInitialized=\"0\" group=\"ToolTipColourGroup\"/>")) << flat;
    // A preset keeps the transparent tool tip, written as "0" and marked initialised.
    EXPECT_TRUE (flat.contains ("<c id=\"Tool_Tip_Colour\" colour=\"0\" colourInitialized=\"1\" group=\"ToolTipColourGroup\"/>")) << flat;
    EXPECT_TRUE (flat.contains ("<Skin name=\"Dark wire\">")) << flat;

    // Past 60 characters the next attribute starts a new line.
    EXPECT_TRUE (text.contains ("<c id=\"Plugin_Host_Midi_Wire_Colour\" colour=\"ff00ff00\" colourInitialized=\"1\"\r\n")) << text;

    // Into a fresh store, as the next start-up does.
    {
        juce::SharedResourcePointer<SkinStoreInternal> store;
        ASSERT_EQ (store->getNumEntries(), 102);
        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr);
        // setState takes the parsed tree; writing the state again must reproduce the text exactly,
        // character for character.
        QxLib::SkinDb::setState (smallSet(), juce::ValueTree::fromXml (*xml));

        EXPECT_EQ (stateAsXmlText (smallSet()), text);
        auto& presets = store->getPresetStore (smallSet());
        EXPECT_EQ (presetNames (presets), juce::StringArray ("Dark wire", "Zero tip"));
        EXPECT_TRUE (presets.wasChanged());
        EXPECT_EQ (store->getColour (Ids::Plugin_Host_Midi_Wire_Colour, {}, false), juce::Colour (0xff00ff00));
        // The current skin's colourInitialized="0" is restored as such, so the preset's tool tip
        // does not leak into the current colours.
        EXPECT_FALSE (store->findEntry (Ids::Tool_Tip_Colour)->initialised);
    }
}

TEST (SkinState, SavedColoursWinOverTheSelectedPreset)
{
    juce::SharedResourcePointer<SkinStoreInternal> store;
    ASSERT_EQ (store->getNumEntries(), 102);

    // The stored state names "Red" as selected and is marked as changed, but its current skin
    // holds another tool tip colour.
    auto state = juce::ValueTree::fromXml (
        "<CurrentState>"
        "<Skin><Colours><c id=\"Tool_Tip_Colour\" colour=\"ff111111\" colourInitialized=\"1\"/></Colours></Skin>"
        "<Presets wasChanged=\"1\" lastPresetSelected=\"Red\">"
        "<Skin name=\"Red\"><Colours><c id=\"Tool_Tip_Colour\" colour=\"ffff0000\" colourInitialized=\"1\"/></Colours></Skin>"
        "</Presets></CurrentState>");

    QxLib::SkinDb::setState (smallSet(), state);
    // After the restore the current skin's colour is in use, not the one from the selected preset.
    EXPECT_EQ (store->getColour (Ids::Tool_Tip_Colour, {}, false), juce::Colour (0xff111111));
    EXPECT_FALSE (store->getPresetStore (smallSet()).wasChanged()); // the selection cleared the "*"
    EXPECT_EQ (store->getPresetStore (smallSet()).getLastPresetSelected(), "Red");
}

// Presets marked "factory" before the restore stay first in their order; the user's own presets
// are replaced by the stored ones in stored order; a stored preset with a held factory preset's
// name, or one marked factory itself, is not taken.
TEST (SkinState, FactoryPresetsHeldBeforeARestoreStandFirst)
{
    juce::SharedResourcePointer<SkinStoreInternal> store;
    ASSERT_EQ (store->getNumEntries(), 102);
    auto& presets = store->getPresetStore (smallSet());
    const auto skin = store->createSkin (smallSet());

    for (auto* name : { "User", "Factory A", "Factory B" })
        presets.addPreset (skin, name);

    // The flag is set on the preset trees the store holds, since getPreset hands those trees out
    // directly.
    presets.getPreset ("Factory A").setProperty ("factory", true, nullptr);
    presets.getPreset ("Factory B").setProperty ("factory", true, nullptr);

    auto state = juce::ValueTree::fromXml (
        "<CurrentState><Presets>"
        "<Skin name=\"Mine\"/>"
        "<Skin name=\"Factory B\"/>"
        "<Skin name=\"Stored factory\" factory=\"1\"/>"
        "<Skin name=\"Other\"/>"
        "</Presets></CurrentState>");

    QxLib::SkinDb::setState (smallSet(), state);
    EXPECT_EQ (presetNames (presets), juce::StringArray ("Factory A", "Factory B", "Mine", "Other"));
    EXPECT_TRUE (presets.isFactoryPreset ("Factory B")); // the held one, not the stored user preset
    // The held "Factory B" came from createSkin and so has its "Colours" child; the stored one had
    // no children.
    EXPECT_EQ (presets.getPreset ("Factory B").getNumChildren(), 1);

    // A state without "Presets" leaves the list alone.
    QxLib::SkinDb::setState (smallSet(), juce::ValueTree ("CurrentState"));
    EXPECT_EQ (presets.getNumPresets(), 4);
}
