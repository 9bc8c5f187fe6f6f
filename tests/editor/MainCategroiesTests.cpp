// The editor's left panel: its tabs and views, the options and preset-switch tables, and every
// edit reaching the project (routing grid, patch bay wires, mapping changes, faders, default
// folder) with an engine rebuild where the routing changed.
#include <gtest/gtest.h>

#include "audiopool/AudioPoolFileListComponent.h"
#include "audiopool/TriggerActionParameterTable.h"
#include "editor/ImpulseChannelContainingComponent.h"
#include "editor/SkinnerWindow.h"
#include "gui/StyleFader.h"
#include "platform/StoredPaths.h"
#include "processor/SettingsFileCheck.h"
#include "support/Display.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"
#include "../audiopool/AudioFileFixtures.h"
#include "LeftPanelFixture.h"

using PelmoraTest::deliverPendingMessages;
using PelmoraTest::LeftPanelFixture;
using PelmoraTest::runMessageLoopFor;
using PelmoraTest::runMessageLoopUntil;
using PelmoraTest::settleWindowFocus;

namespace
{
/** Pixels of the area that differ clearly from the colour. */
int pixelsUnlike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int n = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += PelmoraTest::nearlyEqual (image.getPixelAt (x, y), colour, 40) ? 0 : 1;

    return n;
}

/** The component a text-table cell shows. */
QxLib::TextTable::CellContentComponent* cellComponent (QxLib::TextTable& table, int column, int row)
{
    return dynamic_cast<QxLib::TextTable::CellContentComponent*> (table.getTableListBox().getCellComponent (1000 + column, row));
}

juce::ComboBox* textBoxOf (juce::FilenameComponent& chooser)
{
    for (auto* child : chooser.getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            return box;

    return nullptr;
}
} // namespace

TEST_F (LeftPanelFixture, OpensOnTheMixerWithDryAndWetFadersAndTheTabsInOrder)
{
    auto& tabs = panel().getTabBar();
    EXPECT_EQ (tabs.getTabNames(),
               juce::StringArray ({ "Mixer", "Patchbay", "Matrix", "Parameter", "Impulses", "Options", "PresetSwitch" }));
    EXPECT_EQ (tabs.getCurrentTabIndex(), 0);

    auto& dry = panel().getDryFader();
    auto& wet = panel().getWetFader();
    ASSERT_TRUE (dry.isVisible() && wet.isVisible());
    EXPECT_FALSE (panel().getRoutingGrid().isVisible());
    EXPECT_FALSE (panel().getPatchBay().isVisible());

    // Horizontal category with 30-pixel labels: the faders stand side by side below their names.
    const int height = panel().getHeight() - 30 - 30 - 30 - 30;
    EXPECT_EQ (dry.getBounds(), juce::Rectangle<int> (3 + 150, 30 + 30, 70, height));
    EXPECT_EQ (wet.getBounds(), juce::Rectangle<int> (3 + 150 + 70 + 50 + 50, 30 + 30, 70, height));

    // Shown, they read the project's levels: dry off, wet -12 dB.
    EXPECT_TRUE (dry.getScaleValue().minusInfinity);
    EXPECT_FALSE (wet.getScaleValue().minusInfinity);
    EXPECT_NEAR (wet.getScaleValue().value, -12.0, 1.0e-9);
    EXPECT_LT (dry.getKnobBounds (dry.getNormalisedPosition()).getY(), dry.getHeight());

    const auto image = panel().createComponentSnapshot (panel().getLocalBounds());
    PelmoraTest::saveSnapshot (image, "left-panel-mixer");
    const auto background = panel().getBackgroundColour();
    const auto inPanel = [&] (juce::Component& c) { return panel().getLocalArea (&c, c.getLocalBounds()); };

    const auto dryArea = inPanel (dry), wetArea = inPanel (wet);
    EXPECT_GT (pixelsUnlike (image, dryArea, background), 1000) << "the dry fader's scale and knob";
    EXPECT_GT (pixelsUnlike (image, wetArea, background), 1000) << "the wet fader's scale and knob";

    // Each knob stands at its level: dry at the bottom (off), wet near -12 dB.
    const auto knobIn = [&] (juce::Component& c, juce::Rectangle<int> knob) { return panel().getLocalArea (&c, knob); };
    EXPECT_GT (pixelsUnlike (image, knobIn (dry, dry.getKnobBounds (dry.getNormalisedPosition())).reduced (2), background), 100);
    EXPECT_GT (dry.getKnobBounds (dry.getNormalisedPosition()).getY(), wet.getKnobBounds (wet.getNormalisedPosition()).getY());

    // "Dry" and "Wet" are written right-justified in the 30-pixel label band under the tabs, above
    // their faders; nothing between them.
    const auto labelBand = [&] (juce::Rectangle<int> a) { return juce::Rectangle<int> (a.getX(), 30, a.getWidth(), 30); };
    EXPECT_GT (pixelsUnlike (image, labelBand (dryArea), background), 20);
    EXPECT_GT (pixelsUnlike (image, labelBand (wetArea), background), 20);
    EXPECT_EQ (pixelsUnlike (image, labelBand (dryArea).withTrimmedRight (dryArea.getWidth() / 2), background), 0);
    EXPECT_EQ (pixelsUnlike (image, { dryArea.getRight() + 5, 30, 40, 30 }, background), 0);
}

