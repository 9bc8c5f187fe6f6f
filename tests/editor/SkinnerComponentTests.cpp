/*
 * Drives a SkinnerComponent over a fresh colour store from SkinStoreFixture, and checks its
 * category lists, swatches, preset rows, option buttons, adjustment sliders and the SkinnerWindow
 * that hosts it. Tests act through the component's public controls or by passing its command ids
 * to handleCommandMessage. They then call settle(), so the commands the editor posted to itself
 * and the store's notifications arrive before any assertion. Tests that open a window, notice,
 * popup or name dialog first require a display. An optional check callback given to the
 * constructor receives the skin state and whether a preset is being added; when it returns false,
 * the editor takes back an added preset, or keeps any other change and shows a notice.
 */
#include <gtest/gtest.h>

#include "editor/InViewPortComponent.h"
#include "editor/SkinnerComponent.h"
#include "editor/SkinnerWindow.h"
#include "gui/LabColour.h"
#include "gui/SkinTreeIds.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/ReviewImage.h"
#include "support/SkinStoreFixture.h"

#include <functional>
#include <vector>

using QxLib::SkinnerComponent;
using QxLib::SkinnerWindow;
using namespace PelmoraTest;

namespace
{
// Only testGroup belongs to the edited set, so the colour registered under otherGroup shows that
// the editor ignores colours outside its set.
const juce::Identifier testGroup ("SkinnerTestGroup"), otherGroup ("SkinnerOtherGroup");
// The editor shows these identifiers as names, with underscores replaced by spaces, as the Colours
// item list check expects.
const juce::Identifier back ("Test_Back_Colour"), glass ("Test_Glass_Colour"), unread ("Test_Unread_Colour"),
    elsewhere ("Test_Elsewhere_Colour");

/** A fresh store with three colours of the edited set (two of them read by "widgets") and one read
    colour of another group. */
struct SkinnerTest : SkinStoreFixture
{
    // testGroup is the set's only group, so the editor can see back, glass and unread, but not
    // elsewhere.
    QxLib::SkinGroupSet set { "SkinnerTestSet", {}, { testGroup } };

    void SetUp() override
    {
        // The fixture's own SetUp runs before the store is used here.
        SkinStoreFixture::SetUp();
        store->registerColour (back, testGroup, juce::Colour (0xff336699));
        store->registerColour (glass, testGroup, juce::Colour (0x80ffffff));
        store->registerColour (unread, testGroup, juce::Colour (0xff000000));
        store->registerColour (elsewhere, otherGroup, juce::Colour (0xff123456));
        // Reading with the last argument true counts a colour as read; unread is never read this
        // way, so the editor leaves it out even though it is in the set.
        for (const auto& id : { back, glass, elsewhere })
            store->getColour (id, {}, true);
    }

    // Passes false where SetUp passes true, so looking a colour up in an assertion does not count
    // as a read.
    juce::Colour colour (const juce::Identifier& id) { return store->getColour (id, {}, false); }

    // Gives for example {"Default", "Night [x]"}: the defaults row first, then each preset row,
    // with " [x]" after each ticked one.
    juce::StringArray rowTexts (SkinnerComponent& s)
    {
        juce::StringArray texts { s.getDefaultsSelector().getText() };
        for (auto* row : s.getPresetSelectors())
            texts.add (row->getText() + (row->isTicked() ? " [x]" : ""));
        // The defaults row's mark is added after the loop by rewriting entry 0.
        if (s.getDefaultsSelector().isTicked())
            texts.set (0, texts[0] + " [x]");
        return texts;
    }

    /** Delivers the commands the editor posted to itself and the store's notifications. */
    void settle() { ASSERT_TRUE (deliverPendingMessages()); }

    /** Expects the editor's notice shown with that title and text, and saves its picture. */
    static void expectNotice (SkinnerComponent& s, const char* title, const char* text, const char* imageName)
    {
        auto* notice = s.getNotice();
        // In this void helper an ASSERT only returns from the helper, so the calling test carries
        // on after recording the failure.
        ASSERT_NE (notice, nullptr);
        EXPECT_TRUE (notice->isVisible());
        EXPECT_EQ (notice->getTitle(), title);
        // The notice's content must be a juce::Label that holds the message; any other content
        // fails here.
        auto* label = dynamic_cast<juce::Label*> (notice->getContent());
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), text);
        // Writes the notice's picture under imageName for visual review.
        PelmoraTest::writeReviewImage (notice->createComponentSnapshot (notice->getLocalBounds()), imageName);
    }
};
} // namespace

