/*
 * Tests the preset tree panel against a fake processor whose state is a plain text and whose loads
 * record what they saw in a LoadLog that outlives the processor. The fixture builds a temporary
 * preset folder, then the processor, then the tree. Helpers refresh the listing, then find, open,
 * select or click rows by pumping the message loop until the tree has caught up. The tests cover
 * layout, naming of new presets and folders, refused names and failed writes, deletion with and
 * without a question, and background loads between fades, including the tree or processor closing
 * mid-load. The last tests check that the folder opener passes a folder to its launcher as plain
 * arguments and never runs a name as a command.
 */
#include <gtest/gtest.h>

#include "editor/FolderOpener.h"
#include "editor/PluginPresetTree.h"
#include "processor/PluginProperties.h"
#include "support/Display.h"
#include "support/FileSizeLimit.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/NonUtf8Names.h"
#include "support/ReviewImage.h"
#include "support/TestProductProcessor.h"
#include "support/ThreadHold.h"
#include "support/TimeLimits.h"

#include <future>
#include <mutex>

using QxLib::PluginPresetTree;
using namespace PelmoraTest;

namespace
{
// The argument list the opener is expected to start with: the program and the folder path as two
// separate entries, with no quoting, so a name with spaces or shell characters stays one argument.
juce::StringArray xdgOpen (const juce::File& folder)
{
    juce::StringArray args;
    args.add ("xdg-open");
    args.add (folder.getFullPathName());
    return args;
}

/** What the fake processor's loads saw; outlives the processor. */
struct LoadLog
{
    // Guards threads and states, which a load on the background thread appends to while the test
    // thread reads count().
    std::mutex lock;
    // One entry per load, in order: the name of the juce::Thread that ran it, or "message" when
    // there is none, and the state text it was given.
    std::vector<juce::String> threads, states;
    // Only loads that run off the message thread write these two, so -1 and 0 mean no such load
    // has run yet.
    float fadeTargetDuringLoad = -1.0f;
    int fadeRampDuringLoad = 0;
    // loadEnded is set once a load has passed the gate; processorClosing is set first thing in the
    // processor's destructor, so another thread can wait for the close to begin.
    std::atomic<bool> loadEnded { false }, processorClosing { false };
    // A manual-reset event, signalled at construction so loads pass straight through. A test calls
    // reset() to hold loads at the gate and signal() to let them go; TearDown signals it so no
    // load is left waiting.
    juce::WaitableEvent gate { true };

    LoadLog() { gate.signal(); }

    // Reads the size under the lock, because a background load may be appending at the same
    // moment.
    int count()
    {
        const std::lock_guard<std::mutex> l (lock);
        return (int) states.size();
    }
};

/** A processor whose state is a text; its loads record what they saw and may wait at a gate. */
struct PresetProcessor : TestProductProcessor
{
    // captureInitialState runs while state still holds its initializer "initial", so that text
    // becomes the initial state; setting "current" afterwards makes a restore of the initial state
    // visible. The 48 kHz rate is what the fade tests turn into ramp lengths, e.g. 0.1 s gives
    // 4800 samples.
    PresetProcessor (const juce::File& presetFolder, LoadLog& loadLog) : log (loadLog)
    {
        properties = std::make_unique<QxLib::PluginProperties> ("PresetTreeTest", "PelmoraTests");
        setupPresetFolder (presetFolder, "PelmoraPreset");
        captureInitialState();
        state = "current";
        setRateAndBufferSizeDetails (48000.0, 512);
        prepareToPlay (48000.0, 512);
    }

    // processorClosing is set before the wait, so a helper thread that releases the gate only
    // after seeing the flag lets the waiting load finish while the destructor is blocked.
    ~PresetProcessor() override
    {
        log.processorClosing = true;
        waitForBackgroundStateLoads();
    }

    QxLib::PluginProperties* getApplicationProperties() override { return properties.get(); }
    bool usesGenericState() override { return false; }
    // The state is the text's UTF-8 bytes with no terminator, e.g. "current" gives 7 bytes.
    void writeStateHook (juce::MemoryBlock& destination) override { destination.replaceAll (state.toRawUTF8(), state.getNumBytesAsUTF8()); }

    // Records each load, then waits at the gate, so a test can hold a load open. The fade is only
    // read off the message thread, where the background load runs.
    bool readStateHook (const void* data, int size) override
    {
        if (! juce::MessageManager::existsAndIsCurrentThread())
        {
            // Applies any queued jobs first, so the fade copy read next shows the fade-out started
            // before this load.
            performPendingJobs();
            const auto fade = getFadeLevelCopy();
            log.fadeTargetDuringLoad = fade.targetGain;
            log.fadeRampDuringLoad = fade.rampLength;
        }

        {
            const std::lock_guard<std::mutex> l (log.lock);
            // The fallback name "message" covers calls made on a thread that is not a
            // juce::Thread.
            log.threads.push_back (juce::Thread::getCurrentThread() != nullptr ? juce::Thread::getCurrentThread()->getThreadName() : "message");
            log.states.push_back (juce::String::fromUTF8 ((const char*) data, size));
        }

        // -1 waits with no timeout; TearDown's signal is what frees a load a test left held.
        log.gate.wait (-1);
        log.loadEnded = true;

        // A state text starting with "refused" is one the product does not take.
        return ! juce::String::fromUTF8 ((const char*) data, size).startsWith ("refused");
    }

    // A reference to the fixture's log, declared before the processor so it is destroyed after it.
    LoadLog& log;
    std::unique_ptr<QxLib::PluginProperties> properties;
    // The value captureInitialState stores, which the default-preset test expects to see restored.
    juce::String state { "initial" };
};

struct PresetTreeTest : ::testing::Test
{
    // The processor is made before the tree, which takes its pointer. Any "Factory Presets" folder
    // is removed before the tree is built, so its first listing and every row count hold only what
    // a test writes. setSize lays the panel out.
    void SetUp() override
    {
        root.createDirectory();
        processor = std::make_unique<PresetProcessor> (presets, log);
        presets.getChildFile ("Factory Presets").deleteRecursively(); // keeps the rows simple
        tree = std::make_unique<PluginPresetTree> (processor.get());
        tree->setSize (300, 400);
    }