TEST_F (LeftPanelFixture, OptionsButtonSwitchesTheImpulseChannelLimitForLaterInstancesAndAsksForARestart)
{
    PELMORA_REQUIRE_DISPLAY();

    struct Case
    {
        int channels;
        const char* text;
        int written;
        bool fileFull; // no byte to spare: the longer "200" cannot be stored
    };

    const char* restartText = "Please restart your host to apply these changes";
    const Case cases[] = { { 25, "Increase maximum number of impulses to 200", 200, false },
                           { 200, "Decrease maximum number of impulses to 25", 25, false },
                           { 25, "Increase maximum number of impulses to 200", 25, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.channels) + (c.fileFull ? ", file full" : ""));
        PelmoraTest::ScopedImpulseChannelSetting setting (c.channels);

        if (c.fileFull)
        {
            namespace Check = QxLib::SettingsFileCheck;
            const auto bytesLeft = [&setting]
            {
                auto& all = setting.file().getAllProperties();
                return (int) Check::maxFileBytes - Check::writtenText (all.getAllKeys(), all.getAllValues()).getNumBytesAsUTF8();
            };
            const auto filled = bytesLeft() - 100;
            ASSERT_TRUE (Check::setValueWithinLimits (setting.file(), "filler", juce::String::repeatedString ("f", filled)));
            ASSERT_TRUE (Check::setValueWithinLimits (setting.file(), "filler", juce::String::repeatedString ("f", filled + bytesLeft())));
            ASSERT_EQ (bytesLeft(), 0);
        }

        open();
        ASSERT_EQ (panel().getNumImpulseChannels(), c.channels);
        select (MainCategroies::optionsCategory);

        auto* button = panel().getOptionsButton();
        ASSERT_NE (button, nullptr);
        EXPECT_TRUE (button->isVisible());
        EXPECT_EQ (button->getButtonText(), c.text);
        EXPECT_EQ (button->getHeight(), 30);

        button->triggerClick();
        QxLib::NonModalDialogContainer<juce::Label>::Dialog* dialog = nullptr;
        ASSERT_TRUE (runMessageLoopUntil ([&] { return (dialog = editor->messageDialog.getDialog()) != nullptr; }));

        EXPECT_EQ (setting.file().getIntValue ("max_ir_channels"), c.written);
        EXPECT_EQ (project().getMaxImpulseChannels(), c.channels) << "the running instance keeps its channels";

        EXPECT_EQ (dialog->getTitle(), c.fileFull ? "Settings file full" : "Restart");
        ASSERT_NE (dialog->getContent(), nullptr);
        EXPECT_EQ (dialog->getContent()->getText(),
                   c.fileFull ? "The number of impulse channels could not be stored: the settings file is full" : restartText);
        EXPECT_EQ (dialog->getContent()->getBounds().withPosition (0, 0), juce::Rectangle<int> (400, 300));
        EXPECT_EQ (dialog->getButton1().getButtonText(), "Close");
        EXPECT_TRUE (dialog->getButton1().isVisible());
        EXPECT_FALSE (dialog->getButton2().isVisible());
        EXPECT_TRUE (dialog->isOnDesktop());

        const auto image = dialog->createComponentSnapshot (dialog->getLocalBounds());
        PelmoraTest::saveSnapshot (image, "left-panel-restart-" + juce::String (c.channels));
        EXPECT_EQ (image.getPixelAt (dialog->getWidth() - 5, dialog->getHeight() - 5), juce::Colour (0xFFF5F5DC));

        dialog->getButton1().triggerClick();
        EXPECT_TRUE (runMessageLoopUntil ([&] { return ! dialog->isVisible(); })) << "\"Close\" hides the notice";
        setting.file().removeValue ("filler");
    }
}