// Categories keep ids 1 to 4, but only three have tabs, in a different order; Presets is tab 0, so
// its button is visible while Adjust's sliders are not.
TEST_F (SkinnerTest, ListsTheReadColoursOfTheSetUnderFourCategories)
{
    SkinnerComponent skinner (set);
    skinner.setSize (400, 420);

    juce::StringArray titles;
    for (auto* c : skinner.getCategories())
        titles.add (juce::String (c->id) + " " + c->title);
    EXPECT_EQ (titles, juce::StringArray ({ "1 Colours", "2 Presets", "3 Options", "4 Adjust" }));
    EXPECT_EQ (skinner.getTabBar().getTabNames(), juce::StringArray ({ "Presets", "Colours", "Options" }));
    EXPECT_EQ (skinner.getTabBar().getCurrentTabIndex(), 0);
    EXPECT_TRUE (skinner.addPresetButton.isVisible());
    EXPECT_FALSE (skinner.hueSlider.isVisible()) << "\"Adjust\" has no tab";

    // Only back and glass remain: unread was never read, and elsewhere is in otherGroup.
    ASSERT_EQ (skinner.getSwatches().size(), 2) << "unread colours and other groups are not listed";
    EXPECT_EQ (skinner.getSwatches()[0]->getIdentifier(), back);
    EXPECT_EQ (skinner.getSwatches()[0]->getColour(), juce::Colour (0xff336699));
    EXPECT_EQ (skinner.getSwatches()[1]->getIdentifier(), glass);

    // Each item carries a set of category ids; the items in coloursCategory give the colour names
    // in registration order.
    juce::StringArray names;
    for (auto* item : skinner.getItems())
        if (item->categoryIds.count (SkinnerComponent::coloursCategory) > 0)
            names.add (item->name);
    EXPECT_EQ (names, juce::StringArray ({ "Test Back Colour", "Test Glass Colour" }));

    // Each case gives a slider's name, range, interval and starting value; the starting values are
    // the ones that leave colours unchanged, as the final check confirms.
    struct SliderCase { juce::Slider* slider; const char* name; double min, max, step, value; };
    const SliderCase sliders[] = { { &skinner.luminanceSlider, "Luminance (Lab)", -1, 1, 0.02, 0 },
                                   { &skinner.colourSlider, "Colour (Lab)", 0, 2, 0.02, 1 },
                                   { &skinner.hueSlider, "Hue", -180, 180, 1, 0 },
                                   { &skinner.saturationSlider, "Saturation", 0, 2, 0.02, 1 } };
    for (const auto& c : sliders)
    {
        EXPECT_EQ (c.slider->getName(), c.name);
        EXPECT_EQ (c.slider->getRange(), juce::Range<double> (c.min, c.max)) << c.name;
        EXPECT_DOUBLE_EQ (c.slider->getInterval(), c.step) << c.name;
        EXPECT_DOUBLE_EQ (c.slider->getValue(), c.value) << c.name;
    }
    EXPECT_EQ (colour (back), juce::Colour (0xff336699)) << "building the editor changes no colour";
}

TEST_F (SkinnerTest, ASwatchEditReachesTheStoreAndTheStoreUpdatesTheSwatches)
{
    // Swatch edits reach the store synchronously on sendSynchronousChangeMessage; store writes
    // reach the swatches only after settle delivers the posted notifications.
    SkinnerComponent skinner (set);
    auto* swatch = skinner.getSwatches()[0];

    swatch->setColour (juce::Colour (0xffaa0000));
    swatch->sendSynchronousChangeMessage();
    EXPECT_EQ (colour (back), juce::Colour (0xffaa0000));
    // A swatch edit marks the set's presets as changed.
    EXPECT_TRUE (store->getPresetStore (set).wasChanged());

    store->setColour (glass, juce::Colour (0x40000000));
    settle();
    EXPECT_EQ (skinner.getSwatches()[1]->getColour(), juce::Colour (0x40000000));
}