    // The gate is signalled first so a held load can end; the tree goes before the processor it
    // points to, and the processor's destructor waits for background loads before the folder is
    // removed.
    void TearDown() override
    {
        log.gate.signal();
        tree.reset();
        processor.reset();
        removeRawTree (root);
    }

    /** The path joined as written: getChildFile would read a leading "~" as the home folder. */
    juce::File inPresets (const juce::String& relativePath) const { return juce::File (presets.getFullPathName() + "/" + relativePath); }
    // Adds the preset extension to a relative path, e.g. "Live/Hall" gives
    // <presets>/Live/Hall.PelmoraPreset.
    juce::File preset (const juce::String& relativePath) const { return inPresets (relativePath + ".PelmoraPreset"); }

    // Creates the parent folder first so nested paths such as "Archive/Live" can be written in one
    // call.
    void write (const juce::String& relativePath, const juce::String& text) const
    {
        preset (relativePath).getParentDirectory().createDirectory();
        preset (relativePath).replaceWithText (text);
    }

    /** Waits until the tree lists the rows (folders closed). */
    bool waitForRows (int rows)
    {
        // With the folders closed this counts only the top-level entries. The refresh starts a new
        // read of the folder whose rows arrive through the message loop.
        auto& browser = tree->getBrowser();
        browser.getContents().refresh();
        auto& fileTree = browser.getFileTreeComponent();

        // Rows of entries that have gone are left from before the re-read.
        const auto current = [&]
        {
            // Each row's unique name is its full path, so a row whose file no longer exists is one
            // left over from the listing before the refresh.
            for (int row = 0; row < fileTree.getNumRowsInTree(); ++row)
                if (! juce::File (fileTree.getItemOnRow (row)->getUniqueName()).exists())
                    return false;
            return true;
        };

        // Done only when the read has finished, no stale row is left and the count matches; the
        // call returns false if that does not happen within the loop's time bound.
        return runMessageLoopUntil ([&] { return ! browser.getContents().isStillLoading() && current()
                                                 && fileTree.getNumRowsInTree() == rows; });
    }

    /** Types the name into the open dialog and presses Return in the name field. */
    void enterName (const juce::String& name)
    {
        // Sets the text and calls the Return handler directly, as a key press in the name field
        // would.
        auto& editor = tree->getNameEditor();
        editor.setText (name);
        tree->textEditorReturnKeyPressed (editor);
        ASSERT_TRUE (deliverPendingMessages()); // the button's click and the command it posts
    }

    /** Selects the row of the tree that shows the file. */
    void selectRow (const juce::File& file)
    {
        // Rows are matched by full path and only rows already in the tree are searched, so a file
        // inside a folder needs that folder opened first (showRow does this). Selecting deselects
        // the others.
        auto& fileTree = tree->getBrowser().getFileTreeComponent();

        for (int row = 0; row < fileTree.getNumRowsInTree(); ++row)
            if (fileTree.getItemOnRow (row)->getUniqueName() == file.getFullPathName())
                fileTree.getItemOnRow (row)->setSelected (true, true);
    }

    /** The row that shows the file, once the tree has laid it out; null when none does yet.
        Opens the closed folders on the file's way from the preset folder when asked. */
    juce::TreeViewItem* findRow (const juce::File& file, bool openFolders)
    {
        // The row count is read again on each pass, so the children of a folder opened during the
        // loop are visited in the same pass. A row counts only once it has an item component,
        // meaning the tree has laid it out.
        auto& fileTree = tree->getBrowser().getFileTreeComponent();
        const auto path = file.getFullPathName();
        juce::TreeViewItem* shown = nullptr;

        for (int row = 0; row < fileTree.getNumRowsInTree(); ++row)
        {
            auto* item = fileTree.getItemOnRow (row);

            // The added "/" keeps a sibling with a longer name from being opened: for the path
            // ".../Liveish/Hall", the folder ".../Live" is not a prefix of ".../Liveish/" plus a
            // slash.
            if (item->getUniqueName() == path && fileTree.getItemComponent (item) != nullptr)
                shown = item;
            else if (openFolders && path.startsWith (item->getUniqueName() + "/") && ! item->isOpen())
                item->setOpen (true);
        }

        return shown;
    }

    /** Reads the folders again and shows the row of the file, opening the folders on its way;
        null when no row shows it within the hang bound. */
    juce::TreeViewItem* showRow (const juce::File& file)
    {
        // Starts a fresh read so newly written files appear, then opens folders down to the file
        // as their contents arrive.
        auto& contents = tree->getBrowser().getContents();
        contents.refresh();

        // A list's last change may still be on its way and rebuild the rows: a row counts once
        // it is still there after the messages posted so far.
        runMessageLoopUntil ([&] { return ! contents.isStillLoading() && findRow (file, true) != nullptr
                                          && deliverPendingMessages() && findRow (file, true) != nullptr; });
        // The final lookup opens nothing and returns null when the loop timed out.
        return findRow (file, false);
    }

    /** Clicks the row of the tree that shows the file, as the mouse would. */
    void clickRow (const juce::File& file)
    {
        // Sends a mouse down and up to the viewport's content component, where the tree's clicks
        // go, at a point inside the row's own area.
        auto& fileTree = tree->getBrowser().getFileTreeComponent();

        if (! runMessageLoopUntil ([&] { return findRow (file, false) != nullptr; }))
        {
            ADD_FAILURE() << "no row shows " << file.getFullPathName();
            return;
        }

        // In the row's body, right of its open button however deep it lies.
        auto* item = findRow (file, false);
        // The x is the item's left edge plus 20, past its open button at any depth; the y is the
        // centre of the row's component.
        auto* content = fileTree.getViewport()->getViewedComponent();
        const juce::Point<float> at ((float) item->getItemPosition (false).getX() + 20.0f,
                                     (float) fileTree.getItemComponent (item)->getBounds().getCentreY());
        content->mouseDown (mouseEvent (*content, at, juce::ModifierKeys::leftButtonModifier));
        content->mouseUp (mouseEvent (*content, at, {}));
    }

    // Fade changes reach the processor as queued jobs, so they are performed first and then the
    // fade level is copied.
    QxLib::FadeLevel performedFade()
    {
        processor->performPendingJobs();
        return processor->getFadeLevelCopy();
    }

