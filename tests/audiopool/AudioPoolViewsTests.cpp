#include <gtest/gtest.h>

#include "AudioFileFixtures.h"
#include "audiopool/AudioFileIssuesComponent.h"
#include "audiopool/AudioPool.h"
#include "audiopool/AudioPoolFileListComponent.h"
#include "audiopool/AudioPoolStatus.h"
#include "audiopool/TriggerActionMapping.h"
#include "support/MessageLoop.h"
#include "support/RenderProbe.h"
#include "support/TimeLimits.h"

using QxLib::AudioFileIssuesComponent;
using QxLib::AudioPool;
using QxLib::AudioPoolFileListComponent;
using Info = QxLib::AudioPool::ItemInfo;
using QxLib::PlayPlanAction;
using QxLib::Trigger;
using QxLib::TriggerActionMapping;
using namespace PelmoraTest;

namespace
{
Trigger channel (int k) { return { k, Trigger::ImpulseChannelTriggerType }; }

PlayPlanAction planFor (int poolItemId, int actionType = PlayPlanAction::PlayPoolItemActionType)
{
    PlayPlanAction plan;
    plan.atype = actionType;
    plan.codeNum = poolItemId;
    return plan;
}

struct ChangeCount : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** An issues list whose relocation chooser reports when the test says so. */
struct TestIssues : AudioFileIssuesComponent
{
    using AudioFileIssuesComponent::AudioFileIssuesComponent;

    void chooseFile (const juce::String& t, const juce::File& start, std::function<void (const juce::File&)> done) override
    {
        title = t;
        startFolder = start;
        pick = std::move (done);
    }

    juce::String title;
    juce::File startFolder;
    std::function<void (const juce::File&)> pick;
};

struct PoolViewsTest : ::testing::Test
{
    TemporaryFolder folder;

    juce::String projectFolder() const { return folder.getFolder().getFullPathName(); }

    juce::String makeWav (const juce::String& name, int numChannels = 1, int numSamples = 1000)
    {
        const auto file = folder.getFile (name);
        EXPECT_TRUE (writeAudioFile (file, makeRamp (numChannels, numSamples), 44100.0, FixtureFormat::wav16));
        return file.getFullPathName();
    }

    static int add (AudioPool& pool, const juce::String& path)
    {
        int status = 0;
        const int id = pool.addFile (path, status);
        EXPECT_EQ (status, QxLib::audioPoolOpened) << path;
        return id;
    }

    /** A pool restored from the stored state of three files of which the second is gone. */
    std::unique_ptr<AudioPool> poolWithSecondMissing()
    {
        AudioPool original (nullptr);
        add (original, makeWav ("a.wav"));
        add (original, makeWav ("b.wav"));
        add (original, makeWav ("c.wav"));
        original.updateRelativePaths (projectFolder());
        const auto state = original.toXmlString();
        EXPECT_TRUE (folder.getFile ("b.wav").deleteFile());

        auto pool = std::make_unique<AudioPool> (nullptr);
        EXPECT_TRUE (pool->restoreFromXml (state));
        pool->reloadItems (projectFolder());
        return pool;
    }

    static juce::Array<juce::Component*> childrenOfType (AudioFileIssuesComponent& issues, const juce::String& type)
    {
        juce::Array<juce::Component*> found;

        for (auto* child : issues.getContent().getChildren())
            if (child->getProperties()["type"].toString() == type)
                found.add (child);

        return found;
    }
};
} // namespace