TEST (MainCategroies, PresetSlotNamesFromStoredPathsOfEitherPlatform)
{
    const std::pair<const char*, const char*> cases[] = {
        { "/p/Presets/Hall.PelmoraPreset", "Hall" },
        { "C:\\Presets\\Hall.ext", "Hall" },
        { "C:\\Presets\\x", "x" },
        { "", "" },
        { "C:\\Presets.v2\\Room", "Room" }, // a dot before the last separator is not an extension
        { "/p/.hidden", ".hidden" },        // nor is a dot that starts the name
        { "Live/Hall.PelmoraPreset", "Hall" },
    };

    for (const auto& [path, name] : cases)
        EXPECT_EQ (MainCategroies::getPresetSlotName (path), name) << path;
}

TEST_F (LeftPanelFixture, PresetSwitchTableShowsTheSlotsAndSelectChoosesAPresetFile)
{
    auto& table = panel().getPresetSwitchTable();
    const auto text = [&] (int column, int row) {
        auto* cell = table.getGrid().getCell (column, row);
        return cell != nullptr ? cell->text : juce::String ("<none>");
    };

    // Until the table is first shown, the first rows name three factory presets.
    EXPECT_EQ (text (1, 0), "Binaural");
    EXPECT_EQ (text (1, 1), "Surround");
    EXPECT_EQ (text (1, 2), "Test");
    EXPECT_EQ (table.getNumRows(), 10);

    processor->setPresetSwitchPath (2, "C:\\Presets\\Hall.ext");
    select (MainCategroies::presetSwitchCategory);
    ASSERT_TRUE (table.isVisible());

    for (int r = 0; r < 10; ++r)
    {
        EXPECT_EQ (text (0, r), juce::String (r + 1));
        EXPECT_EQ (text (1, r), r == 2 ? "Hall" : "") << r;
        EXPECT_EQ (text (2, r), "select");
        EXPECT_EQ (table.getGrid().getCell (1, r)->textColour, juce::Colour (0xFF000000));
    }

    EXPECT_EQ (table.getHeader().getColumnWidth (1000), 40);
    EXPECT_EQ (table.getHeader().getColumnWidth (1001), 300);
    EXPECT_EQ (table.getHeader().getColumnWidth (1002), 75);

    struct Launch
    {
        juce::String title, pattern;
        juce::File folder;
        std::function<void (const juce::File&)> done;
    };

    std::vector<Launch> launches;
    panel().launchFileChooser = [&] (const juce::String& title, const juce::File& folder, const juce::String& pattern,
                                     std::function<void (const juce::File&)> done) {
        launches.push_back ({ title, pattern, folder, std::move (done) });
    };

    const auto clickSelect = [&] (int row) {
        auto* cell = cellComponent (table, 2, row);
        ASSERT_NE (cell, nullptr) << row;
        PelmoraTest::click (cell->getButton());
    };

    PelmoraTest::TemporaryFolder folder;
    const auto preset = folder.getFile ("Cathedral.PelmoraPreset");
    ASSERT_TRUE (preset.replaceWithText ("<VelkorProject/>"));

    clickSelect (4);
    ASSERT_EQ (launches.size(), 1u);
    EXPECT_EQ (launches[0].title, "Choose Preset");
    EXPECT_EQ (launches[0].pattern, "*.PelmoraPreset");
    EXPECT_EQ (launches[0].folder, processor->getPresetFolder());
    launches[0].done (preset);
    EXPECT_EQ (processor->getPresetSwitchPath (4), preset.getFullPathName());
    EXPECT_EQ (text (1, 4), "Cathedral");
    PelmoraTest::saveSnapshot (panel().createComponentSnapshot (panel().getLocalBounds()), "left-panel-presetswitch");

    // Cancelled, or a file that has gone meanwhile: the slot stays as it was.
    clickSelect (4);
    clickSelect (2);
    ASSERT_EQ (launches.size(), 3u);
    launches[1].done (juce::File());
    launches[2].done (folder.getFile ("Gone.PelmoraPreset"));
    EXPECT_EQ (processor->getPresetSwitchPath (4), preset.getFullPathName());
    EXPECT_EQ (processor->getPresetSwitchPath (2), "C:\\Presets\\Hall.ext");
    EXPECT_EQ (text (1, 2), "Hall");

    // A result arriving after the editor closed is dropped.
    clickSelect (6);
    auto late = std::move (launches.back().done);
    editor.reset();
    late (preset);
    EXPECT_EQ (processor->getPresetSwitchPath (6), "");
}