    // createTempFile only picks an unused name; SetUp creates it as a folder and TearDown removes
    // it.
    juce::File root = juce::File::createTempFile ("presettree");
    juce::File presets = root.getChildFile ("Presets");
    LoadLog log;
    std::unique_ptr<PresetProcessor> processor;
    std::unique_ptr<PluginPresetTree> tree;
};
} // namespace

// At width 301 the 30-pixel menu button sits at 271, and the remaining 271 pixels are split 135
// and 136, the odd pixel going to the delete button. The browser starts at y 26, one pixel below
// the 25-high button row, and is 400 - 26 = 374 high.
TEST_F (PresetTreeTest, LayoutAndNameField)
{
    tree->setSize (301, 400);
    EXPECT_EQ (tree->getAddButton().getBounds(), juce::Rectangle<int> (0, 0, 135, 25));
    EXPECT_EQ (tree->getDeleteButton().getBounds(), juce::Rectangle<int> (135, 0, 136, 25));
    EXPECT_EQ (tree->getMenuButton().getBounds(), juce::Rectangle<int> (271, 0, 30, 25));
    EXPECT_EQ (tree->getBrowser().getBounds(), juce::Rectangle<int> (0, 26, 301, 374));
    EXPECT_EQ (tree->getWaitOverlay().getBounds(), tree->getLocalBounds());
    EXPECT_FALSE (tree->getWaitOverlay().isVisible());
    EXPECT_FALSE (tree->getBrowser().getLocationBox().isVisible());
    EXPECT_EQ (tree->getBrowser().getRootPath(), presets.getFullPathName());
    EXPECT_EQ (tree->getPresetExtension(), "PelmoraPreset");
    EXPECT_EQ (tree->getNameField().getTitle(), "Name:");
    EXPECT_EQ (tree->getNameField().getPanelColour(), juce::Colour (0xffd3d3d3));

    // createMenu is static; each item is listed as its text and id, e.g. "add Folder #10".
    const auto menu = PluginPresetTree::createMenu();
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.add (it.getItem().text + " #" + juce::String (it.getItem().itemID));
    EXPECT_EQ (items, juce::StringArray ({ "add Folder #10", "manage Folders/Presets #20" }));
}

// Each case starts from a fresh preset folder holding the given files and folders, selects a
// folder or nothing, and adds a preset by typing a name into the dialog.
TEST_F (PresetTreeTest, AddedPresetsTakeTheFirstFreeName)
{
    PELMORA_REQUIRE_DISPLAY();

    struct Case
    {
        std::vector<const char*> files, folders;
        const char* selectedFolder;
        const char* name;
        // Null marks a name for which nothing may be written: the empty name leaves the file count
        // unchanged.
        const char* expected; // relative, without extension; null: nothing written
    };

    // Existing "Hall" gives "Hall(1)"; with "Hall(1)" also present it gives "Hall(2)". A dot in a
    // name is kept as written. A selected folder becomes the target. A folder named
    // "Hall(1).PelmoraPreset" also takes the name "Hall(1)".
    const Case cases[] {
        { { "Hall" }, {}, nullptr, "Hall", "Hall(1)" },
        { { "Hall", "Hall(1)" }, {}, nullptr, "Hall", "Hall(2)" },
        { {}, {}, nullptr, "Live.Hall", "Live.Hall" },
        { {}, { "Live" }, "Live", "Hall", "Live/Hall" },
        { { "Hall" }, { "Hall(1).PelmoraPreset" }, nullptr, "Hall", "Hall(2)" },
        { {}, {}, nullptr, "", nullptr },
    };

    for (const auto& c : cases)
    {
        presets.deleteRecursively();
        presets.createDirectory();

        for (auto* f : c.files)
            write (f, "old");
        for (auto* f : c.folders)
            presets.getChildFile (f).createDirectory();

        // Waits for the browser's timer to stop before counting rows, so the listing reflects this
        // case's files.
        tree->getBrowser().refresh();
        runMessageLoopUntil ([&] { return ! tree->getBrowser().isTimerRunning(); });
        // Every entry lies at the top level here, so the row count is files plus folders.
        ASSERT_TRUE (waitForRows ((int) (c.files.size() + c.folders.size())));

        auto& fileTree = tree->getBrowser().getFileTreeComponent();
        fileTree.clearSelectedItems();
        if (c.selectedFolder != nullptr)
            selectRow (presets.getChildFile (c.selectedFolder));
        ASSERT_EQ (fileTree.getNumSelectedFiles(), c.selectedFolder != nullptr ? 1 : 0);

        // Counts all files, nested ones included, so an extra file written anywhere would show.
        const auto before = presets.findChildFiles (juce::File::findFiles, true, "*").size();
        // A distinct state per case, set before the Add click; the file is then compared with
        // writeState's bytes, i.e. the processor's whole written state.
        processor->state = juce::String ("state of ") + c.name;
        click (tree->getAddButton());
        auto* dialog = tree->getDialogSlot().getDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_TRUE (dialog->isVisible());
        EXPECT_EQ (dialog->getButton1().getButtonText(), "Add Preset");
        enterName (c.name);
        // Return presses the dialog's button, which closes the dialog once the preset is written.
        EXPECT_FALSE (dialog->isVisible()) << "Return pressed the dialog's button";

        if (c.expected == nullptr)
        {
            EXPECT_EQ (presets.findChildFiles (juce::File::findFiles, true, "*").size(), before);
            continue;
        }

        const auto written = preset (c.expected);
        EXPECT_TRUE (written.existsAsFile()) << c.expected;
        juce::MemoryBlock expected;
        processor->writeState (expected);
        juce::MemoryBlock bytes;
        written.loadFileAsData (bytes);
        EXPECT_EQ (bytes, expected) << c.expected;
        EXPECT_EQ (presets.findChildFiles (juce::File::findFiles, true, "*").size(), before + 1) << c.expected;
    }
}

