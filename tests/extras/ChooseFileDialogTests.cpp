// The selector's file dialog: buttons by selection, the open and cancel actions, the start folder,
// and the background search (exact names, symbolic link cycles, first match in iteration order,
// status texts, links that loop back up the tree, stopping by a new search, by hiding the dialog
// or by deleting it mid-search).
#include "extras/ChooseFileDialog.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/NonUtf8Names.h"
#include "support/ThreadHold.h"
#include "support/TimeLimits.h"

#include "FileLocationFixtures.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace QxLib;
using namespace PelmoraTest;

namespace
{
using Dialog = AudioFileArrangementFileSelector::ChooseFileDialog;

struct FileDialog : TempTree
{
    std::unique_ptr<FolderCallback> callback;
    std::unique_ptr<AudioFileArrangement> arrangement;
    std::unique_ptr<AudioFileArrangementFileSelector> selector;

    void SetUp() override
    {
        TempTree::SetUp();
        callback = std::make_unique<FolderCallback> (path ("Audio"), "userFolder");
        arrangement = std::make_unique<AudioFileArrangement> (juce::Array<FileAccessCallback*> { callback.get() });
    }

    void TearDown() override
    {
        selector.reset();
        arrangement.reset();
        deliverPendingMessages();
        TempTree::TearDown();
    }

    MultiPlatformFileLocation locationOf (const juce::String& relative)
    {
        return { root.getChildFile (relative), { callback.get() } };
    }

    /** A selector showing the items, with a dialog opened for the first row. */
    Dialog& openDialogFor (const juce::StringArray& items)
    {
        int track = 0;

        for (const auto& item : items)
            arrangement->addItem (locationOf (item), ++track);

        selector = std::make_unique<AudioFileArrangementFileSelector> (*arrangement);
        selector->setBounds (0, 0, 900, 800);
        selector->getRow (0)->getSelectButton().triggerClick();
        runMessageLoopUntil ([this] { return selector->getDialog() != nullptr; });
        return *selector->getDialog();
    }

    /** Opens the browser at the folder, as the dialog does for a found file. */
    static void browse (Dialog& dialog, const juce::File& f)
    {
        dialog.createBrowser (f);
        dialog.selectionChanged();
    }

    /** Types a name into the browser's file name box, as a user would; the box reports the change
        through the message loop. */
    static void typeFileName (Dialog& dialog, const juce::String& name)
    {
        dialog.getBrowser()->setFileName (name);
        ASSERT_TRUE (deliverPendingMessages());
    }

    /** Makes the dialog's searches hold at every entry until they are asked to stop (or the hang
        bound passes), counting the entries they come to: a search then ends only when it is
        stopped, however fast or slow the machine. */
    static void holdSearches (Dialog& dialog, std::atomic<int>& entries)
    {
        dialog.onSearchEntry = [&entries, giveUp = hangBoundFromNow()] (const juce::File&)
        {
            ++entries;
            holdUntilAskedToExit (giveUp);
        };
    }
};

/** The first file of that name in the framework's iteration order, or an invalid file. */
juce::File firstInIterationOrder (const juce::File& folder, const juce::String& name)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles,
                                                            juce::File::FollowSymlinks::noCycles))
        if (entry.getFile().getFileName() == name)
            return entry.getFile();

    return {};
}

/** The path with every link resolved, so that a file reached through links compares equal. */
juce::String realPathOf (const juce::File& f)
{
    char resolved[PATH_MAX];
    return ::realpath (f.getFullPathName().toRawUTF8(), resolved) != nullptr ? juce::String (resolved) : juce::String();
}

/** Folder with many entries, for searches that take a while. */
void makeLargeTree (const juce::File& folder, int numFolders, int filesPerFolder)
{
    for (int d = 0; d < numFolders; ++d)
    {
        const auto sub = folder.getChildFile ("d" + juce::String (d));
        sub.createDirectory();

        for (int f = 0; f < filesPerFolder; ++f)
        {
            const auto p = sub.getChildFile ("f" + juce::String (f) + ".raw").getFullPathName();
            const int fd = ::open (p.toRawUTF8(), O_CREAT | O_WRONLY, 0600);
            ASSERT_GE (fd, 0);
            ::close (fd);
        }
    }
}
} // namespace