TEST_F (LeftPanelFixture, GridEditWritesTheMatrixAndRebuildsOnlyWithKnownChannelsAndARunningEngine)
{
    struct Case
    {
        const char* what;
        bool prepared, stopped, rebuilds;
    };

    const Case cases[] = { { "prepared and running", true, false, true },
                           { "not prepared: no channel counts", false, false, false },
                           { "engine thread stopped", true, true, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        open (c.prepared);
        auto& container = project().getContainer();
        container.setStopped (c.stopped);
        select (MainCategroies::gridCategory);

        auto& grid = panel().getRoutingGrid();
        ASSERT_TRUE (grid.isVisible());
        EXPECT_EQ (grid.getShownRows(), 16);
        EXPECT_EQ (grid.getShownColumns(), 25);
        EXPECT_EQ (grid.getCellText (0, 3), "");

        const auto before = rebuildCount();
        grid.cellMenuItemChosen (0, 3, 3); // input 1, impulse channel 4: output "2"
        ASSERT_TRUE (deliverPendingMessages());

        EXPECT_EQ (routing().matrix.get (0, 3), 1);
        EXPECT_EQ (routing().matrix.getDefaultValue(), -1);
        EXPECT_EQ (grid.getCellText (0, 3), "2");

        if (c.rebuilds)
        {
            EXPECT_TRUE (rebuiltSince (before));
        }
        else
        {
            // A rebuild would show within the fixed wait (which can only miss one on a busy
            // machine, never invent one).
            EXPECT_FALSE (container.rebuildRequested.load());
            runMessageLoopFor (300);
            EXPECT_EQ (rebuildCount(), before);
        }

        // "Empty" clears the cell again.
        grid.cellMenuItemChosen (0, 3, 1);
        ASSERT_TRUE (deliverPendingMessages());
        EXPECT_EQ (routing().matrix.get (0, 3), -1);
        container.setStopped (false);
    }
}

TEST_F (LeftPanelFixture, GridShowsTheProjectRoutingEachTimeItIsShown)
{
    QxLib::ChannelMixerArray<int> matrix (-1);
    matrix.set (1, 0, 0);
    matrix.set (17, 30, 15); // beyond the 16 x 25 the grid was built with
    project().setRoutingMatrix (matrix);

    select (MainCategroies::gridCategory);
    auto& grid = panel().getRoutingGrid();
    EXPECT_EQ (grid.getShownRows(), 18);
    EXPECT_EQ (grid.getShownColumns(), 31);
    EXPECT_EQ (grid.getCellText (1, 0), "1");
    EXPECT_EQ (grid.getCellText (17, 30), "16");
    EXPECT_EQ (grid.getCellText (0, 0), "");

    const auto image = panel().createComponentSnapshot (panel().getLocalBounds());
    PelmoraTest::saveSnapshot (image, "left-panel-grid");
}

TEST_F (LeftPanelFixture, PatchBayWireDrawnWithTheMouseBecomesTheRoutingAndRebuilds)
{
    PELMORA_REQUIRE_DISPLAY();
    auto* peer = showInWindow();
    ASSERT_NE (peer, nullptr);

    select (MainCategroies::patchBayCategory);
    auto& bay = panel().getPatchBay().getPatchbay();
    ASSERT_TRUE (panel().getPatchBay().isShowing());
    ASSERT_EQ (bay.getNumImpulseChannels(), 25);

    juce::int64 time = juce::Time::currentTimeMillis();
    const auto drag = [&] (const QxLib::PatchBayPin* from, const QxLib::PatchBayPin* to) {
        ASSERT_TRUE (from != nullptr && to != nullptr);
        PelmoraTest::dragThroughPeer (*peer, editor->getLocalPoint (&bay, from->getCentre (bay)).toFloat(),
                                      editor->getLocalPoint (&bay, to->getCentre (bay)).toFloat(), time);
    };

    using Pins = QxLib::ConvArrayPatchbayIntern;
    const auto before = rebuildCount();

    // Input 1 to the row of impulse channel 1, then that row to output 2.
    drag (bay.findPin (Pins::inputPin, 0, 0), bay.findPin (Pins::impulseRowPin, 0, 1));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return routing().looseConnectionsInput.get (0, 0); }));
    drag (bay.findPin (Pins::impulseRowPin, 0, 0), bay.findPin (Pins::outputPin, 1, 1));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return routing().matrix.get (0, 0) == 1; }));

    EXPECT_FALSE (routing().looseConnectionsInput.get (0, 0)) << "the loose wire became a route";
    EXPECT_TRUE (rebuiltSince (before));

    const auto image = panel().createComponentSnapshot (panel().getLocalBounds());
    PelmoraTest::saveSnapshot (image, "left-panel-patchbay");
    editor->removeFromDesktop();
}

