// The plug-in's editor window: layout, the engine status field, the logo and meter frames, the
// routing presets of the right panel and the audio-file check after a processor change message.
#include <gtest/gtest.h>

#include "audiopool/AudioFileIssuesComponent.h"
#include "audiopool/ConvPluginMainFunctionalityAndData.h"
#include "editor/BusyStat.h"
#include "editor/FilesAndPresets.h"
#include "editor/GUIWrapper.h"
#include "editor/MainCategroies.h"
#include "editor/TopLogoInfo.h"
#include "editor/VelkorAudioProcessorEditor.h"
#include "processor/VelkorAudioProcessor.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"
#include "support/ReviewImage.h"

#include <filesystem>
#include <map>
#include <tuple>

using QxLib::ZConvContainer;

namespace
{
struct ChangeCount : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** A processor with its editor window (not the host wrapper), 2 in / 2 out at 48 kHz. */
struct EditorFixture : ::testing::Test
{
    void SetUp() override
    {
        processor = std::make_unique<VelkorAudioProcessor>();
        processor->prepareToPlay (48000.0, 512);
        editor = std::make_unique<VelkorAudioProcessorEditor> (*processor);
    }

    void TearDown() override
    {
        editor.reset();
        processor->releaseResources();
        processor.reset();
    }

    QxLib::ConvPluginMainFunctionalityAndData& project() { return processor->getProject(); }

    std::map<std::pair<int, int>, int> routedCells()
    {
        const juce::ScopedLock sl (project().getProjectLock());
        std::map<std::pair<int, int>, int> cells;
        const auto rows = project().getRoutingParameter().matrix.getRows();

        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t k = 0; k < rows[i].size(); ++k)
                if (rows[i][k] != -1)
                    cells[{ (int) i, (int) k }] = rows[i][k];

        return cells;
    }

    void click (juce::Button& button)
    {
        button.triggerClick();
        ASSERT_TRUE (PelmoraTest::deliverPendingMessages()); // the click is a message
    }

    std::unique_ptr<VelkorAudioProcessor> processor;
    std::unique_ptr<VelkorAudioProcessorEditor> editor;
};

ZConvContainer::BuildStatus makeStatus (bool building, bool active, bool error, bool warning, int block, int count)
{
    ZConvContainer::BuildStatus s;
    s.building = building;
    s.engineActive = active;
    s.hasError = error;
    s.hasWarning = warning;
    s.blockSizeUsed = block;
    s.rebuildCount = count;
    return s;
}
} // namespace

TEST_F (EditorFixture, LaysOutStripPanelsAndMetersAtDefaultAndWiderSizes)
{
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 850, 800));
    EXPECT_EQ (editor->getLogoFrame()->getBounds(), juce::Rectangle<int> (0, 0, 550, 30));
    EXPECT_EQ (editor->getBusyFrame()->getBounds(), juce::Rectangle<int> (550, 0, 300, 30));

    const auto left = editor->getMainCategoriesFrame()->getBounds();
    const auto bar = editor->getResizerBar()->getBounds();
    const auto right = editor->getFilesAndPresetsFrame()->getBounds();

    for (auto r : { left, bar, right })
    {
        EXPECT_EQ (r.getY(), 30);
        EXPECT_EQ (r.getHeight(), 577);
    }

    EXPECT_EQ (left.getX(), 0);
    EXPECT_EQ (bar.getX(), left.getRight());
    EXPECT_EQ (bar.getWidth(), 6);
    EXPECT_EQ (right.getX(), bar.getRight());
    EXPECT_EQ (right.getRight(), 850);

    EXPECT_EQ (editor->getInputMetersFrame()->getBounds(), juce::Rectangle<int> (0, 607, 425, 193));
    EXPECT_EQ (editor->getOutputMetersFrame()->getBounds(), juce::Rectangle<int> (425, 607, 425, 193));

    editor->setSize (1000, 800);
    EXPECT_EQ (editor->getFilesAndPresetsFrame()->getRight(), 1000);
    EXPECT_EQ (editor->getBusyFrame()->getBounds(), juce::Rectangle<int> (700, 0, 300, 30));
    EXPECT_EQ (editor->getOutputMetersFrame()->getBounds(), juce::Rectangle<int> (500, 607, 500, 193));
}

