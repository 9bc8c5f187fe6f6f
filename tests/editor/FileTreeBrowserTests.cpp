/*
 * Checks FileTreeBrowser. Its location box is built from a FileSystemRootProvider's roots, the
 * Documents, Desktop and Music folders under the home directory, and any named extra locations.
 * The tree is filled from the chosen root by a background thread, the refresh button has a
 * one-second countdown, and colours are taken from the skin. TableRoots returns a fixed list of
 * roots, so the box's drive entries do not depend on the machine. Each fixture test gets a fresh
 * temporary folder, and waitForRows pumps the message loop until loading has finished and the tree
 * shows the expected number of rows.
 */
#include <gtest/gtest.h>

#include "editor/FileTreeBrowser.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/NonUtf8Names.h"
#include "support/ReviewImage.h"
#include "support/ScopedEnvironment.h"

using QxLib::FileSystemRoot;
using QxLib::FileSystemRootProvider;
using QxLib::FileTreeBrowser;
using Drive = FileSystemRoot::DriveType;
using namespace PelmoraTest;

namespace
{
struct TableRoots : FileSystemRootProvider
{
    TableRoots (std::initializer_list<FileSystemRoot> table)
    {
        for (const auto& r : table)
            roots.add (r);
    }

    juce::Array<FileSystemRoot> getRoots() const override { return roots; }
    juce::Array<FileSystemRoot> roots;
};

/** The box's entries in order: item texts with their ids, "---" for separators. */
juce::StringArray boxEntries (juce::ComboBox& box)
{
    juce::StringArray entries;

    // MenuItemIterator walks the box's root menu in order, separators included.
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        entries.add (item.isSeparator ? juce::String ("---") : item.text + " #" + juce::String (item.itemID));
    }

    return entries;
}

struct FileTreeBrowserTest : ::testing::Test
{
    void SetUp() override
    {
        // createDirectory also succeeds on a folder that already exists, so these three user
        // folders under the real home are made only when missing.
        for (auto* name : { "Documents", "Desktop", "Music" })
            home.getChildFile (name).createDirectory();

        // createTempFile only picks a fresh name, and the directory is made here.
        folder.createDirectory();
    }

    void TearDown() override { removeRawTree (folder); }

    /** Lets the background thread read the folder until the tree shows the rows. */
    static bool waitForRows (FileTreeBrowser& browser, int rows)
    {
        // Both conditions are needed, because the row count alone could already match while a read
        // is still under way.
        return runMessageLoopUntil ([&] { return ! browser.getContents().isStillLoading()
                                                 && browser.getFileTreeComponent().getNumRowsInTree() == rows; });
    }

    static juce::TreeViewItem* findItem (FileTreeBrowser& browser, const juce::File& file)
    {
        auto& tree = browser.getFileTreeComponent();

        // Only rows currently in the tree are searched, so items inside closed folders are not
        // found; a match requires the item's unique name to equal the full path.
        for (int i = 0; i < tree.getNumRowsInTree(); ++i)
            if (auto* item = tree.getItemOnRow (i); item != nullptr && item->getUniqueName() == file.getFullPathName())
                return item;

        return nullptr;
    }

    juce::File home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    juce::File folder = juce::File::createTempFile ("browser");
};
} // namespace

TEST_F (FileTreeBrowserTest, ListsDrivesUserFoldersAndSeparatorsWithIds)
{
    // C: is a fixed drive labelled System, D: is a CD/DVD drive without a label, and E: is
    // removable.
    auto roots = std::make_shared<TableRoots> (std::initializer_list<FileSystemRoot> {
        { "C:\\", Drive::fixed, "System" }, { "D:\\", Drive::cdRom, {} }, { "E:\\", Drive::removable, {} } });
    FileTreeBrowser browser (true, "*", true, {}, roots);

    // The browser starts at "/", which is not in this table: it follows as an added item (id 6 + 2).
    EXPECT_EQ (boxEntries (browser.getLocationBox()),
               juce::StringArray ({ "C:\\ [System] #1", "D:\\ [CD/DVD drive] #2", "E:\\ #3", "---", "Documents #4",
                                    "Desktop #5", "Music #6", "---", "/ #8" }));
    // The location paths contain no separators, so index 3 is the first user folder.
    EXPECT_EQ (browser.getLocationPaths()[3], home.getChildFile ("Documents").getFullPathName());
    EXPECT_EQ (browser.getLocationBox().getText(), "/");
}