TEST_F (LeftPanelFixture, MappingChangeRebuildsAndFadersWriteTheGainsWithoutRebuilding)
{
    PelmoraTest::TemporaryFolder folder;
    const auto file = folder.getFile ("ir.wav");
    ASSERT_TRUE (PelmoraTest::writeAudioFile (file, PelmoraTest::makeSines (1, 2000, 48000.0), 48000.0,
                                              PelmoraTest::FixtureFormat::wav16));

    // Only the panel turns mapping changes into rebuilds.
    auto before = rebuildCount();
    QxLib::Trigger trigger (0, QxLib::Trigger::ImpulseChannelTriggerType);
    ASSERT_EQ (project().addFileToImpulseChannels (trigger, file.getFullPathName(), {}), 2);
    EXPECT_TRUE (rebuiltSince (before));

    // A user's drag of the dry fader: the project's dry level follows at once, nothing is rebuilt.
    before = rebuildCount();
    auto& dry = panel().getDryFader();
    const auto knob = dry.getKnobBounds (dry.getNormalisedPosition()).getCentre().toFloat();
    dry.mouseDown (PelmoraTest::mouseEventAt (dry, knob, PelmoraTest::leftButton));
    dry.mouseDrag (PelmoraTest::mouseEventAt (dry, knob.translated (0, -120), PelmoraTest::leftButton, knob));
    dry.mouseUp (PelmoraTest::mouseEventAt (dry, knob.translated (0, -120), {}, knob));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! project().getAutomationParameters().getDryLevel().minusInfinity; }));

    const auto level = project().getAutomationParameters().getDryLevel();
    EXPECT_EQ (level.value, dry.getScaleValue().value);
    EXPECT_GT (project().getAutomationParameters().getDryGain(), 0.0f);

    auto& wet = panel().getWetFader();
    const auto wetKnob = wet.getKnobBounds (wet.getNormalisedPosition()).getCentre().toFloat();
    wet.mouseDown (PelmoraTest::mouseEventAt (wet, wetKnob, PelmoraTest::leftButton));
    wet.mouseDrag (PelmoraTest::mouseEventAt (wet, wetKnob.translated (0, 60), PelmoraTest::leftButton, wetKnob));
    wet.mouseUp (PelmoraTest::mouseEventAt (wet, wetKnob.translated (0, 60), {}, wetKnob));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return project().getAutomationParameters().getWetLevel().value < -12.5; }));
    EXPECT_EQ (project().getAutomationParameters().getWetLevel().value, wet.getScaleValue().value);

    // The faders' change messages have reached the panel and asked for nothing; a rebuild would
    // show within the fixed wait (which can only miss one on a busy machine, never invent one).
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_FALSE (project().getContainer().rebuildRequested.load());
    runMessageLoopFor (200);
    EXPECT_EQ (rebuildCount(), before);
}

