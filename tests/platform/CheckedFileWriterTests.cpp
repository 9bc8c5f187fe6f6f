/*
 * Tests the checked file writer against a fresh temporary folder for each test. replaceWithData
 * must leave either the full new content or the untouched old entry. writeNewFile must never
 * overwrite whatever already holds the name, under each of its three placing methods. Short writes
 * are forced with a scoped file-size limit, and each case compares the folder's listing before and
 * after to show that no temporary file is left behind. The last test watches the folder with
 * inotify and checks every name the writer creates against isTemporaryFileName.
 */
#include <gtest/gtest.h>

#include "platform/CheckedFileWriter.h"
#include "support/FileSizeLimit.h"
#include "support/NonUtf8Names.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <set>
#include <string>

namespace
{
struct CheckedFileWriterTest : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    /** Every name in the folder, hidden ones included. */
    juce::StringArray entries() const
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());
        // Sorted case-sensitively, so two listings compare equal whatever order the directory
        // returns.
        names.sort (false);
        return names;
    }

    // createTempFile only picks an unused name; SetUp creates the folder there.
    juce::File folder = juce::File::createTempFile ("checkedwriter");
    juce::File target = folder.getChildFile ("Hall.PelmoraPreset");
};
} // namespace

TEST_F (CheckedFileWriterTest, WritesTheWholeContentOrLeavesTheTargetAsItWas)
{
    // 256 KiB of zeros, well past the 16 KiB limit, so a cut case always stops part-way.
    const juce::MemoryBlock large (256 * 1024, true);
    const std::string small ("new state");

    struct Case
    {
        const char* what;
        const char* before;   // the target's content beforehand; null: no file
        bool folderAtTarget;  // a folder of the target's name
        bool cutAfter16KiB;   // the disk takes only 16 KiB of a large content
        bool written;
    };

    const Case cases[] {
        { "a new file", nullptr, false, false, true },
        { "replacing a file", "old state", false, false, true },
        { "a new file cut part-way", nullptr, false, true, false },
        { "replacing a file, cut part-way", "old state", false, true, false },
        { "a folder of that name", nullptr, true, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // deleteRecursively also removes a folder left at the target by the previous case.
        target.deleteRecursively();

        if (c.before != nullptr)
            ASSERT_TRUE (target.replaceWithText (c.before));
        if (c.folderAtTarget)
            ASSERT_TRUE (target.createDirectory());

        const auto entriesBefore = entries();
        // The conditional yields a temporary MemoryBlock (a copy when large is chosen), which the
        // const reference keeps alive for the rest of the iteration.
        const auto& content = c.cutAfter16KiB ? large : juce::MemoryBlock (small.data(), small.size());
        bool written;
        {
            // The limit is held only around the write, so setup and checks run without it.
            std::unique_ptr<PelmoraTest::ScopedFileSizeLimit> cut;
            if (c.cutAfter16KiB)
                cut = std::make_unique<PelmoraTest::ScopedFileSizeLimit> (16 * 1024);
            written = QxLib::CheckedFileWriter::replaceWithData (target, content.getData(), content.getSize());
        }

        EXPECT_EQ (written, c.written);
        juce::StringArray expectedEntries (entriesBefore);
        // Only a successful write to a free name adds an entry; a replaced file keeps its one
        // entry, and every failure must leave the listing as before.
        if (c.written && c.before == nullptr)
            expectedEntries.add (target.getFileName());
        expectedEntries.sort (false);
        EXPECT_EQ (entries(), expectedEntries) << "no temporary file is left beside the target";

        if (c.written)
        {
            juce::MemoryBlock bytes;
            ASSERT_TRUE (target.loadFileAsData (bytes));
            EXPECT_EQ (bytes, content);
        }
        else if (c.before != nullptr)
        {
            EXPECT_EQ (target.loadFileAsString(), c.before) << "the old bytes stay";
        }
        else
        {
            // With no old file, a failed write must leave no file, and the folder case must still
            // find its folder.
            EXPECT_EQ (target.isDirectory(), c.folderAtTarget);
        }
    }
}

TEST_F (CheckedFileWriterTest, NamesAtTheSystemsLimitAndMissingFolders)
{
    // The temporary name does not grow with the target's: a name of 255 bytes is written.
    const auto longest = folder.getChildFile (juce::String::repeatedString ("x", 255 - 14) + ".PelmoraPreset");
    // 241 x's plus the 14-byte ".PelmoraPreset" suffix make exactly 255 bytes.
    EXPECT_TRUE (QxLib::CheckedFileWriter::replaceWithData (longest, "abc", 3));
    EXPECT_EQ (longest.loadFileAsString(), "abc");

    // A missing parent folder fails the write and is not created, so the listing afterwards holds
    // only the long file.
    EXPECT_FALSE (QxLib::CheckedFileWriter::replaceWithData (folder.getChildFile ("missing/Hall.PelmoraPreset"), "abc", 3));
    EXPECT_FALSE (folder.getChildFile ("missing").exists());
    EXPECT_EQ (entries(), juce::StringArray (longest.getFileName()));
}

TEST_F (CheckedFileWriterTest, NewFilesNeverReplaceAnEntryWhicheverWayTheyArePlaced)
{
    using QxLib::CheckedFileWriter::NewFileResult;
    using QxLib::CheckedFileWriter::PlaceMethod;

    // What occupies the target's name before writeNewFile runs.
    enum class There
    {
        nothing,
        file,
        directory,
        danglingLink
    };

    const struct
    {
        const char* what;
        There there;
        NewFileResult result;
    } cases[] {
        { "a free name", There::nothing, NewFileResult::written },
        { "a file of that name", There::file, NewFileResult::nameTaken },
        { "a folder of that name", There::directory, NewFileResult::nameTaken },
        { "a link to nothing", There::danglingLink, NewFileResult::nameTaken },
    };

    const std::string content ("new state");

    // Each case runs under every placing method, so a file, a folder and a dangling link must each
    // give nameTaken whichever method places the file.
    for (const auto method : { PlaceMethod::renameNoReplace, PlaceMethod::linkThenUnlink, PlaceMethod::checkThenRename })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + ", method " + juce::String ((int) method));
            // The folder is rebuilt for each case so that nothing one method leaves affects the
            // next.
            ASSERT_TRUE (folder.deleteRecursively());
            ASSERT_TRUE (folder.createDirectory());

            switch (c.there)
            {
                case There::nothing: break;
                case There::file: ASSERT_TRUE (target.replaceWithText ("old state")); break;
                case There::directory: ASSERT_TRUE (target.createDirectory()); break;
                // Makes a link at the target's name pointing to the missing "gone", so the name is
                // taken even though exists() is false.
                case There::danglingLink: ASSERT_TRUE (folder.getChildFile ("gone").createSymbolicLink (target, true)); break;
            }

            EXPECT_EQ (QxLib::CheckedFileWriter::writeNewFile (target, content.data(), content.size(), method), c.result);
            // rawNamesIn reads names byte for byte, so it also counts names the framework's
            // listing leaves out.
            EXPECT_EQ (PelmoraTest::rawNamesIn (folder), std::set<std::string> { target.getFileName().toStdString() })
                << "no temporary file is left";

            switch (c.there)
            {
                case There::nothing: EXPECT_EQ (target.loadFileAsString(), "new state"); break;
                case There::file: EXPECT_EQ (target.loadFileAsString(), "old state") << "the old bytes stay"; break;
                case There::directory: EXPECT_TRUE (target.isDirectory()); break;
                // The link must survive still dangling, not be replaced or followed.
                case There::danglingLink: EXPECT_TRUE (target.isSymbolicLink() && ! target.exists()); break;
            }
        }
    }

    // A cut write leaves nothing, as when replacing.
    const juce::MemoryBlock large (256 * 1024, true);
    // The call without a method uses writeNewFile's default placing method.
    ASSERT_TRUE (target.deleteRecursively());
    {
        PelmoraTest::ScopedFileSizeLimit cut (16 * 1024);
        EXPECT_EQ (QxLib::CheckedFileWriter::writeNewFile (target, large.getData(), large.getSize()), NewFileResult::failed);
    }
    EXPECT_TRUE (entries().isEmpty());
}