TEST_F (SkinnerTest, PresetsAreAddedSelectedAndMarkedChanged)
{
    SkinnerComponent skinner (set);
    // With no presets yet, only the defaults row exists and it is ticked.
    EXPECT_EQ (rowTexts (skinner), juce::StringArray ({ "Default [x]" }));

    store->setColour (back, juce::Colour (0xff010203));
    // Posting addPresetCommand skips the name dialog; the preset takes its name from the name
    // input's editor text.
    skinner.getNameInput().getEditor().setText ("Night");
    skinner.handleCommandMessage (SkinnerComponent::addPresetCommand);
    EXPECT_EQ (rowTexts (skinner), juce::StringArray ({ "Default", "Night [x]" })) << "the new preset is ticked, no *";

    // Adding again with the same text gives "Night 2" instead of a second "Night".
    skinner.handleCommandMessage (SkinnerComponent::addPresetCommand);
    EXPECT_EQ (rowTexts (skinner), juce::StringArray ({ "Default", "Night", "Night 2 [x]" }));

    auto* swatch = skinner.getSwatches()[1];
    swatch->setColour (juce::Colour (0x11223344));
    swatch->sendSynchronousChangeMessage();
    // Editing a colour while a preset is ticked adds "*" to that row's name, before the tick mark.
    EXPECT_EQ (rowTexts (skinner)[2], "Night 2* [x]");

    // Selecting the defaults posts its work, so settle runs before the colours are checked; back
    // returns to its registered value.
    skinner.getDefaultsSelector().select();
    settle();
    EXPECT_EQ (rowTexts (skinner), juce::StringArray ({ "Default [x]", "Night", "Night 2" }));
    EXPECT_EQ (colour (back), juce::Colour (0xff336699));

    // Night was stored with back changed and glass at its default; glass comes back to the default
    // even though Night 2 had changed it.
    skinner.getPresetSelectors()[0]->select();
    settle();
    EXPECT_EQ (colour (back), juce::Colour (0xff010203));
    EXPECT_EQ (colour (glass), juce::Colour (0x80ffffff)) << "selecting starts from the defaults";
    EXPECT_EQ (rowTexts (skinner)[1], "Night [x]");
}

TEST_F (SkinnerTest, APresetTheSavedSkinCannotHoldIsTakenBackWithANotice)
{
    PELMORA_REQUIRE_DISPLAY();
    namespace TreeIds = QxLib::SkinTreeIds;

    // The callback reads fits on each call, so setting it later changes its answer to the next
    // check.
    bool fits = true;
    juce::StringArray presetsChecked;
    SkinnerComponent skinner (set, [&] (const juce::ValueTree& state, bool addsPreset)
    {
        EXPECT_TRUE (addsPreset);
        presetsChecked.clear();
        // Records the preset names in the state handed to the check, to show the candidate preset
        // is already in it.
        for (const auto& preset : state.getChildWithName (TreeIds::presets()))
            presetsChecked.add (preset[TreeIds::name()].toString());
        return fits;
    });
    skinner.setBounds (0, 0, 400, 420);
    // The component must be on the desktop so that the notice can be shown.
    skinner.addToDesktop (0);

    skinner.getNameInput().getEditor().setText ("Night");
    skinner.handleCommandMessage (SkinnerComponent::addPresetCommand);
    EXPECT_EQ (presetsChecked, juce::StringArray ({ "Night" })) << "the check sees the state with the new preset";
    EXPECT_EQ (skinner.getNotice(), nullptr);

    auto* swatch = skinner.getSwatches()[0];
    swatch->setColour (juce::Colour (0xff010203));
    swatch->sendSynchronousChangeMessage();
    // Snapshot taken after the swatch edit, so it already includes Night's change mark.
    const auto before = store->getPresetStore (set).getPresets().createCopy();

    fits = false;
    skinner.getNameInput().getEditor().setText ("Night");
    skinner.handleCommandMessage (SkinnerComponent::addPresetCommand);
    // The rejected check saw "Night 2", the name the new preset would have had.
    EXPECT_EQ (presetsChecked, juce::StringArray ({ "Night", "Night 2" }));
    EXPECT_TRUE (store->getPresetStore (set).getPresets().isEquivalentTo (before)) << "presets, selection and change mark as they were";
    EXPECT_EQ (rowTexts (skinner), juce::StringArray ({ "Default", "Night* [x]" }));
    EXPECT_EQ (colour (back), juce::Colour (0xff010203)) << "the colours stay";

    expectNotice (skinner, "Add new Preset", SkinnerComponent::presetNotAddedText, "skin-preset-not-added");
}