TEST_F (FileDialog, TitleStartFolderAndButtonsBySelection)
{
    makeFile ("Audio/x.wav");
    ASSERT_TRUE (root.getChildFile ("Audio/Sub").createDirectory());

    auto& dialog = openDialogFor ({ "Audio/a.wav" });
    EXPECT_EQ (dialog.getTitleText(), "Select new file for \"a.wav\"");
    EXPECT_EQ (dialog.getBrowser()->getRoot(), root.getChildFile ("Audio")) << "the missing file's folder";
    EXPECT_EQ (dialog.getCancelButton().getButtonText(), "Cancel");
    EXPECT_EQ (dialog.getThreadName(), "FileSearch");

    // The folder itself is selected at first: only the search button.
    EXPECT_TRUE (dialog.getSearchButton().isVisible());
    EXPECT_FALSE (dialog.getOpenButton().isVisible());
    EXPECT_EQ (dialog.getSearchButton().getButtonText(), "Search in \"Audio\"");

    const struct
    {
        const char* name;
        bool search, open;
    } selections[] { { "x.wav", false, true }, { "Sub", true, false }, { "nothing.wav", false, false } };

    for (const auto& s : selections)
    {
        typeFileName (dialog, s.name);
        EXPECT_EQ (dialog.getSearchButton().isVisible(), s.search) << s.name;
        EXPECT_EQ (dialog.getOpenButton().isVisible(), s.open) << s.name;

        if (s.search || s.open)
        {
            EXPECT_EQ (dialog.getSearchButton().getButtonText(), "Search in \"" + juce::String (s.name) + "\"");
            EXPECT_EQ (dialog.getOpenButton().getButtonText(), "Use \"" + juce::String (s.name) + "\"");
        }
    }

    // Layout: the status row and the buttons in the 80-pixel footer.
    dialog.setBounds (0, 0, 400, 300);
    EXPECT_EQ (dialog.getBrowser()->getBounds(), juce::Rectangle<int> (0, 30, 400, 190));
    EXPECT_EQ (dialog.getStatusLabel().getBounds(), juce::Rectangle<int> (15, 220, 370, 30));
    EXPECT_EQ (dialog.getOpenButton().getBounds(), juce::Rectangle<int> (0, 263, 200, 25));
    EXPECT_EQ (dialog.getSearchButton().getBounds(), juce::Rectangle<int> (0, 263, 200, 25));
    EXPECT_EQ (dialog.getCancelButton().getBounds(), juce::Rectangle<int> (250, 263, 100, 25));
}

TEST_F (FileDialog, StartsAtTheDefaultFolderWhenTheFilesFolderIsGone)
{
    ASSERT_TRUE (root.getChildFile ("Audio").createDirectory());
    auto& dialog = openDialogFor ({ "Gone/Deeper/a.wav" });
    EXPECT_EQ (dialog.getBrowser()->getRoot(), root.getChildFile ("Audio"));
}