TEST_F (EditorFixture, StatusFieldShowsTextAndColourOfEachEngineState)
{
    editor->stopTimer(); // only the statuses fed below reach the field

    struct Case
    {
        const char* what;
        ZConvContainer::BuildStatus status;
        juce::String text;
        int state;
    };

    const Case cases[] = {
        { "idle", makeStatus (false, true, false, false, 512, 3), "On BS:512C:3", BusyStat::normal },
        { "building", makeStatus (true, true, false, false, 512, 3), "Calc On BS:512C:3", BusyStat::normal },
        { "no engine", makeStatus (false, false, false, false, 64, 0), "Off BS:64C:0", BusyStat::normal },
        { "error", makeStatus (false, false, true, false, 512, 4), "engine failed", BusyStat::error },
        { "warning", makeStatus (false, true, false, true, 512, 5), "kernel cut", BusyStat::warning },
        { "error wins", makeStatus (false, true, true, true, 512, 6), "engine failed", BusyStat::error },
    };

    auto& field = *editor->getBusyStat();

    for (const auto& c : cases)
    {
        EXPECT_TRUE (editor->showEngineStatus (c.status, [] { return juce::String ("engine failed"); },
                                               [] { return juce::String ("kernel cut"); }))
            << c.what;
        EXPECT_EQ (field.getText(), c.text) << c.what;
        EXPECT_EQ (field.getState(), c.state) << c.what;
        EXPECT_EQ (field.isTimerRunning(), c.status.building) << c.what;

        const auto image = field.createComponentSnapshot (field.getLocalBounds());
        const auto corner = image.getPixelAt (1, 1);

        if (c.state == BusyStat::error)
            EXPECT_EQ (corner, juce::Colour (0xFFFF0000)) << c.what;
        else if (c.state == BusyStat::warning)
            EXPECT_EQ (corner, juce::Colour (0xFFFFFF00)) << c.what;
    }

    // Unchanged statuses cost nothing: no text is read or set.
    int textReads = 0;
    const auto text = [&textReads] { ++textReads; return juce::String ("x"); };
    const auto last = cases[std::size (cases) - 1].status;

    for (int tick = 0; tick < 20; ++tick)
        EXPECT_FALSE (editor->showEngineStatus (last, text, text));

    EXPECT_EQ (textReads, 0);

    // A differing block length record alone counts as a change.
    auto other = last;
    other.blockSizes[2] = 256;
    EXPECT_TRUE (editor->showEngineStatus (other, text, text));
}

TEST_F (EditorFixture, StripesMoveWhileBuildingAndVanishAfterwards)
{
    PELMORA_REQUIRE_DISPLAY();
    editor->stopTimer();
    auto& field = *editor->getBusyStat();
    const auto none = [] { return juce::String(); };

    editor->showEngineStatus (makeStatus (false, true, false, false, 512, 3), none, none);
    const auto idle = field.createComponentSnapshot (field.getLocalBounds());

    editor->showEngineStatus (makeStatus (true, true, false, false, 512, 3), none, none);
    ASSERT_TRUE (field.isTimerRunning());
    const auto phase = field.getPhase();
    const auto striped = field.createComponentSnapshot (field.getLocalBounds());
    EXPECT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return field.getPhase() > phase; }));
    const auto moved = field.createComponentSnapshot (field.getLocalBounds());

    // A stripe darkens the field's top row where the idle field is transparent.
    const int y = 0;
    int darkened = 0, shifted = 0;

    for (int x = 0; x < field.getWidth(); ++x)
    {
        darkened += striped.getPixelAt (x, y).getAlpha() > idle.getPixelAt (x, y).getAlpha() ? 1 : 0;
        shifted += striped.getPixelAt (x, y) != moved.getPixelAt (x, y) ? 1 : 0;
    }

    EXPECT_GT (darkened, field.getWidth() / 3);
    EXPECT_GT (shifted, 0) << "the stripes moved one pixel";

    editor->showEngineStatus (makeStatus (false, true, false, false, 512, 4), none, none);
    EXPECT_FALSE (field.isTimerRunning());
    const auto after = field.createComponentSnapshot (field.getLocalBounds());

    for (int x = 0; x < field.getWidth(); ++x)
        ASSERT_EQ (after.getPixelAt (x, y).getAlpha(), 0) << "no stripe left at x " << x;
}