TEST_F (SkinnerTest, EveryOtherChangeIsCheckedOnceItEndsAndAnnouncedWhenItCannotBeSaved)
{
    PELMORA_REQUIRE_DISPLAY();
    namespace TreeIds = QxLib::SkinTreeIds;

    // One entry per check: whether a preset was being added, back's stored colour text, and the
    // last selected preset's name.
    struct Check
    {
        bool addsPreset;
        juce::String backColour, selected;
    };

    bool fits = true;
    std::vector<Check> checks;
    SkinnerComponent skinner (set, [&] (const juce::ValueTree& state, bool addsPreset)
    {
        juce::String back;
        // The skin's colours child holds one entry per colour, with id and colour properties; the
        // colour is stored as text such as "ff0000ff".
        for (const auto& c : state.getChildWithName (TreeIds::skin()).getChildWithName (TreeIds::colours()))
            if (c[TreeIds::id()].toString() == "Test_Back_Colour")
                back = c[TreeIds::colour()].toString();
        checks.push_back ({ addsPreset, back, state.getChildWithName (TreeIds::presets())[TreeIds::lastPresetSelected()].toString() });
        return fits;
    });
    skinner.setBounds (0, 0, 400, 420);
    skinner.addToDesktop (0);
    skinner.getNameInput().getEditor().setText ("Night");
    skinner.handleCommandMessage (SkinnerComponent::addPresetCommand);
    // Drops the check made by the add above, so only the checks that follow are counted.
    checks.clear();

    // A drag in the colour selector sends a change message at every step; the skin is checked once,
    // when the selector closes, and sees the last colour.
    auto* swatch = skinner.getSwatches()[0];
    swatch->showColourSelector (false);
    auto* selector = swatch->getOpenSelector();
    ASSERT_NE (selector, nullptr);

    // Each step dispatches the selector's and the swatch's pending messages, so every colour
    // reaches the store before the next step.
    for (int step = 1; step <= 20; ++step)
    {
        // OR-ing the step into the low byte gives a different colour each time: 0xff000001 up to
        // 0xff000014.
        selector->setCurrentColour (juce::Colour (0xff000000 | (juce::uint32) step), juce::sendNotification);
        selector->dispatchPendingMessages();
        swatch->dispatchPendingMessages();
        ASSERT_EQ (colour (back), juce::Colour (0xff000000 | (juce::uint32) step)) << "the drag recolours at once";
    }

    EXPECT_TRUE (checks.empty()) << "no check during the drag";
    selector->setCurrentColour (juce::Colour (0xff0000ff), juce::sendNotification);
    // Dismissing all active menus closes the selector; the loop runs until the swatch reports it
    // closed, which is when the single check happens.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return swatch->getOpenSelector() == nullptr; }));
    ASSERT_EQ (checks.size(), 1u);
    EXPECT_FALSE (checks[0].addsPreset);
    EXPECT_EQ (checks[0].backColour, "ff0000ff");
    EXPECT_EQ (skinner.getNotice(), nullptr);

    // Each other change is checked once, as it ends.
    juce::SystemClipboard::copyTextToClipboard ("ff00ff00");
    // Pasting applies the clipboard text as back's colour and is checked at once, with no settle
    // needed.
    swatch->menuItemChosen (QxLib::ColourSelectorBox::pasteItem);
    ASSERT_EQ (checks.size(), 2u);
    EXPECT_EQ (checks[1].backColour, "ff00ff00") << "a paste";

    skinner.getDefaultsSelector().select();
    settle();
    ASSERT_EQ (checks.size(), 3u);
    // With the defaults selected, the presets tree stores an empty last selected name.
    EXPECT_EQ (checks[2].selected, "") << "the defaults selected";

    // Three actions in one settle give exactly three more checks, one for each.
    skinner.getPresetSelectors()[0]->menuItemChosen (SkinnerComponent::PresetSelector::moveDownItem);
    skinner.darkerButton.triggerClick();
    skinner.resetButton.triggerClick();
    settle();
    EXPECT_EQ (checks.size(), 6u) << "a preset moved, an option, the reset";

    // A selection the settings file cannot hold is announced; the skin stays as selected.
    fits = false;
    // The selection is checked synchronously; the check's refusal leaves Night selected and
    // stored, and only adds the notice.
    skinner.getPresetSelectors()[0]->select();
    ASSERT_EQ (checks.size(), 7u);
    EXPECT_EQ (checks[6].selected, "Night");
    EXPECT_EQ (store->getPresetStore (set).getLastPresetSelected(), "Night");
    expectNotice (skinner, "Settings file full", SkinnerComponent::changeNotSavedText, "skin-change-not-saved");
    // Delivers whatever is still posted before the component is destroyed.
    settle();
}