TEST (FileTreeBrowserLocations, DriveTexts)
{
    struct Case
    {
        FileSystemRoot root;
        const char* text;
    };

    // Fixed and RAM-disk roots show their label in brackets, and fixed or unknown roots without a
    // label show "Hard Drive". CD/DVD drives show the kind rather than the label. Network,
    // removable and missing roots show the bare path, and an empty path gives empty text.
    const Case cases[] {
        { { "/", Drive::fixed, {} }, "/ [Hard Drive]" },
        { { "/data", Drive::ramDisk, "Scratch" }, "/data [Scratch]" },
        { { "/x", Drive::unknown, {} }, "/x [Hard Drive]" },
        { { "/media/u/DVD", Drive::cdRom, "Film" }, "/media/u/DVD [CD/DVD drive]" },
        { { "/net", Drive::network, "Share" }, "/net" },
        { { "/media/u/STICK", Drive::removable, "STICK" }, "/media/u/STICK" },
        { { "/gone", Drive::noRootFolder, {} }, "/gone" },
        { { {}, Drive::fixed, "Label" }, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FileTreeBrowser::getLocationText (c.root), juce::String (c.text)) << c.root.path;
}

TEST (FileTreeBrowserLocations, UserVolumesComeFromTheMountTable)
{
    // The text uses the mount-table format, where \040 stands for a space in a mount point.
    const juce::String table ("/dev/sda1 / ext4 rw 0 0\n"
                              "proc /proc proc rw 0 0\n"
                              "/dev/sdb1 /media/alice/USB\\040STICK vfat rw 0 0\n"
                              "/dev/sdb2 /media/alice/USB\\040STICK/inner ext4 rw 0 0\n"
                              "/dev/sdc1 /run/media/alice/Data ext4 rw 0 0\n"
                              "/dev/sdd1 /media/bob/Other ext4 rw 0 0\n"
                              "/dev/sde1 /mnt/backup ext4 rw 0 0\n"
                              "/dev/sde1 /mnt/backup ext4 rw 0 0\n");

    // For alice, the root, /proc, bob's volume and the mount nested inside the stick are all left
    // out. The stick's name is decoded, and the repeated /mnt/backup line yields one entry.
    EXPECT_EQ (FileSystemRootProvider::findUserVolumes (table, "alice"),
               juce::StringArray ({ "/media/alice/USB STICK", "/run/media/alice/Data", "/mnt/backup" }));
    // A user name containing a path matches none of the per-user mounts, which leaves only the
    // /mnt entry.
    EXPECT_EQ (FileSystemRootProvider::findUserVolumes (table, "../alice"), juce::StringArray ({ "/mnt/backup" }));
}

TEST_F (FileTreeBrowserTest, OnThisMachineTheFirstEntryIsTheRootAsHardDrive)
{
    // Without a provider argument, the browser reads the real machine; there the first entry must
    // be / as a fixed drive with id 1, selected from the start.
    FileTreeBrowser browser (true, "*", true);
    EXPECT_EQ (browser.getLocationBox().getItemText (0), "/ [Hard Drive]");
    EXPECT_EQ (browser.getLocationBox().getItemId (0), 1);
    EXPECT_EQ (browser.getLocationBox().getText(), "/ [Hard Drive]");
}

TEST_F (FileTreeBrowserTest, SetRootNamesKnownFoldersAndAddsOthersOnce)
{
    auto roots = std::make_shared<TableRoots> (std::initializer_list<FileSystemRoot> { { "/", Drive::fixed, {} } });
    // One extra location, named Impulses, points at the temporary folder.
    FileTreeBrowser browser (true, "*", true, { { "Impulses", folder.getFullPathName() } }, roots);
    auto& box = browser.getLocationBox();

    browser.setRoot (home.getChildFile ("Desktop"));
    EXPECT_EQ (box.getText(), "Desktop");
    // The ids run with / as 1, then Documents as 2 and Desktop as 3.
    EXPECT_EQ (box.getSelectedId(), 3);

    browser.setRoot (folder);
    EXPECT_EQ (box.getText(), "Impulses");

    const auto outside = folder.getChildFile ("outside");
    outside.createDirectory();
    const int itemsBefore = box.getNumItems();
    browser.setRoot (outside);
    EXPECT_EQ (box.getNumItems(), itemsBefore + 1);
    EXPECT_EQ (box.getItemText (itemsBefore), outside.getFullPathName());
    // A path outside every known location is appended with an id equal to the item count before it
    // plus 2; in the drive-table test, six items gave id 8.
    EXPECT_EQ (box.getItemId (itemsBefore), itemsBefore + 2);
    EXPECT_EQ (box.getText(), outside.getFullPathName());
    EXPECT_EQ (browser.getRootPath(), outside.getFullPathName());

    browser.setRoot (folder);
    browser.setRoot (outside);
    EXPECT_EQ (box.getNumItems(), itemsBefore + 1) << "an added path is listed once";

    // Choosing a location in the box moves the tree there; a chosen path that has gone falls
    // back to its nearest existing parent.
    box.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (browser.getRootPath(), home.getChildFile ("Desktop").getFullPathName());
    outside.deleteRecursively();
    box.setSelectedId (itemsBefore + 2, juce::sendNotificationSync);
    EXPECT_EQ (browser.getRootPath(), folder.getFullPathName());
}

TEST_F (FileTreeBrowserTest, MissingRootShowsAnEmptyTree)
{
    folder.getChildFile ("a.wav").create();
    folder.getChildFile ("b.wav").create();
    FileTreeBrowser browser (true, "*.wav", true);

    browser.setRoot (folder);
    EXPECT_TRUE (waitForRows (browser, 2));

    browser.setRoot (folder.getChildFile ("missing"));
    EXPECT_TRUE (waitForRows (browser, 0));
}

TEST_F (FileTreeBrowserTest, WithTheHomeFolderNotInUtf8TheUserFoldersShowNothing)
{
    // makeRawFolder creates a folder whose name is in Latin-1 rather than UTF-8, and HOME points
    // at it while the variable object lives.
    const auto latin1Home = makeRawFolder (folder, latin1FolderName());
    ASSERT_FALSE (latin1Home.empty());
    ASSERT_TRUE (folder.getChildFile ("a.wav").create().wasOk());
    ScopedEnvironmentVariable variable ("HOME", latin1Home);

    auto roots = std::make_shared<TableRoots> (std::initializer_list<FileSystemRoot> { { "/", Drive::fixed, {} } });
    FileTreeBrowser browser (true, "*.wav", true, {}, roots);
    auto& box = browser.getLocationBox();
    // The user folders keep their names, but their paths come out empty.
    EXPECT_EQ (browser.getLocationNames(), juce::StringArray ({ "/ [Hard Drive]", "Documents", "Desktop", "Music" }));
    EXPECT_EQ (browser.getLocationPaths(), juce::StringArray ({ "/", "", "", "" }));

    for (const int id : { 2, 3, 4 })
    {
        // Each pass first shows the temporary folder with its one file, so an empty tree
        // afterwards proves that the choice cleared it.
        browser.setRoot (folder);
        ASSERT_TRUE (waitForRows (browser, 1));

        box.setSelectedId (id, juce::sendNotificationSync);
        SCOPED_TRACE (box.getText());
        // An empty path leaves the browser with a default-constructed directory rather than any
        // fallback folder.
        EXPECT_EQ (browser.getRootPath(), "");
        EXPECT_EQ (browser.getContents().getDirectory(), juce::File());
        EXPECT_TRUE (waitForRows (browser, 0));
    }

    browser.setSize (300, 300);
    PelmoraTest::writeReviewImage (browser.createComponentSnapshot (browser.getLocalBounds()), "file-browser-unknown-user-folder");
}

TEST_F (FileTreeBrowserTest, LayoutKeepsTheBarWhenTheBoxIsHidden)
{
    for (const bool shown : { true, false })
    {
        // The third argument only shows or hides the box, and the bounds below hold either way.
        FileTreeBrowser browser (false, "*", shown);
        browser.setSize (300, 400);

        EXPECT_EQ (browser.getLocationBox().isVisible(), shown);
        // At 300 wide, the box runs from 0 to 275, a 5-pixel gap follows, the 20-pixel refresh
        // button sits at x 280, and the tree fills the 380 pixels below the 20-pixel bar.
        EXPECT_EQ (browser.getLocationBox().getBounds(), juce::Rectangle<int> (0, 0, 275, 20));
        EXPECT_TRUE (browser.getRefreshButton().isVisible());
        EXPECT_EQ (browser.getRefreshButton().getBounds(), juce::Rectangle<int> (280, 0, 20, 20));
        EXPECT_EQ (browser.getFileTreeComponent().getBounds(), juce::Rectangle<int> (0, 20, 300, 380));
        EXPECT_EQ (browser.getFileTreeComponent().getDragAndDropDescription(), "AudioFileTree");
        EXPECT_FALSE (browser.getFileTreeComponent().getWantsKeyboardFocus());
        EXPECT_EQ (browser.getThread().getThreadName(), "threadFileBrowser");
    }

    EXPECT_EQ (FileTreeBrowser::getRefreshIcon().getBounds(), juce::Rectangle<int> (0, 0, 120, 120));
}

TEST_F (FileTreeBrowserTest, RefreshClicksWithinASecondReReadOnce)
{
    folder.getChildFile ("a.wav").create();
    FileTreeBrowser browser (false, "*.wav", false);
    browser.setRoot (folder);
    ASSERT_TRUE (waitForRows (browser, 1));

    folder.getChildFile ("b.wav").create();
    // The first click re-reads at once and starts the countdown reported by isTimerRunning.
    click (browser.getRefreshButton());
    ASSERT_TRUE (waitForRows (browser, 2));

    // While the second's countdown runs (a machine too busy to list two files in a second may
    // have ended it), a click starts no re-read: the list would be loading at once.
    folder.getChildFile ("c.wav").create();

    // This check runs only while the countdown is still on; the click must leave the list at two
    // rows without a re-read.
    if (browser.isTimerRunning())
    {
        click (browser.getRefreshButton());
        EXPECT_FALSE (browser.getContents().isStillLoading()) << "the second click re-read the folder";
        EXPECT_EQ (browser.getFileTreeComponent().getNumRowsInTree(), 2);
    }

    // Once the countdown has ended, a click re-reads again and picks up c.wav.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! browser.isTimerRunning(); }));
    click (browser.getRefreshButton());
    EXPECT_TRUE (waitForRows (browser, 3));
}

TEST_F (FileTreeBrowserTest, OpenSubFolderStaysOpenOverARefresh)
{
    const auto sub = folder.getChildFile ("Sub");
    sub.createDirectory();
    sub.getChildFile ("x.wav").create();
    folder.getChildFile ("y.wav").create();

    FileTreeBrowser browser (false, "*.wav", false);
    browser.setSize (300, 400);
    browser.setRoot (folder);
    ASSERT_TRUE (waitForRows (browser, 2));

    findItem (browser, sub)->setOpen (true);
    // Opening Sub adds its x.wav row, giving Sub, x.wav and y.wav.
    ASSERT_TRUE (waitForRows (browser, 3));

    // Waiting until the countdown ends lets the re-read run before the Sub item is looked up
    // again.
    click (browser.getRefreshButton());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! browser.isTimerRunning(); }));

    auto* item = findItem (browser, sub);
    ASSERT_NE (item, nullptr);
    EXPECT_TRUE (item->isOpen());
    EXPECT_EQ (browser.getFileTreeComponent().getNumRowsInTree(), 3);
}