TEST_F (FileDialog, OpenReplacesOnlyWithAnExistingFile)
{
    const auto replacement = makeFile ("New/a.wav");
    makeFile ("Audio/unrelated.wav");
    auto& dialog = openDialogFor ({ "Audio/a.wav", "Other/a.wav", "Audio/a.wav" });
    const auto hash = arrangement->getContentHash();

    // A folder, a missing file, or a FIFO: nothing replaced, the dialog hidden.
    ASSERT_EQ (::mkfifo (path ("Audio/pipe.wav").toRawUTF8(), 0600), 0);

    for (const char* name : { "", "nothing.wav", "pipe.wav" })
    {
        dialog.setVisible (true);
        typeFileName (dialog, name);
        dialog.getOpenButton().onClick();
        EXPECT_FALSE (dialog.isVisible()) << name;
        EXPECT_EQ (arrangement->getContentHash(), hash) << name;
    }

    dialog.setVisible (true);
    dialog.getCancelButton().onClick();
    EXPECT_FALSE (dialog.isVisible());

    // A found file, used: every item with that location follows, the other stays, rows rebuilt.
    dialog.setVisible (true);
    browse (dialog, replacement);
    ASSERT_TRUE (dialog.getOpenButton().isVisible());
    EXPECT_EQ (dialog.getOpenButton().getButtonText(), "Use \"a.wav\"");
    click (dialog.getOpenButton());
    EXPECT_FALSE (dialog.isVisible());

    const MultiPlatformFileLocation expected (replacement, { callback.get() });
    EXPECT_TRUE (arrangement->getItemLocation (0) == expected);
    EXPECT_TRUE (arrangement->getItemLocation (2) == expected);
    EXPECT_TRUE (arrangement->getItemLocation (1) == locationOf ("Other/a.wav"));

    EXPECT_TRUE (runMessageLoopUntil ([this] { return ! selector->getRow (0)->isNotFound(); }));
    EXPECT_EQ (selector->getNumRows(), 2);
    EXPECT_EQ (selector->getRow (0)->getStatusLabel().getText(), "Found");
    EXPECT_TRUE (selector->getRow (1)->isNotFound());
}

TEST_F (FileDialog, SearchFindsTheExactNameDeepDownWithoutFollowingCycles)
{
    const auto target = makeFile ("Search/l1/l2/l3/a.wav");
    makeFile ("Search/l1/A.wav");
    makeFile ("Search/a.wav.bak");
    makeFile ("Search/l1/l2/*.wav");
    ASSERT_TRUE (root.getChildFile ("Search").createSymbolicLink (root.getChildFile ("Search/l1/loop"), true));

    auto& dialog = openDialogFor ({ "Audio/a.wav" });
    browse (dialog, root.getChildFile ("Search"));
    ASSERT_TRUE (dialog.getSearchButton().isVisible());

    juce::StringArray statuses;
    auto record = [&]
    {
        const auto s = dialog.getStatusText();

        if (statuses.isEmpty() || statuses[statuses.size() - 1] != s)
            statuses.add (s);
    };

    click (dialog.getSearchButton());
    EXPECT_TRUE (runMessageLoopUntil ([&] { record(); return ! dialog.isThreadRunning(); }));
    record();
    EXPECT_EQ (dialog.getStatusText(), "Search finished");

    EXPECT_TRUE (runMessageLoopUntil ([&] { record(); return dialog.getSelectedFile() == target; }))
        << "the browser reopened with the found file selected";
    EXPECT_EQ (dialog.getBrowser()->getRoot(), target.getParentDirectory());
    EXPECT_TRUE (dialog.getOpenButton().isVisible());
    EXPECT_FALSE (dialog.getSearchButton().isVisible());

    EXPECT_TRUE (runMessageLoopUntil ([&] { record(); return dialog.getStatusText().isEmpty(); }))
        << "cleared after 100 ms";
    ASSERT_TRUE (deliverPendingMessages()); // the label follows the text asynchronously
    EXPECT_TRUE (dialog.getStatusLabel().getText().isEmpty());

    // The per-file "Search in: " lines pass too fast to be seen here.
    EXPECT_TRUE (statuses.contains ("Search finished")) << statuses.joinIntoString (" | ");
    EXPECT_EQ (statuses[statuses.size() - 1], "");
    EXPECT_LT (statuses.indexOf ("Search finished"), statuses.size() - 1);

    // The report on its own: name and folder in the status.
    dialog.reportFoundFile (target);
    EXPECT_EQ (dialog.getStatusText(), "\"a.wav\" found in \"" + path ("Search/l1/l2/l3") + "\"");
    EXPECT_TRUE (runMessageLoopUntil ([&] { return dialog.getStatusLabel().getText() == dialog.getStatusText(); }));
}