TEST_F (SkinnerTest, PresetMenuDeletesAndMovesUserPresets)
{
    SkinnerComponent skinner (set);
    for (auto* name : { "A", "B" })
    {
        skinner.getNameInput().getEditor().setText (name);
        skinner.handleCommandMessage (SkinnerComponent::addPresetCommand);
    }

    // Collects the item ids of a menu in order.
    auto itemIds = [] (const juce::PopupMenu& menu)
    {
        juce::Array<int> ids;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            ids.add (it.getItem().itemID);
        return ids;
    };
    // The defaults row's menu has fewer items, ids 2 and 3, than a user preset row's, ids 1 to 4.
    EXPECT_EQ (itemIds (skinner.getDefaultsSelector().createMenu()), juce::Array<int> ({ 2, 3 }));
    EXPECT_EQ (itemIds (skinner.getPresetSelectors()[0]->createMenu()), juce::Array<int> ({ 1, 2, 3, 4 }));

    // A and B were added in that order, so B is ticked; moving the first preset up wraps it to the
    // end, giving B then A.
    skinner.getPresetSelectors()[0]->menuItemChosen (SkinnerComponent::PresetSelector::moveUpItem);
    settle();
    EXPECT_EQ (rowTexts (skinner), juce::StringArray ({ "Default", "B [x]", "A" })) << "moving the first up puts it last";

    // Moving the defaults row up changes nothing.
    skinner.getDefaultsSelector().menuItemChosen (SkinnerComponent::PresetSelector::moveUpItem);
    settle();
    EXPECT_EQ (rowTexts (skinner), juce::StringArray ({ "Default", "B [x]", "A" }));

    // Deleting the ticked preset leaves no row ticked, not even the defaults.
    skinner.getPresetSelectors()[0]->menuItemChosen (SkinnerComponent::PresetSelector::deleteItem);
    settle();
    EXPECT_EQ (rowTexts (skinner), juce::StringArray ({ "Default", "A" })) << "deleting the ticked preset ticks nothing";
}