TEST_F (FileTreeBrowserTest, NamesThatAreNotUtf8AreLeftOutOfEveryFolder)
{
    const auto sub = folder.getChildFile ("Sub");
    ASSERT_TRUE (sub.createDirectory());
    // Both folders receive entries whose names are not valid UTF-8, and none of them may appear in
    // any row.
    ASSERT_TRUE (makeNonUtf8Files (folder));
    ASSERT_TRUE (makeNonUtf8Files (sub));
    for (const auto& f : { folder.getChildFile ("a.wav"), folder.getChildFile ("Hall.PelmoraPreset"), sub.getChildFile ("x.wav") })
        ASSERT_TRUE (f.create());

    // The pattern * lists every file, so only the name check keeps those entries out.
    FileTreeBrowser browser (false, "*", false);
    browser.setSize (300, 400);
    browser.setRoot (folder);
    // The top level shows three rows: a.wav, the preset and Sub.
    ASSERT_TRUE (waitForRows (browser, 3));
    auto* subItem = findItem (browser, sub);
    ASSERT_NE (subItem, nullptr);
    subItem->setOpen (true);
    ASSERT_TRUE (waitForRows (browser, 4));

    juce::StringArray rows;
    for (int i = 0; i < browser.getFileTreeComponent().getNumRowsInTree(); ++i)
        rows.add (juce::File (browser.getFileTreeComponent().getItemOnRow (i)->getUniqueName()).getRelativePathFrom (folder));
    // Sorting makes the check independent of the tree's ordering.
    rows.sort (true);
    EXPECT_EQ (rows, juce::StringArray ({ "a.wav", "Hall.PelmoraPreset", "Sub", "Sub/x.wav" })) << rows.joinIntoString (" | ");
}

TEST_F (FileTreeBrowserTest, TreeAndBoxFollowTheSkin)
{
    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    FileTreeBrowser browser (false, "*", true);
    auto& tree = browser.getFileTreeComponent();

    // The store is shared, and the new colours reach the tree and the box only after the message
    // loop runs.
    store->setColour ("FlatDesign_File_Tree_Lines", juce::Colour (0xff112233));
    store->setColour ("FlatDesign_Combo_Box_Background", juce::Colour (0xff445566));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return tree.findColour (juce::TreeView::linesColourId) == juce::Colour (0xff112233); }));
    EXPECT_EQ (browser.getLocationBox().findColour (juce::ComboBox::backgroundColourId), juce::Colour (0xff445566));
    // The two colours are cleared and a change is notified again, so the shared store does not
    // keep this test's colours.
    store->clearInitialised ("FlatDesign_File_Tree_Lines");
    store->clearInitialised ("FlatDesign_Combo_Box_Background");
    store->notifyColoursChanged();
}