// Even with "Live" selected, a new folder is made at the top level of the preset folder, not
// inside the selection.
TEST_F (PresetTreeTest, FoldersGoToTheTopLevel)
{
    PELMORA_REQUIRE_DISPLAY();
    presets.getChildFile ("Live").createDirectory();
    write ("Taken", "old");
    ASSERT_TRUE (waitForRows (2));
    selectRow (presets.getChildFile ("Live"));

    tree->menuItemChosen (PluginPresetTree::addFolderItem);
    ASSERT_NE (tree->getDialogSlot().getDialog(), nullptr);
    EXPECT_EQ (tree->getDialogSlot().getDialog()->getButton1().getButtonText(), "Add Folder");
    enterName ("X");
    EXPECT_TRUE (presets.getChildFile ("X").isDirectory());
    EXPECT_FALSE (presets.getChildFile ("Live/X").exists());

    tree->menuItemChosen (PluginPresetTree::addFolderItem);
    // A folder name equal to an existing preset's file name must not replace that file.
    enterName ("Taken.PelmoraPreset");
    EXPECT_TRUE (preset ("Taken").existsAsFile()) << "an existing entry is left alone";
}

// Hall and Hall(1) to Hall(99) fill every numbered name, so adding "Hall" again finds no free name
// and shows a notice.
TEST_F (PresetTreeTest, RefusesWhenNoNameIsFreeAndTellsWhenAWriteFails)
{
    PELMORA_REQUIRE_DISPLAY();
    write ("Hall", "old");
    for (int n = 1; n <= 99; ++n)
        write ("Hall(" + juce::String (n) + ")", "old");

    // 250 characters plus ".PelmoraPreset" is longer than the file system lets a file name be, so
    // the write itself fails.
    const auto longName = juce::String::repeatedString ("x", 250);
    const auto noticeForLongName = "Could not write preset file " + longName + ".PelmoraPreset";
    const auto largest = (int) QxLib::QXAudioProcessor::maxStateFileBytes;

    struct Case
    {
        const char* name;
        const char* notice;
        // A state larger than the file size limit makes the write stop short, as a full disk
        // would.
        int stateBytes;   // 0: the state as it is
        bool diskFillsUp; // the disk takes 16 KiB of the state
    };

    // A preset larger than a load reads is not written: it could never be loaded again.
    const Case cases[] {
        { "Hall", "Could not write preset file Hall.PelmoraPreset", 0, false },
        { longName.toRawUTF8(), noticeForLongName.toRawUTF8(), 0, false }, // longer than a file name may be
        { "Big", "Could not write preset file Big.PelmoraPreset", 256 * 1024, true },
        { "Huge", "Could not write preset file Huge.PelmoraPreset: the project is larger than 64 MiB", largest + 1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The state is set after the Add click and before Return, since the preset is written from
        // the state at the moment the name is entered.
        click (tree->getAddButton());

        if (c.stateBytes > 0)
            processor->state = juce::String::repeatedString ("s", c.stateBytes);

        if (c.diskFillsUp)
        {
            // The size limit lasts only for this entry, so later writes in the test are not cut.
            PelmoraTest::ScopedFileSizeLimit cut (16 * 1024);
            enterName (c.name);
        }
        else
        {
            enterName (c.name);
        }

        auto* dialog = tree->getDialogSlot().getDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_TRUE (dialog->isVisible());
        // Each failure shows its notice as a Label in the dialog's content.
        auto* label = dynamic_cast<juce::Label*> (dialog->getContent());
        ASSERT_NE (label, nullptr) << c.name;
        EXPECT_EQ (label->getText(), c.notice);

        // The notice's dialog, which the tree shows on the desktop.
        if (c.stateBytes > largest)
            writeReviewImage (dialog->createComponentSnapshot (dialog->getLocalBounds()), "preset-tree-too-large");
    }

    // Hidden files included: a cut write and a refused size leave neither the preset nor its
    // temporary file.
    EXPECT_FALSE (preset ("Big").exists());
    EXPECT_FALSE (preset ("Huge").exists());
    // 100 is Hall plus Hall(1) to Hall(99); each still holds "old", so no failure replaced an
    // existing preset.
    EXPECT_EQ (presets.findChildFiles (juce::File::findFiles, true, "*").size(), 100);
    for (const auto& f : presets.findChildFiles (juce::File::findFiles, true, "*"))
        EXPECT_EQ (f.loadFileAsString(), "old") << f.getFileName();

    // Exactly the size a load reads is written.
    processor->state = juce::String::repeatedString ("s", largest);
    // A state of exactly maxStateFileBytes is accepted, and the file's size equals the state's
    // length.
    click (tree->getAddButton());
    enterName ("Largest");
    ASSERT_TRUE (preset ("Largest").existsAsFile());
    EXPECT_EQ (preset ("Largest").getSize(), (juce::int64) largest);
    EXPECT_EQ (presets.findChildFiles (juce::File::findFiles, true, "*").size(), 101);
}

// The tree is reset before the processor because it holds the processor's pointer; the new
// processor gets an empty File as its preset folder.
TEST_F (PresetTreeTest, WithoutAPresetFolderListsNothingAndASaveTellsItFailed)
{
    PELMORA_REQUIRE_DISPLAY();

    // As when the user's application data folder is unknown: the processor has no preset folder.
    tree.reset();
    processor.reset();
    processor = std::make_unique<PresetProcessor> (juce::File(), log);
    ASSERT_EQ (processor->getPresetFolder(), juce::File());
    tree = std::make_unique<PluginPresetTree> (processor.get());
    tree->setSize (300, 400);

    // Snapshots the names in "/" so the test can show that a save with no preset folder creates
    // nothing there.
    const auto rootEntries = rawNamesIn (std::string ("/"));
    EXPECT_TRUE (waitForRows (0));
    // With no folder there is no file a name could map to, so an empty File comes back.
    EXPECT_EQ (tree->choosePresetFile ("Hall"), juce::File());

    click (tree->getAddButton());
    enterName ("Hall");
    auto* dialog = tree->getDialogSlot().getDialog();
    ASSERT_NE (dialog, nullptr);
    auto* label = dynamic_cast<juce::Label*> (dialog->getContent());
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "Could not write preset file Hall.PelmoraPreset");
    EXPECT_TRUE (label->isShowing()) << "the notice is seen";
    EXPECT_EQ (rawNamesIn (std::string ("/")), rootEntries) << "nothing is written under \"/\"";
    PelmoraTest::writeReviewImage (tree->createComponentSnapshot (tree->getLocalBounds()), "preset-tree-without-folder-save");
}