TEST_F (PoolViewsTest, RowTextsByStatus)
{
    struct Case
    {
        int status;
        const char* text;
    };

    const Case cases[] = {
        { 2, "" },
        { 4, "Format not supported (WAV)\nFile:'/x/a.wav'" },
        { 3, "File not found: \n'/x/a.wav' or relative to the project file: \n'a.wav'" },
        { 0, "undefined problem:\n'/x/a.wav'" },
        { 6, "Not loaded: the project's audio files exceed the pool's memory limit of 2 GiB\nFile:'/x/a.wav'" },
        { 7, "unknown Problem: (7)\n'/x/a.wav'" },
        { -1, "unknown Problem: (-1)\n'/x/a.wav'" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (AudioFileIssuesComponent::getRowText ({ 1, "/x/a.wav", "a.wav", c.status }, "WAV"), c.text);

    EXPECT_EQ (AudioFileIssuesComponent::getRowText ({ 1, "/x/a.wav", "", 4 }, ""),
               "Format not supported ()\nFile:'/x/a.wav'");

    // A pool with a limit of its own names that limit.
    EXPECT_EQ (AudioFileIssuesComponent::getRowText ({ 1, "/x/a.wav", "", 6 }, "", 16000),
               "Not loaded: the project's audio files exceed the pool's memory limit of 15.6 KB\nFile:'/x/a.wav'");
    EXPECT_EQ (AudioFileIssuesComponent::getRowText ({ 1, "/x/a.wav", "", 6 }, "", (juce::int64) 3 << 30),
               "Not loaded: the project's audio files exceed the pool's memory limit of 3 GiB\nFile:'/x/a.wav'");
}

TEST_F (PoolViewsTest, IssuesListShowsOnlyTheMissingSecondFile)
{
    const auto pool = poolWithSecondMissing();
    const auto list = pool->createItemInfoList();
    ASSERT_EQ (list.size(), 3);

    auto issues = pool->createIssuesComponent (projectFolder());
    ASSERT_NE (issues, nullptr);
    EXPECT_EQ (issues->getNumRows(), 1);
    EXPECT_EQ (issues->getBounds(), juce::Rectangle<int> (0, 0, 400, 150));
    EXPECT_EQ (issues->getViewport().getName(), "ViewPort");

    const auto missing = folder.getFile ("b.wav").getFullPathName();
    const auto texts = childrenOfType (*issues, "text");
    ASSERT_EQ (texts.size(), 1);
    auto* label = dynamic_cast<juce::Label*> (texts[0]);
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getName(), "Text");
    EXPECT_EQ ((int) label->getProperties()["position"], 0);
    EXPECT_EQ (label->getText(), "File not found: \n'" + missing + "' or relative to the project file: \n'b.wav'");

    const auto buttons = childrenOfType (*issues, "relocateButton");
    ASSERT_EQ (buttons.size(), 1);
    auto* button = dynamic_cast<juce::TextButton*> (buttons[0]);
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getName(), "Button");
    EXPECT_EQ (button->getButtonText(), "Relocate...");
    EXPECT_EQ ((int) button->getProperties()["position"], 0);
    EXPECT_EQ (button->getProperties()["filename"].toString(), missing);

    int missingId = -1;

    for (const auto& item : list)
        if (item.fileNameAbsolute == missing)
            missingId = item.uniqueID;

    EXPECT_EQ ((int) button->getProperties()["uid"], missingId);
}

TEST_F (PoolViewsTest, NoIssuesComponentWhenEveryFileIsOpen)
{
    AudioPool pool (nullptr);
    EXPECT_EQ (pool.createIssuesComponent (projectFolder()), nullptr) << "an empty pool";

    add (pool, makeWav ("a.wav"));
    add (pool, makeWav ("b.wav"));
    EXPECT_EQ (pool.createIssuesComponent (projectFolder()), nullptr);
}

TEST_F (PoolViewsTest, RowsAreLaidOutSeventyFivePixelsApart)
{
    const AudioFileIssuesComponent::ItemList list { Info { 1, "/x/a.wav", "", 3 }, Info { 2, "/x/b.wav", "", 2 },
                                                    Info { 3, "/x/c.wav", "", 4 } };
    AudioFileIssuesComponent issues (list, "", true, nullptr, {});
    ASSERT_EQ (issues.getNumRows(), 2);
    issues.setSize (600, 300);

    const int cw = 600 - issues.getViewport().getScrollBarThickness() - 10;
    EXPECT_EQ (issues.getViewport().getBounds(), juce::Rectangle<int> (0, 0, 595, 300));
    EXPECT_EQ (issues.getContent().getBounds().getWidth(), cw);
    EXPECT_EQ (issues.getContent().getHeight(), 2 * 75 + 10);

    const auto texts = childrenOfType (issues, "text");
    const auto buttons = childrenOfType (issues, "relocateButton");
    ASSERT_EQ (texts.size(), 2);
    ASSERT_EQ (buttons.size(), 2);
    EXPECT_EQ (texts[1]->getBounds(), juce::Rectangle<int> (0, 75, cw - 150, 70));
    EXPECT_EQ (buttons[1]->getBounds(), juce::Rectangle<int> (cw - 140, 85, 130, 50));
    EXPECT_EQ (buttons[0]->getBounds(), juce::Rectangle<int> (cw - 140, 10, 130, 50));
    EXPECT_TRUE (static_cast<juce::Label*> (texts[1])->getText().startsWith ("Format not supported"));

    AudioFileIssuesComponent withoutRelocation (list, "", false, nullptr, {});
    EXPECT_EQ (withoutRelocation.getNumRows(), 2);
    EXPECT_TRUE (childrenOfType (withoutRelocation, "relocateButton").isEmpty());

    withoutRelocation.setItemList ({});
    EXPECT_EQ (withoutRelocation.getNumRows(), 0);
    EXPECT_EQ (withoutRelocation.getContent().getNumChildComponents(), 0);
}