TEST_F (LeftPanelFixture, GridAndPatchBayFillTheViewUpToThirtyChannelsAndScrollAbove)
{
    struct Case
    {
        int channels;
        bool scrolls;
    };

    for (const auto& c : { Case { 25, false }, Case { 200, true } })
    {
        SCOPED_TRACE (c.channels);
        PelmoraTest::ScopedImpulseChannelSetting setting (c.channels);
        open();

        auto& viewport = panel().getViewport();
        const std::pair<int, juce::Component*> views[] = { { MainCategroies::gridCategory, &panel().getRoutingGrid() },
                                                           { MainCategroies::patchBayCategory, &panel().getPatchBay() } };

        for (const auto& [category, view] : views)
        {
            select (category);
            ASSERT_TRUE (view->isVisible());

            if (c.scrolls)
            {
                EXPECT_EQ (view->getHeight(), 4000);
                EXPECT_TRUE (viewport.getVerticalScrollBar().isVisible());
                viewport.setViewPosition (0, 2000);
                EXPECT_EQ (viewport.getViewPositionY(), 2000);
            }
            else
            {
                EXPECT_EQ (view->getY(), 3 + 3);
                EXPECT_EQ (view->getBottom(), viewport.getHeight() - 3);
                EXPECT_FALSE (viewport.getVerticalScrollBar().isVisible());
            }
        }

        EXPECT_EQ (panel().getRoutingGrid().getShownColumns(), c.channels);
        EXPECT_EQ (panel().getPatchBay().getPatchbay().getNumImpulseChannels(), c.channels);
        EXPECT_EQ (panel().getParameterTable().getNumRows(), c.channels);
    }
}

TEST_F (LeftPanelFixture, OptionsButtonsShowTheFileListAndTheSkinEditor)
{
    PELMORA_REQUIRE_DISPLAY();
    select (MainCategroies::optionsCategory);
    auto& tabs = panel().getTabBar();

    PelmoraTest::saveSnapshot (panel().createComponentSnapshot (panel().getLocalBounds()), "left-panel-options");
    EXPECT_TRUE (panel().getManualLink().isVisible());
    EXPECT_EQ (panel().getManualLink().getButtonText(), "Manual (Web-Link)");
    EXPECT_TRUE (panel().getManualLink().getURL().toString (false).startsWith ("https://"));

    PelmoraTest::click (panel().getAudioFilesButton());
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (tabs.getNumTabs(), 8);
    EXPECT_EQ (tabs.getTabNames()[7], "Audio Files");
    EXPECT_EQ (tabs.getCurrentTabIndex(), 7);
    EXPECT_TRUE (panel().getAudioFileList().isVisible());

    // A second click adds no second tab.
    select (MainCategroies::optionsCategory);
    PelmoraTest::click (panel().getAudioFilesButton());
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (tabs.getNumTabs(), 8);

    select (MainCategroies::optionsCategory);
    PelmoraTest::click (panel().getSkinButton());
    ASSERT_NE (QxLib::SkinnerWindow::getOpenWindow(), nullptr);
    EXPECT_EQ (QxLib::SkinnerWindow::getOpenWindow()->getName(), "Change GUI appearance");
    QxLib::SkinnerWindow::closeOpenWindow();
}