// Names that would leave the preset folder are refused with a notice; other odd names are written
// as ordinary names inside it.
TEST_F (PresetTreeTest, OnlyNamesThatLeaveThePresetFolderAreRefused)
{
    PELMORA_REQUIRE_DISPLAY();
    presets.getChildFile ("Live").createDirectory();
    ASSERT_TRUE (waitForRows (1));

    // A unique marker, so the search in everything() finds only entries this test could have made.
    const auto outside = "Escaped-" + juce::Uuid().toDashedString();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // Lists entries carrying the marker beside the temporary folder and in the home folder, plus
    // everything under the temporary folder; equal lists mean nothing was created, one more entry
    // means exactly one thing was created.
    const auto everything = [this, outside, home]
    {
        juce::StringArray paths;
        for (const auto& folder : { root.getParentDirectory(), home })
            for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*" + outside + "*"))
                paths.add (f.getFullPathName());
        for (const auto& f : root.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            paths.add (f.getFullPathName());
        return paths;
    };

    struct Case
    {
        bool folder;
        juce::String name;
        juce::String written; // below the preset folder; empty: refused
    };

    // Preset names are refused only for a "/"; folder names also when they are "." or "..". The
    // second "~" preset finds "~.PelmoraPreset" taken and becomes "~(1)". The preset name ".."
    // gives the file "...PelmoraPreset".
    const Case cases[] {
        { false, "../" + outside, {} },
        { false, "../../" + outside, {} },
        { false, "Live/Hall", {} },
        { true, "../../" + outside, {} },
        { true, "../" + outside, {} },
        { true, "..", {} },
        { true, ".", {} },
        { true, "Live/X", {} },
        // A backslash and a leading "~" are ordinary characters of a name.
        { false, "AC\\DC", "AC\\DC.PelmoraPreset" },
        { false, "Live\\Hall", "Live\\Hall.PelmoraPreset" },
        { false, "~", "~.PelmoraPreset" },
        { false, "~", "~(1).PelmoraPreset" },
        { false, "~" + outside, "~" + outside + ".PelmoraPreset" },
        { true, "X\\Y", "X\\Y" },
        { true, "~" + outside, "~" + outside },
        { false, "..", "...PelmoraPreset" },
        { false, "..Dots", "..Dots.PelmoraPreset" },
        { false, ".hidden", ".hidden.PelmoraPreset" },
        { true, "v1..2", "v1..2" },
        { true, ".hidden", ".hidden" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.folder ? "folder " : "preset ") + c.name);
        const auto before = everything();

        if (c.folder)
            tree->menuItemChosen (PluginPresetTree::addFolderItem);
        else
            click (tree->getAddButton());

        enterName (c.name);
        auto* dialog = tree->getDialogSlot().getDialog();
        ASSERT_NE (dialog, nullptr);
        auto* notice = dynamic_cast<juce::Label*> (dialog->getContent());

        if (c.written.isEmpty())
        {
            ASSERT_NE (notice, nullptr);
            EXPECT_TRUE (dialog->isVisible());
            EXPECT_EQ (dialog->getTitle(), c.folder ? "Add Folder" : "Add Preset");
            EXPECT_EQ (notice->getText(), "Invalid name \"" + c.name + "\": "
                                              + (c.folder ? "a folder name may not contain / or be . or .." : "a preset name may not contain /"));
            EXPECT_EQ (everything(), before) << "nothing written or created";
            if (! c.folder)
            {
                // A refused preset name maps to no file either.
                EXPECT_EQ (tree->choosePresetFile (c.name), juce::File());
            }
            // Hides the notice so the next case opens a fresh dialog.
            dialog->setVisible (false);
        }
        else
        {
            EXPECT_EQ (notice, nullptr);
            const auto written = inPresets (c.written);
            EXPECT_TRUE (c.folder ? written.isDirectory() : written.existsAsFile());
            EXPECT_EQ (everything().size(), before.size() + 1) << "nothing written elsewhere";
        }
    }
}

// For each name and folder: select the folder, add the preset, find it in the tree, load it by a
// mouse click, then select and delete it. Deleting a file asks nothing, so no modal box is left.
TEST_F (PresetTreeTest, PresetsNamedWithATildeOrADotAreListedLoadedAndDeletedAtAnyDepth)
{
    PELMORA_REQUIRE_DISPLAY();

    struct Case
    {
        const char* name;
        std::vector<const char*> folders; // "" is the preset folder
    };

    // "~root" names a user of this machine: read as a path, it would be root's home folder. Names
    // that start with a dot are hidden files, in hidden folders too.
    const Case cases[] {
        { "~draft", { "", "~sub", "~root/~inner" } },
        { ".draft", { "", "Live", ".hidden/.inner" } },
        { "..", { "", "Live", ".hidden/.inner" } },
    };

    for (const auto* folder : { "~sub", "~root/~inner", "Live", ".hidden/.inner" })
        ASSERT_TRUE (inPresets (folder).createDirectory());

    auto& fileTree = tree->getBrowser().getFileTreeComponent();

    for (const auto& c : cases)
    {
        // Converts each const char* to a String so folder.isEmpty() and string joins work.
        for (const juce::String folder : c.folders)
        {
            SCOPED_TRACE ("preset \"" + juce::String (c.name) + "\" in folder \"" + folder + "\"");
            fileTree.clearSelectedItems();

            if (folder.isNotEmpty())
            {
                auto* row = showRow (inPresets (folder));
                ASSERT_NE (row, nullptr);
                row->setSelected (true, true);
            }

            // A state naming the folder, then "changed" before the load, so the loaded text shows
            // this very file was read.
            const auto savedState = "saved in \"" + folder + "\"";
            processor->state = savedState;
            click (tree->getAddButton());
            enterName (c.name);
            const auto saved = preset (folder.isEmpty() ? c.name : folder + "/" + c.name);
            ASSERT_TRUE (saved.existsAsFile()) << "written into the selected folder";

            processor->state = "changed";
            ASSERT_NE (showRow (saved), nullptr) << "listed";
            const int before = log.count();
            clickRow (saved);
            // The load has ended once the tree is no longer loading and its overlay is hidden; the
            // pending messages then run what the load posted, such as any notice.
            ASSERT_TRUE (runMessageLoopUntil ([&] { return ! tree->isLoading() && ! tree->getWaitOverlay().isVisible(); }));
            ASSERT_TRUE (deliverPendingMessages()); // what the ended load posted
            ASSERT_EQ (log.count(), before + 1) << "loaded";
            EXPECT_EQ (log.states.back(), savedState);
            auto* dialog = tree->getDialogSlot().getDialog();
            EXPECT_TRUE (dialog == nullptr || ! dialog->isVisible()) << "no notice";

            auto* row = showRow (saved);
            ASSERT_NE (row, nullptr);
            row->setSelected (true, true);

            if (juce::String (c.name) == "~draft")
                PelmoraTest::writeReviewImage (tree->createComponentSnapshot (tree->getLocalBounds()),
                                               "preset-tree-tilde-names-" + juce::String (folder.isEmpty() ? "top" : "nested"));

            click (tree->getDeleteButton());
            EXPECT_FALSE (saved.exists()) << "deleted";
            EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        }
    }

    // The folders stay after their presets are deleted, and nothing was made under the real home
    // folder of root.
    EXPECT_TRUE (inPresets ("~root/~inner").isDirectory());
    EXPECT_TRUE (inPresets (".hidden/.inner").isDirectory());
    EXPECT_FALSE (juce::File ("/root/~inner").exists());
}