TEST_F (EditorFixture, DrawsVersionRightOfTheLogoAndTitlesTheMeterFrames)
{
    auto& logo = *editor->getLogo();
    ASSERT_EQ (logo.getLogo().getWidth(), 400);
    ASSERT_EQ (logo.getLogo().getHeight(), 22);

    const auto image = PelmoraTest::render (logo.getWidth(), logo.getHeight(), [&] (juce::Graphics& g) {
        g.setColour (juce::Colours::white);
        logo.paint (g);
    });
    const auto text = PelmoraTest::paintedBounds (
        image.getClippedImage ({ 400, 0, logo.getWidth() - 400, logo.getHeight() }), 100);
    ASSERT_FALSE (text.isEmpty()) << "a version text beside the logo";
    // "version 1.0.109" centred in the rest of the strip: about 90 px of text in the middle.
    const auto rest = logo.getWidth() - 400;
    EXPECT_NEAR (text.getCentreX(), rest / 2, 6);
    EXPECT_GT (text.getWidth(), 60);
    EXPECT_LT (text.getWidth(), 130);

    EXPECT_EQ (editor->getInputMetersFrame()->getTitle(), "Input");
    EXPECT_EQ (editor->getOutputMetersFrame()->getTitle(), "Output");
}

TEST_F (EditorFixture, RightPanelOpensOnPresetsWithThirteenRoutingButtons)
{
    auto& panel = *editor->getFilesAndPresets();
    auto& tabs = panel.getTabBar();
    EXPECT_EQ (tabs.getTabNames(), juce::StringArray ({ "Presets", "File Browser", "Routing Presets" }));
    EXPECT_EQ (tabs.getCurrentTabIndex(), 0);

    panel.selectCategory (2);
    ASSERT_TRUE (PelmoraTest::deliverPendingMessages());
    EXPECT_EQ (tabs.getCurrentTabIndex(), 2);
    int lastY = -1;

    for (int i = 0; i < FilesAndPresets::numRoutingPresets; ++i)
    {
        auto& button = panel.getRoutingButton (i);
        EXPECT_EQ (button.getButtonText(), FilesAndPresets::routingPresetNames[(size_t) i]);
        EXPECT_TRUE (button.isVisible()) << i;
        EXPECT_EQ (button.getHeight(), 30) << i;
        EXPECT_GT (button.getY(), lastY) << i;
        lastY = button.getY();
    }

    EXPECT_EQ (panel.getRoutingButton (0).getButtonText(), "none");
    EXPECT_EQ (panel.getRoutingButton (12).getButtonText(), "12 to Stereo (crosswise)");
}

TEST_F (EditorFixture, RoutingPresetsWriteTheirCells)
{
    struct Case
    {
        int button;
        size_t cells;
        std::vector<std::tuple<int, int, int>> samples; // (input, impulse channel, output or -1)
    };

    const Case cases[] = {
        { 0, 0, { { 0, 0, -1 } } },
        { 1, 2, { { 0, 0, 0 }, { 1, 1, 1 }, { 0, 1, -1 } } },
        { 2, 4, { { 0, 0, 0 }, { 0, 1, 1 }, { 1, 2, 0 }, { 1, 3, 1 }, { 1, 0, -1 } } },
        { 3, 6, { { 0, 0, 0 }, { 5, 5, 5 }, { 4, 5, -1 } } },
        { 4, 25, { { 0, 0, 0 }, { 0, 4, 4 }, { 2, 12, 2 }, { 4, 24, 4 }, { 4, 20, 0 }, { 1, 4, -1 } } },
        { 5, 18, { { 0, 16, 8 }, { 1, 17, 8 }, { 0, 17, -1 }, { 1, 1, 0 }, { 0, 18, -1 } } },
        { 6, 20, { { 0, 18, 9 }, { 1, 19, 9 } } },
        { 7, 22, { { 0, 20, 10 }, { 1, 21, 10 } } },
        { 8, 24, { { 0, 22, 11 }, { 1, 23, 11 }, { 2, 0, -1 } } },
        { 9, 18, { { 0, 0, 0 }, { 0, 1, 1 }, { 8, 16, 0 }, { 8, 17, 1 }, { 8, 15, -1 } } },
        { 10, 20, { { 9, 18, 0 }, { 9, 19, 1 } } },
        { 11, 22, { { 10, 20, 0 }, { 10, 21, 1 } } },
        { 12, 24, { { 11, 22, 0 }, { 11, 23, 1 }, { 12, 24, -1 } } },
    };

    auto& panel = *editor->getFilesAndPresets();
    panel.selectCategory (2);
    ASSERT_TRUE (PelmoraTest::deliverPendingMessages());

    for (const auto& c : cases)
    {
        click (panel.getRoutingButton (c.button));
        const auto cells = routedCells();
        EXPECT_EQ (cells.size(), c.cells) << FilesAndPresets::routingPresetNames[(size_t) c.button];

        const juce::ScopedLock sl (project().getProjectLock());
        const auto& matrix = project().getRoutingParameter().matrix;
        EXPECT_EQ (matrix.getDefaultValue(), -1);

        for (const auto& [input, channel, output] : c.samples)
            EXPECT_EQ (matrix.get (input, channel), output)
                << FilesAndPresets::routingPresetNames[(size_t) c.button] << " (" << input << ", " << channel << ")";
    }
}