TEST_F (PoolViewsTest, RelocationReloadsAndRebuildsTheRows)
{
    const auto pool = poolWithSecondMissing();
    TestIssues issues (pool->createItemInfoList(), "", true, pool.get(), projectFolder());
    ChangeCount changes;
    issues.addChangeListener (&changes);
    ASSERT_EQ (issues.getNumRows(), 1);

    auto* button = dynamic_cast<juce::Button*> (childrenOfType (issues, "relocateButton")[0]);
    ASSERT_NE (button, nullptr);
    button->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return issues.pick != nullptr; }));
    EXPECT_EQ (issues.title, "Relocate File: " + folder.getFile ("b.wav").getFullPathName());
    EXPECT_EQ (issues.startFolder, folder.getFolder());

    // Cancel: nothing changes.
    issues.pick (juce::File());
    issues.dispatchPendingMessages();
    EXPECT_EQ (issues.getNumRows(), 1);
    EXPECT_EQ (changes.count, 0);

    // A file that still cannot be read keeps its row, with the new problem.
    const auto garbage = folder.getFile ("garbage.wav");
    ASSERT_TRUE (garbage.replaceWithText ("not audio"));
    issues.pick (garbage);
    issues.dispatchPendingMessages();
    ASSERT_EQ (issues.getNumRows(), 1);
    EXPECT_EQ (changes.count, 1);
    EXPECT_EQ (static_cast<juce::Label*> (childrenOfType (issues, "text")[0])->getText(),
               "Format not supported ()\nFile:'" + garbage.getFullPathName() + "'");

    // The file found elsewhere: the list empties.
    issues.pick = nullptr;
    static_cast<juce::Button*> (childrenOfType (issues, "relocateButton")[0])->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return issues.pick != nullptr; }));
    const auto moved = makeWav ("moved.wav");
    issues.pick (juce::File (moved));
    issues.dispatchPendingMessages();
    EXPECT_EQ (issues.getNumRows(), 0);
    EXPECT_EQ (issues.getContent().getNumChildComponents(), 0);
    EXPECT_EQ (changes.count, 2);

    for (const auto& item : pool->createItemInfoList())
        EXPECT_EQ (item.status, QxLib::audioPoolOpened) << item.fileNameAbsolute;

    issues.removeChangeListener (&changes);
}

TEST_F (PoolViewsTest, RelocationWithoutAPoolOrAfterTheListHasGoneDoesNothing)
{
    auto pool = std::make_unique<AudioPool> (nullptr);
    auto issues = std::make_unique<TestIssues> (AudioFileIssuesComponent::ItemList { { 1, "/x/a.wav", "", 3 } },
                                                "", true, pool.get(), "C:\\Projects");
    pool.reset();
    issues->buttonClicked (static_cast<juce::Button*> (childrenOfType (*issues, "relocateButton")[0]));
    EXPECT_EQ (issues->pick, nullptr) << "no chooser without a pool";

    auto livePool = std::make_unique<AudioPool> (nullptr);
    issues = std::make_unique<TestIssues> (AudioFileIssuesComponent::ItemList { { 1, "/x/a.wav", "", 3 } },
                                           "", true, livePool.get(), "C:\\Projects");
    issues->buttonClicked (static_cast<juce::Button*> (childrenOfType (*issues, "relocateButton")[0]));
    ASSERT_NE (issues->pick, nullptr);
    EXPECT_EQ (issues->startFolder, juce::File()) << "a Windows project folder is no place to start";
    auto pick = issues->pick;
    issues.reset();
    pick (juce::File (makeWav ("a.wav"))); // the list has gone: must not touch it
}