TEST_F (PresetTreeTest, FoldersNamedLikeUsersAreFoldersOfThePresetFolder)
{
    PELMORA_REQUIRE_DISPLAY();

    // Read as paths, "~root" would be root's home folder and a "~" name of no user a path of its
    // own, outside the preset folder.
    const auto noUser = "~Escaped-" + juce::Uuid().toDashedString();

    for (const auto& name : { juce::String ("~root"), noUser })
    {
        SCOPED_TRACE (name);
        write (name + "/Inside", "inside");
        const auto folder = inPresets (name);

        // The file written inside the folder is listed beneath it, showing the row is the folder
        // under the preset folder.
        ASSERT_NE (showRow (preset (name + "/Inside")), nullptr) << "the folder opens onto its own entries";

        auto* row = showRow (folder);
        ASSERT_NE (row, nullptr);
        row->setSelected (true, true);
        click (tree->getAddButton());
        enterName ("Hall");
        EXPECT_TRUE (preset (name + "/Hall").existsAsFile()) << "the selected folder is the target";
        EXPECT_FALSE (preset ("Hall").exists());

        row = showRow (folder);
        ASSERT_NE (row, nullptr);
        row->setSelected (true, true);
        click (tree->getDeleteButton());
        // Deleting a folder opens a modal AlertWindow; pressing its "Delete" button confirms, and
        // the answer is handled once the posted messages have run.
        auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (alert, nullptr) << "asked before the folder goes";
        alert->triggerButtonClick ("Delete");
        ASSERT_TRUE (runMessageLoopUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
        ASSERT_TRUE (deliverPendingMessages()); // the box's answer
        EXPECT_FALSE (folder.exists()) << "deleted with its presets";
    }

    // The real /root still exists and got neither the new preset nor the one written inside.
    EXPECT_TRUE (juce::File ("/root").isDirectory());
    for (const auto* name : { "Hall", "Inside" })
        EXPECT_FALSE (juce::File ("/root").getChildFile (name + juce::String (".PelmoraPreset")).exists());
}

// Entries whose names are not valid UTF-8 are left out of the listing and of the delete question,
// and deleting their folder removes only what was listed.
TEST_F (PresetTreeTest, NamesThatAreNotUtf8AreLeftOutAndKeptWhenTheirFolderIsDeleted)
{
    PELMORA_REQUIRE_DISPLAY();
    const auto archive = presets.getChildFile ("Archive");
    write ("Hall", "hall");
    write ("Archive/Live", "live");
    ASSERT_TRUE (makeNonUtf8Files (presets));
    ASSERT_TRUE (makeNonUtf8Files (archive));

    // Only Hall and Archive are rows; the entries with non-UTF-8 names are not listed.
    ASSERT_TRUE (waitForRows (2)) << "Hall and Archive";
    ASSERT_NE (showRow (preset ("Archive/Live")), nullptr) << "the sub-folder lists its valid entry";
    EXPECT_EQ (PluginPresetTree::getDeleteFolderMessage (archive),
               "Delete folder \"Archive\" and its content?\n\nThis preset will be deleted:\nLive  ");

    selectRow (archive);
    click (tree->getDeleteButton());
    auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (alert, nullptr);
    alert->triggerButtonClick ("Delete");
    ASSERT_TRUE (runMessageLoopUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    ASSERT_TRUE (deliverPendingMessages()); // the box's answer

    // The folder stays, holding only what could not be listed.
    EXPECT_FALSE (preset ("Archive/Live").exists());
    // The folder is left holding exactly the names the tree could not list.
    const auto names = nonUtf8Names();
    EXPECT_EQ (rawNamesIn (archive), std::set<std::string> (names.begin(), names.end()));
    EXPECT_EQ (preset ("Hall").loadFileAsString(), "hall");
    ASSERT_TRUE (waitForRows (2));
}

// With no entries the question stands alone; one entry uses the singular heading, more use the
// plural. Each name is followed by two spaces, and hidden files count. The order of two names is
// not fixed, so both orders are accepted.
TEST_F (PresetTreeTest, DeleteQuestionListsTheFolderEntries)
{
    const auto folder = presets.getChildFile ("Live");
    folder.createDirectory();
    EXPECT_EQ (PluginPresetTree::getDeleteFolderMessage (folder), "Delete folder \"Live\" and its content?");

    write ("Live/Hall", "x");
    EXPECT_EQ (PluginPresetTree::getDeleteFolderMessage (folder),
               "Delete folder \"Live\" and its content?\n\nThis preset will be deleted:\nHall  ");

    folder.getChildFile (".hidden").create();
    const auto two = PluginPresetTree::getDeleteFolderMessage (folder);
    const juce::String start ("Delete folder \"Live\" and its content?\n\nThese presets will be deleted:\n");
    EXPECT_TRUE (two == start + "Hall  .hidden  " || two == start + ".hidden  Hall  ") << two;
}

// A preset file goes at once with no question; a folder is only removed after "Delete" is
// answered, and "Cancel" leaves it in place.
TEST_F (PresetTreeTest, DeletesFilesAtOnceAndFoldersAfterAsking)
{
    PELMORA_REQUIRE_DISPLAY();
    write ("Solo", "x");
    write ("Live/Hall", "x");
    const auto outside = root.getChildFile ("outside.wav");
    outside.replaceWithText ("keep");
    // Puts a link named "link.wav" inside "Live" pointing at the file outside; deleting "Live"
    // must remove the link and leave its target.
    ASSERT_TRUE (outside.createSymbolicLink (presets.getChildFile ("Live/link.wav"), true));
    ASSERT_TRUE (waitForRows (2));
    auto& fileTree = tree->getBrowser().getFileTreeComponent();

    selectRow (preset ("Solo"));
    click (tree->getDeleteButton());
    EXPECT_FALSE (preset ("Solo").exists());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    ASSERT_TRUE (waitForRows (1));
    for (const auto* answer : { "Cancel", "Delete" })
    {
        selectRow (presets.getChildFile ("Live"));
        click (tree->getDeleteButton());
        auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName(), "Delete");
        alert->triggerButtonClick (answer);
        ASSERT_TRUE (runMessageLoopUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
        ASSERT_TRUE (deliverPendingMessages()); // the box's answer
        EXPECT_EQ (presets.getChildFile ("Live").isDirectory(), juce::String (answer) == "Cancel") << answer;
    }

    EXPECT_EQ (outside.loadFileAsString(), "keep") << "the link's target stays";
}

// Deleting a listed link removes only the link. A link to a file goes at once, even one whose
// target is missing; a link to a folder asks first, like a folder.
TEST_F (PresetTreeTest, DeletesALinkItselfNeverItsTarget)
{
    PELMORA_REQUIRE_DISPLAY();
    const auto outside = root.getChildFile ("outside");
    ASSERT_TRUE (outside.getChildFile ("Live").createDirectory());
    ASSERT_TRUE (outside.getChildFile ("Live/Room.PelmoraPreset").replaceWithText ("room"));
    ASSERT_TRUE (outside.getChildFile ("Hall.PelmoraPreset").replaceWithText ("hall"));

    struct Case
    {
        const char* what;
        const char* name;
        const char* target; // in "outside"
        bool asks;
    };

    const Case cases[] {
        { "a link to a preset", "Linked.PelmoraPreset", "Hall.PelmoraPreset", false },
        { "a link whose target is gone", "Dangling.PelmoraPreset", "Gone.PelmoraPreset", false },
        { "a link to a folder", "Linked", "Live", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto link = inPresets (c.name);
        // Makes a link at the preset path pointing to the target inside "outside".
        ASSERT_TRUE (outside.getChildFile (c.target).createSymbolicLink (link, true));

        auto* row = showRow (link);
        ASSERT_NE (row, nullptr) << "listed";
        row->setSelected (true, true);
        click (tree->getDeleteButton());

        if (c.asks)
        {
            auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
            ASSERT_NE (alert, nullptr);
            alert->triggerButtonClick ("Delete");
            ASSERT_TRUE (runMessageLoopUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
            ASSERT_TRUE (deliverPendingMessages()); // the box's answer
        }

        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        EXPECT_FALSE (link.isSymbolicLink()) << "the link is gone";
    }

    EXPECT_EQ (outside.getChildFile ("Hall.PelmoraPreset").loadFileAsString(), "hall");
    EXPECT_EQ (outside.getChildFile ("Live/Room.PelmoraPreset").loadFileAsString(), "room");
    // Once every link is gone the tree lists nothing.
    ASSERT_TRUE (waitForRows (0));
}

// The gate holds the first load, so the second click lands while the first is still running and
// must be ignored.
TEST_F (PresetTreeTest, LoadsBetweenFadesOnItsOwnThread)
{
    write ("Hall", "hall state");
    write ("Room", "room state");
    ASSERT_TRUE (waitForRows (2));

    log.gate.reset();
    clickRow (preset ("Hall"));
    EXPECT_TRUE (tree->isLoading());
    EXPECT_TRUE (tree->getWaitOverlay().isVisible());

    clickRow (preset ("Room"));
    EXPECT_TRUE (tree->isLoading());
    log.gate.signal();

    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! tree->isLoading() && ! tree->getWaitOverlay().isVisible(); }));
    ASSERT_EQ (log.count(), 1) << "the click while loading was ignored";
    EXPECT_EQ (log.threads[0], "Loading Preset");
    EXPECT_EQ (log.states[0], "hall state");
    // During the load the output is faded to 0 over 4800 samples; afterwards the posted message
    // fades it back to 1 over 0.3 s, 14400 samples at 48 kHz.
    EXPECT_EQ (log.fadeTargetDuringLoad, 0.0f);
    EXPECT_EQ (log.fadeRampDuringLoad, 4800) << "0.1 s at 48 kHz";

    // Runs what the ended load posted, which queues the fade-in that performedFade then applies.
    ASSERT_TRUE (deliverPendingMessages());
    const auto fade = performedFade();
    EXPECT_EQ (fade.targetGain, 1.0f);
    EXPECT_EQ (fade.rampLength, 14400) << "0.3 s at 48 kHz";
}

TEST_F (PresetTreeTest, EmptyOrMissingDefaultRestoresTheInitialState)
{
    struct Case
    {
        const char* content; // null: no file
        const char* restored;
        bool overlay;
    };

    // A missing or empty default file restores the state captured at construction, "initial",
    // without the overlay and not on the loading thread; a file with content loads like any
    // preset.
    const Case cases[] { { nullptr, "initial", false }, { "", "initial", false }, { "default state", "default state", true } };

    for (const auto& c : cases)
    {
        const auto file = preset ("Default");
        file.deleteFile();
        if (c.content != nullptr)
            file.replaceWithText (c.content);

        const int before = log.count();
        // Calls the click handler directly with a synthetic mouse event, with no row needed.
        tree->fileClicked (file, mouseEvent (*tree, {}, {}));
        EXPECT_EQ (tree->getWaitOverlay().isVisible(), c.overlay);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return log.count() == before + 1 && ! tree->isLoading(); }));
        EXPECT_EQ (log.states.back(), c.restored);
        EXPECT_EQ (log.threads.back() == "Loading Preset", c.overlay);
        // Waits for the overlay to hide so the next case starts without a load in progress.
        runMessageLoopUntil ([&] { return ! tree->getWaitOverlay().isVisible(); });
    }
}