TEST_F (SkinnerTest, EachPresetActionUpdatesThePanelAsOftenWithTwoHundredPresetsAsWithTen)
{
    // Each update of the panel goes through every item (visibility, layout), so one that happened
    // per row would make an action cost the square of the number of presets.
    struct Step
    {
        const char* name;
        std::function<void (SkinnerComponent&)> run;
        // Steps run in order, so each expected name depends on the state the previous step left.
        juce::String ticked; // the name of the preset ticked afterwards (empty: the defaults)
    };

    // Builds numPresets presets, opens an editor on them, runs every step and returns how many
    // category list updates each step caused.
    const auto updatesPerStep = [this] (int numPresets)
    {
        // The presets exist before the component is built, so its constructor shows all of them,
        // with Room 3 selected.
        for (int i = 1; i <= numPresets; ++i)
            store->addPresetFromCurrent ("Room " + juce::String (i), set);
        store->selectPreset (set, "Room 3");

        SkinnerComponent skinner (set);
        skinner.setBounds (0, 0, 400, 420);
        auto& presets = store->getPresetStore (set);

        // Added is appended after the Rooms, so index 4 is Room 5; moving it up keeps it ticked;
        // deleting row 0 removes Room 1; reset leaves the defaults ticked.
        const Step steps[] = {
            { "add", [] (SkinnerComponent& s)
              {
                  s.getNameInput().getEditor().setText ("Added");
                  s.handleCommandMessage (SkinnerComponent::addPresetCommand);
              }, "Added" },
            { "select", [] (SkinnerComponent& s) { s.getPresetSelectors()[4]->select(); }, "Room 5" },
            { "move", [] (SkinnerComponent& s) { s.getPresetSelectors()[4]->menuItemChosen (SkinnerComponent::PresetSelector::moveUpItem); },
              "Room 5" },
            { "delete", [] (SkinnerComponent& s) { s.getPresetSelectors()[0]->menuItemChosen (SkinnerComponent::PresetSelector::deleteItem); },
              "Room 5" },
            { "reset", [] (SkinnerComponent& s) { s.resetButton.triggerClick(); }, {} },
        };

        std::vector<int> updates;
        for (const auto& step : steps)
        {
            // Counts list updates across the action and its delivered messages.
            const int before = skinner.getNumCategoryListsShown();
            step.run (skinner);
            settle();
            updates.push_back (skinner.getNumCategoryListsShown() - before);

            // The rows are the store's presets in order, shown and laid out one below the other,
            // and only the selected one is ticked.
            juce::StringArray rowNames, storeNames, misplaced;
            juce::String ticked;
            // Rows are expected 36 px apart; y is advanced before the first comparison, so the
            // first preset row sits 36 px below the defaults row.
            int y = skinner.getDefaultsSelector().getY();
            for (auto* row : skinner.getPresetSelectors())
            {
                rowNames.add (row->getPresetName());
                y += 36;
                if (row->getParentComponent() != &skinner.getContent() || ! row->isVisible() || row->getY() != y)
                    misplaced.add (row->getPresetName());
                if (row->isTicked())
                    ticked << row->getPresetName() << ";";
            }
            for (int i = 0; i < presets.getNumPresets(); ++i)
                storeNames.add (presets.getPresetName (i));

            EXPECT_EQ (rowNames, storeNames) << step.name;
            EXPECT_TRUE (misplaced.isEmpty()) << step.name << ": " << misplaced.joinIntoString (", ");
            EXPECT_EQ (presets.getLastPresetSelected(), step.ticked) << step.name;
            EXPECT_EQ (ticked, step.ticked.isEmpty() ? juce::String() : step.ticked + ";") << step.name;
            EXPECT_EQ (skinner.getDefaultsSelector().isTicked(), step.ticked.isEmpty()) << step.name;
            // A content child count equal to the item count shows that deleted rows were removed
            // from the panel.
            EXPECT_EQ (skinner.getContent().getNumChildComponents(), skinner.getItems().size()) << step.name << ": no row left behind";

            // Only the large round writes pictures, one per step.
            if (numPresets > 10)
                PelmoraTest::writeReviewImage (skinner.createComponentSnapshot (skinner.getLocalBounds()),
                                               juce::String ("skin-editor-many-presets-") + step.name);
        }

        // Back to a store without presets for the next round.
        presets.setPresets (juce::ValueTree (presets.getPresets().getType()));
        return updates;
    };

    // The lambda empties the presets at its end, so the 200 round does not also contain the first
    // round's presets.
    const auto few = updatesPerStep (10);
    const auto many = updatesPerStep (200);
    EXPECT_EQ (few, many) << "updates of the panel for add, select, move, delete and reset";
    EXPECT_EQ (few, std::vector<int> ({ 1, 1, 1, 1, 1 })) << "each action lays out the list once";
}

TEST_F (SkinnerTest, OptionButtonsAdjustAndResetTheColours)
{
    SkinnerComponent skinner (set);
    // Back starts at black, so darker can be seen to leave it unchanged.
    store->setColour (back, juce::Colours::black);

    skinner.darkerButton.triggerClick();
    settle();
    EXPECT_EQ (colour (back), juce::Colour (0xff000000)) << "darker leaves black black";
    skinner.brighterButton.triggerClick();
    settle();
    EXPECT_EQ (colour (back), juce::Colour (0xff2a2a2a));
    // The option buttons change only the set's groups.
    EXPECT_EQ (colour (elsewhere), juce::Colour (0xff123456)) << "other groups stay";

    // Reset returns back to its registered colour, both in the store and in its swatch.
    skinner.resetButton.triggerClick();
    settle();
    EXPECT_EQ (colour (back), juce::Colour (0xff336699));
    EXPECT_EQ (skinner.getSwatches()[0]->getColour(), juce::Colour (0xff336699));
}