TEST_F (EditorFixture, RoutingPresetReplacesTheRoutingTellsListenersAndRebuilds)
{
    auto& panel = *editor->getFilesAndPresets();
    ChangeCount messages;
    project().addChangeListener (&messages);

    click (panel.getRoutingButton (3)); // "Surround To Surround"
    click (panel.getRoutingButton (2)); // "True Stereo"

    const std::map<std::pair<int, int>, int> trueStereo { { { 0, 0 }, 0 }, { { 0, 1 }, 1 }, { { 1, 2 }, 0 }, { { 1, 3 }, 1 } };
    EXPECT_EQ (routedCells(), trueStereo) << "nothing of the earlier preset survives";

    EXPECT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return messages.count == 2; }));
    const auto builds = project().getContainer().getStatus().rebuildCount;

    click (panel.getRoutingButton (2));
    EXPECT_EQ (routedCells(), trueStereo);
    EXPECT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return messages.count == 3; }))
        << "the same preset again still tells the listeners";

    // The channel counts are known, so the click alone gets the engine rebuilt.
    EXPECT_TRUE (PelmoraTest::runMessageLoopUntil (
        [&] { return project().getContainer().getStatus().rebuildCount > builds; }));

    project().removeChangeListener (&messages);
}

TEST_F (EditorFixture, ProcessorChangeMessageOpensTheAudioFileIssuesWindow)
{
    PELMORA_REQUIRE_DISPLAY();
    juce::TemporaryFile wav (".wav");
    {
        juce::AudioBuffer<float> buffer (1, 1000);
        buffer.clear();
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::FileOutputStream (wav.getFile()), 44100.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    auto& pool = project().getAudioPool();
    int status = 0;
    pool.addFile (wav.getFile().getFullPathName(), status);
    const auto state = pool.toXmlString();
    ASSERT_TRUE (wav.getFile().deleteFile());
    ASSERT_TRUE (pool.restoreFromXml (state));
    pool.reloadItems ({});

    ASSERT_TRUE (PelmoraTest::deliverPendingMessages()); // the editor's own check at opening
    processor->sendChangeMessage();

    QxLib::NonModalDialogContainer<juce::Component>::Dialog* dialog = nullptr;
    ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return (dialog = editor->getDialogContainer().getDialog()) != nullptr; }));

    EXPECT_EQ (dialog->getButton1().getButtonText(), "Close");
    EXPECT_TRUE (dialog->getButton1().isVisible());
    EXPECT_FALSE (dialog->getButton2().isVisible());
    auto* issues = dynamic_cast<QxLib::AudioFileIssuesComponent*> (dialog->getContent());
    ASSERT_NE (issues, nullptr);
    EXPECT_EQ (issues->getNumRows(), 1);
    EXPECT_EQ (issues->getWidth(), 850 - 60);
    EXPECT_EQ (issues->getHeight(), 400);

    int relocateButtons = 0;
    for (auto* c : issues->getContent().getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (c))
            relocateButtons += b->getButtonText() == "Relocate..." ? 1 : 0;

    EXPECT_EQ (relocateButtons, 1);
}

namespace
{
/** A 16-bit mono WAV at 48 kHz whose samples are a hole in the file: its size is what the header
    claims, without the disk space. */
void writeSparseWav (const juce::File& file, juce::uint32 frames)
{
    const auto dataBytes = frames * 2;
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.setPosition (0);
        out.truncate();
        out.write ("RIFF", 4);
        out.writeInt ((int) (36 + dataBytes));
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort (1);
        out.writeInt (48000);
        out.writeInt (96000);
        out.writeShort (2);
        out.writeShort (16);
        out.write ("data", 4);
        out.writeInt ((int) dataBytes);
    }

    std::error_code error;
    std::filesystem::resize_file (file.getFullPathName().toStdString(), 44 + (std::uintmax_t) dataBytes, error);
    ASSERT_FALSE (error) << error.message();
}
} // namespace