// A file whose text the processor refuses, and a file that does not exist, each end in a notice
// naming the file.
TEST_F (PresetTreeTest, ShowsANoticeWhenALoadFails)
{
    PELMORA_REQUIRE_DISPLAY();
    write ("Hall", "hall state");
    write ("Broken", "refused state");
    const auto gone = preset ("Gone");

    struct Case
    {
        juce::File file;
        const char* notice; // null: none
    };

    // In this order: the first load finds no notice from before.
    const Case cases[] {
        { preset ("Hall"), nullptr },
        { preset ("Broken"), "Could not load preset file Broken.PelmoraPreset" },
        { gone, "Could not load preset file Gone.PelmoraPreset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        tree->fileClicked (c.file, mouseEvent (*tree, {}, {}));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return ! tree->isLoading() && ! tree->getWaitOverlay().isVisible(); }));
        ASSERT_TRUE (deliverPendingMessages());

        auto* dialog = tree->getDialogSlot().getDialog();
        auto* label = dialog != nullptr ? dynamic_cast<juce::Label*> (dialog->getContent()) : nullptr;

        if (c.notice == nullptr)
        {
            EXPECT_TRUE (dialog == nullptr || ! dialog->isVisible());
            continue;
        }

        ASSERT_NE (label, nullptr);
        EXPECT_TRUE (dialog->isVisible());
        EXPECT_EQ (label->getText(), c.notice);
    }
}

// The tree is destroyed while its load is held at the gate; once released, the load still ends and
// the processor fades the output back in on its own.
TEST_F (PresetTreeTest, TreeMayCloseDuringASlowLoad)
{
    write ("Hall", "hall state");
    log.gate.reset();
    tree->fileClicked (preset ("Hall"), mouseEvent (*tree, {}, {}));
    tree.reset();

    log.gate.signal();
    // Waits until the processor counts no background loads, then runs what the ended load posted.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return processor->getNumBackgroundStateLoads() == 0; }));
    ASSERT_TRUE (deliverPendingMessages()); // what the ended load posted
    EXPECT_EQ (log.count(), 1);
    const auto fade = performedFade();
    EXPECT_EQ (fade.targetGain, 1.0f) << "the output faded back in without the tree";
    EXPECT_EQ (fade.rampLength, 14400);
}

// The processor's destructor must block until the held load has ended.
TEST_F (PresetTreeTest, ProcessorWaitsForARunningLoad)
{
    write ("Hall", "hall state");
    log.gate.reset();
    tree->fileClicked (preset ("Hall"), mouseEvent (*tree, {}, {}));
    tree.reset();

    // The load is let go only once the processor has begun to close.
    auto opener = std::async (std::launch::async, [this]
    {
        const auto giveUp = PelmoraTest::hangBoundFromNow();

        while (! log.processorClosing && juce::Time::getMillisecondCounter() < giveUp)
            juce::Thread::sleep (1);

        log.gate.signal();
    });
    // Blocks in the destructor until the released load ends, so loadEnded is already true
    // afterwards. The future's destructor at scope end waits for the helper thread.
    processor.reset();
    EXPECT_TRUE (log.loadEnded) << "the processor went before the load ended";
    ASSERT_TRUE (deliverPendingMessages()); // the load's message finds no processor
}

// The launcher is swapped for one that only records its arguments. The manage item opens the
// preset folder itself, with or without presets in it, and a file is never passed to openFolder
// successfully.
TEST_F (PresetTreeTest, RevealOpensOnlyTheFolderWithoutAShell)
{
    juce::StringArray started;
    QxLib::FolderOpener::ScopedLauncher launcher ([&] (const juce::StringArray& args) { started = args; return true; });

    tree->menuItemChosen (PluginPresetTree::manageItem);
    EXPECT_EQ (started, xdgOpen (presets));

    write ("Hall", "x");
    started.clear();
    tree->menuItemChosen (PluginPresetTree::manageItem);
    EXPECT_EQ (started, xdgOpen (presets));

    EXPECT_FALSE (QxLib::FolderOpener::openFolder (preset ("Hall"))) << "files are never handed on";
}

TEST (FolderOpener, NamesAreNeverRunAsCommands)
{
    const auto work = juce::File::createTempFile ("reveal");
    // A folder whose name is shell command syntax; the working folder becomes "work", so if a
    // shell ran the name, the file "pwned" would appear there.
    const auto folder = work.getChildFile ("$(touch pwned)");
    folder.createDirectory();
    const auto previous = juce::File::getCurrentWorkingDirectory();
    work.setAsCurrentWorkingDirectory();

    // The opener is swapped for "touch", which also creates a file once it has run: a shell would
    // have run the name's command before that.
    const auto ran = work.getChildFile ("ran");
    juce::StringArray started;
    {
        // Records the arguments, then starts "touch" with them plus the "ran" path: touch only
        // updates the existing folder and creates "ran", which marks that the process has run.
        QxLib::FolderOpener::ScopedLauncher launcher ([&] (const juce::StringArray& args)
        {
            started = args;
            auto harmless = args;
            harmless.set (0, "touch");
            harmless.add (ran.getFullPathName());
            return QxLib::FolderOpener::startProcess (harmless);
        });
        EXPECT_TRUE (QxLib::FolderOpener::openFolder (folder));
    }

    // The process runs on its own, so the test waits for "ran" before looking for a "pwned" file.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ran.existsAsFile(); }));
    // Restores the previous working folder before the temporary one is deleted.
    previous.setAsCurrentWorkingDirectory();
    EXPECT_EQ (started, xdgOpen (folder));
    // Only the folder whose name contains "pwned" is found, so the name was passed on as text and
    // never run.
    EXPECT_EQ (work.findChildFiles (juce::File::findFilesAndDirectories, true, "*pwned*").size(), 1) << "only the folder itself";
    EXPECT_FALSE (work.getChildFile ("pwned").exists());
    work.deleteRecursively();
}