TEST_F (SkinnerTest, AdjustmentsStartFromTheLastPresetEachTime)
{
    SkinnerComponent skinner (set);
    const auto base = juce::Colour (0xff336699);

    // Two moves of the hue slider, to 30 and then 60, must give a shift of 60, not 90.
    skinner.hueSlider.setValue (30.0, juce::sendNotificationSync);
    skinner.hueSlider.setValue (60.0, juce::sendNotificationSync);

    // The adjustment passes through LabColour, so the expected value first makes the same round
    // trip, then shifts the hue by 60/360 of a turn, wrapping above 1 with fmod.
    const auto viaLab = QxLib::LabColour::fromRGB (base).toRGB();
    const auto expected = juce::Colour (std::fmod (viaLab.getHue() + 60.0f / 360.0f, 1.0f), viaLab.getSaturation(),
                                        viaLab.getBrightness(), viaLab.getAlpha());
    const auto result = colour (back);
    // The tolerances allow for rounding in the Lab round trip.
    EXPECT_NEAR (result.getHue(), expected.getHue(), 0.01f) << "the second move does not add to the first";
    EXPECT_NEAR (result.getSaturation(), expected.getSaturation(), 0.02f);

    skinner.hueSlider.setValue (0.0, juce::sendNotificationSync);
    // With the hue back at 0, saturation 0 makes back fully grey, while glass keeps its 0x80
    // alpha.
    skinner.saturationSlider.setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (colour (back).getSaturation(), 0.0f);
    EXPECT_EQ (colour (glass).getAlpha(), 0x80) << "alpha is kept";
}

TEST_F (SkinnerTest, OneWindowPerProcessReplacedAndDeletedByItsCloseButton)
{
    PELMORA_REQUIRE_DISPLAY();

    // SafePointer turns null when the window is deleted, so the replacement and the close can be
    // observed.
    juce::Component::SafePointer<SkinnerWindow> first (SkinnerWindow::show (set));
    ASSERT_NE (first.getComponent(), nullptr);
    EXPECT_EQ (first->getName(), "Change GUI appearance");
    EXPECT_EQ (first->getBackgroundColour(), juce::Colour (0xff555555));
    EXPECT_EQ (first->getWidth(), 400);
    EXPECT_EQ (first->getHeight(), 450);
    EXPECT_TRUE (first->isAlwaysOnTop());
    EXPECT_TRUE (first->isVisible());
    EXPECT_TRUE (first->isOnDesktop());
    // Masks the style flags to test the close button flag alone.
    EXPECT_EQ (first->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasCloseButton, juce::ComponentPeer::windowHasCloseButton);
    ASSERT_NE (first->getSkinner(), nullptr);
    EXPECT_EQ (first->getSkinner()->getGroupSet().identifier, set.identifier);

    // Opening again deletes the earlier window, and getOpenWindow then returns the new one.
    juce::Component::SafePointer<SkinnerWindow> second (SkinnerWindow::show (set));
    EXPECT_EQ (first.getComponent(), nullptr) << "opening again deletes the old window";
    EXPECT_EQ (SkinnerWindow::getOpenWindow(), second.getComponent());

    // Pressing close deletes the window and clears the open window.
    second->closeButtonPressed();
    EXPECT_EQ (second.getComponent(), nullptr);
    EXPECT_EQ (SkinnerWindow::getOpenWindow(), nullptr);
}

TEST_F (SkinnerTest, ExportsAUserPresetToTheClipboardAsXml)
{
    PELMORA_REQUIRE_DISPLAY();

    SkinnerComponent skinner (set);
    skinner.getNameInput().getEditor().setText ("Clip");
    skinner.handleCommandMessage (SkinnerComponent::addPresetCommand);
    // The export item puts the preset on the clipboard as XML text.
    skinner.getPresetSelectors()[0]->menuItemChosen (SkinnerComponent::PresetSelector::exportItem);

    const auto text = juce::SystemClipboard::getTextFromClipboard();
    EXPECT_TRUE (text.startsWith ("<?xml")) << text;
    // The exported text uses CRLF line endings.
    EXPECT_TRUE (text.contains ("\r\n"));
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // Parsed back into a tree, the text equals the stored preset.
    EXPECT_TRUE (juce::ValueTree::fromXml (*xml).isEquivalentTo (store->getPresetStore (set).getPreset ("Clip")));
}