TEST_F (CheckedFileWriterTest, ItsTemporaryNamesAreTheOnesTheCleanUpKnows)
{
    // The names the writer really creates, as the system reports them.
    const auto watch = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE (watch, 0);
    // Only IN_CREATE is watched; a rename onto the target reports IN_MOVED_TO instead, so only
    // newly created names are collected.
    ASSERT_GE (::inotify_add_watch (watch, folder.getFullPathName().toRawUTF8(), IN_CREATE), 0);

    std::set<std::string> created;
    // Aligned so events can be read in place; with IN_NONBLOCK, read returns -1 once no event is
    // waiting, which ends the inner loop.
    alignas (inotify_event) char events[64 * 1024];

    for (int i = 0; i < 200; ++i)
    {
        ASSERT_TRUE (QxLib::CheckedFileWriter::replaceWithData (target, "abc", 3));

        for (auto n = ::read (watch, events, sizeof (events)); n > 0; n = ::read (watch, events, sizeof (events)))
        {
            for (auto* at = events; at < events + n;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (at);
                if (event->len > 0)
                    created.insert (event->name);
                // Each record is the fixed header plus len bytes of NUL-padded name, so the next
                // record starts right after them.
                at += sizeof (inotify_event) + event->len;
            }
        }
    }

    ::close (watch);
    // 200 writes must give 200 distinct names; a name reused between writes would collapse in the
    // set.
    EXPECT_EQ (created.size(), 200u) << "one fresh name a write";

    for (const auto& name : created)
        EXPECT_TRUE (QxLib::CheckedFileWriter::isTemporaryFileName (name)) << name;
}