TEST_F (FileDialog, SearchEndsWhereLinksLoopBackUpTheTree)
{
    // Each tree: the folder searched, the file to find, and links (path -> target) that lead back
    // to a folder the search has already entered, by ways a comparison of path texts cannot see.
    struct Link
    {
        const char* path;
        const char* target; // relative to the link's folder, or below the root when it starts with "/"
    };

    struct Case
    {
        const char* what;
        const char* searched;
        const char* file;
        std::vector<Link> links;
    };

    const Case cases[] {
        { "two chains side by side", "Tree/Search", "Tree/Search/x/a.wav",
          { { "Tree/Search/l1", "l2" }, { "Tree/Search/l2", ".." }, { "Tree/Search/m1", "m2" }, { "Tree/Search/m2", ".." } } },
        { "root reached through a link, two loops back", "Tree/Link", "Tree/Real/x/a.wav",
          { { "Tree/Link", "Real" }, { "Tree/Real/back1", "../Real" }, { "Tree/Real/back2", "../Real" } } },
        { "home with two drive links above it", "Tree/home/user", "Tree/home/user/Music/a.wav",
          { { "Tree/home/user/z:", "/Tree" }, { "Tree/home/user/y:", "/Tree" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        root.getChildFile ("Tree").deleteRecursively (false);
        const auto target = makeFile (c.file);
        makeFile ("Tree/other/b.wav");

        for (const auto& link : c.links)
        {
            const auto at = root.getChildFile (link.path);
            at.getParentDirectory().createDirectory();
            const juce::String to (link.target);
            const auto destination = to.startsWith ("/") ? root.getFullPathName() + to : to;
            ASSERT_EQ (::symlink (destination.toRawUTF8(), at.getFullPathName().toRawUTF8()), 0) << link.path;
        }

        // The file is found; a name found nowhere makes the search go through the whole tree.
        for (const bool present : { true, false })
        {
            auto& dialog = openDialogFor ({ present ? "Audio/a.wav" : "Audio/none.wav" });
            browse (dialog, root.getChildFile (c.searched));
            ASSERT_TRUE (dialog.getSearchButton().isVisible());
            click (dialog.getSearchButton());

            EXPECT_TRUE (runMessageLoopUntil ([&] { return ! dialog.isThreadRunning(); })) << "the search ended";

            if (present)
            {
                EXPECT_TRUE (runMessageLoopUntil ([&] { return realPathOf (dialog.getSelectedFile()) == realPathOf (target); }))
                    << "found " << dialog.getSelectedFile().getFullPathName();
            }
            else
            {
                EXPECT_EQ (dialog.getSelectedFile(), root.getChildFile (c.searched)) << "nothing found, the browser unchanged";
            }

            selector.reset();
            arrangement = std::make_unique<AudioFileArrangement> (juce::Array<FileAccessCallback*> { callback.get() });
        }
    }
}

TEST_F (FileDialog, HidingTheDialogEndsItsSearch)
{
    makeLargeTree (root.getChildFile ("Large"), 20, 500);
    auto& dialog = openDialogFor ({ "Audio/a.wav" });
    std::atomic<int> entries { 0 };
    holdSearches (dialog, entries);

    // Both buttons that hide the dialog ask the search to end (held, it runs until then).
    for (auto* button : { &dialog.getCancelButton(), &dialog.getOpenButton() })
    {
        dialog.setVisible (true);
        browse (dialog, root.getChildFile ("Large"));
        click (dialog.getSearchButton());
        ASSERT_TRUE (dialog.isThreadRunning());
        EXPECT_FALSE (dialog.threadShouldExit());

        button->onClick();
        EXPECT_FALSE (dialog.isVisible());
        EXPECT_TRUE (dialog.threadShouldExit()) << button->getButtonText();
        EXPECT_TRUE (runMessageLoopUntil ([&] { return ! dialog.isThreadRunning(); }));
    }
}

TEST_F (FileDialog, SearchStopsAtTheFirstMatchInIterationOrder)
{
    for (const char* p : { "Search/b/a.wav", "Search/a/a.wav", "Search/c/d/a.wav", "Search/a.wav" })
        makeFile (p);

    const auto expected = firstInIterationOrder (root.getChildFile ("Search"), "a.wav");
    ASSERT_NE (expected, juce::File());

    auto& dialog = openDialogFor ({ "Audio/a.wav" });
    browse (dialog, root.getChildFile ("Search"));
    click (dialog.getSearchButton());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return dialog.getSelectedFile() == expected; }));
}