TEST_F (SkinnerTest, AddNewPresetAsksForANameAndAddsItOnReturn)
{
    PELMORA_REQUIRE_DISPLAY();

    SkinnerComponent skinner (set);
    skinner.setBounds (0, 0, 400, 420);
    skinner.addToDesktop (0);
    skinner.addPresetButton.triggerClick();
    // The dialog appears through the message loop after the click, so the test waits for it.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return skinner.getNameInput().getDialog() != nullptr; }));
    EXPECT_TRUE (skinner.getNameInput().getDialog()->isShowing());
    // The name field starts with "new Preset".
    EXPECT_EQ (skinner.getNameInput().getEditor().getText(), "new Preset");

    // Return adds the preset through the message loop and hides the dialog, which still exists
    // afterwards.
    skinner.getNameInput().textEditorReturnKeyPressed (skinner.getNameInput().getEditor());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return skinner.getPresetSelectors().size() == 1; }));
    EXPECT_EQ (skinner.getPresetSelectors()[0]->getPresetName(), "new Preset");
    EXPECT_FALSE (skinner.getNameInput().getDialog()->isVisible());

    skinner.addPresetButton.triggerClick();
    // A second click shows the same hidden dialog again.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return skinner.getNameInput().getDialog()->isVisible(); }));
    // Escape cancels the dialog; delivering the pending messages shows that no preset arrives
    // later.
    skinner.getNameInput().textEditorEscapeKeyPressed (skinner.getNameInput().getEditor());
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (skinner.getPresetSelectors().size(), 1) << "Cancel adds nothing";
}

TEST_F (SkinnerTest, PresetRowPaintsItsTickBoxAndKeepsTheOptionsButtonRight)
{
    SkinnerComponent skinner (set);
    auto& row = skinner.getDefaultsSelector();
    row.setSize (300, 30);
    // The options button is a 30 px square at the row's right edge.
    EXPECT_EQ (row.getOptionsButton().getBounds(), juce::Rectangle<int> (270, 0, 30, 30));

    // The image starts fully clear, so any alpha above zero means something was painted there.
    juce::Image image (juce::Image::ARGB, 300, 30, true);
    {
        juce::Graphics g (image);
        row.paintEntireComponent (g, false);
    }
    bool paintedInTickBox = false, paintedInTextGap = false;
    // The left 30 x 30 square is where the tick box is painted.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            paintedInTickBox |= image.getPixelAt (x, y).getAlpha() > 0;
    // Columns 235 to 264 lie between the end of the text and the button at x = 270.
    for (int y = 0; y < 30; ++y)
        for (int x = 235; x < 265; ++x)
            paintedInTextGap |= image.getPixelAt (x, y).getAlpha() > 0;
    EXPECT_TRUE (paintedInTickBox);
    EXPECT_FALSE (paintedInTextGap) << "the text ends 40 px before the button";
}

TEST_F (SkinnerTest, AddNewPresetOpensTheFramedNewValuePrompt)
{
    PELMORA_REQUIRE_DISPLAY();

    SkinnerComponent skinner (set);
    skinner.setBounds (0, 0, 400, 420);
    skinner.addToDesktop (0);
    skinner.addPresetButton.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return skinner.getNameInput().getDialog() != nullptr; }));

    auto& input = skinner.getNameInput();
    auto* dialog = input.getDialog();
    EXPECT_EQ (dialog->getContent(), &input.getContainer());
    EXPECT_EQ (input.getContainer().getTitle(), "New Value:");
    // The dialog measures 300 x 175 wherever it is placed.
    EXPECT_EQ (dialog->getBounds().withZeroOrigin(), juce::Rectangle<int> (300, 175));
    EXPECT_TRUE (input.getEditor().isShowing());
    // The name editor sits 30 px right of and 70 px below the dialog's top-left corner on screen.
    EXPECT_EQ (input.getEditor().getScreenBounds().getTopLeft(), dialog->getScreenPosition() + juce::Point<int> (30, 70));
}