// A preset whose files do not fit in the pool's 2 GiB together loads: the files left out are
// listed in "Audio File Issues" and the preset tree shows no failure notice. The large file
// claims (and holds, as a hole) 600,000,000 samples, 2.4 GB in the pool, so it is left out
// from its header alone; the small one is loaded.
TEST_F (EditorFixture, PresetBeyondThePoolMemoryLimitLoadsAndListsTheFilesLeftOut)
{
    PELMORA_REQUIRE_DISPLAY();
    const auto folder = juce::File::createTempFile ("pool-limit");
    ASSERT_TRUE (folder.createDirectory());
    const auto small = folder.getChildFile ("small.wav");
    {
        juce::AudioBuffer<float> buffer (1, 1000);
        buffer.clear();
        buffer.setSample (0, 0, 0.5f);
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::FileOutputStream (small), 48000.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    const auto large = folder.getChildFile ("large.wav");
    writeSparseWav (large, 600000000u);

    // Stored as small, large, large: restored in the reverse order, so the large ones are
    // reloaded first and left out, and the small one still fits.
    const auto preset = folder.getChildFile ("Over.PelmoraPreset");
    ASSERT_TRUE (preset.replaceWithText (
        "<VelkorProject><audioPool uniqueIdCounter=\"3\"><AudioPoolItemList>"
        "<AudioPoolItem fileNameAbsolute=\"" + small.getFullPathName() + "\" uniqueID=\"1\"/>"
        "<AudioPoolItem fileNameAbsolute=\"" + large.getFullPathName() + "\" uniqueID=\"2\"/>"
        "<AudioPoolItem fileNameAbsolute=\"" + large.getFullPathName() + "\" uniqueID=\"3\"/>"
        "</AudioPoolItemList></audioPool><impulseChannelMapping><KeyMappingList>"
        "<TriggerAction><Action codeNum=\"1\" atype=\"1\" playMode=\"5\"/><Trigger codeNum=\"0\" ttype=\"20\"/></TriggerAction>"
        "<TriggerAction><Action codeNum=\"2\" atype=\"1\" playMode=\"5\"/><Trigger codeNum=\"1\" ttype=\"20\"/></TriggerAction>"
        "</KeyMappingList></impulseChannelMapping></VelkorProject>"));

    ASSERT_TRUE (PelmoraTest::deliverPendingMessages()); // the editor's own check at opening finds nothing
    ASSERT_EQ (editor->getDialogContainer().getDialog(), nullptr);

    auto* panel = editor->getFilesAndPresets();
    ASSERT_NE (panel, nullptr);
    auto& tree = panel->presetTree;
    tree.fileClicked (preset, PelmoraTest::mouseEvent (tree, {}, {}));

    QxLib::AudioFileIssuesComponent* issues = nullptr;
    ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([&]
    {
        auto* dialog = editor->getDialogContainer().getDialog();
        issues = dialog != nullptr ? dynamic_cast<QxLib::AudioFileIssuesComponent*> (dialog->getContent()) : nullptr;
        return ! tree.isLoading() && ! tree.getWaitOverlay().isVisible() && issues != nullptr;
    }));

    auto& pool = project().getAudioPool();
    EXPECT_EQ (pool.getNumItems(), 3);
    EXPECT_TRUE (pool.isItemReady (1));
    EXPECT_EQ (project().getTriggerMapping().getNumActions(), 2);

    ASSERT_EQ (issues->getNumRows(), 2);
    for (auto* child : issues->getContent().getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            EXPECT_EQ (label->getText(), "Not loaded: the project's audio files exceed the pool's memory limit of 2 GiB\nFile:'"
                                             + large.getFullPathName() + "'");

    auto* notice = tree.getDialogSlot().getDialog();
    EXPECT_TRUE (notice == nullptr || ! notice->isVisible()) << "no failure notice";
    auto* dialog = editor->getDialogContainer().getDialog();
    PelmoraTest::writeReviewImage (dialog->createComponentSnapshot (dialog->getLocalBounds()), "audio-file-issues-pool-limit");

    EXPECT_TRUE (folder.deleteRecursively());
}

TEST (GUIWrapper, HostsTheEditorAtTheStoredScale)
{
    PELMORA_REQUIRE_DISPLAY();
    VelkorAudioProcessor processor;
    ASSERT_TRUE (processor.hasEditor());

    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> wrapper (processor.createEditor());
        ASSERT_NE (dynamic_cast<GUIWrapper*> (wrapper.get()), nullptr);
        EXPECT_TRUE (wrapper->isOpaque());
        EXPECT_EQ (wrapper->getWidth(), 850);
        EXPECT_EQ (wrapper->getHeight(), 800);
        ASSERT_TRUE (PelmoraTest::deliverPendingMessages());
    }
}