TEST_F (FileDialog, SearchGoesOnPastNamesThatAreNotUtf8)
{
    const auto target = makeFile ("Search/sub/deeper/a.wav");

    for (const auto* folder : { "Search", "Search/sub", "Search/sub/deeper" })
        ASSERT_TRUE (makeNonUtf8Files (root.getChildFile (folder)));

    auto& dialog = openDialogFor ({ "Audio/a.wav" });
    browse (dialog, root.getChildFile ("Search"));
    click (dialog.getSearchButton());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return dialog.getSelectedFile() == target; }));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! dialog.isThreadRunning(); }));
}

TEST_F (FileDialog, NothingFoundLeavesTheBrowserAlone)
{
    makeFile ("Search/x/b.wav");
    auto& dialog = openDialogFor ({ "Audio/a.wav" });
    browse (dialog, root.getChildFile ("Search"));
    auto* browser = dialog.getBrowser();
    click (dialog.getSearchButton());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! dialog.isThreadRunning(); }));
    EXPECT_EQ (dialog.getStatusText(), "Search finished");

    // A found file's report would come before the status is cleared (both wait as long, and the
    // report is sent first).
    EXPECT_TRUE (runMessageLoopUntil ([&] { return dialog.getStatusText().isEmpty(); }));
    EXPECT_EQ (dialog.getBrowser(), browser);
}

TEST_F (FileDialog, SearchesStopForANewSearchAndForDeletion)
{
    makeLargeTree (root.getChildFile ("Large"), 50, 1000);
    const int allEntries = 50 + 50 * 1000;

    auto& dialog = openDialogFor ({ "Audio/a.wav" });
    std::atomic<int> entries { 0 };
    holdSearches (dialog, entries);
    browse (dialog, root.getChildFile ("Large"));
    ASSERT_TRUE (dialog.getSearchButton().isVisible());

    // stopThread succeeds, since the search looks at the stop request at every entry: it ends
    // long before its last one.
    click (dialog.getSearchButton());
    ASSERT_TRUE (dialog.isThreadRunning());
    EXPECT_TRUE (dialog.stopThread (blockedAfterSeconds * 1000));
    EXPECT_LT (entries.load(), allEntries);

    // A second click stops the running search before its last entry and starts a new one.
    click (dialog.getSearchButton());
    ASSERT_TRUE (dialog.isThreadRunning());
    const int beforeSecondClick = entries.load();
    click (dialog.getSearchButton());
    EXPECT_LT (entries.load() - beforeSecondClick, allEntries) << "the running search was stopped";
    EXPECT_TRUE (dialog.isThreadRunning());

    // A new dialog replaces this one in the middle of its search.
    selector->chooseNewLocation (selector->getRow (0)->getLocation());
    EXPECT_NE (selector->getDialog(), &dialog);
    ASSERT_TRUE (deliverPendingMessages()); // late callbacks of the deleted dialog find it gone

    // And the selector itself may go while its dialog searches.
    auto& second = *selector->getDialog();
    std::atomic<int> secondEntries { 0 };
    holdSearches (second, secondEntries);
    browse (second, root.getChildFile ("Large"));
    click (second.getSearchButton());
    ASSERT_TRUE (second.isThreadRunning());
    selector.reset();
    EXPECT_LT (secondEntries.load(), allEntries);
    ASSERT_TRUE (deliverPendingMessages());
}