TEST_F (PoolViewsTest, FileListCountsUsesAndReadsItemAttributes)
{
    AudioPool pool (nullptr);
    TriggerActionMapping mapping (nullptr);
    const int a = add (pool, makeWav ("a.wav", 2, 22050));
    const int b = add (pool, makeWav ("b.wav", 1, 1000));
    pool.updateRelativePaths (projectFolder());

    mapping.setAction (channel (0), planFor (a), 0xff000000);
    mapping.setAction (channel (1), planFor (a), 0xff000000);
    mapping.setAction (channel (2), planFor (b), 0xff000000);
    mapping.setAction (channel (3), planFor (a, 2), 0xff000000); // another action type: not a use

    AudioPoolFileListComponent list (&pool, &mapping);
    EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (0, 0, 300, 300));
    EXPECT_EQ (list.getTable().getName(), "table");
    EXPECT_EQ (list.getTable().getBounds(), list.getLocalBounds());
    ASSERT_EQ (list.getNumRows(), 2);

    auto& header = list.getTable().getHeader();
    ASSERT_EQ (header.getNumColumns (true), 7);
    const std::pair<int, const char*> titles[] = { { 2, "Used" },
                                                   { 3, "File Path" },
                                                   { 4, "Relative File Path" },
                                                   { 5, "Length in Seconds" },
                                                   { 6, "Number of Channels" },
                                                   { 7, "Sample-rate" },
                                                   { 8, "Number of Samples" } };

    for (const auto& [id, title] : titles)
        EXPECT_EQ (header.getColumnName (id), title);

    EXPECT_EQ (header.getColumnWidth (3), 300);

    struct Case
    {
        int row, column;
        juce::String text;
    };

    const Case cases[] = {
        { 0, 2, "2" },
        { 1, 2, "1" },
        { 0, 3, folder.getFile ("a.wav").getFullPathName() },
        { 0, 4, "a.wav" },
        { 0, 5, "0.5" },
        { 0, 6, "2" },
        { 0, 7, "44100.0" },
        { 0, 8, "22050" },
        { 1, 8, "1000" },
        { 0, 1, "no_data" },
        { 5, 3, "" }, // no such row
    };

    for (const auto& c : cases)
        EXPECT_EQ (list.getCellText (c.row, c.column), c.text) << c.row << "/" << c.column;

    const auto image = render (200, 20, [&] (juce::Graphics& g) { list.paintCell (g, 0, 3, 200, 20, false); });
    const auto painted = paintedBounds (image, 100);
    EXPECT_GE (painted.getX(), 2) << "text starts 2 pixels in";
    EXPECT_GT (painted.getWidth(), 100);
}

TEST_F (PoolViewsTest, FileListFollowsChangeMessagesAndDeadModels)
{
    auto pool = std::make_unique<AudioPool> (nullptr);
    auto mapping = std::make_unique<TriggerActionMapping> (nullptr);
    add (*pool, makeWav ("a.wav"));
    AudioPoolFileListComponent list (pool.get(), mapping.get());
    list.getTable().setRowHeight (20);
    list.getTable().updateContent();
    auto* rows = list.getTable().getViewport()->getViewedComponent();
    EXPECT_EQ (rows->getHeight(), 20);

    add (*pool, makeWav ("b.wav"));
    pool->dispatchPendingMessages();
    EXPECT_EQ (rows->getHeight(), 40) << "re-read after the pool's change message";

    EXPECT_EQ (list.getCellText (1, 2), "0");
    mapping->setAction (channel (0), planFor (2), 0xff000000);
    mapping->dispatchPendingMessages();
    EXPECT_EQ (list.getCellText (1, 2), "1");

    mapping.reset();
    EXPECT_EQ (list.getCellText (0, 3), "no Data");
    EXPECT_EQ (list.getNumRows(), 2);

    pool.reset();
    EXPECT_EQ (list.getCellText (0, 3), "no Data");
    EXPECT_EQ (list.getNumRows(), 0);
}