TEST_F (LeftPanelFixture, TypedDefaultFolderIsStoredAndOnlyAnExistingAbsoluteFolderMovesTheBrowser)
{
    PelmoraTest::TemporaryFolder folder;
    const auto existing = folder.getFolder().getChildFile ("IRs");
    ASSERT_TRUE (existing.createDirectory());
    auto& properties = processor->getAppProperties().getPropertiesFile();
    const auto previous = properties.getValue ("PROP_DEFAULTFOLDER");

    select (MainCategroies::optionsCategory);
    auto* box = textBoxOf (panel().getDefaultFolderChooser());
    ASSERT_NE (box, nullptr);

    struct Case
    {
        juce::String typed;
        bool movesBrowser;
    };

    const Case cases[] = {
        { existing.getFullPathName(), true },
        { folder.getFolder().getChildFile ("missing").getFullPathName(), false },
        { "relative/IRs", false },
        { "D:\\IRs", false },
        { "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        rightPanel().setBrowserRoot (folder.getFolder());
        const auto rootBefore = rightPanel().fileBrowser.getRootPath();

        box->setText (c.typed, juce::sendNotificationSync);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return properties.getValue ("PROP_DEFAULTFOLDER") == c.typed; }))
            << properties.getValue ("PROP_DEFAULTFOLDER");

        if (c.movesBrowser)
            EXPECT_EQ (rightPanel().fileBrowser.getRootPath(), existing.getFullPathName());
        else
            EXPECT_EQ (rightPanel().fileBrowser.getRootPath(), rootBefore);
    }

    // Shown again, the chooser reads the stored folder: an existing one by its path, other texts as nothing.
    processor->setDefaultFolder (existing.getFullPathName());
    select (MainCategroies::mixerCategory);
    select (MainCategroies::optionsCategory);
    EXPECT_EQ (panel().getDefaultFolderChooser().getCurrentFileText(), existing.getFullPathName());

    processor->setDefaultFolder ("D:\\IRs");
    select (MainCategroies::mixerCategory);
    select (MainCategroies::optionsCategory);
    EXPECT_EQ (panel().getDefaultFolderChooser().getCurrentFileText(), "");

    properties.setValue ("PROP_DEFAULTFOLDER", previous);
}

TEST_F (LeftPanelFixture, GridCellClickedWithTheMouseOffersEmptyAndTheSixteenOutputs)
{
    PELMORA_REQUIRE_DISPLAY();
    auto* peer = showInWindow();
    ASSERT_NE (peer, nullptr);
    select (MainCategroies::gridCategory);

    ASSERT_TRUE (settleWindowFocus (*editor));

    auto& grid = panel().getRoutingGrid();
    auto& desktop = juce::Desktop::getInstance();
    const auto windowsBefore = desktop.getNumComponents();
    const auto cell = editor->getLocalPoint (&grid, grid.getCellBounds (1, 4).getCentre()).toFloat();
    juce::int64 time = juce::Time::currentTimeMillis();
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    peer->handleMouseEvent (mouse, cell, {}, 0.0f, 0.0f, ++time);
    peer->handleMouseEvent (mouse, cell, PelmoraTest::leftButton, 0.0f, 0.0f, ++time);
    peer->handleMouseEvent (mouse, cell, {}, 0.0f, 0.0f, ++time);

    juce::Component* menu = nullptr;
    ASSERT_TRUE (runMessageLoopUntil ([&] {
        menu = desktop.getNumComponents() > windowsBefore ? desktop.getComponent (desktop.getNumComponents() - 1) : nullptr;
        return menu != nullptr && menu->isShowing();
    }));

    // The menu: "Empty" and "1" ... "16". Keyboard: down to the fourth entry ("3") and return.
    PelmoraTest::saveSnapshot (menu->createComponentSnapshot (menu->getLocalBounds()), "left-panel-grid-menu");
    EXPECT_GT (menu->getHeight(), 17 * 10);

    for (int i = 0; i < 4; ++i)
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return routing().matrix.get (1, 4) != -1; }));

    EXPECT_EQ (routing().matrix.get (1, 4), 2);
    EXPECT_EQ (grid.getCellText (1, 4), "3");
    editor->removeFromDesktop();
}
